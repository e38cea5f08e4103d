#include "reports/report_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "tables/expression.h"
#include "toolkit/console.h"
#include "toolkit/dos_handle.h"
#include "toolkit/keys.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace reports {

namespace {

struct FrameState {
    ReportState report;
    ReportSettings settings;
    const ReportTexts* texts = nullptr;
    int window = -1;
    bool running = false;
    bool stopped = false;
    // Where the current page began on the stream: a page is written once the position moved.
    int page_row = 0;
    int page_col = 0;
    std::optional<UnattendedRun> unattended;  // set: nobody is at the screen
};

FrameState& frame() {
    static FrameState s;
    return s;
}

// Printer output gathered into blocks. A report line is a dozen small writes (blanks up to a
// column, then a field), and each write to the printer job costs a locked stdio call: while a
// report prints, its printer bytes collect here and go on to the writer in place before (the
// job, or a test's capture) a block at a time, and before anything asks the user or the job ends.
struct PrinterBuffer {
    toolkit::DosWriter next = nullptr;  // null: not installed
    std::string bytes;
};

constexpr size_t kPrinterBlock = 64 * 1024;

PrinterBuffer& printer_buffer() {
    static PrinterBuffer b;
    return b;
}

void printer_buffer_send() {
    PrinterBuffer& b = printer_buffer();
    if (b.next == nullptr || b.bytes.empty()) return;
    b.next(toolkit::kHandlePrinter, b.bytes.data(), b.bytes.size());
    b.bytes.clear();
}

int buffered_writer(int handle, const char* data, size_t n) {
    PrinterBuffer& b = printer_buffer();
    if (handle != toolkit::kHandlePrinter) return b.next(handle, data, n);
    if (b.bytes.size() + n > kPrinterBlock) printer_buffer_send();
    b.bytes.append(data, n);
    return static_cast<int>(n);
}

// A process that ends in the middle of a printed report (a hang-up at a key wait, a fatal
// error) still sends what the report wrote, as the printer job's own buffer would be: the rest
// goes to the job and the job is ended.
void printer_buffer_at_exit() {
    if (printer_buffer().next == nullptr) return;
    printer_buffer_send();
    toolkit::printer_end_job();
}

void printer_buffer_install() {
    PrinterBuffer& b = printer_buffer();
    if (b.next != nullptr) return;
    static bool exit_handler_registered = false;
    if (!exit_handler_registered) {
        std::atexit(printer_buffer_at_exit);
        exit_handler_registered = true;
    }
    b.bytes.reserve(kPrinterBlock);
    b.next = toolkit::set_dos_writer(&buffered_writer);
}

// Sends what is left and puts the writer in place before back.
void printer_buffer_remove() {
    PrinterBuffer& b = printer_buffer();
    if (b.next == nullptr) return;
    printer_buffer_send();
    toolkit::set_dos_writer(b.next == &toolkit::dos_write ? nullptr : b.next);
    b.next = nullptr;
    std::string().swap(b.bytes);
}

// The options record's settings as an unattended run takes them: to the printer without the
// paper-change box, and the range and page length given in place of the record's.
void make_unattended(const UnattendedRun& run, ReportSettings* settings) {
    settings->reptype = kToPrinter;
    settings->pause = 0;
    if (run.from_acc >= 0) settings->from_acc = run.from_acc;
    if (run.to_acc >= 0) settings->to_acc = run.to_acc;
    if (run.page >= 0) settings->page = run.page;
}

bool is_quit_key(int key) {
    return key == 'q' || key == 'Q';
}

void mark_page_start() {
    frame().page_row = toolkit::window_row();
    frame().page_col = toolkit::window_col();
}

void route_output() {
    FrameState& f = frame();
    if (f.settings.reptype == kToPrinter) {
        toolkit::window_write(f.texts->printer_wait_row, f.texts->printer_wait_col,
                              f.texts->printer_wait);
        toolkit::window_output_handle(toolkit::kHandlePrinter);
        printer_buffer_install();
    } else {
        toolkit::window_output_handle(toolkit::kHandleStdOut);
    }
    mark_page_start();
}

// What was buffered reaches the printer (or the screen, through key_read) before the user is
// asked anything.
void flush_output() {
    printer_buffer_send();
    toolkit::dos_flush();
}

bool is_control_byte(char ch) {
    unsigned char byte = static_cast<unsigned char>(ch);
    return byte < 0x20 || byte == 0x7F;
}

// Writes the bytes with those below 0x20 and 0x7F as blanks. Text without such bytes (nearly
// all of it) is written as it is; the rest goes through one buffer kept for the run, so that a
// long report does not allocate per field.
void write_cleaned(int row, int col, const char* text, size_t n) {
    const char* end = text + n;
    if (std::find_if(text, end, is_control_byte) == end) {
        toolkit::window_write_len(row, col, text, static_cast<int>(n));
        return;
    }
    static std::string buffer;
    buffer.assign(text, n);
    std::replace_if(buffer.begin(), buffer.end(), is_control_byte, ' ');
    toolkit::window_write_len(row, col, buffer.data(), static_cast<int>(buffer.size()));
}

// The text window_write_double gives for cents / 100 in 10 columns with 2 decimals, made from
// the whole cents: the integer part right-aligned in 7 columns with "-" just before its first
// digit, the point, two decimals; all "*" when the digits and the sign do not fit. (The double
// of a sum of cents this size reads back as exactly that sum, so the two texts are the same.)

// The dates of a report repeat (entries fall within a few years), so each stored date's text
// through a picture is kept in a small table: date_format depends on nothing else.
struct DateText {
    char stored[8];
    std::string picture;
    std::string shown;
};

constexpr size_t kDateSlots = 1024;

DateText& date_slot(const char (&stored)[8]) {
    static DateText slots[kDateSlots];
    uint32_t hash = 2166136261u;
    for (char ch : stored) hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    return slots[hash % kDateSlots];
}

}  // namespace

ReportState& report_state() {
    return frame().report;
}

const ReportSettings& report_settings() {
    return frame().settings;
}

ReportSettings read_options_record(const OptionFields& f) {
    ReportSettings settings;
    settings.yourn.assign(15, ' ');
    if (f.table < 0 || f.index < 0 || table_select(f.table) < 0 || index_select(f.index) < 0)
        return settings;
    table_seek_number(1);
    settings.from_acc = field_int(f.from_acc);
    settings.to_acc = field_int(f.to_acc);
    settings.page = field_int(f.page);
    if (f.pradd >= 0) settings.pradd = field_int(f.pradd);
    settings.pause = field_int(f.pause);
    settings.reptype = field_int(f.reptype);
    const char* name = field_str(f.yourn);
    settings.yourn = name ? name : "";
    settings.yourn.resize(15, ' ');
    return settings;
}

void report_frame_reset() {
    frame() = FrameState{};
    printer_buffer() = PrinterBuffer{};
}

void set_unattended_run(const UnattendedRun* run) {
    if (run == nullptr) {
        frame().unattended.reset();
    } else {
        frame().unattended = *run;
    }
}

void report_run(const ReportProgram& program, ReportWindow window, bool heading, Flow (*body)()) {
    FrameState& f = frame();
    f.texts = program.texts;
    f.stopped = false;
    f.running = true;
    if (!f.unattended) program.review();
    toolkit::window_clear(-1);
    f.window = toolkit::window_define(window.top, window.left, window.bottom, window.right);
    f.settings = program.read_settings();
    if (f.unattended) make_unattended(*f.unattended, &f.settings);
    route_output();
    if (heading) report_heading();
    if (body() == Flow::kStopped) return;
    (void)report_end();
}

void report_heading() {
    const FrameState& f = frame();
    toolkit::window_write(next_row(), 1, f.texts->heading_label);
    // date_format and expr_value share result buffers: copy each value before the next call.
    const char* date = expr_value("date()");
    std::string today = date ? date : "        ";
    std::string shown = date_format(today.c_str(), f.texts->heading_date_picture);
    shown.resize(8, ' ');
    toolkit::window_write_len(this_row(), f.texts->heading_date_col, shown.c_str(), 8);
    const char* time = expr_value("time()");
    std::string now = time ? time : "        ";
    now.resize(8, ' ');
    toolkit::window_write_len(this_row(), f.texts->heading_time_col, now.c_str(), 8);
    write_clean(next_row(), 1, f.settings.yourn);
    frame().report.line_count = 4;
}

Flow prompt_key(const char* text, bool quit_keys) {
    toolkit::window_write(next_row(), 1, text);
    flush_output();
    int key = toolkit::key_read();
    if (quit_keys && is_quit_key(key)) return report_end();
    return Flow::kGoOn;
}

Flow page_check() {
    FrameState& f = frame();
    if (f.report.line_count <= f.settings.page) return Flow::kGoOn;
    if (f.settings.reptype == kToScreenWithPrompts) {
        if (prompt_key(f.texts->page_prompt, true) == Flow::kStopped) return Flow::kStopped;
        f.report.line_count = 1;
        return Flow::kGoOn;
    }
    if (f.settings.reptype == kToPrinter) {
        // Nothing on the page yet (a page check right after a page end): no box, no blank sheet.
        if (page_written()) {
            if (f.settings.pause == 1 && printer_pause() == Flow::kStopped) return Flow::kStopped;
            eject_page();
        }
        f.report.line_count = 1;
    }
    return Flow::kGoOn;
}

Flow printer_pause() {
    FrameState& f = frame();
    flush_output();
    int key = toolkit::message_box(f.texts->pause_title, f.texts->pause_line, nullptr);
    if (is_quit_key(key)) return report_end();
    f.report.line_count = 1;
    return Flow::kGoOn;
}

Flow report_end() {
    FrameState& f = frame();
    if (!f.running) return Flow::kStopped;
    f.running = false;
    f.stopped = true;
    if (f.settings.reptype == kToScreenWithPrompts) {
        toolkit::window_write(next_row(), 1, f.texts->end_prompt);
        toolkit::key_read();
        f.report.line_count = 1;
    }
    if (f.settings.reptype == kToPrinter) eject_page();
    toolkit::window_select(f.window);
    toolkit::window_deactivate(f.window);
    toolkit::window_close(f.window);
    f.window = -1;
    // One printer job per report; a job that failed is said once, here.
    printer_buffer_remove();
    if (toolkit::printer_end_job() < 0) {
        toolkit::message_box(f.texts->printer_failed_title, f.texts->printer_failed_line, nullptr);
    }
    return Flow::kStopped;
}

bool report_stopped() {
    return frame().stopped;
}

bool page_written() {
    const FrameState& f = frame();
    return toolkit::window_row() != f.page_row || toolkit::window_col() != f.page_col;
}

void eject_page() {
    if (!page_written()) return;
    toolkit::window_eject();
    mark_page_start();
}

bool to_printer() {
    return frame().settings.reptype == kToPrinter;
}

bool to_screen_with_prompts() {
    return frame().settings.reptype == kToScreenWithPrompts;
}

void first_count_raise() {
    int& count = frame().report.first_count;
    if (count < 5) ++count;
}

Cents cents_of(double value) {
    return static_cast<Cents>(std::llround(value * 100.0));
}

Cents field_cents(FieldHandle field) {
    return cents_of(field_double(field));
}

void totals_add(Cents recd, Cents paid) {
    ReportState& r = frame().report;
    r.acc_recd += recd;
    r.tot_recd += recd;
    r.acc_paid += paid;
    r.tot_paid += paid;
}

void money_text(Cents value, char (&out)[kMoneyWidth]) {
    bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::memset(out, ' ', sizeof out);
    out[9] = static_cast<char>('0' + magnitude % 10);
    out[8] = static_cast<char>('0' + magnitude / 10 % 10);
    out[7] = '.';
    uint64_t whole = magnitude / 100;
    int at = 6;
    do {
        if (at < 0) break;
        out[at--] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    bool fits = whole == 0 && (!negative || at >= 0);
    if (!fits) {
        std::memset(out, '*', sizeof out);
        return;
    }
    if (negative) out[at] = '-';
}

void write_money(int row, int col, Cents value) {
    char text[kMoneyWidth];
    money_text(value, text);
    toolkit::window_write_len(row, col, text, kMoneyWidth);
}

std::string printed_field_text(FieldHandle field) {
    const char* bytes = field_ptr(field);
    int length = field_len(field);
    if (!bytes || length <= 0) return "";
    const bool blank = std::all_of(bytes, bytes + length, [](char c) { return c == ' '; });
    if (field_type(field) != 'N' || blank || tables::number_text(bytes, length)) {
        return std::string(bytes, static_cast<size_t>(length));
    }
    const int decimals = field_decimals(field);
    std::string zero = decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
    if (zero.size() > static_cast<size_t>(length)) zero = "0";
    return std::string(static_cast<size_t>(length) - zero.size(), ' ') + zero;
}

void write_field(int row, int col, FieldHandle field) {
    const std::string text = printed_field_text(field);
    if (text.empty()) {
        toolkit::window_write_len(row, col, "", 0);
        return;
    }
    write_cleaned(row, col, text.data(), text.size());
}

void write_clean(int row, int col, const std::string& text) {
    write_cleaned(row, col, text.data(), text.size());
}

void write_date(int row, int col, FieldHandle field, const char* picture, int width) {
    const char* bytes = field_ptr(field);
    char stored[8];
    if (bytes) {
        std::memcpy(stored, bytes, sizeof stored);
    } else {
        std::memset(stored, ' ', sizeof stored);
    }
    if (picture == nullptr) picture = "";
    DateText& slot = date_slot(stored);
    if (std::memcmp(slot.stored, stored, sizeof stored) != 0 || slot.picture != picture ||
        slot.shown.size() != static_cast<size_t>(width)) {
        std::string terminated(stored, sizeof stored);
        const char* shown = date_format(terminated.c_str(), picture);
        slot.shown = shown ? shown : "";
        slot.shown.resize(static_cast<size_t>(width), ' ');
        std::memcpy(slot.stored, stored, sizeof stored);
        slot.picture = picture;
    }
    write_clean(row, col, slot.shown);
}

int next_row() {
    return toolkit::window_row() + 1;
}
int this_row() {
    return toolkit::window_row();
}
int this_col() {
    return toolkit::window_col();
}

}  // namespace reports

#include "reports/report_frame.h"

#include <cmath>
#include <cstring>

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
};

FrameState& frame() {
    static FrameState s;
    return s;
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
    } else {
        toolkit::window_output_handle(toolkit::kHandleStdOut);
    }
    mark_page_start();
}

// What was buffered reaches the printer (or the screen, through key_read) before the user is
// asked anything.
void flush_output() {
    toolkit::dos_flush();
}

// Writes the bytes with those below 0x20 and 0x7F as blanks, through one buffer kept for the
// run so that a long report does not allocate per field.
void write_cleaned(int row, int col, const char* text, size_t n) {
    static std::string buffer;
    buffer.assign(text, n);
    for (char& ch : buffer) {
        unsigned char byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F) ch = ' ';
    }
    toolkit::window_write_len(row, col, buffer.data(), static_cast<int>(buffer.size()));
}

}  // namespace

ReportState& report_state() {
    return frame().report;
}

const ReportSettings& report_settings() {
    return frame().settings;
}

void report_frame_reset() {
    frame() = FrameState{};
}

void report_run(const ReportProgram& program, ReportWindow window, bool heading, Flow (*body)()) {
    FrameState& f = frame();
    f.texts = program.texts;
    f.stopped = false;
    f.running = true;
    program.review();
    toolkit::window_clear(-1);
    f.window = toolkit::window_define(window.top, window.left, window.bottom, window.right);
    f.settings = program.read_settings();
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

void write_money(int row, int col, Cents value) {
    toolkit::window_write_double(row, col, static_cast<double>(value) / 100.0, 10, 2);
}

void write_field(int row, int col, FieldHandle field) {
    const char* bytes = field_ptr(field);
    int length = field_len(field);
    if (!bytes || length <= 0) {
        toolkit::window_write_len(row, col, "", 0);
        return;
    }
    write_cleaned(row, col, bytes, static_cast<size_t>(length));
}

void write_clean(int row, int col, const std::string& text) {
    write_cleaned(row, col, text.data(), text.size());
}

void write_date(int row, int col, FieldHandle field, const char* picture, int width) {
    const char* bytes = field_ptr(field);
    std::string stored = bytes ? std::string(bytes, 8) : std::string(8, ' ');
    const char* shown = date_format(stored.c_str(), picture);
    std::string text = shown ? shown : "";
    text.resize(static_cast<size_t>(width), ' ');
    write_clean(row, col, text);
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

#include "reports/report_frame.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "reports/printer_job.h"
#include "reports/report_text.h"
#include "tables/process_state.h"
#include "toolkit/console.h"
#include "toolkit/dos_handle.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace reports {

namespace {

// The printer bytes gathered for the job (reports/printer_job.h).
struct PrinterBuffer {
    toolkit::DosWriter next = nullptr;  // null: not installed
    std::string bytes;
};

// What the frame keeps between reports.
struct FrameState {
    std::optional<UnattendedRun> unattended;  // set: nobody is at the screen
    PrinterBuffer printer;
};

FrameState& frame() {
    static FrameState s;
    return s;
}

constexpr size_t kPrinterBlock = 64 * 1024;

int buffered_writer(int handle, const char* data, size_t n) {
    PrinterBuffer& b = frame().printer;
    if (handle != toolkit::kHandlePrinter) return b.next(handle, data, n);
    if (b.bytes.size() + n > kPrinterBlock) printer_job_send();
    b.bytes.append(data, n);
    return static_cast<int>(n);
}

void printer_buffer_send() {
    PrinterBuffer& b = frame().printer;
    if (b.next == nullptr || b.bytes.empty()) return;
    b.next(toolkit::kHandlePrinter, b.bytes.data(), b.bytes.size());
    b.bytes.clear();
}

// A process that ends in the middle of a printed report (a hang-up at a key wait, a fatal
// error) still sends what the report wrote, as the printer job's own buffer would be: the rest
// goes to the job and the job is ended.
void printer_buffer_at_exit() {
    if (frame().printer.next == nullptr) return;
    printer_buffer_send();
    toolkit::printer_end_job();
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

void route_output(const ReportTexts& texts, const ReportSettings& settings) {
    if (settings.reptype == kToPrinter) {
        toolkit::window_write(texts.printer_wait_row, texts.printer_wait_col, texts.printer_wait);
        toolkit::window_output_handle(toolkit::kHandlePrinter);
        printer_job_begin();
    } else {
        toolkit::window_output_handle(toolkit::kHandleStdOut);
        // The report on the screen begins at the top of the cleared screen.
        toolkit::TextBuffer& screen = toolkit::console().buffer();
        screen.cursor_row = 0;
        screen.cursor_col = 0;
    }
}

// The date-and-time line and the user's name, which count as 4 lines.
// The date-and-time line, an unattended run's period line (when it has one) and the user's name.
void write_heading(Report& report, const ReportTexts& texts, const std::string& period) {
    toolkit::window_write(next_row(), 1, texts.heading_label);
    // date_format and expr_value share result buffers: copy each value before the next call.
    const char* date = expr_value("date()");
    std::string today = date ? date : "        ";
    std::string shown = date_format(today.c_str(), texts.heading_date_picture);
    shown.resize(8, ' ');
    toolkit::window_write_len(this_row(), texts.heading_date_col, shown.c_str(), 8);
    const char* time = expr_value("time()");
    std::string now = time ? time : "        ";
    now.resize(8, ' ');
    toolkit::window_write_len(this_row(), texts.heading_time_col, now.c_str(), 8);
    if (!period.empty()) write_clean(next_row(), 1, period);
    write_clean(next_row(), 1, report.settings().yourn);
    report.count_header(period.empty() ? 4 : 5, HeaderPlace::kBeginsPage);
}

}  // namespace

void printer_job_begin() {
    PrinterBuffer& b = frame().printer;
    if (b.next != nullptr) return;
    static bool exit_handler_registered = false;
    if (!exit_handler_registered) {
        std::atexit(printer_buffer_at_exit);
        exit_handler_registered = true;
    }
    b.bytes.reserve(kPrinterBlock);
    b.next = toolkit::set_dos_writer(&buffered_writer);
}

std::string* printer_job_buffer() {
    PrinterBuffer& b = frame().printer;
    if (b.next == nullptr || toolkit::installed_dos_writer() != &buffered_writer) return nullptr;
    return &b.bytes;
}

void printer_job_gathered() {
    if (frame().printer.bytes.size() >= kPrinterBlock) printer_job_send();
}

void printer_job_send() {
    printer_buffer_send();
    toolkit::dos_flush();
}

bool printer_job_end() {
    PrinterBuffer& b = frame().printer;
    if (b.next != nullptr) {
        printer_buffer_send();
        toolkit::set_dos_writer(b.next == &toolkit::dos_write ? nullptr : b.next);
        b.next = nullptr;
        std::string().swap(b.bytes);
    }
    return toolkit::printer_end_job() >= 0;
}

ReportSettings read_options_record(const books::OptionsRefs& f) {
    ReportSettings settings;
    settings.yourn.assign(15, ' ');
    if (f.table < 0 || f.by_option < 0 || table_select(f.table) < 0 ||
        index_select(f.by_option) < 0)
        return settings;
    table_seek_number(1);
    settings.read = true;
    settings.from_acc = field_int(f.range_from);
    settings.to_acc = field_int(f.range_to);
    settings.page = field_int(f.page_length);
    settings.pause = field_int(f.pause);
    settings.reptype = field_int(f.report_type);
    const char* name = field_str(f.user_name);
    settings.yourn = name ? name : "";
    settings.yourn.resize(15, ' ');
    return settings;
}

void report_frame_reset() {
    frame() = FrameState{};
}

void set_unattended_run(const UnattendedRun* run) {
    if (run == nullptr) {
        frame().unattended.reset();
    } else {
        frame().unattended = *run;
    }
}

void report_run(const ReportProgram& program, ReportWindow window, Heading heading,
                ReportBody body) {
    const FrameState& f = frame();
    if (!f.unattended) program.review();
    toolkit::window_clear(-1);
    const int ref = toolkit::window_define(window.top, window.left, window.bottom, window.right);
    ReportSettings settings = program.read_settings();
    if (f.unattended) make_unattended(*f.unattended, &settings);
    route_output(*program.texts, settings);
    const std::string period = f.unattended ? f.unattended->period_line : std::string();
    // A report without the frame's heading gets the period line at its top, before its own
    // lines: its first page begins after it.
    if (heading != Heading::kDateAndName && !period.empty()) write_clean(next_row(), 1, period);
    Report report(*program.texts, settings, ref);
    if (heading == Heading::kDateAndName) write_heading(report, *program.texts, period);
    (void)body(report);
    (void)report.end();
}

}  // namespace reports

namespace {
const bool kStateResetRegistered = tables::register_state_reset(&reports::report_frame_reset);
}  // namespace

/*
 * Keeps the state of a running report: the lines counted, where the page began, the row of the
 * last prompt and whether the report has ended. The line writers move the window position and the
 * count; page_check() reads them and goes through end_page() to a prompt or a form feed. A quit
 * key at either place leads to end(), which closes the window and the printer job, so nothing may
 * be written after kStopped.
 */
#include "reports/report.h"

#include "reports/line_plan.h"
#include "reports/printer_job.h"
#include "reports/report_text.h"
#include "toolkit/console.h"
#include "toolkit/keys.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace reports {

namespace {

bool is_quit_key(int key) {
    return key == 'q' || key == 'Q';
}

}  // namespace

void RunningTotals::add(Cents recd, Cents paid) {
    acc_recd += recd;
    tot_recd += recd;
    acc_paid += paid;
    tot_paid += paid;
}

EntryAmounts RunningTotals::add_entry(const books::EntryFields& money) {
    const EntryAmounts amounts = {stored_cents(money.received), stored_cents(money.paid)};
    add(amounts.received, amounts.paid);
    return amounts;
}

Report::Report(const ReportTexts& texts, const ReportSettings& settings, int window)
    : texts_(texts), settings_(settings), window_(window) {
    mark_page_start();
}

// Defined here because destroying the unique_ptr needs the full LinePlans type, which the header
// only declares.
Report::~Report() = default;

LinePlans& Report::line_plans() {
    if (!line_plans_) line_plans_ = std::make_unique<LinePlans>();
    return *line_plans_;
}

void Report::counted_line(int col, const char* text) {
    toolkit::window_write(counted_row(), col, text);
}

void Report::counted_lines(int col, std::span<const char* const> texts) {
    for (const char* text : texts) counted_line(col, text);
}

void Report::uncounted_line(int col, const char* text) {
    toolkit::window_write(next_row(), col, text);
}

// Adds one line whatever rows_down is: from row 10 with a count of 5, rows_down 2 gives row 12 and
// a count of 6.
int Report::counted_row(int rows_down) {
    ++line_count_;
    return this_row() + rows_down;
}

int Report::counted_this_row() {
    ++line_count_;
    return this_row();
}

void Report::count_header(int lines, HeaderPlace place) {
    // With 7 lines counted, a header of 4 makes the count 4 when it begins the page and 11 when it
    // follows other lines.
    line_count_ = place == HeaderPlace::kBeginsPage ? lines : line_count_ + lines;
}

Flow Report::page_check() {
    // The count starts at 1, so a page length of 60 is exceeded after 60 counted lines.
    if (!page_full()) return make_room(1);
    return end_page(texts_.page_prompt, QuitKeys::kEndTheReport);
}

Flow Report::make_room(int rows) {
    // Above a prompt written on the screen's last row stand the 24 rows before it.
    constexpr int kRowsAbovePrompt = toolkit::kScreenRows - 1;
    if (!to_screen_with_prompts()) return Flow::kGoOn;
    // Before the first prompt prompt_row_ is -1: at row 22 one more row gives 22 + 1 + 1 = 24 and
    // fits, at row 23 it gives 25, and the prompt goes on row 24, the last of the screen.
    if (this_row() + rows - prompt_row_ <= kRowsAbovePrompt) return Flow::kGoOn;
    return end_page(texts_.page_prompt, QuitKeys::kEndTheReport);
}

Flow Report::end_page(const char* screen_prompt, QuitKeys quit_keys) {
    if (to_screen_with_prompts()) {
        if (prompt_key(screen_prompt, quit_keys) == Flow::kStopped) return Flow::kStopped;
        line_count_ = 1;
    } else if (to_printer()) {
        if (end_printer_page() == Flow::kStopped) return Flow::kStopped;
        line_count_ = 1;
    }
    return Flow::kGoOn;
}

Flow Report::end_printer_page() {
    // Tested before the box, so the user is not asked to change paper for an empty page.
    if (!page_written()) return Flow::kGoOn;
    // A quit here skips the form feed below because end() has already ejected the page.
    if (settings_.pause == 1 && printer_pause() == Flow::kStopped) return Flow::kStopped;
    eject_page();
    line_count_ = 1;
    return Flow::kGoOn;
}

Flow Report::printer_pause() {
    // Sends the buffered lines on first, so that they do not wait in the buffer while the box is
    // open.
    printer_job_send();
    int key = toolkit::message_box(texts_.pause_title, texts_.pause_line, nullptr);
    if (is_quit_key(key)) return end();
    line_count_ = 1;
    return Flow::kGoOn;
}

Flow Report::prompt_key(const char* text, QuitKeys quit_keys) {
    toolkit::window_write(next_row(), 1, text);
    // Kept even when quit keys are ignored, because make_room() measures the rows used from this
    // prompt.
    prompt_row_ = this_row();
    printer_job_send();
    int key = toolkit::key_read();
    if (quit_keys == QuitKeys::kEndTheReport && is_quit_key(key)) return end();
    return Flow::kGoOn;
}

bool Report::page_written() const {
    // Only the position is compared, so the start must be marked again after each form feed.
    return toolkit::window_row() != page_row_ || toolkit::window_col() != page_col_;
}

void Report::mark_page_start() {
    page_row_ = toolkit::window_row();
    page_col_ = toolkit::window_col();
}

// A form feed, but only when something was written on the page since the last one.
void Report::eject_page() {
    if (!page_written()) return;
    toolkit::window_eject();
    mark_page_start();
}

Flow Report::end() {
    if (ended_) return Flow::kStopped;
    // Set before the closing steps, so that a later call, such as the one report_run makes after
    // the body returns, does nothing more.
    ended_ = true;
    if (to_screen_with_prompts()) {
        toolkit::window_write(next_row(), 1, texts_.end_prompt);
        toolkit::key_read();
        line_count_ = 1;
    }
    // The last form feed has to be written while the window is open and before printer_job_end()
    // sends the rest of the buffer.
    if (to_printer()) eject_page();
    toolkit::window_select(window_);
    toolkit::window_deactivate(window_);
    toolkit::window_close(window_);
    // One printer job per report; a job that failed is said once, here.
    if (!printer_job_end()) {
        toolkit::message_box(texts_.printer_failed_title, texts_.printer_failed_line, nullptr);
    }
    return Flow::kStopped;
}

}  // namespace reports

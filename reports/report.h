// One report while it runs, handed to its body and to every piece that writes for it: its
// settings, the line writers that count the lines on the page, the page check and the other page
// ends, the end of the report, and the running totals.
//
// The line count. A page ends when the lines counted on it exceed the page length; the count is
// not the window's row: a report counts only the lines it counts, so every line is written either
// counted or not, and the writers below say which:
//
//   report.counted_line(1, "Account Balances");      // on the next row, counted
//   report.uncounted_line(30, "==========");         // on the next row, not counted
//   int row = report.counted_row();                  // a line written in pieces, counted
//   complete_line(report.counted_this_row());        // a line begun before, counted now
//
// The prompts and boxes of the page ends and of the end are never counted. A header written as
// a block (the date-and-time heading, a statement's header) counts as a fixed number of lines,
// given once with count_header.
//
// Stopping: a quit key at a prompt or in the paper-change box ends the report at once (end()).
// Every call that can stop the report returns a Flow; kStopped means the report has ended and the
// caller must return at once, handing kStopped up, so that nothing of the report runs after it.
// end() runs once per report, whether a quit key or the end of the body reached it.
//
// Sums are kept in whole cents (Cents): a figure's sign is tested on the cents, which is the
// rule that magnitudes not above 0.001 count as zero, and a long walk does not drift.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "books/book_refs.h"

namespace reports {

using Cents = int64_t;

// Whether the report goes on after a call, or it has ended and is over.
enum class [[nodiscard]] Flow{kGoOn, kStopped};

// Destinations (the options record's report type): any other value is the screen without
// prompts.
constexpr int kToScreenWithPrompts = 0;
constexpr int kToPrinter = 1;

// The settings of one report, read after the options review.
struct ReportSettings {
    bool read = false;  // the options record was found (or the seek stopped on a record)
    int from_acc = 0;
    int to_acc = 0;
    int page = 0;
    int pause = 0;
    int reptype = 0;
    int pradd = 0;
    std::string yourn;
};

// A program's texts and their positions; the positions, the heading and the printer failure
// are the same in both programs.
struct ReportTexts {
    const char* printer_wait;  // shown on the screen while the report prints
    int printer_wait_row = 10;
    int printer_wait_col = 10;
    const char* heading_label = "Date & Time ";  // the heading's first words, then date and time
    int heading_date_col = 13;
    int heading_time_col = 25;
    const char* heading_date_picture = "DD/MM/YY";
    const char* page_prompt;  // the screen prompt at a full page (q or Q quits)
    const char* pause_title;  // the paper-change box on the printer (q or Q quits)
    const char* pause_line;
    const char* end_prompt;  // the screen prompt at the end of a report
    // The box after a printer job that failed.
    const char* printer_failed_title = "The report could not be printed";
    const char* printer_failed_line =
        "Check the printer setting (HOMEBOOKS_PRINTER) and try again.";
};

// Whether q or Q at a prompt ends the report.
enum class QuitKeys { kEndTheReport, kIgnored };

// Where a header block stands: it begins its page (the count becomes its lines, whatever was
// counted above it), or it follows other lines on the page (its lines are added).
enum class HeaderPlace { kBeginsPage, kFollowsOnPage };

// An entry's amounts in whole cents.
struct EntryAmounts {
    Cents received = 0;
    Cents paid = 0;
};

// The received and paid sums of a report.
struct RunningTotals {
    Cents acc_recd = 0, acc_paid = 0;  // the account (book, nominal account) being reported
    Cents tot_recd = 0, tot_paid = 0;  // the whole report, or the current group of accounts

    // Adds to both pairs.
    void add(Cents recd, Cents paid);
    // Adds the current entry's amounts (its received and paid fields, read in cents), and gives
    // them.
    EntryAmounts add_entry(const books::EntryFields& money);
    void clear_account() { acc_recd = acc_paid = 0; }
    void clear() { *this = RunningTotals{}; }
};

class LinePlans;

class Report {
  public:
    // A report writing through `window`, whose output is already routed; its first page begins
    // at the window's current position, with a count of 1.
    Report(const ReportTexts& texts, const ReportSettings& settings, int window);
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;
    ~Report();

    const ReportSettings& settings() const { return settings_; }
    bool to_printer() const { return settings_.reptype == kToPrinter; }
    bool to_screen_with_prompts() const { return settings_.reptype == kToScreenWithPrompts; }

    // Lines.
    // The text on the next row at the column, counted.
    void counted_line(int col, const char* text);
    // Each text on the next row at the column, each counted.
    void counted_lines(int col, std::span<const char* const> texts);
    // The text on the next row at the column, not counted.
    void uncounted_line(int col, const char* text);
    // The next row (or the row rows_down below the current one), for a line written there in
    // pieces; the line is counted.
    int counted_row(int rows_down = 1);
    // The current row, for the rest of a line already begun; the line is counted now (a line
    // counted when it is completed, or a row that counts twice).
    int counted_this_row();
    // A header block just written counts as `lines` lines, where it stands on its page.
    void count_header(int lines, HeaderPlace place);
    int line_count() const { return line_count_; }

    // Paging.
    // Whether the lines counted exceed the page length.
    bool page_full() const { return line_count_ > settings_.page; }
    // Ends the page when it is full (end_page with the program's page prompt), or, on the screen
    // with prompts, when the next line would push a line off the top of the screen before a
    // prompt came for it (make_room(1)).
    Flow page_check();
    // On the screen with prompts: ends the page (the program's page prompt) when `rows` more rows
    // would not fit under the last prompt (or the top of the report) on the 25 rows of the
    // screen, whatever the line count says, so that no line scrolls off unseen. Elsewhere
    // nothing. A block of rows written between two page checks (a group's heading) asks for its
    // room first.
    Flow make_room(int rows);
    // Ends the page: on the screen with prompts the prompt on the next row and a key (q or Q
    // ends the report when quit_keys say so), on the printer end_printer_page; the count is
    // then 1. Nothing on the screen without prompts.
    Flow end_page(const char* screen_prompt, QuitKeys quit_keys);
    // On the printer, with something on the page: the paper-change box (with pause 1) and a form
    // feed; the count is then 1. An empty page gets neither, so no blank sheet comes out.
    Flow end_printer_page();
    // The paper-change box; q or Q ends the report, any other key sets the count to 1.
    Flow printer_pause();
    // Writes a prompt on the next row at column 1 and waits for a key; not counted.
    Flow prompt_key(const char* text, QuitKeys quit_keys);
    // Whether something was written on the page since it began.
    bool page_written() const;

    // The end of the report: the closing prompt or the last form feed, the report window freed,
    // the printer job ended (a job that failed is shown in a box). Runs once; always kStopped.
    Flow end();
    bool ended() const { return ended_; }

    RunningTotals totals;

    // The plans of the listing lines this report writes (line_plan.h), made as they are first
    // written.
    LinePlans& line_plans();

  private:
    void mark_page_start();
    void eject_page();

    const ReportTexts& texts_;
    const ReportSettings settings_;
    std::unique_ptr<LinePlans> line_plans_;
    int window_;
    int line_count_ = 1;
    bool ended_ = false;
    // Where the current page began on the stream: a page is written once the position moved.
    int page_row_ = 0;
    int page_col_ = 0;
    // The stream row of the last prompt on the screen; -1 before the first (the report begins at
    // the top of a cleared screen, its first row empty).
    int prompt_row_ = -1;
};

// A report's body: what it writes between the heading and the end.
using ReportBody = Flow (*)(Report& report);

}  // namespace reports

// The frame every report of both programs runs in: the run of a report in its order of steps,
// the settings read from the program's options record, the destination (screen with prompts,
// screen without them, printer), the date-and-time heading, the line count and the page check,
// the prompts and their quit keys, the end of a report, and the running totals.
//
// Each program gives the frame its own texts and screen positions (ReportTexts), its options
// review and how its settings are read (ReportProgram); the frame knows no table of its own.
//
// Stopping: a quit key at a prompt or in the paper-change box runs report_end at once. Every
// operation that can stop the report returns a Flow; kStopped means report_end has run and the
// caller must return at once, handing kStopped up, so that nothing of the report runs after it.
// report_end runs exactly once per report, whether a quit key or the end of the body reached it.
//
// Sums are kept in whole cents (Cents): a figure's sign is tested on the cents, which is the
// rule that magnitudes not above 0.001 count as zero, and a long walk does not drift.
#pragma once

#include <cstdint>
#include <string>

#include "tables/tables.h"

namespace reports {

using Cents = int64_t;

// Whether the report goes on after a call, or report_end has run and the report is over.
enum class [[nodiscard]] Flow{kGoOn, kStopped};

// Destinations (the options record's report type).
constexpr int kToScreenWithPrompts = 0;
constexpr int kToPrinter = 1;

// A program's texts and their positions.
struct ReportTexts {
    const char* printer_wait;  // shown on the screen while the report prints
    int printer_wait_row;
    int printer_wait_col;
    const char* heading_label;  // the heading's first words, then the date and the time
    int heading_date_col;
    int heading_time_col;
    const char* heading_date_picture;
    const char* page_prompt;  // the screen prompt at a full page (q or Q quits)
    const char* pause_title;  // the paper-change box on the printer (q or Q quits)
    const char* pause_line;
    const char* end_prompt;            // the screen prompt at the end of a report
    const char* printer_failed_title;  // the box after a printer job that failed
    const char* printer_failed_line;
};

// The settings of one report, read after the options review.
struct ReportSettings {
    int from_acc = 0;
    int to_acc = 0;
    int page = 0;
    int pause = 0;
    int reptype = 0;
    int pradd = 0;
    std::string yourn;
};

// A report run with nobody at the screen (the homebooks tool's report command): the options
// review is not run, the report goes to the printer whatever the options record's report type
// says, the paper-change box is never shown (pause 0), and a range limit or page length given
// here (0 or more) takes the place of the options record's.
struct UnattendedRun {
    int from_acc = -1;  // below 0: the options record's
    int to_acc = -1;
    int page = -1;
};

// The options record's fields (handles kept at start-up); pradd -1 where the program has none.
struct OptionFields {
    int table = -1, index = -1;  // the options table and its index by OPTION
    FieldHandle from_acc = -1, to_acc = -1, page = -1, pause = -1, reptype = -1, pradd = -1;
    FieldHandle yourn = -1;
};
// The settings of the options record found under the key 1 of the index (or where that seek
// stopped). Without the options table every setting reads as the blank record would: 0, and a
// name of 15 blanks.
ReportSettings read_options_record(const OptionFields& fields);

struct ReportProgram {
    const ReportTexts* texts;
    void (*review)();                   // the options review; returns when the user leaves it
    ReportSettings (*read_settings)();  // selects the options record and reads it
};

// The report window (screen rows and columns, as window_define takes them).
struct ReportWindow {
    int top, left, bottom, right;
};

// The report state shared by all reports; a report sets what it uses.
struct ReportState {
    int line_count = 0;
    Cents acc_recd = 0, acc_paid = 0;  // the account (or nominal account) being reported
    Cents tot_recd = 0, tot_paid = 0;  // the whole report, or the current group
    Cents rec_diff = 0;                // reconciled difference of the current account
    int cur_acc = 0;
    int prev_acc = 0;
    int first_count = 0;  // raised per entry walked up to 5 (first_count_raise)
};

ReportState& report_state();
const ReportSettings& report_settings();
// Forgets the state and settings (tests call it between runs).
void report_frame_reset();

// Makes each following report_run unattended with these settings (copied); null, and
// report_frame_reset, make reports attended again.
void set_unattended_run(const UnattendedRun* run);

// Runs a report: the program's options review, the screen cleared, the report window defined,
// the settings read and the destination chosen, the heading when asked for, the body, then
// report_end unless the body stopped the report. An unattended run skips the review and takes
// its settings as set_unattended_run says.
void report_run(const ReportProgram& program, ReportWindow window, bool heading, Flow (*body)());

// The date-and-time line and the user's name; line_count becomes 4.
void report_heading();
// Ends the page when line_count exceeds the page length: the screen prompt or, on the printer,
// the paper-change box (with pause 1) and a form feed.
Flow page_check();
// The paper-change box; q or Q runs report_end.
Flow printer_pause();
// Writes a prompt on the next row at column 1 and waits for a key; q or Q (when quit_keys) runs
// report_end.
Flow prompt_key(const char* text, bool quit_keys);
// The closing prompt or last form feed, the report window freed, the printer job ended (a job
// that failed is shown in a box). Runs once per report; always returns kStopped.
Flow report_end();
// Whether report_end has run for the report begun last (by a quit key or at the body's end).
bool report_stopped();

// Ends the printer page with a form feed, but only when something was written on it since the
// last one, so that no blank sheet comes out.
void eject_page();
bool page_written();
bool to_printer();
bool to_screen_with_prompts();

// first_count raised by one, not above 5.
void first_count_raise();

// Money.
Cents cents_of(double value);
Cents field_cents(FieldHandle field);
// Adds NETRECD and NETPAID (given) to both pairs of totals.
void totals_add(Cents recd, Cents paid);
// A figure in whole cents as 10 characters, right-aligned with 2 decimals, exactly as
// window_write_double writes it (no sign for zero, asterisks when it does not fit), without going
// through a double.
constexpr int kMoneyWidth = 10;
void money_text(Cents value, char (&out)[kMoneyWidth]);
// Writes money_text at (row, col).
void write_money(int row, int col, Cents value);

// The text a report prints for a field, at its full width: as stored, except that a numeric
// field whose text is neither blank nor a number (tables::number_text) prints as 0, since it
// reads as 0.
std::string printed_field_text(FieldHandle field);
// Writes a field's printed text; bytes below 0x20 and 0x7F go out as blanks.
void write_field(int row, int col, FieldHandle field);
// Writes a text with the same blanking of control bytes, at its length.
void write_clean(int row, int col, const std::string& text);
// A date field through a date picture ("DD MMM YY", "DD/MM/YY"), padded to width.
void write_date(int row, int col, FieldHandle field, const char* picture, int width);

// The next row, the current row and column of the report window.
int next_row();
int this_row();
int this_col();

}  // namespace reports

// The frame every report of both programs runs in: the run of a report in its order of steps
// (the program's options review, the screen cleared, the report window, the settings read from
// the program's options record, the destination, the date-and-time heading, the body, the end),
// and the one run with nobody at the screen (the homebooks tool's report command).
//
// Each program gives the frame its own texts (ReportTexts, reports/report.h), its options review
// and how its settings are read (ReportProgram); the frame knows no table of its own. The body
// gets the report running (reports::Report) and writes through it.
//
// What the frame keeps between reports is process-wide by nature and held in one place with one
// reset: whether reports run unattended, and the printer bytes of the report running (gathered in
// blocks; a process that ends in the middle of a printed report still sends them to the job).
#pragma once

#include "books/book_refs.h"
#include "reports/report.h"

namespace reports {

// A report run with nobody at the screen (the homebooks tool's report command): the options
// review is not run, the report goes to the printer whatever the options record's report type
// says, the paper-change box is never shown (pause 0), and a range limit or page length given
// here (0 or more) takes the place of the options record's. A period line (the entries' dates
// the report covers) is written on a line of its own after the date-and-time line of the
// heading, counted on the page; a report without the heading has it at its top.
struct UnattendedRun {
    int from_acc = -1;  // below 0: the options record's
    int to_acc = -1;
    int page = -1;
    std::string period_line;  // empty: none
};

// The settings of the options record found under the key 1 of its index by OPTION (or where
// that seek stopped), but for pradd, which only the accounts have: 0 here. Without the options
// table every setting reads as the blank record would: 0, and a name of 15 blanks. The options
// table is left selected.
ReportSettings read_options_record(const books::OptionsRefs& options);

struct ReportProgram {
    const ReportTexts* texts;
    void (*review)();                   // the options review; returns when the user leaves it
    ReportSettings (*read_settings)();  // selects the options record and reads it
};

// The report window (screen rows and columns, as window_define takes them).
struct ReportWindow {
    int top;
    int left;
    int bottom;
    int right;
};

// The report windows of both programs' reports: 80 columns wide from row 1 (to row 23 or 24),
// or 121 columns wide (from row 1 to 24, or from row 0 to 23).
inline constexpr ReportWindow kNarrowToRow23 = {.top = 1, .left = 0, .bottom = 23, .right = 79};
inline constexpr ReportWindow kNarrowToRow24 = {.top = 1, .left = 0, .bottom = 24, .right = 79};
inline constexpr ReportWindow kWideToRow24 = {.top = 1, .left = 0, .bottom = 24, .right = 120};
inline constexpr ReportWindow kWideFromRow0 = {.top = 0, .left = 0, .bottom = 23, .right = 120};

// Whether a report begins with the date-and-time line and the user's name.
enum class Heading { kDateAndName, kNone };

// Forgets what the frame keeps between reports (tests call it between runs).
void report_frame_reset();

// Makes each following report_run unattended with these settings (copied); null, and
// report_frame_reset, make reports attended again.
void set_unattended_run(const UnattendedRun* run);

// Runs a report: the program's options review, the screen cleared, the report window defined,
// the settings read and the destination chosen, the heading when asked for (it counts as 4
// lines), the body, then the report's end unless the body ended it. An unattended run skips the
// review and takes its settings as set_unattended_run says.
void report_run(const ReportProgram& program, ReportWindow window, Heading heading,
                ReportBody body);

}  // namespace reports

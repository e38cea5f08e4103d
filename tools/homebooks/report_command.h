// `homebooks report`: one report of accounts or cashbook printed to a stream without a terminal.
//
// The report runs in this process through the program's own report code, on its start-up's
// tables, as an unattended run of the report frame (reports/report_frame.h): no options review,
// the printer whatever REPTYPE says, no paper-change box (PAUSE taken as 0), nothing drawn on a
// terminal (the screen is an in-memory console that nobody sees). What the report sends to the
// printer job goes to the stream instead, converted to UTF-8 as the job would convert it. The
// tables are read through a file system that refuses every write, so no byte of the books
// changes. The table layer's failures go to standard error, one line each, and the report goes
// on with what it can read, as in the program.
//
// HOMEBOOKS_CLOCK ("CCYY-MM-DD HH:MM:SS"), for tests only, pins the date and time of the
// reports' heading.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "books/book_refs.h"
#include "books/table_set.h"
#include "reports/report_frame.h"
#include "tools/homebooks/period.h"

namespace homebooks {

// A report of a program's reports menu under its command-line name.
struct ReportEntry {
    const char* name;   // e.g. "trial-balance"
    const char* title;  // the menu's words for it
    void (*run)();      // the program's report
};

// The reports of a program, in the order of its reports menu.
std::span<const ReportEntry> reports_of(const books::ProgramSchema& program);
// The report of that name; null when the program has none.
const ReportEntry* find_report(const books::ProgramSchema& program, const std::string& name);
// Every program's reports, a program to a paragraph, for the help and for an unknown name; each
// paragraph ends with the monthly table of homebooks itself (monthly.h).
std::string report_names_text();

// The highest account (accounts) or cashbook number (cashbook) a range limit may be.
int highest_range_limit(const books::ProgramSchema& program);
constexpr int kLongestPage = 99;

struct ReportRequest {
    const books::ProgramSchema* program = nullptr;
    const ReportEntry* report = nullptr;
    // In place of the options record's FROM_ACC, TO_ACC and PAGE; below 0: the record's.
    int from = -1;
    int to = -1;
    int page = -1;
    // Only the entries dated within it are walked (the others as if they were not in the
    // table), and the heading says which; none: every entry.
    std::optional<Period> period;
};

// Runs the report in the current directory, its printed text to out. 0; 1 when the table layer
// reported a failure (each on standard error; what could be printed is in out), the clock
// setting is bad, a pack of a table is pending or out could not be written, with *error set for
// the last three; kExitInUse (2) with *error set, and nothing run, when a program has the
// books open.
int run_report(const ReportRequest& request, std::ostream& out, std::string* error);

// Runs work on the program's references after its start-up on the books of the current
// directory, headless and read-only as a report runs (above), the printer going to out. The
// results as run_report's.
int run_on_books(const books::ProgramSchema& program, const reports::UnattendedRun& unattended,
                 std::ostream& out, const std::function<void(const books::BookRefs&)>& work,
                 std::string* error);

}  // namespace homebooks

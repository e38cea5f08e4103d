/*
 * Runs the monthly report from its options to the written table. The options are read in full
 * first, so a fault in them or in the budget file ends the command before the books are opened.
 * The figures are then gathered inside run_on_books, and the table is built from them and written
 * as CSV or text once that call has returned. Faults and notes go to err, so that out carries the
 * table alone.
 */
#include "tools/homebooks/monthly.h"

#include <optional>
#include <sstream>

#include "tools/homebooks/budget.h"
#include "tools/homebooks/monthly_figures.h"
#include "tools/homebooks/monthly_table.h"
#include "tools/homebooks/open_failure.h"
#include "tools/homebooks/report_command.h"
#include "tools/homebooks/whole_number.h"

namespace homebooks {

namespace {

// Once the options are read, layout.budget points into this struct's own budget, so the request
// must stay in place until the table is built; a copy would still point at the original.
struct MonthlyRequest {
    MonthlyLayout layout;
    std::optional<Budget> budget;
    int width = 80;
    bool csv = false;
};

// An unknown word returns false and leaves *by as it was.
bool read_grouping(const std::string& text, Grouping* by) {
    if (text == "month") {
        *by = Grouping::kMonth;
    } else if (text == "quarter") {
        *by = Grouping::kQuarter;
    } else if (text == "year") {
        *by = Grouping::kYear;
    } else {
        return false;
    }
    return true;
}

// The upper limit read_budget is given for the nominal numbers in a budget file.
int highest_nominal(const books::ProgramSchema& program) {
    return program.program == "accounts" ? 999 : 99;
}

// The request of the options; false with the faults in *errors.
bool read_options(const books::ProgramSchema& program, const std::vector<std::string>& options,
                  MonthlyRequest* request, std::vector<std::string>* errors) {
    // Needed because width starts at 80, which would look the same as a given --width 80.
    bool width_given = false;
    for (size_t i = 0; i < options.size(); ++i) {
        const std::string& option = options[i];
        if (option == "--csv") {
            request->csv = true;
            continue;
        }
        // Unknown options are refused before a value is looked for, so a misspelt last option is
        // reported as unknown and not as lacking a value.
        if (option != "--period" && option != "--by" && option != "--width" &&
            option != "--budget") {
            errors->push_back("unknown option \"" + option + "\" for report monthly");
            return false;
        }
        if (i + 1 >= options.size()) {
            errors->push_back(option + " needs a value");
            return false;
        }
        // The next argument is taken as the value whatever it looks like: in "--period --csv" the
        // text "--csv" goes to parse_period.
        const std::string& value = options[++i];
        std::string error;
        if (option == "--period") {
            // emplace starts from a fresh Period, so a repeated --period replaces the earlier one.
            // On failure a half-read value may stay behind, which is harmless since the caller
            // drops the request.
            if (!parse_period(value, &request->layout.period.emplace(), &error)) {
                errors->push_back(error);
                return false;
            }
        } else if (option == "--by") {
            if (!read_grouping(value, &request->layout.by)) {
                errors->push_back("--by needs month, quarter or year, not \"" + value + "\"");
                return false;
            }
        } else if (option == "--width") {
            if (!read_whole_number(value, kNarrowestTable, kWidestTable, &request->width)) {
                errors->push_back("--width needs a whole number from " +
                                  std::to_string(kNarrowestTable) + " to " +
                                  std::to_string(kWidestTable) + ", not \"" + value + "\"");
                return false;
            }
            width_given = true;
        } else {
            request->layout.budget_name = value;
            // read_budget is handed the whole list of errors, as a file can have several faults,
            // so no message is added here.
            if (!read_budget(value, highest_nominal(program), &request->budget.emplace(), errors)) {
                return false;
            }
        }
    }
    // Tested after the loop so that the order of --width and --csv on the command line makes no
    // difference.
    if (width_given && request->csv) {
        errors->push_back("--width is for the text layout; --csv has no width");
        return false;
    }
    return true;
}

// These numbers go to gather_figures so that a budgeted nominal gets its name even when no entry
// uses it.
std::vector<int> budgeted_nominals(const std::optional<Budget>& budget) {
    std::vector<int> numbers;
    if (!budget) return numbers;
    for (const auto& entry : budget->by_nominal) numbers.push_back(entry.first);
    return numbers;
}

}  // namespace

int run_monthly_command(const books::ProgramSchema& program,
                        const std::vector<std::string>& options, std::ostream& out,
                        std::ostream& err) {
    MonthlyRequest request;
    std::vector<std::string> errors;
    if (!read_options(program, options, &request, &errors)) {
        for (const std::string& error : errors) err << "homebooks: " << error << "\n";
        return 1;
    }
    request.layout.program = program.program;
    if (request.budget) request.layout.budget = &*request.budget;

    MonthlyFigures figures;
    // Starts as gathered so that, if the callback never runs, the outcome is told by result and
    // error alone.
    GatherResult gathered = GatherResult::kGathered;
    std::ostringstream printer;  // nothing prints on it: the table is written below
    std::string error;
    const int result = run_on_books(
        program, reports::UnattendedRun{}, printer,
        [&](const books::BookRefs& refs) {
            gathered = gather_figures(refs, program.program == "accounts", request.layout.period,
                                      budgeted_nominals(request.budget), &figures);
        },
        &error);
    if (!error.empty()) err << "homebooks: " << error << "\n";
    // A result without an error text, other than kExitInUse, does not stop the table; it is
    // returned at the end.
    if (result == kExitInUse || !error.empty()) return result;
    // gather_figures sets the first and last month before it gives up, so months() can be shown
    // although no rows were filled. Without a period, one entry dated far from the rest is enough
    // to get here.
    if (gathered == GatherResult::kTooManyMonths) {
        err << "homebooks: the entries span " << figures.months()
            << " months, more than a table holds (" << kMostMonths
            << "): give a shorter --period\n";
        return 1;
    }
    const MonthlyTable table = build_monthly_table(figures, request.layout);
    if (request.csv) {
        write_monthly_csv(table, out);
    } else {
        write_monthly_text(table, request.width, out);
    }
    // Pushes buffered output through now, so that a failed write shows in the state of out tested
    // below, and the table comes before the note on undated entries.
    out.flush();
    // With a period the note is left out, since an entry without a real date belongs to no period.
    if (figures.undated > 0 && !request.layout.period) {
        err << "homebooks: " << figures.undated
            << (figures.undated == 1 ? " entry has" : " entries have")
            << " a blank or impossible date (first: record " << figures.first_undated
            << "): left out of the table\n";
    }
    if (!out) {
        err << "homebooks: the table could not be written to standard output\n";
        return 1;
    }
    return result;
}

}  // namespace homebooks

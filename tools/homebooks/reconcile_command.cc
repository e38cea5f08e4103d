// The command line of `homebooks reconcile`: its words read into a ReconcileRequest.
#include <iostream>

#include "tools/homebooks/amount_text.h"
#include "tools/homebooks/import.h"
#include "tools/homebooks/reconcile.h"

namespace homebooks {

namespace {

// The message goes to standard error, apart from the report on standard output; the 1 returned is
// there for callers to pass on as the result of the run.
int fail(const std::string& message) {
    std::cerr << "homebooks: " << message << "\n";
    return 1;
}

// A whole number of decimal digits only, from low to high.
bool parse_number(const std::string& text, int low, int high, int* value) {
    // Nine digits at most keep v inside an int (999999999 is below 2147483647), so the loop cannot
    // overflow. A sign, blank or point is refused, but leading zeros pass: "007" reads as 7.
    if (text.empty() || text.size() > 9) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // The target is written only past this check, so a refused number leaves it as it was.
    if (v < low || v > high) return false;
    *value = v;
    return true;
}

// The value of an option that takes a number from low to high. An empty result, or the error.
std::string number_option(const std::string& option, const std::string& value, int low, int high,
                          int* target) {
    if (parse_number(value, low, high, target)) return "";
    return option + " needs a whole number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", not \"" + value + "\"";
}

// Reads the options into the request. An empty result, or the error.
std::string read_options(const std::vector<std::string>& args, ReconcileRequest* request) {
    bool book_given = false;
    bool month_given = false;
    bool statement_given = false;
    // Starts at 1 because args[0] is the program, which run_reconcile has already looked up.
    // Options and FILE may come in any order; a repeated option overwrites the earlier value,
    // while a second FILE is refused.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--dry-run") {
            request->dry_run = true;
            continue;
        }
        if (option == "--add-missing") {
            request->add_missing = true;
            continue;
        }
        // Keep this list in step with the chain below: its last branch takes whatever is left as
        // --closing, so an option named only here would be read as an amount.
        const bool takes_value = option == "--book" || option == "--rules" || option == "--month" ||
                                 option == "--closing" || option == "--days";
        if (!takes_value) {
            // Only two hyphens make a word an option, so a lone "-" passes as the statement path.
            if (option.rfind("--", 0) == 0)
                return "unknown option \"" + option + "\" for reconcile";
            if (statement_given) return "reconcile takes one statement FILE";
            request->statement_path = option;
            statement_given = true;
            continue;
        }
        if (i + 1 >= args.size()) return option + " needs a value";
        // The next word is taken whatever it looks like, which lets "--closing -12.00" through.
        const std::string& value = args[++i];
        std::string problem;
        if (option == "--rules") {
            request->rules_path = value;
        } else if (option == "--book") {
            // The highest book depends on the program, so request->program must be set before the
            // options are read.
            problem = number_option(option, value, 1, highest_import_book(*request->program),
                                    &request->book);
            book_given = true;
        } else if (option == "--month") {
            problem = number_option(option, value, 1, 12, &request->month);
            month_given = true;
        } else if (option == "--days") {
            problem = number_option(option, value, 0, kMostReconcileDays, &request->days);
        } else {
            int64_t cents = 0;
            if (!parse_statement_amount(value, '.', &cents)) {
                problem = "--closing needs an amount (1234.56, -12.00), not \"" + value + "\"";
            }
            // Reached with 0 after a failed parse too, but the problem is returned just below and
            // the run ends before the request is used.
            request->closing = cents;
        }
        if (!problem.empty()) return problem;
    }
    if (!book_given) return "reconcile needs --book N";
    if (!month_given) return "reconcile needs --month M (1 to 12): the month the entries clear in";
    if (!statement_given) return "reconcile needs a statement FILE";
    // An empty path counts as no rules; --rules without --add-missing is accepted here.
    if (request->add_missing && request->rules_path.empty()) {
        return "--add-missing needs --rules RULES (the nominal of each line added)";
    }
    if (request->rules_path == "-" && request->statement_path == "-") {
        return "standard input (-) can be read only once";
    }
    return "";
}

}  // namespace

int run_reconcile(const std::vector<std::string>& args) {
    if (args.empty()) return fail("reconcile needs a program: accounts or cashbook");
    ReconcileRequest request;
    request.program = books::find_program(args[0]);
    if (request.program == nullptr) {
        return fail("unknown program \"" + args[0] + "\" (accounts or cashbook)");
    }
    if (std::string problem = read_options(args, &request); !problem.empty()) return fail(problem);
    std::string error;
    int result = reconcile_statement(request, std::cout, &error);
    // The 1 from fail is dropped on purpose: result may be another status, such as kExitInUse, and
    // must reach the caller unchanged.
    if (!error.empty()) fail(error);
    return result;
}

}  // namespace homebooks

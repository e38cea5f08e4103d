/*
 * Turns the homebooks command line into one call of the function that does the work, and that
 * function's result into the process's exit status. run_cli splits off the command word and hands
 * the remaining words to a run_ handler, which parses them into a request, stops at the first bad
 * one with a message on standard error, and calls the worker with standard output for its results.
 * The handlers share no state except the stop signals that init and import catch. Except for help,
 * version and init, take_back_cut_batches has to run before the handler, so that no command reads
 * books holding half a batch.
 */
#include "tools/homebooks/cli.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "tools/homebooks/backup.h"
#include "tools/homebooks/check.h"
#include "tools/homebooks/cut_batches.h"
#include "tools/homebooks/export.h"
#include "tools/homebooks/import.h"
#include "tools/homebooks/init.h"
#include "tools/homebooks/journal.h"
#include "tools/homebooks/monthly.h"
#include "tools/homebooks/period.h"
#include "tools/homebooks/reconcile.h"
#include "tools/homebooks/reindex.h"
#include "tools/homebooks/report_command.h"
#include "tools/homebooks/stop_signals.h"
#include "version.h"

namespace homebooks {

namespace {

// The limits in this text are written by hand, while the parsing code takes its own from
// kMaxEntries, kLongestPage, highest_range_limit and highest_import_book, so a change to one of
// those has to be carried over here. Adjacent literals are joined into one string with nothing
// between them, so each line needs its own "\n".
constexpr const char* kHelp =
    "usage: homebooks COMMAND [ARGUMENTS]\n"
    "\n"
    "Works on the data files of accounts or cashbook in the current directory.\n"
    "\n"
    "commands:\n"
    "  init accounts|cashbook [--demo] [--entries N [--seed S]]\n"
    "      create the program's three tables and seven index files; refuses when any of\n"
    "      them (or the FITID file of earlier imports, HOMEACC2.FIT or HOMECB.FIT)\n"
    "      exists. The options record gets OPTION 1, the whole account range (0-999 for\n"
    "      accounts, 0-99 for cashbook), PAGE 23, PAUSE 0, REPTYPE 0 (and PRADD 0).\n"
    "      --demo adds a household's names and a year (2024) of entries;\n"
    "      --entries N adds N synthetic entries, the same for the same seed S (default 1).\n"
    "  check\n"
    "      verify every table and index file present (headers, record counts, fields,\n"
    "      index structure, one index entry per record, key order); exit 0 when\n"
    "      consistent, 1 with a report of each problem otherwise.\n"
    "  export TABLE\n"
    "      write a table (e.g. HOMEACC2 or homeacc2.dbf) as CSV to standard output: a\n"
    "      header row of field names and a last column \"deleted\" (1 for a record marked\n"
    "      for deletion, 0 otherwise); values without padding, dates as CCYYMMDD, text in\n"
    "      UTF-8, rows ending in CR LF.\n"
    "  export --journal [accounts|cashbook] [--commodity C] [--period P]\n"
    "      write the books (of the program named, or the one whose entries table is here)\n"
    "      as a journal that ledger and hledger read and check strictly: the commodity,\n"
    "      every account (with its hledger type) and the tags declared first, then one\n"
    "      transaction per entry in date order (date, \"*\" when REC is above 0, (REF),\n"
    "      details), NETRECD minus NETPAID to the entry's account (assets:bank 0-99,\n"
    "      assets:receivable 100-499, liabilities:payable 500-999; cashbook: assets:bank)\n"
    "      and the opposite to its nominal (nominal:N, type R when its balance is a credit,\n"
    "      X otherwise), named \"NUMBER NAME\" from the names table. A reference holding\n"
    "      \")\" goes into a ref: tag, details holding \";\" into a details: tag.\n"
    "      Entries marked for deletion are left out. An entry with a blank or impossible\n"
    "      date is dated 1900-01-01 (its stored date in a comment, one warning on\n"
    "      standard error) so that every balance stays true.\n"
    "      --commodity C: every amount in C, a code of letters written after it (GBP) or\n"
    "      one currency symbol written before it (£, $); none by default.\n"
    "      --period P (as for report) writes only the entries dated within P.\n"
    "  import accounts|cashbook --book N FILE... --rules RULES [--dry-run]\n"
    "      add bank statements' lines to book N (a bank or cash book 1-99 of accounts, a\n"
    "      cashbook 1-9) as outstanding entries. FILE is a CSV laid out as the rules say,\n"
    "      an OFX or QFX file (1.x or 2.x) or a QIF file (!Type:Bank, CCard or Cash); \"-\"\n"
    "      reads standard input; several files are one import, all or nothing. The rules\n"
    "      give the CSV layout (columns, date format, separator, encoding, skip=, skip-end=,\n"
    "      balance=, direction=), \"ignore TEXT\" lines, \"match TEXT|/REGEX/ nominal N\n"
    "      [details TEXT] [reference TEXT]\" lines (case and accents folded as Unicode\n"
    "      reads them) and \"suspense N\" for the rest; see README.md. An OFX line whose\n"
    "      FITID came in before is not added again (the FITIDs are kept in HOMEACC2.FIT or\n"
    "      HOMECB.FIT beside the books); any other line whose date, amount and details an\n"
    "      entry of the book already has is not added again; a 0.00 line is skipped. All\n"
    "      lines are checked first: a bad line is named with its file and line number and\n"
    "      nothing is added (exit 1); the new entries are appended as one unit. The\n"
    "      summary counts the lines by rule and by nominal, names the rules that matched\n"
    "      nothing and shows the statement's closing balance beside the book's. Characters\n"
    "      the books' code page lacks are stored as \"?\". A book or nominal without a names\n"
    "      record is warned of. --dry-run shows what would be added and changes nothing.\n"
    "  reconcile accounts|cashbook --book N STATEMENT [--rules RULES] --month M\n"
    "            [--closing AMOUNT] [--days D] [--add-missing] [--dry-run]\n"
    "      set a bank statement (read as import reads it; --rules for a CSV's layout)\n"
    "      against book N: each line pairs with one outstanding entry (REC 0 or less) of\n"
    "      the same amount on the same side dated within D days (default 7), preferring\n"
    "      the entry imported from that line, then the same reference or cheque number,\n"
    "      the nearest date, the lowest record number; each entry paired gets REC M\n"
    "      (1-12), all as one unit. A line paired with an entry already of month M is\n"
    "      already reconciled. Says the pairs, the lines not in the book, the outstanding\n"
    "      entries up to the statement's last date with their totals, and the book's\n"
    "      cleared balance (REC above 0) beside the closing balance (--closing, or the\n"
    "      statement's balance column or LEDGERBAL): exit 0 when they agree, 3 when not.\n"
    "      --add-missing adds the lines paired with nothing as entries with REC M (the\n"
    "      nominal from the rules); --dry-run changes nothing.\n"
    "  reindex\n"
    "      rebuild every index file from its table (refused while a program has the\n"
    "      tables open).\n"
    "  report accounts|cashbook NAME [--from N] [--to N] [--page N] [--period P]\n"
    "      write the program's report NAME as the program prints it (the bytes its printer\n"
    "      gets, in UTF-8) to standard output, with the settings of the options record:\n"
    "      --from and --to give the range in their place (0-999 for accounts, 0-99 for\n"
    "      cashbook), --page the lines to a page (1-99). No options review, no terminal,\n"
    "      PAUSE taken as 0 whatever it is; the tables are only read. A file that will not\n"
    "      open is reported on standard error and the report prints what it can (exit 1).\n"
    "      --period P leaves out every entry not dated within P, as if it were not in the\n"
    "      table, and names P on a line of the heading. P is a year (2024), a month\n"
    "      (2024-03), a quarter (2024-Q1), a day (2024-03-01) or a range of them: START..END,\n"
    "      ..END or START.. (2024-03-01..2024-05-31, ..2024-06-30, 2024-07..), the end day\n"
    "      included. An entry with a blank or impossible date is in no period.\n"
    "      \"homebooks report --help\" lists the reports.\n"
    "  report accounts|cashbook monthly [--period P] [--by month|quarter|year]\n"
    "         [--width N] [--csv] [--budget FILE]\n"
    "      the nominal accounts month by month (or by quarter or year) side by side, with\n"
    "      the total and the monthly average: the income (nominals that received more than\n"
    "      they paid over the period: received less paid), the expenses (paid less\n"
    "      received), their totals and the net result; then each bank or cash book's\n"
    "      balance at each month's end. Text in blocks of columns within 80 characters\n"
    "      (--width N: 30-1000), or --csv: one table for a spreadsheet (RFC 4180).\n"
    "      --budget FILE (lines \"nominal N monthly AMOUNT\" or \"nominal N yearly AMOUNT\",\n"
    "      # comments) shows each budgeted nominal's budget, actual, difference and\n"
    "      percentage; a fault in the file is named with its line, nothing printed (exit 1).\n"
    "  backup [DIR]\n"
    "      copy the ten files of the books here (every program's set that is here) into DIR,\n"
    "      by default backups/CCYY-MM-DD-HHMMSS/ of the books folder, holding the tables'\n"
    "      locks while it copies (refused while a program has the books open); then check\n"
    "      the copy as check does and say where it is (exit 1 when the copy is not\n"
    "      consistent: it stays, and so were the books).\n"
    "  restore DIR\n"
    "      check the backup in DIR as check does (a backup that is not consistent is\n"
    "      refused), move every file of its sets that is here into\n"
    "      backups/before-restore-CCYY-MM-DD-HHMMSS/ (nothing is deleted) and put the\n"
    "      backup's files in place; the backup stays as it was.\n"
    "  --help\n"
    "      this text.\n"
    "  --version\n"
    "      the version of homebooks (the same for accounts and cashbook).\n"
    "\n"
    "Exit status: 0 on success, 1 on bad input or a failed check, 2 when a program has the\n"
    "books open (check, export, import, reconcile, reindex, report, backup and restore refuse\n"
    "them until it ends); 3 when a reconcile's cleared balance differs from the statement's;\n"
    "129, 130 or 143 when SIGHUP, SIGINT or SIGTERM stopped an import or an init and what it\n"
    "had begun was taken back.\n";

// Ends with the "reports:" heading because run_report_command prints report_names_text() straight
// after it. unknown_report writes the same heading itself, without this usage text.
constexpr const char* kReportHelp =
    "usage: homebooks report accounts|cashbook NAME [--from N] [--to N] [--page N]\n"
    "           [--period P]\n"
    "       homebooks report accounts|cashbook monthly [--period P] [--by month|quarter|year]\n"
    "           [--width N] [--csv] [--budget FILE]\n"
    "\n"
    "Writes a report of the program whose books are in the current directory to standard\n"
    "output, as the program prints it, with the options record's settings. --from and --to\n"
    "give the range of accounts (0-999) or cashbooks (0-99) in place of the record's, --page\n"
    "the lines to a page (1-99). PAUSE is taken as 0: no paper-change stops. --period P\n"
    "reports only the entries dated within P: 2024, 2024-03, 2024-Q1, 2024-03-01, or a range\n"
    "START..END, ..END or START.. of them (the end day included).\n"
    "monthly is the nominal accounts month by month with the book balances at each month's\n"
    "end (see homebooks --help).\n"
    "\n"
    "reports:\n";

// The largest number of synthetic entries: far beyond any household, well inside a DBF's count.
constexpr uint64_t kMaxEntries = 100000000;

// Returns 1 so that a handler can print and leave in one statement, "return fail(...)". A handler
// holding a worker's result calls it for the message alone and then returns that result, because
// returning fail's value would turn status 2 (books open) into 1.
int fail(const std::string& message) {
    std::cerr << "homebooks: " << message << "\n";
    return 1;
}

// The period after args[*at] ("--period"), *at moved onto it. False after saying what is wrong.
bool take_period(const std::vector<std::string>& args, size_t* at, Period* period) {
    // The message set here serves the case where "--period" is the last argument. The size test
    // comes first in the condition, so *at moves, and parse_period runs, only when a value
    // follows; parse_period gets the same string for its own message. With args accounts, NAME,
    // --period, 2024-03, *at goes from 2 to 3 and the caller's ++i then steps past the value.
    std::string error = "--period needs a period, such as 2024-03";
    if (*at + 1 < args.size() && parse_period(args[++*at], period, &error)) return true;
    fail(error);
    return false;
}

// A whole number of decimal digits only (no sign, no blanks), at most max.
bool parse_count(const std::string& text, uint64_t max, uint64_t* value) {
    // Nineteen digits are at most 9999999999999999999, below the 64-bit limit of
    // 18446744073709551615, so the multiplication below cannot wrap round; a twentieth digit
    // could. Leading zeros count towards the length, so a 1 written with nineteen zeros before it
    // is refused.
    if (text.empty() || text.size() > 19) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // Builds the number from the left: "42" gives 0 * 10 + 4 = 4, then 4 * 10 + 2 = 42.
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    // The limit is compared before *value is written, so a refused number leaves the caller's
    // field as it was.
    if (v > max) return false;
    *value = v;
    return true;
}

// Reads the arguments to the end before anything is created, so a mistake in the last option
// leaves the directory untouched. The program name has to come first; the options may follow in
// any order.
int run_init(const std::vector<std::string>& args) {
    if (args.empty()) return fail("init needs a program: accounts or cashbook");
    InitRequest request;
    request.program = books::find_program(args[0]);
    if (request.program == nullptr) {
        return fail("unknown program \"" + args[0] + "\" (accounts or cashbook)");
    }
    // Whether an option was given is kept apart from its value: "--entries 0 --seed 5" is
    // accepted, which a test of request.entries against 0 would refuse.
    bool entries_given = false;
    bool seed_given = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--demo") {
            request.demo = true;
        } else if (option == "--entries" || option == "--seed") {
            if (i + 1 >= args.size()) return fail(option + " needs a number");
            const std::string& value = args[++i];
            // Both options share one parsing path, and the target pointer decides which field of
            // the request is filled. When an option is repeated, the last value stands.
            uint64_t* target = option == "--entries" ? &request.entries : &request.seed;
            // The seed's limit, UINT64_MAX / 10, is 1844674407370955161. It has 19 digits, so
            // parse_count can read every value up to it.
            uint64_t max = option == "--entries" ? kMaxEntries : UINT64_MAX / 10;
            if (!parse_count(value, max, target)) {
                // The upper limit is named for --entries only: "--entries x" is answered with
                // "from 0 to 100000000", "--seed x" just with "from 0".
                return fail(option + " needs a whole number from 0" +
                            (option == "--entries" ? " to " + std::to_string(kMaxEntries) : "") +
                            ", not \"" + value + "\"");
            }
            if (option == "--entries") {
                entries_given = true;
            } else {
                seed_given = true;
            }
        } else {
            return fail("unknown option \"" + option + "\" for init");
        }
    }
    // The seed only chooses the synthetic entries; given alone it would silently do nothing.
    if (seed_given && !entries_given) {
        return fail("--seed needs --entries N (see homebooks --help)");
    }
    // Signals are caught from here on, after the arguments are accepted and before init_files can
    // create a file. It has to come before that call, because stop_signal() is asked afterwards
    // whether a signal was the reason for a failure.
    catch_stop_signals("no file was created");
    std::string error;
    std::string notice;
    const int result = init_files(request, &error, &notice);
    // The notice is independent of the result: it goes to standard output even when the init
    // failed, ahead of the error line.
    if (!notice.empty()) std::cout << notice << "\n";
    // A signal counts only together with a failure. One that arrives when init_files has already
    // succeeded does not change the outcome: the files are there, and the success line and status
    // 0 are still given. When both hold, the stop line replaces the error text, and the status is
    // the signal's own (130 for SIGINT) instead of 1.
    if (result != 0 && stop_signal() != 0) {
        std::cerr << stopped_line() << "\n";
        return stopped_status();
    }
    // Any other failure ends in status 1 whatever number init_files returned, unlike in the
    // export, import and reindex handlers, which pass the worker's number on.
    if (result != 0) return fail(error);
    std::cout << "created the " << request.program->program << " files";
    if (request.demo) std::cout << " with the demonstration data";
    // Tests the count and not entries_given, so "--entries 0" is reported like a plain init.
    if (request.entries > 0) std::cout << " and " << request.entries << " synthetic entries";
    std::cout << "\n";
    return 0;
}

// Called with args[0] still being "--journal", hence the loop from 1. A program that was not named
// stays null and is passed on as null, which leaves the choice of the books to export_journal.
int run_journal_export(const std::vector<std::string>& args) {
    const books::ProgramSchema* program = nullptr;
    JournalOptions options;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--period") {
            // emplace() puts a Period into the optional and returns a reference to it, so
            // take_period fills it in place. If parsing fails the optional is left holding a
            // value, which does no harm because the options are dropped on return.
            if (!take_period(args, &i, &options.period.emplace())) return 1;
        } else if (args[i] == "--commodity") {
            if (i + 1 >= args.size()) return fail("--commodity needs a code (GBP) or a symbol (£)");
            options.commodity = args[++i];
            // An empty argument, as a shell passes for "", is refused here so that it is not taken
            // for an export without a commodity.
            if (options.commodity.empty()) {
                return fail(
                    "the commodity is a code of letters (GBP) or one currency symbol "
                    "(£), not \"\"");
            }
        } else if (program == nullptr && args[i].rfind("--", 0) != 0) {
            // rfind("--", 0) can match at position 0 only, so it tests whether the argument starts
            // with "--". Once program is set this branch is closed, and a second name, as in
            // "--journal accounts cashbook", falls through to the refusal below.
            program = books::find_program(args[i]);
            if (program == nullptr) {
                return fail("unknown program \"" + args[i] + "\" (accounts or cashbook)");
            }
        } else {
            return fail(
                "export --journal takes a program name, --commodity X and --period P, not \"" +
                args[i] + "\"");
        }
    }
    std::string error;
    // The journal goes to standard output and warnings to standard error, so the output can be
    // piped into another program without warnings mixed into it.
    int result = export_journal(program, options, std::cout, std::cerr, &error);
    if (result != 0) {
        fail(error);
        return result;
    }
    return 0;
}

int run_export(const std::vector<std::string>& args) {
    // "--journal" is recognised only as the first word. "export HOMEACC2 --journal" has two
    // arguments and gets the one-table message below.
    if (!args.empty() && args[0] == "--journal") return run_journal_export(args);
    if (args.size() != 1) return fail("export needs one table name, e.g. HOMEACC2");
    std::string error;
    int result = export_table(args[0], std::cout, &error);
    if (result != 0) {
        fail(error);
        return result;
    }
    return 0;
}

// Options and statement files may be mixed in any order after the program name. What is required
// (a book, at least one statement, the rules) is tested after the loop, and no statement is read
// until all of it is there.
int run_import(const std::vector<std::string>& args) {
    if (args.empty()) return fail("import needs a program: accounts or cashbook");
    ImportRequest request;
    request.program = books::find_program(args[0]);
    if (request.program == nullptr) {
        return fail("unknown program \"" + args[0] + "\" (accounts or cashbook)");
    }
    // The highest book number depends on the program, which is why the program has to be known
    // before --book can be judged.
    const uint64_t highest = static_cast<uint64_t>(highest_import_book(*request.program));
    bool book_given = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--dry-run") {
            request.dry_run = true;
        } else if (option == "--book" || option == "--rules") {
            if (i + 1 >= args.size()) return fail(option + " needs a value");
            const std::string& value = args[++i];
            if (option == "--rules") {
                request.rules_path = value;
                // Skips the book number check below, which is meant for --book alone.
                continue;
            }
            uint64_t book = 0;
            // parse_count has an upper limit but no lower one, so 0 is turned away separately.
            // "07" is read as 7.
            if (!parse_count(value, highest, &book) || book == 0) {
                return fail("--book needs a book number from 1 to " + std::to_string(highest) +
                            ", not \"" + value + "\"");
            }
            request.book = static_cast<int>(book);
            book_given = true;
        } else if (option.rfind("--", 0) == 0) {
            return fail("unknown option \"" + option + "\" for import");
        } else {
            // Whatever does not start with two dashes is taken as a statement path. That lets "-"
            // through as the name for standard input, and also a file name with a single leading
            // dash. The order given is kept.
            request.statement_paths.push_back(option);
        }
    }
    if (!book_given) return fail("import needs --book N");
    if (request.statement_paths.empty()) return fail("import needs a statement FILE");
    // The first "-" would read standard input to its end and leave nothing for a second one.
    if (std::count(request.statement_paths.begin(), request.statement_paths.end(), "-") > 1) {
        return fail("standard input (-) can be read only once");
    }
    if (request.rules_path.empty()) return fail("import needs --rules RULES");
    // Placed after the last argument check and before the books are touched, so that a signal
    // during the import can be told from an ordinary failure below.
    catch_stop_signals("nothing imported");
    // The table layer opens the entries knowing the program's tables, as the program does.
    books::expect_tables(*request.program);
    std::string error;
    int result = import_statement(request, std::cout, std::cerr, &error);
    // A stop signal took the batch back (or came before anything was written).
    if (result != 0 && stop_signal() != 0) {
        std::cerr << stopped_line() << "\n";
        return stopped_status();
    }
    // Reached with a failure that no signal explains. The worker's number is returned as it is, so
    // that the status for books in use stays distinct from 1.
    if (result != 0) {
        fail(error);
        return result;
    }
    return 0;
}

int run_reindex(const std::vector<std::string>& args) {
    if (!args.empty()) return fail("reindex takes no arguments");
    std::string error;
    int result = reindex_files(std::cout, &error);
    if (result != 0) {
        fail(error);
        return result;
    }
    return 0;
}

// A range limit or page length: a whole number from low to high.
bool parse_limit(const std::string& text, int low, int high, int* value) {
    uint64_t v = 0;
    // parse_count checks the upper limit, this line the lower one. Both limits must be 0 or more:
    // a negative one would become a huge number in the cast to unsigned. As v is then at most
    // high, it fits the int it is stored in.
    if (!parse_count(text, static_cast<uint64_t>(high), &v) || v < static_cast<uint64_t>(low))
        return false;
    *value = static_cast<int>(v);
    return true;
}

// For a wrong program or report name: the list of names follows the message on standard error, so
// a redirected report file does not receive it. Asking for the list with --help sends it to
// standard output instead.
int unknown_report(const std::string& what) {
    fail(what);
    std::cerr << "reports:\n" << report_names_text();
    return 1;
}

int run_report_command(const std::vector<std::string>& args) {
    // Tested before the argument count, since "report --help" has one argument and would otherwise
    // be refused as too short.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kReportHelp << report_names_text();
        return 0;
    }
    if (args.size() < 2) return unknown_report("report needs a program and a report name");
    ReportRequest request;
    request.program = books::find_program(args[0]);
    if (request.program == nullptr) {
        return unknown_report("unknown program \"" + args[0] + "\" (accounts or cashbook)");
    }
    // monthly is handled before find_report because it takes options of its own, such as --by and
    // --csv, that the loop below would refuse. It is passed what follows the name: accounts
    // monthly --csv becomes just --csv. The size test above guarantees that begin() + 2 is within
    // the list or at its end.
    if (args[1] == "monthly") {
        return run_monthly_command(*request.program, {args.begin() + 2, args.end()}, std::cout,
                                   std::cerr);
    }
    request.report = find_report(*request.program, args[1]);
    if (request.report == nullptr) {
        return unknown_report(request.program->program + " has no report \"" + args[1] + "\"");
    }
    const int highest = highest_range_limit(*request.program);
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Handled apart from the others because its value is a Period, while the pointer below can
        // address only the int settings.
        if (option == "--period") {
            if (!take_period(args, &i, &request.period.emplace())) return 1;
            continue;
        }
        // Picks the field to fill, with null standing for an unknown option. The same pointer is
        // compared with &request.page further down to choose the limits, so a new numeric option
        // needs a look at both places.
        int* target = option == "--from"   ? &request.from
                      : option == "--to"   ? &request.to
                      : option == "--page" ? &request.page
                                           : nullptr;
        if (target == nullptr) return fail("unknown option \"" + option + "\" for report");
        if (i + 1 >= args.size()) return fail(option + " needs a number");
        const std::string& value = args[++i];
        // A page needs at least one line, while 0 is a real account or cashbook number: "--page 0"
        // is refused and "--from 0" accepted. The upper limit for --from and --to is the program's
        // own.
        const int low = target == &request.page ? 1 : 0;
        const int high = target == &request.page ? kLongestPage : highest;
        if (!parse_limit(value, low, high, target)) {
            return fail(option + " needs a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not \"" + value + "\"");
        }
    }
    std::string error;
    int result = run_report(request, std::cout, &error);
    // Message and status are taken separately: run_report may already have written what it could
    // of the report, so text in error is shown on its own account and the status returned is the
    // worker's.
    if (!error.empty()) fail(error);
    return result;
}

int run_backup(const std::vector<std::string>& args) {
    if (args.size() > 1) return fail("backup takes at most one folder");
    std::string error;
    // An empty path stands for no folder given, leaving backup_books to use its default place.
    int result = backup_books(args.empty() ? "" : args[0], std::cout, &error);
    if (!error.empty()) fail(error);
    return result;
}

int run_restore(const std::vector<std::string>& args) {
    // Unlike backup there is no default folder: restoring replaces the books here, so the source
    // has to be named.
    if (args.size() != 1) return fail("restore needs the folder of a backup");
    std::string error;
    int result = restore_books(args[0], std::cout, &error);
    if (!error.empty()) fail(error);
    return result;
}

int run_check(const std::vector<std::string>& args) {
    if (!args.empty()) return fail("check takes no arguments");
    // There is no error string to print, because check_files writes its problems, its summary and
    // the line about books in use to the stream itself. Its 0, 1 or kExitInUse becomes the exit
    // status directly.
    return check_files(std::cout);
}

}  // namespace

// Returns the exit status for the caller to end the process with; nothing here calls exit itself.
int run_cli(int argc, char** argv) {
    if (argc < 2) return fail("no command given (see homebooks --help)");
    std::string command = argv[1];
    // With a command and nothing after it argc is 2, so both ends of the range are equal and args
    // is empty. The handlers therefore see their first argument as args[0], without the program's
    // or the command's name.
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kHelp;
        return 0;
    }
    if (command == "--version") {
        if (!args.empty()) return fail("--version takes no arguments");
        std::cout << "homebooks " << kHomebooksVersion << "\n";
        return 0;
    }
    if (command == "init") return run_init(args);
    // Every other command finds the books with no batch cut short in them.
    take_back_cut_batches(std::cerr);
    if (command == "check") return run_check(args);
    if (command == "export") return run_export(args);
    if (command == "reindex") return run_reindex(args);
    if (command == "import") return run_import(args);
    // run_reconcile comes from its own header and not from the handlers above, but is given the
    // same unparsed arguments and returns an exit status as they do.
    if (command == "reconcile") return run_reconcile(args);
    if (command == "report") return run_report_command(args);
    if (command == "backup") return run_backup(args);
    if (command == "restore") return run_restore(args);
    return fail("unknown command \"" + command + "\" (see homebooks --help)");
}

}  // namespace homebooks

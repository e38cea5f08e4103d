// Each accounts report over N synthetic entries (the rows of `homebooks init accounts --entries
// N`, with a names record for every account and nominal number), measured as
// report_bench_support.h says: the whole process of `homebooks report`, the report alone in this
// process, the sequential reference for the summing reports, and SQLite 3 computing the same
// figures on the same rows (GROUP BY for the balances, the summary and the trial balance, an
// ORDER BY walk writing the same columns for the listings) with its default and tuned settings
// and both plans. Run by hand: build/bin/reports_bench [ENTRIES]; REPORTS=a,b runs only those
// reports, REPEAT=N takes every measure N times (7 when not set, at least 5), KEEP=1 keeps the
// files. One result line per measure and ratio, and a goal line per report and for the start-up.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "accounts/reports.h"
#include "accounts/start.h"
#include "bench/bench_support.h"
#include "bench/report_bench_support.h"
#include "bench/sqlite_rows.h"
#include "books/table_set.h"
#include "reports/report_frame.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "toolkit/browse_state.h"
#include "toolkit/console.h"
#include "toolkit/error_display.h"
#include "toolkit/form.h"
#include "toolkit/keys.h"
#include "toolkit/memory_console.h"
#include "toolkit/toolkit_state.h"
#include "tools/homebooks/synthetic.h"

namespace {

void reset_everything() {
    tables_reset_for_tests();
    toolkit::toolkit_state_reset();
    toolkit::form_state_reset();
    toolkit::browse_state_reset();
    accounts::accounts_state_reset();
    reports::report_frame_reset();
}

// The program's start-up on the in-memory console: the tables and index files opened, the fields
// bound.
double start_program(toolkit::MemoryConsole& screen) {
    toolkit::set_console(&screen);
    toolkit::toolkit_attach_to_tables();
    bench::Stopwatch clock;
    table_init();
    accounts::accounts_start();
    return clock.seconds();
}

void start_up_only() {
    static toolkit::MemoryConsole screen;
    start_program(screen);
}

void end_program() {
    table_close_all();
    reset_everything();
    toolkit::set_console(nullptr);
}

// One report as its menu item runs it, after start-up: the options review (left with X), the
// report printed to the file, the report window closed.
double time_report(void (*report)()) {
    std::filesystem::remove("report.txt");
    toolkit::MemoryConsole screen;
    (void)start_program(screen);
    screen.push_keys({'X'});
    bench::Stopwatch clock;
    report();
    double seconds = clock.seconds();
    end_program();
    return seconds;
}

sqlite3* sqlite_books(long n) {
    sqlite3* db = bench::sqlite_fresh_database(
        "CREATE TABLE entries(ref TEXT, acc_no INTEGER, date TEXT, details TEXT, "
        "netrecd REAL, netpaid REAL, nl_no INTEGER, rec INTEGER);"
        "CREATE TABLE names(allnames TEXT, account INTEGER, nominal_no INTEGER)");
    bench::sqlite_exec(db, "BEGIN");
    bench::insert_entries(db, n, 999, 999);
    for (int number = 1; number <= 999; ++number) {
        std::string sql = "INSERT INTO names VALUES ('Name " + std::to_string(number) + "', " +
                          std::to_string(number) + ", " + std::to_string(number) + ")";
        bench::sqlite_exec(db, sql.c_str());
    }
    bench::sqlite_exec(db, "COMMIT");
    bench::sqlite_exec(
        db,
        "CREATE INDEX entries_ref ON entries(ref); CREATE INDEX entries_acc ON entries(acc_no);"
        "CREATE INDEX entries_nl ON entries(nl_no); CREATE INDEX names_name ON names(allnames);"
        "CREATE INDEX names_acc ON names(account); CREATE INDEX names_nl ON names(nominal_no)");
    return db;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "start-up")
        return bench::start_up_child(&start_up_only);
    long n = bench::entry_count(argc, argv);
    const std::string self = std::filesystem::absolute(argv[0]).string();
    std::string dir = bench::enter_fresh_directory("reports_bench");
    setenv("HOMEBOOKS_PRINTER", (dir + "/report.txt").c_str(), 1);
    bench::make_accounts_books(n, "reports_bench");
    reset_everything();
    sqlite3* db = sqlite_books(n);
    sqlite3_close(db);
    const char* by_account =
        "SELECT acc_no, SUM(netrecd), SUM(netpaid), SUM(netrecd - netpaid), "
        "SUM(CASE WHEN rec <> 0 THEN netrecd - netpaid ELSE 0 END) FROM entries GROUP BY acc_no";
    const char* by_nominal =
        "SELECT nl_no, SUM(netpaid), SUM(netrecd), SUM(netpaid - netrecd) FROM entries "
        "GROUP BY nl_no";
    const char* walk_by_account =
        "SELECT date, acc_no, ref, nl_no, details, rec, netrecd, netpaid FROM entries "
        "ORDER BY acc_no";
    // The listings' goals: half their ratio to SQLite default before the lines were laid out
    // from the records' bytes (0.38, 0.97, 0.16 and 0.26 at 1,000,000 entries, the names 0.12).
    const std::vector<bench::ReportCase> cases = {
        {.name = "statements",
         .command = "statements",
         .report = &accounts::report_statements,
         .queries = {"SELECT date, acc_no, ref, nl_no, details, rec, netrecd, netpaid FROM entries "
                     "WHERE rec <= 0 ORDER BY acc_no"},
         .goal = 0.5},
        {.name = "history",
         .command = "account-history",
         .report = &accounts::report_account_history,
         .queries = {walk_by_account},
         .goal = 0.2},
        {.name = "balances",
         .command = "account-balances",
         .report = &accounts::report_account_balances,
         .queries = {by_account},
         .reference_keys = "ACC_NO",
         .reference_flag = "REC",
         .goal = 3},
        {.name = "nominal_analysis",
         .command = "nominal-analysis",
         .report = &accounts::report_nominal_analysis,
         .queries = {"SELECT ref, date, acc_no, nl_no, details, rec, netpaid, netrecd FROM entries "
                     "ORDER BY nl_no"},
         .goal = 0.13},
        {.name = "nominal_summary",
         .command = "nominal-summary",
         .report = &accounts::report_nominal_summary,
         .queries = {by_nominal},
         .reference_keys = "NL_NO",
         .goal = 3},
        {.name = "by_reference",
         .command = "by-reference",
         .report = &accounts::report_by_reference,
         .queries = {"SELECT ref, acc_no, date, details, netrecd, netpaid, nl_no, rec FROM entries "
                     "ORDER BY ref"},
         .goal = 0.1},
        {.name = "names",
         .command = "names",
         .report = &accounts::report_names_list,
         .queries = {"SELECT allnames, account, nominal_no FROM names ORDER BY allnames",
                     "SELECT allnames, account, nominal_no FROM names WHERE account > 0 "
                     "ORDER BY account",
                     "SELECT allnames, account, nominal_no FROM names WHERE nominal_no > 0 "
                     "ORDER BY nominal_no"},
         .goal = 0.5},
        {.name = "trial_balance",
         .command = "trial-balance",
         .report = &accounts::report_trial_balance,
         .queries = {by_nominal, by_account},
         .reference_keys = "NL_NO,ACC_NO",
         .goal = 3},
        {.name = "selected_balances",
         .command = "selected-balances",
         .report = &accounts::report_selected_balances,
         .queries = {by_account},
         .reference_keys = "ACC_NO",
         .reference_flag = "REC",
         .goal = 3},
    };
    const bench::BenchRun run = {.engine = "reports",
                                 .program = "accounts",
                                 .entries = "HOMEACC2.DBF",
                                 .sqlite_path = "entries.sqlite",
                                 .n = n,
                                 .bin_dir = bench::program_directory(self.c_str()),
                                 .time_report = &time_report};
    if (bench::report_wanted("start_up")) bench::run_start_up(run, self);
    bench::run_report_cases(run, cases);
    if (!std::getenv("KEEP")) std::filesystem::remove_all(dir);
    return 0;
}

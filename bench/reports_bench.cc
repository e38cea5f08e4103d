// Each accounts report printed to a file over N synthetic entries (the rows of
// `homebooks init accounts --entries N`, with a names record for every account and nominal
// number), side by side with SQLite 3 computing the same figures on the same rows: GROUP BY for
// the balances, the summary and the trial balance, an ORDER BY walk writing the same columns
// for the listings. Run by hand: build/bin/reports_bench [ENTRIES]. One result line per report
// and engine, in the format of bench_support.h, plus the ratio to SQLite. A report is timed from
// its menu item's call to its end, after the program's start-up (timed on its own line,
// phase=start_up), as SQLite's queries are timed on a database already open. REPORTS=a,b runs
// only the reports so named (for profiling one of them). Each report and its queries run REPEAT
// times (3 when not set), alternately, and the best time of each is reported.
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
// bound. Timed on its own: SQLite's figures do not include opening its database either.
double start_program(toolkit::MemoryConsole& screen) {
    toolkit::set_console(&screen);
    toolkit::toolkit_attach_to_tables();
    bench::Stopwatch clock;
    table_init();
    accounts::accounts_start();
    return clock.seconds();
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
    long n = bench::entry_count(argc, argv);
    std::string dir = bench::enter_fresh_directory("reports_bench");
    setenv("HOMEBOOKS_PRINTER", (dir + "/report.txt").c_str(), 1);
    bench::make_accounts_books(n, "reports_bench");
    reset_everything();
    sqlite3* db = sqlite_books(n);
    const char* by_account =
        "SELECT acc_no, SUM(netrecd), SUM(netpaid), SUM(netrecd - netpaid), "
        "SUM(CASE WHEN rec <> 0 THEN netrecd - netpaid ELSE 0 END) FROM entries GROUP BY acc_no";
    const char* by_nominal =
        "SELECT nl_no, SUM(netpaid), SUM(netrecd), SUM(netpaid - netrecd) FROM entries "
        "GROUP BY nl_no";
    const char* walk_by_account =
        "SELECT date, acc_no, ref, nl_no, details, rec, netrecd, netpaid FROM entries "
        "ORDER BY acc_no";
    const std::vector<bench::ReportCase> cases = {
        {"statements",
         &accounts::report_statements,
         {"SELECT date, acc_no, ref, nl_no, details, rec, netrecd, netpaid FROM entries "
          "WHERE rec <= 0 ORDER BY acc_no"},
         0.5},
        {"history", &accounts::report_account_history, {walk_by_account}, 0.5},
        {"balances", &accounts::report_account_balances, {by_account}, 0.25},
        {"nominal_analysis",
         &accounts::report_nominal_analysis,
         {"SELECT ref, date, acc_no, nl_no, details, rec, netpaid, netrecd FROM entries "
          "ORDER BY nl_no"},
         0.5},
        {"nominal_summary", &accounts::report_nominal_summary, {by_nominal}, 0.25},
        {"by_reference",
         &accounts::report_by_reference,
         {"SELECT ref, acc_no, date, details, netrecd, netpaid, nl_no, rec FROM entries "
          "ORDER BY ref"},
         0.5},
        {"names",
         &accounts::report_names_list,
         {"SELECT allnames, account, nominal_no FROM names ORDER BY allnames",
          "SELECT allnames, account, nominal_no FROM names WHERE account > 0 ORDER BY account",
          "SELECT allnames, account, nominal_no FROM names WHERE nominal_no > 0 "
          "ORDER BY nominal_no"},
         0.5},
        {"trial_balance", &accounts::report_trial_balance, {by_nominal, by_account}, 0.25},
        {"selected_balances", &accounts::report_selected_balances, {by_account}, 0.25},
    };
    {
        bench::MemorySampler memory;
        toolkit::MemoryConsole screen;
        double seconds = start_program(screen);
        end_program();
        bench::report("reports", "start_up", n, n, seconds, memory.peak_kib());
    }
    bench::run_report_cases("reports", n, db, cases, &time_report);
    sqlite3_close(db);
    if (!std::getenv("KEEP")) std::filesystem::remove_all(dir);
    return 0;
}

// Each cashbook report printed to a file over N synthetic entries (the rows of
// `homebooks init cashbook --entries N`, with a names record for every cashbook and nominal
// number), side by side with SQLite 3 computing the same figures on the same rows: GROUP BY for
// the summaries and the trial balance, an ORDER BY walk returning the same columns for the
// listings. The report is timed from its call to its end (the options review left at once),
// after the tables were opened as start-up opens them. Run by hand:
// build/bin/cashbook_reports_bench [ENTRIES]. One result line per report and engine, in the
// format of bench_support.h, plus the ratio to SQLite.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/report_bench_support.h"
#include "bench/sqlite_rows.h"
#include "books/table_set.h"
#include "cashbook/refs.h"
#include "cashbook/reports.h"
#include "cashbook/start.h"
#include "reports/report_frame.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "toolkit/browse_state.h"
#include "toolkit/console.h"
#include "toolkit/error_display.h"
#include "toolkit/form.h"
#include "toolkit/memory_console.h"
#include "toolkit/toolkit_state.h"
#include "tools/homebooks/init.h"
#include "tools/homebooks/synthetic.h"

namespace {

constexpr int kCashbooks = 9;
constexpr int kNominals = 99;

void reset_everything() {
    tables_reset_for_tests();
    toolkit::toolkit_state_reset();
    toolkit::form_state_reset();
    toolkit::browse_state_reset();
    cashbook::refs_reset();
    reports::report_frame_reset();
}

void add_name(const std::string& name, int cashbook, int nominal) {
    record_blank();
    field_assign_str(f4ref("ALLNAMES"), name.c_str());
    field_assign_double(f4ref("CASHB_NO"), cashbook);
    field_assign_double(f4ref("NOMINAL_NO"), nominal);
    table_append();
}

void make_books(long n) {
    homebooks::InitRequest request;
    request.program = &books::cashbook_schema();
    request.entries = static_cast<uint64_t>(n);
    request.seed = bench::kSeed;
    std::string error;
    if (homebooks::init_files(request, &error) != 0) {
        std::fprintf(stderr, "cashbook_reports_bench: %s\n", error.c_str());
        std::exit(1);
    }
    table_init();
    table_use("HOME3");
    for (const char* index : {"HOM5", "HOM6", "HOM7"}) index_use(index);
    for (int number = 1; number <= kCashbooks; ++number) {
        add_name("Cashbook " + std::to_string(number), number, 0);
    }
    for (int number = 1; number <= kNominals; ++number) {
        add_name("Nominal " + std::to_string(number), 0, number);
    }
    table_use("HOME1");
    table_go(1);
    field_assign_double(f4ref("REPTYPE"), 1);
    field_assign_double(f4ref("PAGE"), 60);
    field_assign_double(f4ref("PAUSE"), 0);
    field_assign_double(f4ref("FROM_ACC"), 0);
    field_assign_double(f4ref("TO_ACC"), kNominals);
    record_write(1);
    table_close_all();
    reset_everything();
}

// One report on the in-memory console over the books opened as start-up opens them: X leaves
// the options review, the report prints to the file of HOMEBOOKS_PRINTER.
double time_report(void (*report)()) {
    std::filesystem::remove("report.txt");
    toolkit::MemoryConsole screen;
    toolkit::set_console(&screen);
    toolkit::toolkit_attach_to_tables();
    table_init();
    cashbook::cashbook_start();
    screen.push_keys({'X'});
    bench::Stopwatch clock;
    report();
    double seconds = clock.seconds();
    table_close_all();
    reset_everything();
    toolkit::set_console(nullptr);
    return seconds;
}

sqlite3* sqlite_books(long n) {
    sqlite3* db = bench::sqlite_fresh_database(
        "CREATE TABLE entries(ref TEXT, cb_no INTEGER, date TEXT, details TEXT, "
        "netrecd REAL, netpaid REAL, nl_no INTEGER, rec INTEGER);"
        "CREATE TABLE names(allnames TEXT, cashb_no INTEGER, nominal_no INTEGER)");
    bench::sqlite_exec(db, "BEGIN");
    bench::insert_entries(db, n, kCashbooks, kNominals);
    for (int number = 1; number <= kCashbooks; ++number) {
        std::string sql = "INSERT INTO names VALUES ('Cashbook " + std::to_string(number) + "', " +
                          std::to_string(number) + ", 0)";
        bench::sqlite_exec(db, sql.c_str());
    }
    for (int number = 1; number <= kNominals; ++number) {
        std::string sql = "INSERT INTO names VALUES ('Nominal " + std::to_string(number) +
                          "', 0, " + std::to_string(number) + ")";
        bench::sqlite_exec(db, sql.c_str());
    }
    bench::sqlite_exec(db, "COMMIT");
    bench::sqlite_exec(
        db,
        "CREATE INDEX entries_ref ON entries(ref); CREATE INDEX entries_cb ON entries(cb_no);"
        "CREATE INDEX entries_nl ON entries(nl_no); CREATE INDEX names_name ON names(allnames);"
        "CREATE INDEX names_cb ON names(cashb_no); CREATE INDEX names_nl ON names(nominal_no)");
    return db;
}

}  // namespace

int main(int argc, char** argv) {
    long n = bench::entry_count(argc, argv);
    std::string dir = bench::enter_fresh_directory("cashbook_reports_bench");
    setenv("HOMEBOOKS_PRINTER", (dir + "/report.txt").c_str(), 1);
    make_books(n);
    sqlite3* db = sqlite_books(n);
    const char* by_cashbook =
        "SELECT cb_no, SUM(netrecd), SUM(netpaid), SUM(netrecd - netpaid) FROM entries "
        "GROUP BY cb_no";
    const char* by_nominal =
        "SELECT nl_no, SUM(netpaid), SUM(netrecd), SUM(netpaid - netrecd) FROM entries "
        "GROUP BY nl_no";
    const std::vector<bench::ReportCase> cases = {
        {"by_number",
         &cashbook::report_by_number,
         {"SELECT ref, date, cb_no, nl_no, details, netrecd, netpaid, rec FROM entries "
          "ORDER BY cb_no"},
         0.5},
        {"cashbook_summary", &cashbook::report_cashbook_summary, {by_cashbook}, 0.25},
        {"nominal_analysis",
         &cashbook::report_nominal_analysis,
         {"SELECT ref, date, cb_no, nl_no, details, netpaid, netrecd, rec FROM entries "
          "ORDER BY nl_no"},
         0.5},
        {"nominal_summary", &cashbook::report_nominal_summary, {by_nominal}, 0.25},
        {"by_reference",
         &cashbook::report_by_reference,
         {"SELECT ref, cb_no, date, netrecd, netpaid, nl_no, details, rec FROM entries "
          "ORDER BY ref"},
         0.5},
        {"trial_balance", &cashbook::report_trial_balance, {by_nominal, by_cashbook}, 0.25},
        {"names",
         &cashbook::report_names_list,
         {"SELECT allnames, cashb_no, nominal_no FROM names ORDER BY allnames",
          "SELECT allnames, cashb_no, nominal_no FROM names WHERE cashb_no > 0 ORDER BY cashb_no",
          "SELECT allnames, cashb_no, nominal_no FROM names WHERE nominal_no > 0 "
          "ORDER BY nominal_no"},
         0.5},
        {"outstanding",
         &cashbook::report_outstanding,
         {"SELECT ref, date, cb_no, nl_no, details, netrecd, netpaid, rec FROM entries "
          "WHERE rec <= 0 ORDER BY cb_no"},
         0.5},
    };
    bench::run_report_cases("cashbook_reports", n, db, cases, &time_report);
    sqlite3_close(db);
    if (!std::getenv("KEEP")) std::filesystem::remove_all(dir);
    return 0;
}

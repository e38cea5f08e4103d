// Each cashbook report over N synthetic entries (the rows of `homebooks init cashbook --entries
// N`, with a names record for every cashbook and nominal number), measured as
// report_bench_support.h says: the whole process of `homebooks report`, the report alone in this
// process, the sequential reference for the summing reports, and SQLite 3 computing the same
// figures on the same rows (GROUP BY for the summaries and the trial balance, an ORDER BY walk
// returning the same columns for the listings) with its default and tuned settings and both
// plans. Run by hand: build/bin/cashbook_reports_bench [ENTRIES]; REPORTS, REPEAT and KEEP as for
// reports_bench.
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

// Cashbooks are numbered 1 to 9 and nominal accounts 1 to 99. The names records, the report range
// and the SQLite rows all take their limits from these two, which keeps both sets of books
// comparable.
constexpr int kCashbooks = 9;
constexpr int kNominals = 99;

// The tables, toolkit, forms, browse, references and report frame keep their state outside any
// object, so a run in this process would otherwise start from what the last one left. Both callers
// close the tables first.
void reset_everything() {
    tables_reset_for_tests();
    toolkit::toolkit_state_reset();
    toolkit::form_state_reset();
    toolkit::browse_state_reset();
    cashbook::refs_reset();
    reports::report_frame_reset();
}

// Appends to whichever table is selected, so HOME3 must be current. A name belongs to a cashbook
// or to a nominal account, and the number of the other kind is 0; the names queries filter on that
// with > 0.
void add_name(const std::string& name, int cashbook, int nominal) {
    record_blank();
    field_assign_str(f4ref("ALLNAMES"), name.c_str());
    field_assign_double(f4ref("CASHB_NO"), cashbook);
    field_assign_double(f4ref("NOMINAL_NO"), nominal);
    table_append();
}

// Writes the books in the current directory: the synthetic entries first, then the 9 + 99 = 108
// names and the report settings through the table layer. It ends with the tables closed and the
// state reset, so that each measured run opens the files for itself.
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
    // The indexes are opened before the first append, so that the new names are entered in them as
    // well.
    for (const char* index : {"HOM5", "HOM6", "HOM7"}) index_use(index);
    for (int number = 1; number <= kCashbooks; ++number) {
        add_name("Cashbook " + std::to_string(number), number, 0);
    }
    for (int number = 1; number <= kNominals; ++number) {
        add_name("Nominal " + std::to_string(number), 0, number);
    }
    // The settings are fields of the first record of HOME1. The range 0 to 99 takes in the
    // cashbook numbers as well as the nominal ones, so no entry is left out of a report for its
    // number.
    table_use("HOME1");
    table_go(1);
    field_assign_double(f4ref("REPTYPE"), 1);
    field_assign_double(f4ref("PAGE"), 60);
    field_assign_double(f4ref("PAUSE"), 0);
    field_assign_double(f4ref("FROM_ACC"), 0);
    field_assign_double(f4ref("TO_ACC"), kNominals);
    // The assignments above change only the record in memory; this writes it back to record 1
    // before the tables close.
    record_write(1);
    table_close_all();
    reset_everything();
}

// The program's start-up on the in-memory console.
void start_program(toolkit::MemoryConsole& screen) {
    // The console is set before start-up, which may already write to it. It is kept by pointer, so
    // the caller's screen must outlive its use.
    toolkit::set_console(&screen);
    toolkit::toolkit_attach_to_tables();
    table_init();
    cashbook::cashbook_start();
}

void start_up_only() {
    // Static because nothing here takes the console back: it has to exist after this function
    // returns.
    static toolkit::MemoryConsole screen;
    start_program(screen);
}

// One report on the in-memory console over the books opened as start-up opens them: X leaves
// the options review, the report prints to the file of HOMEBOOKS_PRINTER.
double time_report(void (*report)()) {
    // The path is relative to the working directory, where HOMEBOOKS_PRINTER points too, so each
    // run starts without the previous run's output.
    std::filesystem::remove("report.txt");
    toolkit::MemoryConsole screen;
    start_program(screen);
    // Queued before the report starts, since nothing else can press a key while it runs.
    screen.push_keys({'X'});
    // The clock covers the report call alone: start-up is over before it starts, and the tables
    // are closed after it is read.
    bench::Stopwatch clock;
    report();
    double seconds = clock.seconds();
    table_close_all();
    reset_everything();
    // The screen is a local object, so the toolkit must let go of it before it is destroyed.
    toolkit::set_console(nullptr);
    return seconds;
}

// Loads the same number of entries and the same names into SQLite, so that its queries work on
// matching data. The caller owns the returned connection and closes it.
sqlite3* sqlite_books(long n) {
    sqlite3* db = bench::sqlite_fresh_database(
        "CREATE TABLE entries(ref TEXT, cb_no INTEGER, date TEXT, details TEXT, "
        "netrecd REAL, netpaid REAL, nl_no INTEGER, rec INTEGER);"
        "CREATE TABLE names(allnames TEXT, cashb_no INTEGER, nominal_no INTEGER)");
    // One transaction around all the inserts; without it SQLite would commit each row on its own,
    // and loading would take far longer.
    bench::sqlite_exec(db, "BEGIN");
    bench::insert_entries(db, n, kCashbooks, kNominals);
    for (int number = 1; number <= kCashbooks; ++number) {
        // For number 3 the statement is INSERT INTO names VALUES ('Cashbook 3', 3, 0).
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
    // Built after the rows are in, which is cheaper than updating six indexes at every insert.
    // Each column that the queries below group or order by has one.
    bench::sqlite_exec(
        db,
        "CREATE INDEX entries_ref ON entries(ref); CREATE INDEX entries_cb ON entries(cb_no);"
        "CREATE INDEX entries_nl ON entries(nl_no); CREATE INDEX names_name ON names(allnames);"
        "CREATE INDEX names_cb ON names(cashb_no); CREATE INDEX names_nl ON names(nominal_no)");
    return db;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before entry_count, which would read "start-up" as 0 and exit with the usage line,
    // and before a new directory is made, so the child stays in the directory it was started in.
    if (argc > 1 && std::string(argv[1]) == "start-up")
        return bench::start_up_child(&start_up_only);
    long n = bench::entry_count(argc, argv);
    // Resolved before the directory changes: a relative argv[0] such as
    // build/bin/cashbook_reports_bench would afterwards point below the new directory.
    const std::string self = std::filesystem::absolute(argv[0]).string();
    std::string dir = bench::enter_fresh_directory("cashbook_reports_bench");
    // Set in the environment, so that child processes inherit it as well as the reports run in
    // this process.
    setenv("HOMEBOOKS_PRINTER", (dir + "/report.txt").c_str(), 1);
    make_books(n);
    sqlite3* db = sqlite_books(n);
    // Only the database file is needed from here on; the runs get its path through BenchRun.
    sqlite3_close(db);
    // The two summaries take opposite signs: with 100 received and 40 paid, the cashbook balance
    // is 60 and the nominal one -60. The trial balance case runs both queries.
    const char* by_cashbook =
        "SELECT cb_no, SUM(netrecd), SUM(netpaid), SUM(netrecd - netpaid) FROM entries "
        "GROUP BY cb_no";
    const char* by_nominal =
        "SELECT nl_no, SUM(netpaid), SUM(netrecd), SUM(netpaid - netrecd) FROM entries "
        "GROUP BY nl_no";
    // The listings' goals: half their ratio to SQLite default before the lines were laid out
    // from the records' bytes.
    const std::vector<bench::ReportCase> cases = {
        {.name = "by_number",
         .command = "by-number",
         .report = &cashbook::report_by_number,
         .queries = {"SELECT ref, date, cb_no, nl_no, details, netrecd, netpaid, rec FROM entries "
                     "ORDER BY cb_no"},
         .goal = 0.13},
        {.name = "cashbook_summary",
         .command = "cashbook-summary",
         .report = &cashbook::report_cashbook_summary,
         .queries = {by_cashbook},
         .reference_keys = "CB_NO",
         .goal = 3},
        {.name = "nominal_analysis",
         .command = "nominal-analysis",
         .report = &cashbook::report_nominal_analysis,
         .queries = {"SELECT ref, date, cb_no, nl_no, details, netpaid, netrecd, rec FROM entries "
                     "ORDER BY nl_no"},
         .goal = 0.13},
        {.name = "nominal_summary",
         .command = "nominal-summary",
         .report = &cashbook::report_nominal_summary,
         .queries = {by_nominal},
         .reference_keys = "NL_NO",
         .goal = 3},
        {.name = "by_reference",
         .command = "by-reference",
         .report = &cashbook::report_by_reference,
         .queries = {"SELECT ref, cb_no, date, netrecd, netpaid, nl_no, details, rec FROM entries "
                     "ORDER BY ref"},
         .goal = 0.1},
        {.name = "trial_balance",
         .command = "trial-balance",
         .report = &cashbook::report_trial_balance,
         .queries = {by_nominal, by_cashbook},
         .reference_keys = "NL_NO,CB_NO",
         .goal = 3},
        {.name = "names",
         .command = "names",
         .report = &cashbook::report_names_list,
         .queries = {"SELECT allnames, cashb_no, nominal_no FROM names ORDER BY allnames",
                     "SELECT allnames, cashb_no, nominal_no FROM names WHERE cashb_no > 0 "
                     "ORDER BY cashb_no",
                     "SELECT allnames, cashb_no, nominal_no FROM names WHERE nominal_no > 0 "
                     "ORDER BY nominal_no"},
         .goal = 0.5},
        {.name = "outstanding",
         .command = "outstanding",
         .report = &cashbook::report_outstanding,
         .queries = {"SELECT ref, date, cb_no, nl_no, details, netrecd, netpaid, rec FROM entries "
                     "WHERE rec <= 0 ORDER BY cb_no"},
         .goal = 0.13},
    };
    const bench::BenchRun run = {.engine = "cashbook_reports",
                                 .program = "cashbook",
                                 .entries = "HOMECB.DBF",
                                 .sqlite_path = "entries.sqlite",
                                 .n = n,
                                 .bin_dir = bench::program_directory(self.c_str()),
                                 .time_report = &time_report};
    if (bench::report_wanted("start_up")) bench::run_start_up(run, self);
    bench::run_report_cases(run, cases);
    // Only the presence of KEEP counts, so KEEP=0 keeps the directory too.
    if (!std::getenv("KEEP")) std::filesystem::remove_all(dir);
    return 0;
}

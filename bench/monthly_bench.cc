// The monthly table and --period over large books: `homebooks init accounts --entries N` (the
// synthetic rows of tools/homebooks/synthetic.h, a year of twelve months) with a names record
// for every account and nominal number.
//
//   monthly  `homebooks report accounts monthly --period 2024 --csv` in-process, from the
//            command's options to its last row (the books' checks, the program's start-up, the
//            walk, the table written to a file), beside SQLite 3 computing the same table on
//            the same rows with GROUP BY (the nominals' received and paid by month, the books'
//            received less paid by month) on a database already open, its rows written to a
//            file. Goals: under 0.5 s and under 32 MiB of private memory at 1,000,000 entries.
//   period   each accounts report through `homebooks report` over the whole books and with
//            --period 2024-03: the period may cost at most what the whole books cost (5% more
//            is counted as the machine's noise).
//
// Usage: build/bin/monthly_bench [ENTRIES] (default 100000). REPEAT=n runs each n times (3 when
// not set) and keeps the best time and the highest memory peak; KEEP=1 keeps the books.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/bench_support.h"
#include "bench/report_bench_support.h"
#include "bench/sqlite_rows.h"
#include "books/table_set.h"
#include "tables/tables.h"
#include "tools/homebooks/monthly.h"
#include "tools/homebooks/report_command.h"
#include "tools/homebooks/synthetic.h"

namespace {

sqlite3* sqlite_books(long n) {
    sqlite3* db = bench::sqlite_fresh_database(
        "CREATE TABLE entries(ref TEXT, acc_no INTEGER, date TEXT, details TEXT, "
        "netrecd REAL, netpaid REAL, nl_no INTEGER, rec INTEGER)");
    bench::sqlite_exec(db, "BEGIN");
    bench::insert_entries(db, n, 999, 999);
    bench::sqlite_exec(db, "COMMIT");
    return db;
}

// The same table: each nominal's received and paid by month of the period, each book's
// received less paid by month up to the period's end (before it: brought forward).
const std::vector<const char*> kMonthlyQueries = {
    "SELECT nl_no, substr(date, 1, 6) AS month, SUM(netrecd), SUM(netpaid) FROM entries "
    "WHERE date BETWEEN '20240101' AND '20241231' GROUP BY nl_no, month",
    "SELECT acc_no, max(substr(date, 1, 6), '202401') AS month, SUM(netrecd - netpaid) "
    "FROM entries WHERE acc_no BETWEEN 1 AND 99 AND date <= '20241231' GROUP BY acc_no, month",
};

double time_monthly() {
    std::ofstream out("monthly.csv", std::ios::binary | std::ios::trunc);
    std::ostringstream err;
    bench::Stopwatch clock;
    const int result = homebooks::run_monthly_command(books::accounts_schema(),
                                                      {"--period", "2024", "--csv"}, out, err);
    out.close();
    const double seconds = clock.seconds();
    if (result != 0) {
        std::fprintf(stderr, "monthly_bench: %s", err.str().c_str());
        std::exit(1);
    }
    return seconds;
}

double time_report(const homebooks::ReportEntry& report, bool period) {
    homebooks::ReportRequest request;
    request.program = &books::accounts_schema();
    request.report = &report;
    request.page = 60;
    if (period) {
        std::string error;
        homebooks::parse_period("2024-03", &request.period.emplace(), &error);
    }
    std::ofstream out("report.txt", std::ios::binary | std::ios::trunc);
    std::string error;
    bench::Stopwatch clock;
    const int result = homebooks::run_report(request, out, &error);
    const double seconds = clock.seconds();
    if (result != 0) {
        std::fprintf(stderr, "monthly_bench: %s: %s\n", report.name, error.c_str());
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const long n = bench::entry_count(argc, argv);
    const std::string dir = bench::enter_fresh_directory("monthly_bench");
    bench::make_accounts_books(n, "monthly_bench");
    sqlite3* db = sqlite_books(n);
    const int runs = bench::repeat_count();
    bench::MemorySampler memory;

    double ours = 0, theirs = 0;
    long peak = 0, their_peak = 0;
    for (int run = 0; run < runs; ++run) {
        memory.reset();
        const double seconds = time_monthly();
        peak = std::max(peak, memory.peak_kib());
        ours = run == 0 ? seconds : std::min(ours, seconds);
        memory.reset();
        const double sqlite_seconds = bench::time_sqlite_queries(db, kMonthlyQueries);
        their_peak = std::max(their_peak, memory.peak_kib());
        theirs = run == 0 ? sqlite_seconds : std::min(theirs, sqlite_seconds);
    }
    bench::report("homebooks", "monthly", n, n, ours, peak);
    bench::report("sqlite", "monthly", n, n, theirs, their_peak);
    std::printf(
        "monthly n=%ld seconds=%.3f goal<0.5 %s peak=%.1fMiB goal<32 %s sqlite_ratio=%.3f\n", n,
        ours, ours < 0.5 ? "met" : "missed", peak / 1024.0, peak < 32 * 1024 ? "met" : "missed",
        theirs > 0 ? ours / theirs : 0.0);
    std::fflush(stdout);

    for (const homebooks::ReportEntry& report : homebooks::reports_of(books::accounts_schema())) {
        double whole = 0, period = 0;
        long whole_peak = 0, period_peak = 0;
        for (int run = 0; run < runs; ++run) {
            memory.reset();
            const double w = time_report(report, false);
            whole_peak = std::max(whole_peak, memory.peak_kib());
            memory.reset();
            const double p = time_report(report, true);
            period_peak = std::max(period_peak, memory.peak_kib());
            whole = run == 0 ? w : std::min(whole, w);
            period = run == 0 ? p : std::min(period, p);
        }
        const std::string name = report.name;
        bench::report("homebooks", (name + "_whole").c_str(), n, n, whole, whole_peak);
        bench::report("homebooks", (name + "_period").c_str(), n, n, period, period_peak);
        // At most the whole books' time; 5% more is taken as the noise of the machine (Names,
        // which reads no entry, takes the same time both ways).
        std::printf("period report=%s ratio=%.3f goal<=1.00 %s\n", report.name,
                    whole > 0 ? period / whole : 0.0, period <= whole * 1.05 ? "met" : "missed");
        std::fflush(stdout);
    }
    sqlite3_close(db);
    if (!std::getenv("KEEP")) std::filesystem::remove_all(dir);
    return 0;
}

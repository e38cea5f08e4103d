// What the report benchmarks share: the accounts books they run on, SQLite statements run and
// timed as a report would write their rows, and the run of a table of reports side by side with
// their SQLite queries (best of REPEAT runs, REPORTS to pick some, the ratio against each
// report's goal printed).
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "books/table_set.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "tools/homebooks/init.h"

namespace bench {

// `homebooks init accounts --entries N` (seed kSeed) in the current directory, with a names
// record "Name N" naming account and nominal N for every number up to 999, and the options
// record set to print (REPTYPE 1, PAGE 60, PAUSE 0, the whole range). The table layer is reset
// afterwards; the benchmark named says what failed.
inline void make_accounts_books(long n, const char* benchmark) {
    homebooks::InitRequest request;
    request.program = &books::accounts_schema();
    request.entries = static_cast<uint64_t>(n);
    request.seed = kSeed;
    std::string error;
    if (homebooks::init_files(request, &error) != 0) {
        std::fprintf(stderr, "%s: %s\n", benchmark, error.c_str());
        std::exit(1);
    }
    table_init();
    table_use("HOME33");
    for (const char* index : {"HOM35", "HOM36", "HOM37"}) index_use(index);
    for (int number = 1; number <= 999; ++number) {
        record_blank();
        std::string name = "Name " + std::to_string(number);
        field_assign_str(f4ref("ALLNAMES"), name.c_str());
        field_assign_double(f4ref("ACCOUNT"), number);
        field_assign_double(f4ref("NOMINAL_NO"), number);
        table_append();
    }
    table_use("HOME30");
    table_go(1);
    field_assign_double(f4ref("REPTYPE"), 1);
    field_assign_double(f4ref("PAGE"), 60);
    field_assign_double(f4ref("PAUSE"), 0);
    field_assign_double(f4ref("FROM_ACC"), 0);
    field_assign_double(f4ref("TO_ACC"), 999);
    record_write(1);
    table_close_all();
    tables_reset_for_tests();
}

// Runs SQL that returns no rows; ends the benchmark on an error.
inline void sqlite_exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "report benchmark: %s\n", message);
        std::exit(1);
    }
}

// A new database in the file "entries.sqlite" (any before is removed), writing without syncs,
// with the tables the SQL makes.
inline sqlite3* sqlite_fresh_database(const char* tables) {
    std::remove("entries.sqlite");
    sqlite3* db = nullptr;
    if (sqlite3_open("entries.sqlite", &db) != SQLITE_OK) std::exit(1);
    sqlite_exec(db, "PRAGMA synchronous=OFF");
    sqlite_exec(db, tables);
    return db;
}

// Runs the queries and writes every column of every row to a file, as a report would.
inline double time_sqlite_queries(sqlite3* db, const std::vector<const char*>& queries) {
    Stopwatch clock;
    std::FILE* out = std::fopen("sqlite.txt", "w");
    for (const char* sql : queries) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const unsigned char* text = sqlite3_column_text(statement, c);
                std::fprintf(out, "%s ", text ? reinterpret_cast<const char*>(text) : "");
            }
            std::fputs("\r\n", out);
        }
        sqlite3_finalize(statement);
    }
    std::fclose(out);
    return clock.seconds();
}

struct ReportCase {
    const char* name;
    void (*report)();
    std::vector<const char*> queries;
    double goal;  // at most this times SQLite's time
};

// Whether the report is among those REPORTS names (all of them when it is not set).
inline bool report_wanted(const char* name) {
    const char* list = std::getenv("REPORTS");
    if (list == nullptr || *list == '\0') return true;
    std::string names = std::string(",") + list + ",";
    return names.find(std::string(",") + name + ",") != std::string::npos;
}

// How many times each report and its queries run (REPEAT, 3 when not set).
inline int repeat_count() {
    const char* text = std::getenv("REPEAT");
    int runs = text ? std::atoi(text) : 3;
    return runs > 0 ? runs : 1;
}

// Each wanted report timed by time_report and its queries by SQLite, the best of the runs for
// each engine (the other programs on the machine being what varies) and the highest memory peak;
// one line per engine and one with the ratio against the goal.
inline void run_report_cases(const char* engine, long n, sqlite3* db,
                             const std::vector<ReportCase>& cases,
                             double (*time_report)(void (*report)())) {
    MemorySampler memory;
    const int runs = repeat_count();
    for (const ReportCase& c : cases) {
        if (!report_wanted(c.name)) continue;
        double ours = 0, theirs = 0;
        long peak = 0, their_peak = 0;
        for (int run = 0; run < runs; ++run) {
            memory.reset();
            double seconds = time_report(c.report);
            peak = std::max(peak, memory.peak_kib());
            ours = run == 0 ? seconds : std::min(ours, seconds);
            memory.reset();
            seconds = time_sqlite_queries(db, c.queries);
            their_peak = std::max(their_peak, memory.peak_kib());
            theirs = run == 0 ? seconds : std::min(theirs, seconds);
        }
        report(engine, c.name, n, n, ours, peak);
        report("sqlite", c.name, n, n, theirs, their_peak);
        std::printf("report=%s ratio=%.3f goal=%.2f %s peak_under_16MiB=%s\n", c.name,
                    theirs > 0 ? ours / theirs : 0.0, c.goal,
                    ours <= c.goal * theirs ? "met" : "missed", peak < 16 * 1024 ? "yes" : "no");
        std::fflush(stdout);
    }
}

}  // namespace bench

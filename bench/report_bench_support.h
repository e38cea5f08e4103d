// What the report benchmarks share: the accounts books they run on, SQLite statements run and
// timed as a report writes its lines, and each report measured side by side, in the same run and
// in turns, as
//
//   ours, whole process   `homebooks report PROGRAM NAME` (start-up included), its wall time, its
//                         peak resident set and its peak anonymous memory (process_run.h)
//   ours, report alone    the report in this process after the program's start-up, from its
//                         menu item's call to its end, with its peak anonymous memory
//   reference             the summing reports only: sequential_reference, a C pass adding the
//                         same fields over the same mapped table, as a whole process
//   SQLite default        the same figures from a database with SQLite's default settings, on a
//                         connection opened in the timed span, every column of every row written
//                         to a file as a report writes its lines
//   SQLite tuned          the same with a 1 GiB mmap and a 200 MB page cache
//   SQLite tuned, scan    the same with every table read NOT INDEXED (a scan and a sort in place
//                         of the index); "SQLite best" is the faster of the two tuned plans
//
// min, median and max over REPEAT runs (7 when not set, never fewer than 5), and each report's
// ratios and its goal: a summing report's whole process at most its goal times the reference's,
// a listing's report alone at most its goal times SQLite default's.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/process_run.h"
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

enum class SqliteSetup { kDefault, kTuned, kTunedScan };

inline const char* setup_name(SqliteSetup setup) {
    switch (setup) {
        case SqliteSetup::kDefault:
            return "sqlite_default";
        case SqliteSetup::kTuned:
            return "sqlite_tuned";
        case SqliteSetup::kTunedScan:
            return "sqlite_tuned_scan";
    }
    return "";
}

// The query with every table it reads taken NOT INDEXED.
inline std::string scan_plan(const std::string& sql) {
    std::string out = sql;
    for (const char* table : {"FROM entries", "FROM names"}) {
        const std::string from = table;
        size_t at = out.find(from);
        if (at != std::string::npos) out.insert(at + from.size(), " NOT INDEXED");
    }
    return out;
}

// Opens the database, sets it up, runs the queries and writes every column of every row to a
// file, as a report would: all of it timed.
inline double time_sqlite(const char* path, SqliteSetup setup,
                          const std::vector<const char*>& queries) {
    Stopwatch clock;
    sqlite3* db = nullptr;
    if (sqlite3_open(path, &db) != SQLITE_OK) std::exit(1);
    if (setup != SqliteSetup::kDefault) {
        sqlite_exec(db, "PRAGMA mmap_size=1073741824");
        sqlite_exec(db, "PRAGMA cache_size=-204800");
    }
    std::FILE* out = std::fopen("sqlite.txt", "w");
    for (const char* text : queries) {
        const std::string sql = setup == SqliteSetup::kTunedScan ? scan_plan(text) : text;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "report benchmark: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const unsigned char* column = sqlite3_column_text(statement, c);
                std::fprintf(out, "%s ", column ? reinterpret_cast<const char*>(column) : "");
            }
            std::fputs("\r\n", out);
        }
        sqlite3_finalize(statement);
    }
    std::fclose(out);
    sqlite3_close(db);
    return clock.seconds();
}

struct ReportCase {
    const char* name;     // as printed, e.g. "trial_balance"
    const char* command;  // the name homebooks report takes, e.g. "trial-balance"
    void (*report)();
    std::vector<const char*> queries;
    // A summing report: the key fields and the flag field the reference adds by (null: a
    // listing, measured against SQLite default).
    const char* reference_keys = nullptr;
    const char* reference_flag = nullptr;
    double goal = 0;  // the largest ratio allowed
};

// One benchmark's books and programs.
struct BenchRun {
    const char* engine;   // the result lines' engine, e.g. "reports"
    const char* program;  // "accounts" or "cashbook"
    const char* entries;  // the entries table's file, e.g. "HOMEACC2.DBF"
    const char* sqlite_path;
    long n;
    std::string bin_dir;  // where homebooks and sequential_reference are
    double (*time_report)(void (*report)());
};

// Whether the report is among those REPORTS names (all of them when it is not set).
inline bool report_wanted(const char* name) {
    const char* list = std::getenv("REPORTS");
    if (list == nullptr || *list == '\0') return true;
    std::string names = std::string(",") + list + ",";
    return names.find(std::string(",") + name + ",") != std::string::npos;
}

// How many times each measure is taken (REPEAT, 7 when not set, at least 5).
inline int repeat_count() {
    const char* text = std::getenv("REPEAT");
    int runs = text ? std::atoi(text) : 7;
    return std::max(runs, 5);
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

inline Spread spread_of(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

// The directory of the running program (where the other programs of the build are).
inline std::string program_directory(const char* argv0) {
    std::string path = argv0;
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// One measure's line: "case=C n=N measure=M min=.. median=.. max=.. [extra]".
inline void print_measure(const char* name, long n, const char* measure, const Spread& s,
                          const std::string& extra = "") {
    std::printf("case=%s n=%ld measure=%s min=%.4f median=%.4f max=%.4f%s\n", name, n, measure,
                s.min, s.median, s.max, extra.c_str());
}

inline void print_ratio(const char* name, long n, const char* what, double ours, double theirs) {
    std::printf("case=%s n=%ld ratio=%s value=%.3f\n", name, n, what,
                theirs > 0 ? ours / theirs : 0.0);
}

// The sequential reference's own pass time from its last line.
inline double reference_pass_seconds(const std::string& out_path) {
    double seconds = 0;
    std::FILE* f = std::fopen(out_path.c_str(), "r");
    if (f == nullptr) return 0;
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "pass_seconds=", 13) == 0) seconds = std::atof(line + 13);
    }
    std::fclose(f);
    return seconds;
}

// The start-up's own figures, printed by a benchmark run again as a fresh process with
// "start-up" as its argument: the program's start-up on the in-memory console in the current
// directory, timed, and the process's anonymous memory after it and at its peak.
inline int start_up_child(void (*start)()) {
    MemorySampler memory;
    memory.reset();
    Stopwatch clock;
    start();
    const double seconds = clock.seconds();
    std::printf("seconds=%.6f anon_after_kib=%ld peak_anon_kib=%ld\n", seconds, rss_anon_kib(),
                memory.peak_kib());
    return 0;
}

struct StartUpFigures {
    double seconds = 0;
    long anon_after_kib = 0;
    long peak_anon_kib = 0;
};

inline StartUpFigures read_start_up_figures(const std::string& out_path) {
    StartUpFigures f;
    std::FILE* in = std::fopen(out_path.c_str(), "r");
    if (in == nullptr) return f;
    if (std::fscanf(in, "seconds=%lf anon_after_kib=%ld peak_anon_kib=%ld", &f.seconds,
                    &f.anon_after_kib, &f.peak_anon_kib) != 3) {
        f = StartUpFigures{};
    }
    std::fclose(in);
    return f;
}

// The start-up: in a fresh process REPEAT times (self is this benchmark's path), and as the whole
// process of `homebooks report PROGRAM names` (start-up and the short names list), with the goal
// lines: at most 5 ms and under 8 MiB of anonymous memory.
inline void run_start_up(const BenchRun& run, const std::string& self) {
    const int runs = repeat_count();
    std::vector<double> alone, whole;
    long anon = 0, whole_anon = 0, whole_rss = 0;
    for (int r = 0; r < runs; ++r) {
        ProcessRun child = run_process({self, "start-up"}, "start_up.txt");
        const StartUpFigures f = read_start_up_figures("start_up.txt");
        if (child.exit_code != 0 || f.seconds <= 0) {
            std::fprintf(stderr, "report benchmark: the start-up child failed\n");
            std::exit(1);
        }
        alone.push_back(f.seconds);
        anon = std::max({anon, f.anon_after_kib, f.peak_anon_kib, child.peak_anon_kib});
        ProcessRun names =
            run_process({run.bin_dir + "/homebooks", "report", run.program, "names"}, "names.txt");
        whole.push_back(names.seconds);
        whole_anon = std::max(whole_anon, names.peak_anon_kib);
        whole_rss = std::max(whole_rss, names.peak_rss_kib);
    }
    const Spread s = spread_of(alone);
    print_measure("start_up", run.n, "start_up_alone", s, " peak_anon_kib=" + std::to_string(anon));
    print_measure("start_up", run.n, "names_whole", spread_of(whole),
                  " peak_rss_kib=" + std::to_string(whole_rss) +
                      " peak_anon_kib=" + std::to_string(whole_anon));
    std::printf("goal case=start_up n=%ld what=start_up_seconds ratio=%.4f goal=0.005 %s\n", run.n,
                s.median, s.median <= 0.005 ? "met" : "MISSED");
    std::printf("goal case=start_up n=%ld what=start_up_anon_mib ratio=%.2f goal=8 %s\n", run.n,
                double(anon) / 1024, anon < 8 * 1024 ? "met" : "MISSED");
    std::fflush(stdout);
}

// Every wanted case, each measure taken in turns REPEAT times.
inline void run_report_cases(const BenchRun& run, const std::vector<ReportCase>& cases) {
    MemorySampler memory;
    const int runs = repeat_count();
    const long n = run.n;
    for (const ReportCase& c : cases) {
        if (!report_wanted(c.name)) continue;
        const bool summing = c.reference_keys != nullptr;
        std::vector<double> whole, alone, reference, pass;
        std::vector<double> sqlite[3];
        long whole_rss = 0, whole_anon = 0, alone_anon = 0, reference_rss = 0;
        for (int r = 0; r < runs; ++r) {
            ProcessRun p = run_process(
                {run.bin_dir + "/homebooks", "report", run.program, c.command}, "whole.txt");
            if (p.exit_code != 0) {
                std::fprintf(stderr, "report benchmark: homebooks report %s %s failed\n",
                             run.program, c.command);
                std::exit(1);
            }
            whole.push_back(p.seconds);
            whole_rss = std::max(whole_rss, p.peak_rss_kib);
            whole_anon = std::max(whole_anon, p.peak_anon_kib);
            memory.reset();
            alone.push_back(run.time_report(c.report));
            alone_anon = std::max(alone_anon, memory.peak_kib());
            if (summing) {
                std::vector<std::string> args = {run.bin_dir + "/sequential_reference", run.entries,
                                                 c.reference_keys};
                if (c.reference_flag != nullptr) args.push_back(c.reference_flag);
                ProcessRun ref = run_process(args, "reference.txt");
                reference.push_back(ref.seconds);
                reference_rss = std::max(reference_rss, ref.peak_rss_kib);
                pass.push_back(reference_pass_seconds("reference.txt"));
            }
            for (SqliteSetup setup :
                 {SqliteSetup::kDefault, SqliteSetup::kTuned, SqliteSetup::kTunedScan}) {
                sqlite[int(setup)].push_back(time_sqlite(run.sqlite_path, setup, c.queries));
            }
        }
        const Spread ours_whole = spread_of(whole);
        const Spread ours_alone = spread_of(alone);
        print_measure(c.name, n, "ours_whole", ours_whole,
                      " peak_rss_kib=" + std::to_string(whole_rss) +
                          " peak_anon_kib=" + std::to_string(whole_anon));
        print_measure(c.name, n, "ours_report", ours_alone,
                      " peak_anon_kib=" + std::to_string(alone_anon));
        Spread ref_whole;
        if (summing) {
            ref_whole = spread_of(reference);
            print_measure(c.name, n, "reference_whole", ref_whole,
                          " pass_median=" + std::to_string(spread_of(pass).median) +
                              " peak_rss_kib=" + std::to_string(reference_rss));
        }
        Spread best;
        for (SqliteSetup setup :
             {SqliteSetup::kDefault, SqliteSetup::kTuned, SqliteSetup::kTunedScan}) {
            print_measure(c.name, n, setup_name(setup), spread_of(sqlite[int(setup)]));
        }
        {
            std::vector<double> fastest;
            for (int r = 0; r < runs; ++r) {
                fastest.push_back(std::min(sqlite[1][size_t(r)], sqlite[2][size_t(r)]));
            }
            best = spread_of(fastest);
            print_measure(c.name, n, "sqlite_best", best);
        }
        const double sqlite_default = spread_of(sqlite[0]).median;
        print_ratio(c.name, n, "report/sqlite_default", ours_alone.median, sqlite_default);
        print_ratio(c.name, n, "report/sqlite_tuned", ours_alone.median,
                    spread_of(sqlite[1]).median);
        print_ratio(c.name, n, "report/sqlite_best", ours_alone.median, best.median);
        print_ratio(c.name, n, "whole/sqlite_default", ours_whole.median, sqlite_default);
        print_ratio(c.name, n, "whole/sqlite_best", ours_whole.median, best.median);
        if (summing) {
            print_ratio(c.name, n, "whole/reference", ours_whole.median, ref_whole.median);
            print_ratio(c.name, n, "report/reference_pass", ours_alone.median,
                        spread_of(pass).median);
        }
        const double ratio =
            summing ? ours_whole.median / ref_whole.median : ours_alone.median / sqlite_default;
        std::printf("goal case=%s n=%ld what=%s ratio=%.3f goal=%.2f %s\n", c.name, n,
                    summing ? "whole_process/sequential_reference" : "report/sqlite_default", ratio,
                    c.goal, ratio <= c.goal ? "met" : "MISSED");
        std::fflush(stdout);
    }
}

}  // namespace bench

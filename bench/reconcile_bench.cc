// `homebooks reconcile` over a large book, side by side with SQLite 3 doing the same matching on
// the same rows. The book: N entries of accounts book 1 (1,000,000 by default), all cleared
// (REC 1-12 over 2024) but the last 20,000, outstanding and dated in December; the statement: a
// CSV of 5,000 lines, 4,950 of them the amounts of every fourth outstanding entry dated up to
// three days either side of it (every tenth with the entry's reference), 50 of amounts no entry
// has. Run by hand: build/bin/reconcile_bench [ENTRIES] (KEEP=1 keeps the folder).
//
// Timed, best of REPEAT runs (3 when not set), each over the same files:
//   homebooks  `homebooks reconcile accounts --book 1 december.csv --rules bench.rules --month 12
//              --closing 0` as a process of its own: the rules and the statement read,
//              the lock taken, the table read in one pass, the lines paired, 4,950 REC marks
//              written as one batch through the update journal (synced), the report written to
//              a file. dry_run: the same without the lock and the marks. The table is put back
//              between runs (not timed).
//   sqlite     on a database already open holding the same rows (recno, book, date as a day
//              number, amount in cents, reference, REC) with an index on (cents, day) and the
//              statement's lines in a table: one join of the lines with the book's entries that
//              are outstanding or of the month, of the same amount within the window, ordered by
//              the same preferences (same reference first, then the distance, the record number
//              and the line); the pairs taken from its rows while both ends are free; the REC
//              of each paired entry updated in one transaction; the cleared balance summed.
// homebooks runs as the command does, a process of its own (build/bin/homebooks beside this
// program): its wall time and its peak resident set (the child's ru_maxrss: everything it held,
// the pages of the table file it mapped included). SQLite's memory is the peak of RssAnon
// (bench_support.h) during its run; its database is loaded again before each run.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "books/table_set.h"
#include "tables/dbf.h"
#include "tables/ndx.h"
#include "tools/homebooks/init.h"
#include "tools/homebooks/reconcile.h"
#include "tools/homebooks/records.h"
#include "tools/homebooks/reindex.h"
#include "tools/homebooks/synthetic.h"

namespace {

constexpr long kOutstanding = 20000;
constexpr long kLines = 5000;
constexpr long kUnknownLines = 50;
constexpr int kMonth = 12;
constexpr int kDays = 7;

struct Row {
    char ref[7];
    char date[9];
    int64_t cents;  // received minus paid
    int rec;
};

int days_in(int month) {
    static const int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDaysInMonth[month - 1];
}

// Entry i of n: cleared over 2024 before the last kOutstanding, which are December's.
Row row(long n, long i) {
    const uint64_t a = homebooks::synthetic_mix(uint64_t(i) * 2 + 7);
    Row r{};
    std::snprintf(r.ref, sizeof r.ref, "%c%05u", "CIRD"[a & 3], unsigned((a >> 2) % 100000));
    const bool outstanding = i >= n - kOutstanding;
    const int month = outstanding ? 12 : 1 + int((a >> 20) % 12);
    const int day = 1 + int((a >> 28) % uint64_t(days_in(month)));
    std::snprintf(r.date, sizeof r.date, "2024%02u%02u", unsigned(month) % 100,
                  unsigned(day) % 100);
    const int64_t amount = 1 + int64_t((a >> 33) % 500000);
    r.cents = (a >> 62) & 1 ? amount : -amount;
    r.rec = outstanding ? 0 : month;
    return r;
}

void fail(const std::string& what) {
    std::fprintf(stderr, "reconcile_bench: %s\n", what.c_str());
    std::exit(1);
}

// The accounts books with the rows, their indexes built by homebooks reindex.
void make_books(long n) {
    homebooks::InitRequest request;
    request.program = &books::accounts_schema();
    std::string error;
    if (homebooks::init_files(request, &error) != 0) fail(error);
    int e = 0;
    auto dbf = tables::DbfFile::open("HOMEACC2.DBF", tables::OpenMode::kReadWrite, &e);
    if (!dbf) fail("HOMEACC2.DBF: cannot be opened");
    homebooks::RecordBuilder record(books::accounts_schema().entries);
    std::vector<char> block;
    uint32_t in_block = 0;
    for (long i = 0; i < n; ++i) {
        const Row r = row(n, i);
        record.clear();
        record.set_text("REF", r.ref);
        record.set_number("ACC_NO", 1);
        record.set_text("DATE", r.date);
        record.set_text("DETAILS", "Synthetic");
        record.set_number("NETRECD", r.cents > 0 ? double(r.cents) / 100.0 : 0);
        record.set_number("NETPAID", r.cents < 0 ? double(-r.cents) / 100.0 : 0);
        record.set_number("NL_NO", 200);
        record.set_number("REC", r.rec);
        block.insert(block.end(), record.data(), record.data() + record.length());
        if (++in_block == 4096 || i + 1 == n) {
            if (dbf->append_many(block.data(), in_block) != 0) fail("HOMEACC2.DBF: cannot append");
            block.clear();
            in_block = 0;
        }
    }
    dbf->stamp_header();
    dbf.reset();
    std::ofstream quiet("/dev/null");
    if (homebooks::reindex_files(quiet, &error) != 0) fail(error);
}

struct Line {
    std::string date;  // CCYYMMDD
    int64_t cents;
    std::string ref;
};

std::string iso(const std::string& date) {
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

// The statement's lines, and the statement written as december.csv with its rules.
std::vector<Line> write_statement(long n) {
    std::vector<Line> lines;
    const long first = n - kOutstanding;
    for (long k = 0; k < kLines - kUnknownLines; ++k) {
        const Row r = row(n, first + k * 4);
        int day = std::stoi(std::string(r.date + 6, 2)) + int(k % 7) - 3;
        day = std::clamp(day, 1, 31);
        char date[9];
        std::snprintf(date, sizeof date, "202412%02u", unsigned(day) % 100);
        lines.push_back({date, r.cents, k % 10 == 0 ? r.ref : ""});
    }
    for (long k = 0; k < kUnknownLines; ++k) {
        lines.push_back({"20241231", -(600000 + k), ""});  // above any entry's amount
    }
    std::ofstream csv("december.csv");
    for (const Line& l : lines) {
        const int64_t magnitude = l.cents < 0 ? -l.cents : l.cents;
        char amount[32];
        std::snprintf(amount, sizeof amount, "%s%lld.%02lld", l.cents < 0 ? "-" : "",
                      static_cast<long long>(magnitude / 100),
                      static_cast<long long>(magnitude % 100));
        csv << iso(l.date) << ",SYNTHETIC," << amount << "," << l.ref << "\n";
    }
    std::ofstream("bench.rules") << "date=1 format=YYYY-MM-DD description=2 amount=3 "
                                    "reference=4\nsuspense 999\n";
    return lines;
}

// One run of the command as a process of its own; its wall time, peak resident set (ru_maxrss
// of the child: all it held, the pages of the files it mapped included) and exit status.
struct Timed {
    double seconds;
    long max_rss_kib;
    int exit_code;
};

Timed run_command(const std::string& homebooks, bool dry_run) {
    std::vector<std::string> args = {
        homebooks,      "reconcile", "accounts",    "--book",  "1",
        "december.csv", "--rules",   "bench.rules", "--month", std::to_string(kMonth),
        "--closing",    "0"};
    if (dry_run) args.push_back("--dry-run");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    bench::Stopwatch watch;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open("reconcile.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) fail("cannot run " + homebooks);
    const double seconds = watch.seconds();
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code != 0 && code != homebooks::kExitBalancesDiffer) fail("homebooks reconcile failed");
    return {seconds, usage.ru_maxrss, code};
}

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        fail(std::string(sql) + ": " + (message ? message : "?"));
    }
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        fail(std::string(sql) + ": " + sqlite3_errmsg(db));
    }
    return s;
}

int32_t day_of(const std::string& date) {
    return int32_t(tables::ndx_julian_day(date.c_str()));
}

// The same rows and lines in SQLite (not timed).
sqlite3* load_sqlite(long n, const std::vector<Line>& lines) {
    std::filesystem::remove("reconcile.db");
    sqlite3* db = nullptr;
    if (sqlite3_open("reconcile.db", &db) != SQLITE_OK) fail("reconcile.db");
    exec(db, "PRAGMA synchronous=OFF");
    exec(db,
         "CREATE TABLE entries(recno INTEGER PRIMARY KEY, book INTEGER, day INTEGER, "
         "cents INTEGER, ref TEXT, rec INTEGER);"
         "CREATE TABLE lines(line INTEGER PRIMARY KEY, day INTEGER, cents INTEGER, ref TEXT)");
    exec(db, "BEGIN");
    sqlite3_stmt* insert = prepare(db, "INSERT INTO entries VALUES (?,1,?,?,?,?)");
    for (long i = 0; i < n; ++i) {
        const Row r = row(n, i);
        sqlite3_bind_int64(insert, 1, i + 1);
        sqlite3_bind_int(insert, 2, day_of(r.date));
        sqlite3_bind_int64(insert, 3, r.cents);
        sqlite3_bind_text(insert, 4, r.ref, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 5, r.rec);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    insert = prepare(db, "INSERT INTO lines VALUES (?,?,?,?)");
    for (size_t k = 0; k < lines.size(); ++k) {
        sqlite3_bind_int64(insert, 1, int64_t(k) + 1);
        sqlite3_bind_int(insert, 2, day_of(lines[k].date));
        sqlite3_bind_int64(insert, 3, lines[k].cents);
        sqlite3_bind_text(insert, 4, lines[k].ref.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    exec(db, "CREATE INDEX entries_match ON entries(cents, day)");
    exec(db, "ANALYZE");
    return db;
}

// The matching, the marks and the cleared balance in SQLite; the pairs, "line entry" each, in
// the order of the lines.
std::vector<std::string> run_sqlite(sqlite3* db, long entries, bench::MemorySampler& memory,
                                    double* seconds, long* peak_kib) {
    memory.reset();
    bench::Stopwatch watch;
    sqlite3_stmt* join = prepare(
        db,
        "SELECT l.line, e.recno FROM lines l JOIN entries e "
        "ON e.cents = l.cents AND e.day BETWEEN l.day - ?1 AND l.day + ?1 "
        "WHERE e.book = 1 AND (e.rec <= 0 OR e.rec = ?2) "
        "ORDER BY (l.ref <> '' AND l.ref = e.ref) DESC, abs(e.day - l.day), e.recno, l.line");
    sqlite3_bind_int(join, 1, kDays);
    sqlite3_bind_int(join, 2, kMonth);
    std::vector<int64_t> entry_of_line(size_t(kLines) + 1, 0);
    std::vector<bool> entry_taken(size_t(entries) + 1, false);
    std::vector<int64_t> marked;
    while (sqlite3_step(join) == SQLITE_ROW) {
        const int64_t line = sqlite3_column_int64(join, 0);
        const int64_t recno = sqlite3_column_int64(join, 1);
        if (entry_of_line[size_t(line)] != 0 || entry_taken[size_t(recno)]) continue;
        entry_of_line[size_t(line)] = recno;
        entry_taken[size_t(recno)] = true;
        marked.push_back(recno);
    }
    sqlite3_finalize(join);
    exec(db, "BEGIN");
    sqlite3_stmt* update = prepare(db, "UPDATE entries SET rec = ?1 WHERE recno = ?2 AND rec <= 0");
    for (int64_t recno : marked) {
        sqlite3_bind_int(update, 1, kMonth);
        sqlite3_bind_int64(update, 2, recno);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    exec(db, "COMMIT");
    sqlite3_stmt* sum = prepare(db, "SELECT SUM(cents) FROM entries WHERE book = 1 AND rec > 0");
    sqlite3_step(sum);
    volatile int64_t cleared = sqlite3_column_int64(sum, 0);
    (void)cleared;
    sqlite3_finalize(sum);
    *seconds = watch.seconds();
    *peak_kib = memory.peak_kib();
    std::vector<std::string> pairs;
    for (size_t line = 1; line < entry_of_line.size(); ++line) {
        if (entry_of_line[line] != 0) {
            pairs.push_back(std::to_string(line) + " " + std::to_string(entry_of_line[line]));
        }
    }
    return pairs;
}

// The pairs homebooks said ("  line N: entry R ..."), "line entry" each, in the order of the
// lines.
std::vector<std::string> pairs_said(const std::string& file) {
    std::vector<std::string> pairs;
    std::ifstream said(file);
    for (std::string line; std::getline(said, line);) {
        if (line.rfind("  line ", 0) != 0 || line.find(": entry ") == std::string::npos) continue;
        const size_t colon = line.find(':');
        const size_t entry = colon + 8;  // after ": entry "
        pairs.push_back(line.substr(7, colon - 7) + " " +
                        line.substr(entry, line.find(' ', entry) - entry));
    }
    return pairs;
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? bench::entry_count(argc, argv) : 1000000;
    if (n < 2 * kOutstanding) fail("at least 40000 entries");
    const char* repeat_text = std::getenv("REPEAT");
    const int repeat = repeat_text != nullptr ? std::max(1, std::atoi(repeat_text)) : 3;
    const std::string homebooks =
        (std::filesystem::absolute(argv[0]).parent_path() / "homebooks").string();
    if (!std::filesystem::exists(homebooks)) fail(homebooks + " missing: build it first");
    const std::string dir = bench::enter_fresh_directory("reconcile_bench");
    bench::MemorySampler memory;
    make_books(n);
    const std::vector<Line> lines = write_statement(n);
    std::filesystem::copy_file("HOMEACC2.DBF", "HOMEACC2.KEEP");

    Timed dry{1e9, 0, 0};
    Timed run{1e9, 0, 0};
    double sqlite_seconds = 1e9;
    long sqlite_peak = 0;
    std::vector<std::string> sqlite_pairs;
    std::vector<std::string> homebooks_pairs;
    std::string summary;
    for (int round = 0; round < repeat; ++round) {
        const Timed d = run_command(homebooks, true);
        dry = {std::min(dry.seconds, d.seconds), std::max(dry.max_rss_kib, d.max_rss_kib),
               d.exit_code};
        const Timed r = run_command(homebooks, false);
        run = {std::min(run.seconds, r.seconds), std::max(run.max_rss_kib, r.max_rss_kib),
               r.exit_code};
        std::ifstream said("reconcile.txt");
        for (std::string line; std::getline(said, line);) {
            if (line.find(" lines: ") != std::string::npos) summary = line;
        }
        homebooks_pairs = pairs_said("reconcile.txt");
        std::filesystem::copy_file("HOMEACC2.KEEP", "HOMEACC2.DBF",
                                   std::filesystem::copy_options::overwrite_existing);
        sqlite3* db = load_sqlite(n, lines);
        double seconds = 0;
        long peak = 0;
        sqlite_pairs = run_sqlite(db, n, memory, &seconds, &peak);
        sqlite3_close(db);
        sqlite_seconds = std::min(sqlite_seconds, seconds);
        sqlite_peak = std::max(sqlite_peak, peak);
    }
    std::printf("engine=homebooks phase=reconcile_dry_run n=%ld seconds=%.3f max_rss_kib=%ld\n", n,
                dry.seconds, dry.max_rss_kib);
    std::printf("engine=homebooks phase=reconcile n=%ld seconds=%.3f max_rss_kib=%ld\n", n,
                run.seconds, run.max_rss_kib);
    bench::report("sqlite", "reconcile", n, kLines, sqlite_seconds, sqlite_peak);
    std::printf("homebooks: %s\nsqlite: %zu pairs; the same pairs as homebooks: %s\n",
                summary.c_str(), sqlite_pairs.size(),
                sqlite_pairs == homebooks_pairs ? "yes" : "NO");
    std::printf("ratio homebooks/sqlite %.3f; goals: under 1 s and 64 MiB: %s\n",
                run.seconds / sqlite_seconds,
                run.seconds < 1.0 && run.max_rss_kib < 64 * 1024 ? "ok" : "MISSED");
    if (std::getenv("KEEP") == nullptr) std::filesystem::remove_all(dir);
    return 0;
}

// The same work as tables_bench with SQLite 3, on the same rows (synthetic_entry, same seed):
//   insert   N single-row INSERTs into a table with indexes on ref, acc_no and nl_no, each its
//            own transaction (autocommit), default rollback journal, synchronous=OFF. That is the
//            table layer's guarantee: every append reaches the operating system at once (it
//            survives the process being killed) but is not forced to the disk. Full
//            synchronous mode would measure the disk's flush instead; all inserts in one
//            transaction would drop the per-append durability the table layer gives. The
//            one-transaction figure is printed as well, for information ("insert_one_txn").
//   reindex  the three CREATE INDEX (after dropping them)
//   walk     SELECT acc_no, SUM(netrecd - netpaid) ... GROUP BY acc_no through the acc_no index
//   seek     10,000 indexed look-ups: the first row of a random acc_no, all its columns read
//
// Usage: sqlite_bench [ENTRIES]
#include <sqlite3.h>

#include <filesystem>
#include <random>

#include "bench/bench_support.h"
#include "bench/sqlite_rows.h"
#include "tools/homebooks/synthetic.h"

namespace {

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite_bench: %s: %s\n", sql, message ? message : "?");
        std::exit(1);
    }
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite_bench: %s: %s\n", sql, sqlite3_errmsg(db));
        std::exit(1);
    }
    return s;
}

const char* kCreateIndexes =
    "CREATE INDEX entries_ref ON entries(ref);"
    "CREATE INDEX entries_acc ON entries(acc_no);"
    "CREATE INDEX entries_nl ON entries(nl_no);";

sqlite3* open_fresh(const char* name) {
    std::filesystem::remove(name);
    sqlite3* db = nullptr;
    if (sqlite3_open(name, &db) != SQLITE_OK) std::exit(1);
    exec(db, "PRAGMA synchronous=OFF");
    exec(db,
         "CREATE TABLE entries(ref TEXT, acc_no INTEGER, date TEXT, details TEXT, "
         "netrecd REAL, netpaid REAL, nl_no INTEGER, rec INTEGER)");
    exec(db, kCreateIndexes);
    return db;
}

void insert_rows(sqlite3* db, long n) {
    sqlite3_stmt* insert = prepare(db, "INSERT INTO entries VALUES (?,?,?,?,?,?,?,?)");
    for (long i = 0; i < n; ++i) {
        homebooks::SyntheticEntry e = homebooks::synthetic_entry(bench::kSeed, i, 999, 999);
        bench::bind_entry(insert, e);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "sqlite_bench: insert %ld: %s\n", i, sqlite3_errmsg(db));
            std::exit(1);
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

}  // namespace

int main(int argc, char** argv) {
    long n = bench::entry_count(argc, argv);
    std::string dir = bench::enter_fresh_directory("sqlite_bench");
    bench::MemorySampler memory;

    {  // For information: all inserts in one transaction.
        sqlite3* db = open_fresh("one_txn.db");
        memory.reset();
        bench::Stopwatch clock;
        exec(db, "BEGIN");
        insert_rows(db, n);
        exec(db, "COMMIT");
        bench::report("sqlite", "insert_one_txn", n, n, clock.seconds(), memory.peak_kib());
        sqlite3_close(db);
        std::filesystem::remove("one_txn.db");
    }

    sqlite3* db = open_fresh("entries.db");
    memory.reset();
    bench::Stopwatch insert_clock;
    insert_rows(db, n);
    bench::report("sqlite", "append", n, n, insert_clock.seconds(), memory.peak_kib());

    exec(db, "DROP INDEX entries_ref; DROP INDEX entries_acc; DROP INDEX entries_nl;");
    memory.reset();
    bench::Stopwatch index_clock;
    exec(db, kCreateIndexes);
    bench::report("sqlite", "reindex", n, 3, index_clock.seconds(), memory.peak_kib());

    memory.reset();
    sqlite3_stmt* group = prepare(db,
                                  "SELECT acc_no, SUM(netrecd - netpaid), COUNT(*) FROM entries "
                                  "INDEXED BY entries_acc GROUP BY acc_no ORDER BY acc_no");
    bench::Stopwatch walk_clock;
    double total = 0;
    long walked = 0;
    while (sqlite3_step(group) == SQLITE_ROW) {
        total += sqlite3_column_double(group, 1);
        walked += sqlite3_column_int64(group, 2);
    }
    double walk_seconds = walk_clock.seconds();
    sqlite3_finalize(group);
    bench::report("sqlite", "walk", n, walked, walk_seconds, memory.peak_kib());
    std::printf("# walk: %ld records, balance total %.2f\n", walked, total);

    memory.reset();
    sqlite3_stmt* look_up =
        prepare(db, "SELECT * FROM entries INDEXED BY entries_acc WHERE acc_no = ? LIMIT 1");
    std::mt19937 random(bench::kSeekSeed);
    long found = 0;
    bench::Stopwatch seek_clock;
    for (int i = 0; i < bench::kSeeks; ++i) {
        int account = 1 + static_cast<int>(random() % 999);
        sqlite3_bind_int(look_up, 1, account);
        if (sqlite3_step(look_up) == SQLITE_ROW) {
            for (int c = 0; c < 8; ++c) sqlite3_column_text(look_up, c);
            ++found;
        }
        sqlite3_reset(look_up);
    }
    bench::report("sqlite", "seek", n, bench::kSeeks, seek_clock.seconds(), memory.peak_kib());
    std::printf("# seek: %ld of %d found\n", found, bench::kSeeks);
    sqlite3_finalize(look_up);
    sqlite3_close(db);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}

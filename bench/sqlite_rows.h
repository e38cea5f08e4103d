// The benchmarks' rows in SQLite: one synthetic entry bound to the parameters of
// "INSERT INTO entries VALUES (?,?,?,?,?,?,?,?)" (ref, acc_no, date, details, netrecd, netpaid,
// nl_no, rec), the same rows the table layer's benchmarks append, and all N of them inserted.
#pragma once

#include <sqlite3.h>

#include "bench/bench_support.h"
#include "tools/homebooks/synthetic.h"

namespace bench {

inline void bind_entry(sqlite3_stmt* insert, const homebooks::SyntheticEntry& e) {
    sqlite3_bind_text(insert, 1, e.ref, -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, 2, e.account);
    sqlite3_bind_text(insert, 3, e.date, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, e.details, -1, SQLITE_STATIC);
    sqlite3_bind_double(insert, 5, static_cast<double>(e.received_cents) / 100.0);
    sqlite3_bind_double(insert, 6, static_cast<double>(e.paid_cents) / 100.0);
    sqlite3_bind_int(insert, 7, e.nominal);
    sqlite3_bind_int(insert, 8, e.rec);
}

// Inserts the rows 0 to n - 1 of the seed kSeed (bench_support.h) into the table entries, the
// caller's transaction around them.
inline void insert_entries(sqlite3* db, long n, int max_account, int max_nominal) {
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO entries VALUES (?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    for (long i = 0; i < n; ++i) {
        bind_entry(insert, homebooks::synthetic_entry(kSeed, static_cast<uint64_t>(i), max_account,
                                                      max_nominal));
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

}  // namespace bench

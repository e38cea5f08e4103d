// The table layer on the HOMEACC2 structure, N entries (default 100,000):
//   append   N single table_append calls with HACC2, HACC3 and HACC4 open
//   reindex  index_reindex(-1): all three indexes rebuilt
//   walk     the whole table in HACC3 (ACC_NO) order summing NETRECD - NETPAID per account
//   seek     10,000 table_seek_number on random ACC_NO values
// Each prints its time and the peak of private anonymous memory (bench_support.h). The empty
// files are made by `homebooks init accounts` (found beside this program) in a new directory,
// removed at the end unless KEEP=1.
//
// Usage: tables_bench [ENTRIES]
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <vector>

#include "bench/bench_support.h"
#include "books/start_up.h"
#include "books/table_set.h"
#include "tables/tables.h"
#include "tools/homebooks/synthetic.h"

namespace {

std::string program_dir() {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = '\0';
    return std::filesystem::path(path).parent_path().string();
}

// Only the entries table, opened as the accounts' start-up opens it.
const books::ProgramFiles& entries_only() {
    using books::IndexRole;
    static const books::ProgramFiles files{
        &books::accounts_schema(),
        {{books::TableRole::kEntries,
          books::TableLock::kWhole,
          {IndexRole::kByReference, IndexRole::kByBook, IndexRole::kByNominal}}},
        {},
        {},
        {}};
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    long n = bench::entry_count(argc, argv);
    std::string homebooks = program_dir() + "/homebooks";
    std::string dir = bench::enter_fresh_directory("tables_bench");
    if (std::system((homebooks + " init accounts >/dev/null").c_str()) != 0) {
        std::fprintf(stderr, "tables_bench: %s init accounts failed\n", homebooks.c_str());
        return 1;
    }
    bench::MemorySampler memory;

    table_init();
    books::BookRefs refs;
    books::start_tables(entries_only(), refs);
    const books::EntriesRefs& f = refs.entries;
    if (f.by_reference < 0 || f.by_book < 0 || f.by_nominal < 0) return 1;

    memory.reset();
    bench::Stopwatch append_clock;
    for (long i = 0; i < n; ++i) {
        homebooks::SyntheticEntry e = homebooks::synthetic_entry(bench::kSeed, i, 999, 999);
        record_blank();
        field_assign_str(f.reference, e.ref);
        field_assign_int(f.book, e.account);
        field_assign_str(f.date, e.date);
        field_assign_str(f.details, e.details);
        field_assign_double(f.received, static_cast<double>(e.received_cents) / 100.0);
        field_assign_double(f.paid, static_cast<double>(e.paid_cents) / 100.0);
        field_assign_int(f.nominal, e.nominal);
        field_assign_int(f.reconciled, e.rec);
        if (table_append() != 0) {
            std::fprintf(stderr, "tables_bench: append %ld failed\n", i);
            return 1;
        }
    }
    table_flush(-1);
    bench::report("tables", "append", n, n, append_clock.seconds(), memory.peak_kib());

    memory.reset();
    bench::Stopwatch reindex_clock;
    if (index_reindex(-1) != 0) return 1;
    bench::report("tables", "reindex", n, 3, reindex_clock.seconds(), memory.peak_kib());

    memory.reset();
    bench::Stopwatch walk_clock;
    std::vector<double> balance(1000, 0.0);
    long walked = 0;
    index_select(f.by_book);
    for (MoveResult r = table_top(); r == kMoveDone && !table_eof(); r = table_skip(1)) {
        int account = field_int(f.book);
        if (account >= 0 && account < 1000) {
            balance[static_cast<size_t>(account)] +=
                field_double(f.received) - field_double(f.paid);
        }
        ++walked;
    }
    double walk_seconds = walk_clock.seconds();
    bench::report("tables", "walk", n, walked, walk_seconds, memory.peak_kib());
    double total = 0;
    for (double b : balance) total += b;
    std::printf("# walk: %ld records, balance total %.2f\n", walked, total);

    memory.reset();
    std::mt19937 random(bench::kSeekSeed);
    long found = 0;
    bench::Stopwatch seek_clock;
    for (int i = 0; i < bench::kSeeks; ++i) {
        double account = 1 + static_cast<double>(random() % 999);
        if (table_seek_number(account) == kSeekFound &&
            field_int(f.book) == static_cast<int>(account)) {
            ++found;
        }
    }
    bench::report("tables", "seek", n, bench::kSeeks, seek_clock.seconds(), memory.peak_kib());
    std::printf("# seek: %ld of %d found\n", found, bench::kSeeks);

    table_close_all();
    if (std::getenv("KEEP") == nullptr) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    } else {
        std::printf("# files kept in %s\n", dir.c_str());
    }
    return 0;
}

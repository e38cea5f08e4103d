// The child of the pack crash test: opens the accounts entries table with its three indexes
// through the table layer and packs it again and again as the accounts program does, each time
// with its first record marked for deletion, so that every pack removes exactly that record.
// After each pack that returned the table's reference it writes the table's record count to
// standard output (one line, straight to the pipe). The test kills it with SIGKILL at a random
// moment.
//
// Usage: test_crash_pack_child [MAX_PACKS]   (a bound so that it ends by itself; default 100000)
// Exit codes: 0 done, 2 the files would not open, 3 a pack failed, 4 the pipe failed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tables/tables.h"
#include "tests/tools/crash_child_support.h"

using crash_child::write_line;

int main(int argc, char** argv) {
    long max_packs = argc > 1 ? std::atol(argv[1]) : 100000;
    const int entries = crash_child::open_entries();
    if (entries < 0) return 2;
    for (long n = 0; n < max_packs && table_reccount() > 0; ++n) {
        if (record_delete(1) != 0) return 3;
        table_top();
        table_filter_clear();
        table_filter_add(&record_deleted);
        if (table_copy_via_backup(BackupSafety::kRefuseExistingBackup) != entries) return 3;
        if (!write_line(table_reccount())) return 4;
    }
    table_close_all();
    return 0;
}

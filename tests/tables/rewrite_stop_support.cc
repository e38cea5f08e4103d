/*
 * Builds a table of entries with some records marked deleted, runs a step against it with a file
 * operation made to fail, and checks what the next open makes of the files. Filling the table sets
 * the two record lists that the final check compares with, and saving the files afterwards lets
 * each stop start from the same bytes.
 */
#include "rewrite_stop_support.h"

#include <cstdio>

#include "tables/file.h"
#include "tables/table_state.h"

namespace tables_test {

namespace {

// Position ties each name to its saved bytes in files, so the order must hold; files[0] is the
// table.
const char* const kEntriesFiles[] = {"HOMEACC2.DBF", "HACC2.NDX", "HACC3.NDX", "HACC4.NDX"};

}  // namespace

void RewriteStopTest::put_entries_on_disk(int n, const EntriesPattern& pattern) {
    for (int i = 1; i <= n; ++i) {
        char r[8];
        std::snprintf(r, sizeof r, pattern.ref_format, i);
        ASSERT_EQ(add(r, i % pattern.acc_modulus, pattern.nl_from - i, i * pattern.recd_step), 0);
    }
    // With marked_every 3 and also_marked 1, twelve entries lose 1, 3, 6, 9 and 12, leaving seven
    // kept.
    for (int i = 1; i <= n; ++i) {
        if (i % pattern.marked_every == 0 || i == pattern.also_marked) {
            ASSERT_EQ(record_delete(i), 0);
        }
    }
    ASSERT_EQ(table_flush(-1), 0);
    original = records_in_file("HOMEACC2.DBF");
    kept.clear();
    for (const std::string& r : original) {
        if (r[0] != '*') kept.push_back(r);
    }
}

void RewriteStopTest::save_files() {
    files.clear();
    for (const char* name : kEntriesFiles) files.push_back(file_bytes(name));
}

void RewriteStopTest::put_back_files() {
    for (size_t i = 0; i < files.size(); ++i) write_file(kEntriesFiles[i], files[i]);
    if (!backup_.empty()) std::remove(backup_.c_str());
    for (const std::string& name : side_files_) std::remove(name.c_str());
}

bool RewriteStopTest::run_through_faults(const std::function<void(FaultFileSystem&)>& run) {
    FaultFileSystem fs;
    tables::set_file_system(&fs);
    run(fs);
    // The reset runs with the fault still armed, and fs is a local, so it must be uninstalled
    // before returning.
    tables_reset_for_tests();
    bool fired = fs.fired();
    fs.disarm();
    tables::set_file_system(nullptr);
    return fired;
}

bool RewriteStopTest::run_stopped(FaultOp op, int nth, bool for_good,
                                  const std::function<void()>& step) {
    return run_through_faults([&](FaultFileSystem& fs) {
        open_entries();
        // Armed after the open, so nth counts only the operations of the step; open_stopped_at
        // arms first to count those of the open.
        fs.arm(op, nth, for_good);
        step();
    });
}

bool RewriteStopTest::open_stopped_at(int nth) {
    return run_through_faults([&](FaultFileSystem& fs) {
        fs.arm(FaultOp::kAny, nth, true);
        open_entries();
    });
}

void RewriteStopTest::expect_sound_after_reopen(const std::string& where) {
    SCOPED_TRACE(where);
    clear_errors();
    open_entries();
    ASSERT_GE(by_nl, 0);
    for (const ReportedError& e : errors())
        ADD_FAILURE() << "error " << e.number << " " << (e.lines.empty() ? "" : e.lines[0]);
    std::vector<std::string> now = records_in_file("HOMEACC2.DBF");
    // A mixture or a part-filled table fails: only the whole old or whole new record list is
    // accepted.
    EXPECT_TRUE(now == kept || now == original)
        << now.size() << " records, " << kept.size() << " kept of " << original.size();
    EXPECT_EQ(table_reccount(), int(now.size()));
    for (int ix : {by_ref, by_acc, by_nl}) EXPECT_EQ(index_disagreement(ix), "");
    if (!backup_.empty() && now == kept) {
        EXPECT_FALSE(exists(backup_));
    }
    for (const std::string& name : side_files_) EXPECT_FALSE(exists(name)) << name;
    tables_reset_for_tests();
}

bool RewriteStopTest::exists(const std::string& name) {
    return tables::posix_file_system().exists(name);
}

}  // namespace tables_test

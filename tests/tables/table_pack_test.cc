// The pack under failures and crashes: whatever step stops it, the next table_use leaves the table
// with every kept record exactly once in its order (or the table as it was), indexes that agree
// with it once opened, and no side file behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "rewrite_stop_support.h"
#include "tables/file.h"
#include "tables/rewrite_journal.h"
#include "tables/table_state.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

class PackTest : public RewriteStopTest {
  protected:
    PackTest()
        : RewriteStopTest({"HOMEACC2.RW$", "HOMEACC2.RW_", "HOMEACC2.PK_", "HOMEACC2.PK$"}, "") {}
    void fill(int n) { put_entries_on_disk(n, {"P%03d", 7, 50, 1.25, 3, 1}); }
};

TEST_F(PackTest, PackLeavesNoSideFileAndKeepsTheFileOpenAndLocked) {
    fill(12);
    EXPECT_EQ(table_pack(), 0);
    EXPECT_EQ(records_in_file("HOMEACC2.DBF"), kept);
    EXPECT_FALSE(exists("HOMEACC2.PK$"));
    EXPECT_FALSE(exists("HOMEACC2.PK_"));
    EXPECT_FALSE(exists("HOMEACC2.RW$"));
    EXPECT_FALSE(exists("HOMEACC2.RW_"));
    EXPECT_EQ(tables::selected_table()->dbf->file().lock(false), 0);  // still ours
    for (int ix : {by_ref, by_acc, by_nl}) EXPECT_EQ(index_disagreement(ix), "");
    EXPECT_TRUE(errors().empty());
}

// A process stopped dead after its Nth change to the file system, for every N the pack makes,
// and failures of each kind of operation, once or from then on, with the process going on.
TEST_F(PackTest, EveryStopOrFailureLeavesEachKeptRecordExactlyOnce) {
    struct Case {
        tables_test::FaultOp op;
        bool for_good;
    };
    using tables_test::FaultOp;
    const Case cases[] = {
        {FaultOp::kAny, true},       {FaultOp::kWrite, false}, {FaultOp::kWrite, true},
        {FaultOp::kTruncate, false}, {FaultOp::kSync, false},  {FaultOp::kSync, true},
        {FaultOp::kRemove, false},   {FaultOp::kRemove, true}, {FaultOp::kCreate, false},
        {FaultOp::kRename, false},   {FaultOp::kRename, true},
    };
    fill(20);
    save_files();
    tables_reset_for_tests();
    int stops = 0;
    for (const Case& c : cases) {
        for (int nth = 1; nth < 500; ++nth) {
            std::string where = "op " + std::to_string(int(c.op)) +
                                (c.for_good ? " for good" : "") + ", nth " + std::to_string(nth);
            put_back_files();
            bool fired = run_stopped(c.op, nth, c.for_good, [] { table_pack(); });
            expect_sound_after_reopen(where);
            if (!fired) break;
            ++stops;
        }
    }
    EXPECT_GT(stops, 40);
}

// The table_use that finishes an interrupted pack can itself be stopped at any moment.
TEST_F(PackTest, AStopWhileFinishingAPackIsFinishedByTheNextUse) {
    fill(20);
    tables_reset_for_tests();
    const std::vector<uint8_t> table_bytes = file_bytes("HOMEACC2.DBF");
    // The earliest stop after which the journal holds the complete side file: the refill has not
    // begun.
    std::vector<std::vector<uint8_t>> left;
    const char* names[] = {"HOMEACC2.DBF", "HACC2.NDX",    "HACC3.NDX",
                           "HACC4.NDX",    "HOMEACC2.PK_", "HOMEACC2.RW$"};
    for (int nth = 1; nth < 500 && left.empty(); ++nth) {
        write_file("HOMEACC2.DBF", table_bytes);
        run_stopped(FaultOp::kAny, nth, true, [] { table_pack(); });
        if (tables::rewrite_pending("HOMEACC2.DBF")) {
            for (const char* name : names) left.push_back(file_bytes(name));
        }
    }
    ASSERT_FALSE(left.empty());
    ASSERT_EQ(left[0], table_bytes);
    int stops = 0;
    for (int nth = 1; nth < 200; ++nth) {
        for (size_t i = 0; i < left.size(); ++i) write_file(names[i], left[i]);
        bool fired = open_stopped_at(nth);
        expect_sound_after_reopen("finishing stopped at " + std::to_string(nth));
        if (!fired) break;
        ++stops;
    }
    EXPECT_GT(stops, 3);
}

TEST_F(PackTest, ASideFileThatNoLongerFitsTheTableIsOnlyRemoved) {
    fill(9);
    ASSERT_EQ(table_pack(), 0);
    // As a finished pack leaves its side file when it cannot remove it; then the table changes.
    const std::vector<uint8_t> side = file_bytes("HOMEACC2.DBF");
    ASSERT_EQ(add("NEW", 1, 1), 0);
    ASSERT_EQ(table_close_all(), 0);
    tables_reset_for_tests();
    write_file("HOMEACC2.PK$", side);
    write_file("HOMEACC2.PK_", side);
    const std::vector<std::string> changed = records_in_file("HOMEACC2.DBF");
    ASSERT_EQ(changed.size(), kept.size() + 1);
    open_entries();
    EXPECT_EQ(records_in_file("HOMEACC2.DBF"), changed);
    EXPECT_FALSE(exists("HOMEACC2.PK$"));
    EXPECT_FALSE(exists("HOMEACC2.PK_"));
    EXPECT_TRUE(errors().empty());
}

// Between the stop and the next use, the indexes may have been rebuilt from the half-refilled
// table by a tool, which clears their marks: the use that finishes the pack rebuilds them all.
TEST_F(PackTest, IndexesOfATableFinishedOnOpeningAreRebuiltEvenWithoutMarks) {
    fill(30);
    tables_reset_for_tests();
    run_stopped(FaultOp::kTruncate, 1, true, [] { table_pack(); });  // the refill's first step
    ASSERT_TRUE(tables::rewrite_pending("HOMEACC2.DBF"));
    // Clean index files that know nothing of the refill to come.
    for (const char* name : {"HACC2.NDX", "HACC3.NDX", "HACC4.NDX"}) std::remove(name);
    create_index("HACC2.NDX", "REF", false, 6);
    create_index("HACC3.NDX", "ACC_NO", true, 8);
    create_index("HACC4.NDX", "NL_NO", true, 8);
    expect_sound_after_reopen("after clean indexes");
}

TEST_F(PackTest, UseWithoutTheLockFinishesAPackWhenNoOneHoldsTheLock) {
    fill(9);
    tables_reset_for_tests();
    run_stopped(FaultOp::kTruncate, 1, true, [] { table_pack(); });  // the refill's first step
    ASSERT_TRUE(tables::rewrite_pending("HOMEACC2.DBF"));
    clear_errors();
    ASSERT_GE(table_use_other("HOMEACC2"), 0);
    EXPECT_EQ(records_in_file("HOMEACC2.DBF"), kept);
    EXPECT_FALSE(tables::rewrite_pending("HOMEACC2.DBF"));
    EXPECT_EQ(tables::selected_table()->dbf->file().lock(false), 0);  // not kept locked
    EXPECT_TRUE(errors().empty());
}

}  // namespace

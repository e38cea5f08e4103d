// The pack under failures and crashes: whatever step stops it, the next table_use leaves the table
// with every kept record exactly once in its order (or the table as it was), indexes that agree
// with it once opened, and no side file behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fault_fs_support.h"
#include "table_fixture_support.h"
#include "tables/file.h"
#include "tables/table_state.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

bool exists(const char* name) {
    return tables::posix_file_system().exists(name);
}

class PackTest : public EntriesTest {
  protected:
    // n entries, some marked for deletion; flushed, so that the files on disk are complete.
    void fill(int n) {
        for (int i = 1; i <= n; ++i) {
            char r[8];
            std::snprintf(r, sizeof r, "P%03d", i);
            ASSERT_EQ(add(r, i % 7, 50 - i, i * 1.25), 0);
        }
        for (int i = 1; i <= n; ++i) {
            if (i % 3 == 0 || i == 1) {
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

    void open_entries() {
        table = table_use("HOMEACC2");
        by_ref = index_use("HACC2");
        by_acc = index_use("HACC3");
        by_nl = index_use("HACC4");
    }

    // What the next run sees: the table reopened through the real file system.
    void expect_sound_after_reopen(const std::string& where) {
        SCOPED_TRACE(where);
        clear_errors();
        open_entries();
        ASSERT_GE(by_nl, 0);
        for (const ReportedError& e : errors())
            ADD_FAILURE() << "error " << e.number << " " << (e.lines.empty() ? "" : e.lines[0]);
        std::vector<std::string> now = records_in_file("HOMEACC2.DBF");
        EXPECT_TRUE(now == kept || now == original)
            << now.size() << " records, " << kept.size() << " kept of " << original.size();
        EXPECT_EQ(table_reccount(), int(now.size()));
        for (int ix : {by_ref, by_acc, by_nl}) EXPECT_EQ(index_disagreement(ix), "");
        EXPECT_FALSE(exists("HOMEACC2.PK$"));
        EXPECT_FALSE(exists("HOMEACC2.PK_"));
        tables_reset_for_tests();
    }

    std::vector<std::string> original;
    std::vector<std::string> kept;
};

TEST_F(PackTest, PackLeavesNoSideFileAndKeepsTheFileOpenAndLocked) {
    fill(12);
    EXPECT_EQ(table_pack(), 0);
    EXPECT_EQ(records_in_file("HOMEACC2.DBF"), kept);
    EXPECT_FALSE(exists("HOMEACC2.PK$"));
    EXPECT_FALSE(exists("HOMEACC2.PK_"));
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
    const std::vector<uint8_t> table_bytes = read_file("HOMEACC2.DBF");
    const std::vector<uint8_t> index_bytes[3] = {read_file("HACC2.NDX"), read_file("HACC3.NDX"),
                                                 read_file("HACC4.NDX")};
    tables_reset_for_tests();
    int stops = 0;
    for (const Case& c : cases) {
        for (int nth = 1; nth < 500; ++nth) {
            std::string where = "op " + std::to_string(int(c.op)) +
                                (c.for_good ? " for good" : "") + ", nth " + std::to_string(nth);
            write_file("HOMEACC2.DBF", table_bytes);
            write_file("HACC2.NDX", index_bytes[0]);
            write_file("HACC3.NDX", index_bytes[1]);
            write_file("HACC4.NDX", index_bytes[2]);
            FaultFileSystem fs;
            tables::set_file_system(&fs);
            open_entries();
            fs.arm(c.op, nth, c.for_good);
            table_pack();
            // The process ends here without closing: nothing it still holds reaches the files
            // when it stopped dead; after mere failures it is forgotten all the same.
            tables_reset_for_tests();
            bool fired = fs.fired();
            fs.disarm();
            tables::set_file_system(nullptr);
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
    const std::vector<uint8_t> table_bytes = read_file("HOMEACC2.DBF");
    // The earliest stop after which the complete side file is there: the refill has not begun.
    std::vector<std::vector<uint8_t>> left;
    for (int nth = 1; nth < 500 && left.empty(); ++nth) {
        write_file("HOMEACC2.DBF", table_bytes);
        FaultFileSystem fs;
        tables::set_file_system(&fs);
        open_entries();
        fs.arm(tables_test::FaultOp::kAny, nth, true);
        table_pack();
        tables_reset_for_tests();
        tables::set_file_system(nullptr);
        if (exists("HOMEACC2.PK$")) {
            for (const char* name :
                 {"HOMEACC2.DBF", "HACC2.NDX", "HACC3.NDX", "HACC4.NDX", "HOMEACC2.PK$"}) {
                left.push_back(read_file(name));
            }
        }
    }
    ASSERT_FALSE(left.empty());
    ASSERT_EQ(left[0], table_bytes);
    int stops = 0;
    for (int nth = 1; nth < 200; ++nth) {
        write_file("HOMEACC2.DBF", left[0]);
        write_file("HACC2.NDX", left[1]);
        write_file("HACC3.NDX", left[2]);
        write_file("HACC4.NDX", left[3]);
        write_file("HOMEACC2.PK$", left[4]);
        FaultFileSystem fs;
        tables::set_file_system(&fs);
        fs.arm(tables_test::FaultOp::kAny, nth, true);
        open_entries();
        tables_reset_for_tests();
        bool fired = fs.fired();
        fs.disarm();
        tables::set_file_system(nullptr);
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
    const std::vector<uint8_t> side = read_file("HOMEACC2.DBF");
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
    {
        FaultFileSystem fs;
        tables::set_file_system(&fs);
        open_entries();
        fs.arm(tables_test::FaultOp::kTruncate, 1, true);  // the refill's first step
        table_pack();
        tables_reset_for_tests();
        tables::set_file_system(nullptr);
    }
    ASSERT_TRUE(exists("HOMEACC2.PK$"));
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
    {
        FaultFileSystem fs;
        tables::set_file_system(&fs);
        open_entries();
        fs.arm(tables_test::FaultOp::kTruncate, 1, true);  // the refill's first step
        table_pack();
        tables_reset_for_tests();
        tables::set_file_system(nullptr);
    }
    ASSERT_TRUE(exists("HOMEACC2.PK$"));
    clear_errors();
    ASSERT_GE(table_use_other("HOMEACC2"), 0);
    EXPECT_EQ(records_in_file("HOMEACC2.DBF"), kept);
    EXPECT_FALSE(exists("HOMEACC2.PK$"));
    EXPECT_EQ(tables::selected_table()->dbf->file().lock(false), 0);  // not kept locked
    EXPECT_TRUE(errors().empty());
}

}  // namespace

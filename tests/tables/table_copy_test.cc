// Filters and the rewrite of a table through its .BAK file, including failures at every write,
// truncate, sync, remove and create along the way.
#include <gtest/gtest.h>

#include <cstdio>

#include "rewrite_stop_support.h"
#include "tables/dbf.h"
#include "tables/error_numbers.h"
#include "tables/rewrite_journal.h"
#include "tables/table_state.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

// REF values of the live records of a table file, in record order; empty when it does not open.
std::vector<std::string> refs_in_file(const std::string& path, bool* opened = nullptr) {
    std::vector<std::string> out;
    for (const std::string& record : records_in_file(path, opened)) {
        if (record[0] != '*') out.push_back(trimmed(record.substr(1, 6).c_str()));
    }
    return out;
}

// The pack of the accounts program: the marked records filtered out of a copy through the .BAK.
int pack_entries(BackupSafety safety = BackupSafety::kRefuseExistingBackup) {
    table_top();
    table_filter_clear();
    table_filter_add(record_deleted);
    return table_copy_via_backup(safety);
}

class CopyTest : public EntriesTest {
  protected:
    // R01..Rnn with every third one marked; returns the refs that are kept.
    std::vector<std::string> fill(int n) {
        std::vector<std::string> kept;
        for (int i = 1; i <= n; ++i) {
            char r[8];
            std::snprintf(r, sizeof r, "R%02d", i);
            EXPECT_EQ(add(r, i, 50 - i), 0);
            if (i % 3 == 0) {
                record_delete(i);
            } else {
                kept.push_back(r);
            }
        }
        return kept;
    }
};

TEST_F(CopyTest, CopyKeepsUnmarkedRecordsInOrderAndRebuildsIndexes) {
    std::vector<std::string> kept = fill(10);
    EXPECT_EQ(pack_entries(), table);
    EXPECT_EQ(table_reccount(), int(kept.size()));
    EXPECT_FALSE(tables::posix_file_system().exists("HOMEACC2.BAK"));
    EXPECT_EQ(refs_in_file("HOMEACC2.DBF"), kept);
    index_select(-1);
    EXPECT_EQ(refs_in_order(), kept);
    // HACC4 is keyed on NL_NO = 50 - i: its order is the reverse.
    index_select(by_nl);
    EXPECT_EQ(refs_in_order(), std::vector<std::string>(kept.rbegin(), kept.rend()));
    EXPECT_EQ(table_seek_number(49), 0);
    EXPECT_EQ(trimmed(field_str(ref)), "R01");  // the handles still name the table's fields
    EXPECT_EQ(index_current(), by_nl);
    EXPECT_TRUE(errors().empty());
}

TEST_F(CopyTest, FieldValuesSurviveTheCopy) {
    ASSERT_EQ(add("KEEP", 12, 880, 1234.56, "20260421"), 0);
    field_assign_str(details, "Groceries");
    field_assign_double(netpaid, 0.01);
    field_assign_int(rec, 4);
    table_flush(-1);
    std::vector<uint8_t> before = file_bytes("HOMEACC2.DBF");
    EXPECT_EQ(pack_entries(), table);
    std::vector<uint8_t> after = file_bytes("HOMEACC2.DBF");
    EXPECT_EQ(std::vector<uint8_t>(before.begin() + 289, before.end()),
              std::vector<uint8_t>(after.begin() + 289, after.end()));
}

TEST_F(CopyTest, ExistingBackupWithSafetyIsError100AndChangesNothing) {
    fill(6);
    write_file("HOMEACC2.BAK", {'o', 'l', 'd'});
    std::vector<uint8_t> before = file_bytes("HOMEACC2.DBF");
    EXPECT_EQ(pack_entries(BackupSafety::kRefuseExistingBackup), -1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, tables::kErrorCreatingFile);
    // The file's name, then what it is and what to do about it.
    EXPECT_EQ(
        errors()[0].lines,
        (std::vector<std::string>{
            "HOMEACC2.BAK", "A backup left by an earlier pack: check it, then move it away"}));
    EXPECT_EQ(file_bytes("HOMEACC2.DBF"), before);
    EXPECT_EQ(file_bytes("HOMEACC2.BAK"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(table_reccount(), 6);
}

TEST_F(CopyTest, WithoutSafetyAnOldBackupIsReplaced) {
    std::vector<std::string> kept = fill(6);
    write_file("HOMEACC2.BAK", {'o', 'l', 'd'});
    EXPECT_EQ(pack_entries(BackupSafety::kReplaceBackup), table);
    EXPECT_EQ(refs_in_file("HOMEACC2.DBF"), kept);
    EXPECT_FALSE(tables::posix_file_system().exists("HOMEACC2.BAK"));
}

int stop_at_third() {
    return table_recno() == 3 ? -1 : 0;
}

TEST_F(CopyTest, AFilterThatStopsAbandonsTheRewrite) {
    fill(6);
    std::vector<uint8_t> before = file_bytes("HOMEACC2.DBF");
    table_filter_add(stop_at_third);
    EXPECT_LT(table_copy_via_backup(BackupSafety::kRefuseExistingBackup), 0);
    EXPECT_EQ(file_bytes("HOMEACC2.DBF"), before);
    EXPECT_FALSE(tables::posix_file_system().exists("HOMEACC2.BAK"));
}

TEST_F(CopyTest, AllMarkedLeavesAnEmptyTableAndNoBackup) {
    for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(add("X", i, i), 0);
        record_delete(i);
    }
    EXPECT_EQ(pack_entries(), table);
    EXPECT_EQ(table_reccount(), 0);
    EXPECT_EQ(file_bytes("HOMEACC2.DBF").size(), 290u);
    EXPECT_EQ(table_top(), 3);
    EXPECT_FALSE(tables::posix_file_system().exists("HOMEACC2.BAK"));
}

TEST_F(CopyTest, FiltersStayAndClearRemovesThem) {
    std::vector<std::string> kept = fill(6);
    EXPECT_EQ(pack_entries(), table);
    // The filter is still on: a further copy changes nothing more.
    for (int i = 1; i <= 2; ++i) record_delete(i);
    EXPECT_EQ(table_copy_via_backup(BackupSafety::kRefuseExistingBackup), table);
    EXPECT_EQ(table_reccount(), int(kept.size()) - 2);
    table_filter_clear();
    record_delete(1);
    // No filter: every record is copied.
    EXPECT_EQ(table_copy_via_backup(BackupSafety::kRefuseExistingBackup), table);
    EXPECT_EQ(table_reccount(), int(kept.size()) - 2);
}

// Whatever operation fails, and however many times: the table or the .BAK holds every record
// that was to be kept, the table still opens, and once opened again it holds them all.
TEST(CopyFaultTest, NeverLosesAKeptRecord) {
    const FaultOp ops[] = {FaultOp::kWrite,  FaultOp::kTruncate, FaultOp::kSync,
                           FaultOp::kRemove, FaultOp::kCreate,   FaultOp::kRename};
    int faults_seen = 0;
    for (FaultOp op : ops) {
        for (bool for_good : {false, true}) {
            for (int nth = 1; nth < 400; ++nth) {
                struct Run : public CopyTest {
                    void TestBody() override {}
                    using CopyTest::fill;
                    using CopyTest::open_entries;
                    using CopyTest::SetUp;
                    using CopyTest::TearDown;
                } run;
                run.SetUp();
                std::vector<std::string> kept = run.fill(30);
                table_flush(-1);
                // Reopen the table through the failing file system.
                tables_reset_for_tests();
                FaultFileSystem fs;
                tables::set_file_system(&fs);
                run.open_entries();
                fs.arm(op, nth, for_good);
                pack_entries();
                bool fired = fs.fired();
                fs.disarm();
                tables_reset_for_tests();
                tables::set_file_system(nullptr);
                bool table_opens = false;
                std::vector<std::string> in_table = refs_in_file("HOMEACC2.DBF", &table_opens);
                std::vector<std::string> in_backup = refs_in_file("HOMEACC2.BAK");
                EXPECT_TRUE(table_opens) << int(op) << " " << nth;
                // An unchanged table shows exactly the kept records as live ones too.
                EXPECT_TRUE(in_table == kept || in_backup == kept)
                    << "op " << int(op) << " nth " << nth << (for_good ? " for good" : "")
                    << ": table " << in_table.size() << ", backup " << in_backup.size() << " of "
                    << kept.size();
                // The next run's table_use finishes a refill that failed part way.
                ASSERT_GE(table_use("HOMEACC2"), 0);
                EXPECT_EQ(refs_in_file("HOMEACC2.DBF"), kept)
                    << "reopened after op " << int(op) << " nth " << nth
                    << (for_good ? " for good" : "");
                tables_reset_for_tests();
                run.TearDown();
                if (!fired) break;
                ++faults_seen;
            }
        }
    }
    EXPECT_GT(faults_seen, 20);
}

// The rewrite under a process stopped dead: whatever change to the file system was its last, the
// next table_use leaves the table with every kept record exactly once in its order, or as it was,
// with indexes that agree with it and no marker behind.
class CopyCrashTest : public RewriteStopTest {
  protected:
    CopyCrashTest()
        : RewriteStopTest(
              {"HOMEACC2.RW$", "HOMEACC2.RW_", "HOMEACC2.CP$", "HOMEACC2.CP_", "HOMEACC2.BK_"},
              "HOMEACC2.BAK") {}
    // The entries on disk and their files kept for put_back_files; the run then ends.
    void fill_on_disk(int n) {
        put_entries_on_disk(n, {"C%03d", 5, 40, 2.5, 4, 2});
        save_files();
        tables_reset_for_tests();
    }
    // Runs the entries pack through a file system that stops dead after its nth change.
    // True when it stopped.
    bool pack_stopped_at(int nth) {
        return run_stopped(FaultOp::kAny, nth, true, [] { pack_entries(); });
    }
};

TEST_F(CopyCrashTest, EveryStopLeavesEachKeptRecordExactlyOnceOrTheTableAsItWas) {
    fill_on_disk(24);
    int stops = 0;
    int refilled_on_open = 0;
    for (int nth = 1; nth < 500; ++nth) {
        put_back_files();
        bool fired = pack_stopped_at(nth);
        bool pending = tables::rewrite_pending("HOMEACC2.DBF");
        expect_sound_after_reopen("stopped at change " + std::to_string(nth));
        if (pending && records_in_file("HOMEACC2.DBF") == kept) ++refilled_on_open;
        if (!fired) break;
        ++stops;
    }
    EXPECT_GT(stops, 10);
    EXPECT_GT(refilled_on_open, 3);
}

// The .BAK is written as HOMEACC2.BK_ and renamed once whole and committed: a stop at any moment
// leaves no .BAK or a whole one that its journal names, and the next use removes a draft left
// behind and leaves no .BAK for the next pack to refuse.
TEST_F(CopyCrashTest, EveryStopLeavesTheBackupWholeOrNone) {
    fill_on_disk(24);
    int drafts_left = 0;
    for (int nth = 1; nth < 500; ++nth) {
        SCOPED_TRACE("stopped at change " + std::to_string(nth));
        put_back_files();
        bool fired = pack_stopped_at(nth);
        if (exists("HOMEACC2.BK_")) ++drafts_left;
        if (exists("HOMEACC2.BAK")) {
            bool opened = false;
            EXPECT_EQ(records_in_file("HOMEACC2.BAK", &opened), kept);
            EXPECT_TRUE(opened);
            EXPECT_TRUE(tables::rewrite_pending("HOMEACC2.DBF"));
        }
        clear_errors();
        open_entries();
        EXPECT_FALSE(exists("HOMEACC2.BK_"));
        EXPECT_FALSE(exists("HOMEACC2.BAK"));
        EXPECT_TRUE(errors().empty());
        tables_reset_for_tests();
        if (!fired) break;
    }
    EXPECT_GT(drafts_left, 3);
}

// The table_use that finishes an interrupted rewrite can itself be stopped at any moment.
TEST_F(CopyCrashTest, AStopWhileFinishingIsFinishedByTheNextUse) {
    fill_on_disk(24);
    // The earliest stop after which the journal and the .BAK it names are there: the refill has
    // not begun.
    std::vector<std::vector<uint8_t>> left;
    const char* names[] = {"HOMEACC2.DBF", "HACC2.NDX",    "HACC3.NDX",
                           "HACC4.NDX",    "HOMEACC2.BAK", "HOMEACC2.RW$"};
    for (int nth = 1; nth < 500 && left.empty(); ++nth) {
        put_back_files();
        pack_stopped_at(nth);
        if (tables::rewrite_pending("HOMEACC2.DBF") && exists("HOMEACC2.BAK")) {
            for (const char* name : names) left.push_back(file_bytes(name));
        }
    }
    ASSERT_FALSE(left.empty());
    ASSERT_EQ(left[0], files[0]);
    int stops = 0;
    for (int nth = 1; nth < 200; ++nth) {
        for (size_t i = 0; i < left.size(); ++i) write_file(names[i], left[i]);
        bool fired = open_stopped_at(nth);
        expect_sound_after_reopen("finishing stopped at " + std::to_string(nth));
        EXPECT_EQ(records_in_file("HOMEACC2.DBF"), kept);
        if (!fired) break;
        ++stops;
    }
    EXPECT_GT(stops, 3);
}

// A table changed after its refill stopped (the run went on with it) is not refilled over: the
// marker goes, the table and its .BAK stay for the user.
TEST_F(CopyCrashTest, ATableChangedSinceTheStopIsLeftWithItsBackup) {
    fill_on_disk(24);
    put_back_files();
    // The run goes on with the files it opened through fs: fs must outlive them.
    FaultFileSystem fs;
    tables::set_file_system(&fs);
    open_entries();
    fs.arm(FaultOp::kTruncate, 1, false);  // the refill fails once the table is emptied
    EXPECT_LT(pack_entries(), 0);
    tables::set_file_system(nullptr);
    ASSERT_TRUE(tables::rewrite_pending("HOMEACC2.DBF"));
    ASSERT_TRUE(exists("HOMEACC2.BAK"));
    ASSERT_EQ(add("AFTER", 1, 1), 0);
    ASSERT_EQ(table_close_all(), 0);
    tables_reset_for_tests();
    const std::vector<std::string> changed = records_in_file("HOMEACC2.DBF");
    open_entries();
    EXPECT_EQ(records_in_file("HOMEACC2.DBF"), changed);
    EXPECT_FALSE(tables::rewrite_pending("HOMEACC2.DBF"));
    EXPECT_EQ(records_in_file("HOMEACC2.BAK"), kept);
    for (int ix : {by_ref, by_acc, by_nl}) EXPECT_EQ(index_disagreement(ix), "");
}

TEST_F(CopyCrashTest, AMarkerWithoutItsBackupIsOnlyRemoved) {
    fill_on_disk(6);
    put_back_files();
    write_file("HOMEACC2.CP$", {'1', ' ', '0', '\n'});
    open_entries();
    EXPECT_EQ(records_in_file("HOMEACC2.DBF"), original);
    EXPECT_FALSE(exists("HOMEACC2.CP$"));
    EXPECT_TRUE(errors().empty());
}

// The marker also holds the number of records the .BAK held. Without its .BAK, a table with that
// many records was refilled completely (only the marker's removal was cut short); a table with
// fewer lost its .BAK part way through the refill, which is said once instead of passed over.
TEST_F(CopyCrashTest, AMarkerWithoutItsBackupTellsWhenTheTableIsShort) {
    struct Case {
        const char* kept;
        bool reported;
    };
    for (Case c : {Case{"6", false}, Case{"9", true}}) {
        SCOPED_TRACE(c.kept);
        fill_on_disk(6);
        put_back_files();
        std::string text = std::string("6 0 ") + c.kept + "\n";
        write_file("HOMEACC2.CP$", std::vector<uint8_t>(text.begin(), text.end()));
        clear_errors();
        open_entries();
        EXPECT_EQ(records_in_file("HOMEACC2.DBF"), original);
        EXPECT_FALSE(exists("HOMEACC2.CP$"));
        if (c.reported) {
            EXPECT_EQ(error_numbers(), std::vector<int>{tables::kErrorOpeningFile});
            ASSERT_FALSE(errors().empty());
            EXPECT_EQ(errors()[0].lines.at(0), "HOMEACC2.BAK");
        } else {
            EXPECT_TRUE(errors().empty());
        }
        TearDown();
        SetUp();
    }
}

}  // namespace

// Filters and the rewrite of a table through its .BAK file, including failures at every write,
// truncate, sync, remove and create along the way.
#include <gtest/gtest.h>

#include "fault_fs_support.h"
#include "table_fixture_support.h"
#include "tables/dbf.h"
#include "tables/table_state.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

// REF values of the live records of a table file, in record order; empty when it does not open.
std::vector<std::string> refs_in_file(const std::string& path, bool* opened = nullptr) {
    std::vector<std::string> out;
    int error = 0;
    auto dbf = tables::DbfFile::open(path, tables::OpenMode::kReadOnly, &error);
    if (opened) *opened = dbf != nullptr;
    if (!dbf) return out;
    std::vector<char> record(size_t(dbf->record_length()));
    for (uint32_t r = 1; r <= dbf->record_count(); ++r) {
        if (dbf->read(r, record.data()) != 0) break;
        if (record[0] == '*') continue;
        out.push_back(trimmed(std::string(record.data() + 1, 6).c_str()));
    }
    return out;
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
    int pack_entries(int safety = 1) {
        table_top();
        table_filter_clear();
        table_filter_add(record_deleted);
        return table_copy_via_backup(safety);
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
    std::vector<uint8_t> before = read_file("HOMEACC2.DBF");
    EXPECT_EQ(pack_entries(), table);
    std::vector<uint8_t> after = read_file("HOMEACC2.DBF");
    EXPECT_EQ(std::vector<uint8_t>(before.begin() + 289, before.end()),
              std::vector<uint8_t>(after.begin() + 289, after.end()));
}

TEST_F(CopyTest, ExistingBackupWithSafetyIsError100AndChangesNothing) {
    fill(6);
    write_file("HOMEACC2.BAK", {'o', 'l', 'd'});
    std::vector<uint8_t> before = read_file("HOMEACC2.DBF");
    EXPECT_EQ(pack_entries(1), -1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, 100);
    EXPECT_EQ(errors()[0].lines, std::vector<std::string>{"HOMEACC2.BAK"});
    EXPECT_EQ(read_file("HOMEACC2.DBF"), before);
    EXPECT_EQ(read_file("HOMEACC2.BAK"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(table_reccount(), 6);
}

TEST_F(CopyTest, WithoutSafetyAnOldBackupIsReplaced) {
    std::vector<std::string> kept = fill(6);
    write_file("HOMEACC2.BAK", {'o', 'l', 'd'});
    EXPECT_EQ(pack_entries(0), table);
    EXPECT_EQ(refs_in_file("HOMEACC2.DBF"), kept);
    EXPECT_FALSE(tables::posix_file_system().exists("HOMEACC2.BAK"));
}

int stop_at_third() {
    return table_recno() == 3 ? -1 : 0;
}

TEST_F(CopyTest, AFilterThatStopsAbandonsTheRewrite) {
    fill(6);
    std::vector<uint8_t> before = read_file("HOMEACC2.DBF");
    table_filter_add(stop_at_third);
    EXPECT_LT(table_copy_via_backup(1), 0);
    EXPECT_EQ(read_file("HOMEACC2.DBF"), before);
    EXPECT_FALSE(tables::posix_file_system().exists("HOMEACC2.BAK"));
}

TEST_F(CopyTest, AllMarkedLeavesAnEmptyTableAndNoBackup) {
    for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(add("X", i, i), 0);
        record_delete(i);
    }
    EXPECT_EQ(pack_entries(), table);
    EXPECT_EQ(table_reccount(), 0);
    EXPECT_EQ(read_file("HOMEACC2.DBF").size(), 290u);
    EXPECT_EQ(table_top(), 3);
    EXPECT_FALSE(tables::posix_file_system().exists("HOMEACC2.BAK"));
}

TEST_F(CopyTest, FiltersStayAndClearRemovesThem) {
    std::vector<std::string> kept = fill(6);
    EXPECT_EQ(pack_entries(), table);
    // The filter is still on: a further copy changes nothing more.
    for (int i = 1; i <= 2; ++i) record_delete(i);
    EXPECT_EQ(table_copy_via_backup(1), table);
    EXPECT_EQ(table_reccount(), int(kept.size()) - 2);
    table_filter_clear();
    record_delete(1);
    EXPECT_EQ(table_copy_via_backup(1), table);  // no filter: every record is copied
    EXPECT_EQ(table_reccount(), int(kept.size()) - 2);
}

// Whatever operation fails, and however many times: the table or the .BAK holds every record
// that was to be kept, and the table still opens.
TEST(CopyFaultTest, NeverLosesAKeptRecord) {
    const FaultOp ops[] = {FaultOp::kWrite, FaultOp::kTruncate, FaultOp::kSync, FaultOp::kRemove,
                           FaultOp::kCreate};
    int faults_seen = 0;
    for (FaultOp op : ops) {
        for (bool for_good : {false, true}) {
            for (int nth = 1; nth < 400; ++nth) {
                struct Run : public CopyTest {
                    void TestBody() override {}
                    using CopyTest::fill;
                    using CopyTest::pack_entries;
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
                table_use("HOMEACC2");
                index_use("HACC2");
                index_use("HACC3");
                index_use("HACC4");
                fs.arm(op, nth, for_good);
                run.pack_entries();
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
                run.TearDown();
                if (!fired) break;
                ++faults_seen;
            }
        }
    }
    EXPECT_GT(faults_seen, 20);
}

}  // namespace

// Bytes past a table's record count: opening cuts them off only on evidence that an append was
// cut short there (an index of the table marked "not closed cleanly"), takes whole records that
// every index holds into the count and says so, and keeps anything else as it is, said once, with
// no append or rewrite that would write over it or cut it off.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "fault_fs_support.h"
#include "table_fixture_support.h"
#include "tables/dbf.h"
#include "tables/error_numbers.h"
#include "tables/table_expectation.h"
#include "tables/table_state.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

constexpr size_t kHeader = 289;  // HOMEACC2: 8 fields
constexpr size_t kRecord = 54;

void put_u32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

void mark_index_open(const std::string& file) {
    std::vector<uint8_t> bytes = file_bytes(file);
    std::memcpy(bytes.data() + 8, "OPEN", 4);
    write_file(file, bytes);
}

// HOMEACC2 with three entries written and closed cleanly, then damaged by each case before the
// table is opened again as the programs open it.
class TableTailTest : public EntriesTest {
  protected:
    void SetUp() override {
        EntriesTest::SetUp();
        ASSERT_EQ(add("ONE", 1, 10, 1.5, "20240101"), 0);
        ASSERT_EQ(add("TWO", 2, 20, 2.5, "20240102"), 0);
        ASSERT_EQ(add("THREE", 3, 30, 3.5, "20240103"), 0);
        ASSERT_EQ(table_close_all(), 0);
        tables_reset_for_tests();
        whole_ = file_bytes("HOMEACC2.DBF");
        ASSERT_EQ(whole_.size(), kHeader + 3 * kRecord + 1);
        for (const char* f : kIndexFiles) indexes_.push_back(file_bytes(f));
    }

    // The index files as the three entries left them.
    void put_indexes_back() {
        for (size_t i = 0; i < indexes_.size(); ++i) write_file(kIndexFiles[i], indexes_[i]);
    }

    // The three-record file with its count lowered to two: the third record past the count.
    std::vector<uint8_t> count_lowered() const {
        std::vector<uint8_t> bytes = whole_;
        put_u32(bytes, 4, 2);
        return bytes;
    }

    static constexpr const char* kIndexFiles[] = {"HACC2.NDX", "HACC3.NDX", "HACC4.NDX"};
    std::vector<uint8_t> whole_;
    std::vector<std::vector<uint8_t>> indexes_;
};

struct TailCase {
    const char* what;
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>& whole,
                                       const std::vector<uint8_t>& lowered)>
        damage;
    std::function<void()> also;  // done to the index files
    int32_t count_after;
    enum { kCut, kCounted, kKept } outcome;
};

TEST_F(TableTailTest, OpeningCutsOnlyOnEvidenceAndCountsOrKeepsTheRest) {
    auto no_index_change = [] {};
    auto mark_all = [] {
        for (const char* f : {"HACC2.NDX", "HACC3.NDX", "HACC4.NDX"}) mark_index_open(f);
    };
    const TailCase cases[] = {
        {"the count lowered by one, the record in every index (the campaign's count case)",
         [](const auto&, const auto& lowered) { return lowered; }, no_index_change, 3,
         TailCase::kCounted},
        {"the same without the end marker",
         [](const auto&, const auto& lowered) {
             return std::vector<uint8_t>(lowered.begin(), lowered.end() - 1);
         },
         no_index_change, 3, TailCase::kCounted},
        {"the counted-out record changed: its key is not in HACC3",
         [](const auto&, const auto& lowered) {
             std::vector<uint8_t> bytes = lowered;
             bytes[kHeader + 2 * kRecord + 7 + 2] = '9';  // ACC_NO 3 -> 9
             return bytes;
         },
         no_index_change, 2, TailCase::kKept},
        {"the counted-out record under the indexes' marks (a posting cut short)",
         [](const auto&, const auto& lowered) { return lowered; }, mark_all, 2, TailCase::kCut},
        {"half a record and junk under one index's mark",
         [](const auto& whole, const auto&) {
             std::vector<uint8_t> bytes = whole;
             bytes.insert(bytes.end() - 1, 20, 'x');
             return bytes;
         },
         [] { mark_index_open("HACC4.NDX"); }, 3, TailCase::kCut},
        {"half a record and junk, the indexes clean",
         [](const auto& whole, const auto&) {
             std::vector<uint8_t> bytes = whole;
             bytes.insert(bytes.end() - 1, 20, 'x');
             return bytes;
         },
         no_index_change, 3, TailCase::kKept},
        {"a whole record no index holds",
         [](const auto& whole, const auto&) {
             std::vector<uint8_t> bytes = whole;
             bytes.insert(bytes.end() - 1, whole.begin() + long(kHeader),
                          whole.begin() + long(kHeader + kRecord));
             return bytes;
         },
         no_index_change, 3, TailCase::kKept},
    };
    for (const TailCase& c : cases) {
        SCOPED_TRACE(c.what);
        tables_reset_for_tests();
        clear_errors();
        const std::vector<uint8_t> damaged = c.damage(whole_, count_lowered());
        write_file("HOMEACC2.DBF", damaged);
        // Index files as the fixture closed them, then the case's change.
        put_indexes_back();
        c.also();
        open_entries();
        ASSERT_GE(table, 0);
        EXPECT_EQ(table_reccount(), c.count_after);
        const std::vector<uint8_t> after = file_bytes("HOMEACC2.DBF");
        switch (c.outcome) {
            case TailCase::kCut:
                EXPECT_TRUE(errors().empty()) << errors()[0].lines[0];
                EXPECT_EQ(after.size(), kHeader + size_t(c.count_after) * kRecord + 1);
                EXPECT_TRUE(std::equal(after.begin(), after.end() - 1, damaged.begin()));
                break;
            case TailCase::kCounted:
                ASSERT_EQ(errors().size(), 1u);
                EXPECT_EQ(errors()[0].number, tables::kErrorNotADatabase);
                EXPECT_EQ(errors()[0].lines,
                          std::vector<std::string>{"HOMEACC2.DBF: 3 records in the file, the "
                                                   "header said 2; the count was corrected"});
                // Nothing but the count changed: every record is there, and every index agrees.
                EXPECT_EQ(after.size(), damaged.size());
                EXPECT_TRUE(std::equal(after.begin() + 8, after.end(), damaged.begin() + 8));
                for (int ix : {by_ref, by_acc, by_nl}) EXPECT_EQ(index_disagreement(ix), "");
                break;
            case TailCase::kKept: {
                ASSERT_EQ(errors().size(), 1u);
                EXPECT_EQ(errors()[0].number, tables::kErrorNotADatabase);
                EXPECT_NE(errors()[0].lines[0].find("bytes past the last counted record that no "
                                                    "append cut short explains: kept as they are"),
                          std::string::npos)
                    << errors()[0].lines[0];
                EXPECT_EQ(after, damaged);
                // Neither an append (which would write over them) nor a pack (which would cut
                // them off) touches the file.
                clear_errors();
                EXPECT_EQ(add("NEW", 4, 40), -1);
                ASSERT_EQ(record_delete(1), 0);
                EXPECT_EQ(table_pack(), -1);
                EXPECT_EQ(error_numbers(), (std::vector<int>{tables::kErrorNotADatabase,
                                                             tables::kErrorNotADatabase}));
                ASSERT_EQ(record_recall(1), 0);
                ASSERT_EQ(table_close_all(), 0);
                const std::vector<uint8_t> closed = file_bytes("HOMEACC2.DBF");
                EXPECT_EQ(closed.size(), damaged.size());
                EXPECT_TRUE(std::equal(closed.begin() + 4, closed.end(), damaged.begin() + 4));
                break;
            }
        }
        table_close_all();
    }
}

// A table of another tool, with no index file, holding one whole record past its count: nothing
// vouches for the record unless the table is known to have no index, and it is never cut.
using ForeignTableTailTest = TableTest;

TEST_F(ForeignTableTailTest, AWholeRecordPastTheCountIsCountedOnlyWhenNoIndexCanDisagree) {
    for (bool told_no_index : {false, true}) {
        SCOPED_TRACE(told_no_index ? "told it has no index" : "nothing told");
        tables_reset_for_tests();
        std::remove("FOREIGN.DBF");
        clear_errors();
        const std::vector<tables::FieldDef> fields = {{"NAME", 'C', 10, 0, 0},
                                                      {"AMOUNT", 'N', 6, 2, 0}};
        create_table("FOREIGN", fields);
        {
            int error = 0;
            auto dbf = tables::DbfFile::open("FOREIGN.DBF", tables::OpenMode::kReadWrite, &error);
            ASSERT_NE(dbf, nullptr);
            ASSERT_EQ(dbf->append(" first       1.00"), 0);
            ASSERT_EQ(dbf->append(" second      2.00"), 0);
        }
        std::vector<uint8_t> bytes = file_bytes("FOREIGN.DBF");
        put_u32(bytes, 4, 1);  // the other tool never raised its count over the second
        write_file("FOREIGN.DBF", bytes);
        if (told_no_index) tables::table_expect("FOREIGN", {fields, "foreign", {}});
        ASSERT_GE(table_use("FOREIGN"), 0);
        EXPECT_EQ(table_reccount(), told_no_index ? 2 : 1);
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_EQ(errors()[0].lines[0],
                  told_no_index ? "FOREIGN.DBF: 2 records in the file, the header said 1; the "
                                  "count was corrected"
                                : "FOREIGN.DBF: 18 bytes past the last counted record that no "
                                  "append cut short explains: kept as they are (the record count "
                                  "may be wrong)");
        EXPECT_EQ(table_close_all(), 0);
        std::vector<uint8_t> after = file_bytes("FOREIGN.DBF");
        EXPECT_EQ(after.size(), bytes.size());
        EXPECT_EQ(after[4], told_no_index ? 2 : 1);
    }
}

// HOMEACC2 as another tool leaves it after shortening ACC_NO to one digit (the header's record
// length adjusted to match, the records as they were): the programs refuse it before anything of
// it is read past its header, and whatever opens it without asking for the layout finds its size
// unexplained and changes nothing.
TEST_F(TableTailTest, ATableOfAnotherLayoutIsRefusedOrKeptButNeverCut) {
    std::vector<uint8_t> bytes = whole_;
    bytes[32 * 2 + 16] = 1;  // field 2's length
    bytes[10] = uint8_t(kRecord - 2);
    write_file("HOMEACC2.DBF", bytes);
    std::vector<uint8_t> as_float = whole_;
    as_float[32 * 5 + 11] = 'F';  // NETRECD stored as a float field
    clear_errors();

    books::expect_table(books::accounts_schema().entries);
    EXPECT_EQ(table_use("HOMEACC2"), -1);
    EXPECT_EQ(table_select(-1), -1);  // no table selected, as for a missing file
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, tables::kErrorNotADatabase);
    EXPECT_EQ(errors()[0].lines,
              (std::vector<std::string>{"HOMEACC2.DBF",
                                        "not the accounts layout (field 2 is "
                                        "ACC_NO N 1.0, expected ACC_NO N 3.0)"}));
    EXPECT_EQ(file_bytes("HOMEACC2.DBF"), bytes);

    write_file("HOMEACC2.DBF", as_float);
    clear_errors();
    EXPECT_EQ(table_use("HOMEACC2"), -1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].lines[1],
              "not the accounts layout (field 5 is NETRECD F 8.2, expected NETRECD N 8.2)");
    EXPECT_EQ(file_bytes("HOMEACC2.DBF"), as_float);

    // Opened by something that does not say what it expects: read by its count, kept whole.
    write_file("HOMEACC2.DBF", bytes);
    tables_reset_for_tests();
    clear_errors();
    ASSERT_GE(table_use("HOMEACC2"), 0);
    EXPECT_EQ(table_reccount(), 3);
    EXPECT_EQ(error_numbers(), std::vector<int>{tables::kErrorNotADatabase});
    record_blank();
    EXPECT_EQ(table_append(), -1);
    EXPECT_EQ(table_copy_via_backup(BackupSafety::kReplaceBackup), -1);
    EXPECT_EQ(table_pack(), 0);  // nothing marked: nothing rewritten
    ASSERT_EQ(table_close_all(), 0);
    const std::vector<uint8_t> after = file_bytes("HOMEACC2.DBF");
    EXPECT_EQ(after.size(), bytes.size());
    EXPECT_TRUE(std::equal(after.begin() + 4, after.end(), bytes.begin() + 4));
}

}  // namespace

// Moving through a table: top, bottom, skip, go and the seeks, in record-number order and in the
// order of an index.
#include <gtest/gtest.h>

#include "table_fixture_support.h"
#include "tables/error_numbers.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

class MovesTest : public EntriesTest {
  protected:
    // Record numbers 1..4 with NL_NO 30, 10, 20, 10: in HACC4 order 2, 4, 3, 1.
    void add_four() {
        // ACC_NO repeats the record number, which lets a test see from the buffer which record was
        // really read.
        ASSERT_EQ(add("D", 1, 30), 0);
        ASSERT_EQ(add("A", 2, 10), 0);
        ASSERT_EQ(add("C", 3, 20), 0);
        ASSERT_EQ(add("B", 4, 10), 0);
    }
    // Looks at REF and the deletion mark only, so it needs tables whose records all have a REF.
    bool buffer_blank() { return trimmed(field_str(ref)).empty() && record_deleted() == 0; }
};

TEST_F(MovesTest, TopAndBottomOfAnEmptyTableSetBothEnds) {
    for (int order : {-1, 0}) {  // record-number order, then HACC4
        index_select(order < 0 ? -1 : by_nl);
        EXPECT_EQ(table_top(), 3);
        EXPECT_TRUE(table_eof());
        EXPECT_TRUE(table_bof());
        EXPECT_TRUE(buffer_blank());
        EXPECT_EQ(table_bottom(), 3);
        EXPECT_TRUE(table_eof());
        EXPECT_TRUE(table_bof());
        // Both ends are set, yet the results still tell the directions apart: 3 forwards, 1
        // backwards.
        EXPECT_EQ(table_skip(1), 3);
        EXPECT_EQ(table_skip(-1), 1);
    }
    EXPECT_TRUE(errors().empty());
}

// One skip of count records from the top or bottom, with the result, record number and flags it
// must leave. After the end recno is 5, one more than the four records.
struct SkipCase {
    const char* what;
    bool by_index;
    int start;  // 1 top, 2 bottom
    int count;
    int result;
    int recno;
    bool eof;
    bool bof;
};

TEST_F(MovesTest, SkipResultsAndPositions) {
    add_four();
    // In HACC4 order the records are 2, 4, 3, 1. From the bottom, -3 lands exactly on record 2 and
    // gives 0 without bof; -4 goes one too far, stays on the same record 2, but gives 1 and sets
    // bof.
    const SkipCase cases[] = {
        {"record order one on", false, 1, 1, 0, 2, false, false},
        {"record order three on", false, 1, 3, 0, 4, false, false},
        {"record order past the end", false, 1, 4, 3, 5, true, false},
        {"record order before the first", false, 2, -9, 1, 1, false, true},
        {"record order back one", false, 2, -1, 0, 3, false, false},
        {"record order zero", false, 2, 0, 0, 4, false, false},
        {"index order one on", true, 1, 1, 0, 4, false, false},
        {"index order two on", true, 1, 2, 0, 3, false, false},
        {"index order past the end", true, 1, 4, 3, 5, true, false},
        {"index order before the first", true, 2, -4, 1, 2, false, true},
        {"index order back one", true, 2, -1, 0, 3, false, false},
        {"index order back three", true, 2, -3, 0, 2, false, false},
    };
    for (const SkipCase& c : cases) {
        index_select(c.by_index ? by_nl : -1);
        // Each case begins with a fresh top or bottom, so flags left by the case before do not
        // count.
        ASSERT_EQ(c.start == 1 ? table_top() : table_bottom(), 0) << c.what;
        EXPECT_EQ(table_skip(c.count), c.result) << c.what;
        EXPECT_EQ(table_recno(), c.recno) << c.what;
        EXPECT_EQ(table_eof(), c.eof) << c.what;
        EXPECT_EQ(table_bof(), c.bof) << c.what;
        if (c.eof) {
            EXPECT_TRUE(buffer_blank()) << c.what;
        } else {
            EXPECT_EQ(field_int(acc_no), c.recno) << c.what;  // ACC_NO equals the record number
        }
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(MovesTest, SkippingBackFromTheEndReachesTheLastRecord) {
    add_four();
    for (int order : {-1, 1}) {
        index_select(order < 0 ? -1 : by_nl);
        table_bottom();
        ASSERT_EQ(table_skip(1), 3);
        ASSERT_TRUE(table_eof());
        EXPECT_EQ(table_skip(-1), 0);
        // The last record depends on the order: number 4 by record number, number 1 in HACC4,
        // where its NL_NO of 30 is the highest.
        EXPECT_EQ(table_recno(), order < 0 ? 4 : 1);
        EXPECT_FALSE(table_eof());
    }
}

TEST_F(MovesTest, WalksFollowTheOrderWithEqualKeysInRecordOrder) {
    add_four();
    index_select(by_nl);
    // A and B share NL_NO 10 and come as records 2 and 4.
    EXPECT_EQ(refs_in_order(), (std::vector<std::string>{"A", "B", "C", "D"}));
    index_select(-1);
    EXPECT_EQ(refs_in_order(), (std::vector<std::string>{"D", "A", "C", "B"}));
    index_select(by_ref);
    EXPECT_EQ(refs_in_order(), (std::vector<std::string>{"A", "B", "C", "D"}));
    // Walking back from the bottom gives the reverse.
    index_select(by_nl);
    std::vector<int> back;
    // The skip that runs into the beginning returns 1 and ends the loop, so record 2 is listed
    // once although it is still current.
    for (int r = table_bottom(); r == 0; r = table_skip(-1)) back.push_back(table_recno());
    EXPECT_EQ(back, (std::vector<int>{1, 3, 4, 2}));
    EXPECT_TRUE(table_bof());
}

TEST_F(MovesTest, GoReadsByRecordNumberAndRefusesOthers) {
    add_four();
    index_select(by_nl);
    EXPECT_EQ(table_go(3), 0);
    EXPECT_EQ(trimmed(field_str(ref)), "C");
    // Record 3 has NL_NO 20, and the next key is the 30 of record 1; by record number it would
    // have been 4.
    EXPECT_EQ(table_skip(1), 0);  // the walk goes on in index order from there
    EXPECT_EQ(table_recno(), 1);
    // One past the last record, the "not positioned" value, and a negative number.
    for (int bad : {5, 0, -2}) {
        clear_errors();
        EXPECT_EQ(table_go(bad), -1);
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_EQ(errors()[0].number, tables::kErrorReadingFile);
        EXPECT_EQ(errors()[0].lines, std::vector<std::string>{"Record: " + std::to_string(bad)});
    }
    EXPECT_EQ(table_recno(), 1);  // a refused go stays where it was
}

TEST_F(MovesTest, SeekNumberResults) {
    add_four();
    struct Case {
        double value;
        int result;
        int recno;
    };
    index_select(by_nl);
    // 10 finds the first of two equal keys, record 2. 15 and -5 stop at the next greater key,
    // records 3 and 2, with result 2. 31 is beyond every key and ends at 5, one past the last
    // record.
    for (Case c : {Case{10, 0, 2}, Case{15, 2, 3}, Case{20, 0, 3}, Case{30, 0, 1}, Case{-5, 2, 2},
                   Case{31, 3, 5}}) {
        EXPECT_EQ(table_seek_number(c.value), c.result) << c.value;
        EXPECT_EQ(table_recno(), c.recno) << c.value;
        EXPECT_EQ(table_eof(), c.result == 3) << c.value;
        if (c.result == 3) {
            EXPECT_TRUE(buffer_blank());
        }
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(MovesTest, SeekNumberOnACharacterKeyGivesEndWithoutSearching) {
    add_four();
    index_select(by_ref);
    // Puts the position on a record first, so that reaching the end is a visible change.
    table_top();
    EXPECT_EQ(table_seek_number(1), 3);
    EXPECT_TRUE(table_eof());
    EXPECT_TRUE(buffer_blank());
}

TEST_F(MovesTest, SeekWithoutAChosenIndexUsesTheLastOpened) {
    add_four();
    index_select(-1);
    EXPECT_EQ(index_current(), by_nl);
    // With no index chosen the seek works on the one index_current() names, here HACC4, where 20
    // belongs to record 3.
    EXPECT_EQ(table_seek_number(20), 0);
    EXPECT_EQ(table_recno(), 3);
}

TEST_F(MovesTest, SeekOnATableWithoutIndexIsError380) {
    create_table("HOME1", {{"OPTION", 'N', 1, 0, 0}});
    // HOME1 becomes the selected table, so the indexes of HOMEACC2 do not count, and each of the
    // two seeks reports its own error.
    ASSERT_GE(table_use("HOME1"), 0);
    EXPECT_EQ(index_current(), -1);
    EXPECT_EQ(table_seek_number(1), -1);
    EXPECT_EQ(table_seek_text("1"), -1);
    EXPECT_EQ(error_numbers(),
              (std::vector<int>{tables::kErrorSeekWithoutIndex, tables::kErrorSeekWithoutIndex}));
}

TEST_F(MovesTest, SeekTextOnACharacterKey) {
    ASSERT_EQ(add("AB", 1, 0), 0);
    ASSERT_EQ(add("ABC", 2, 0), 0);
    ASSERT_EQ(add("B1", 3, 0), 0);
    ASSERT_EQ(add("AB", 4, 0), 0);
    index_select(by_ref);
    struct Case {
        const char* text;
        int result;
        int recno;
    };
    // HACC2 holds AB (1), AB (4), ABC (2), B1 (3). "A" matches only the beginning of record 1,
    // hence 1. "ABCDEFGH" is longer than the field and greater than ABC with its blanks, so it
    // stops at B1 with 2. Blanks after "B1" do not matter.
    for (Case c : {Case{"AB", 0, 1}, Case{"ABC", 0, 2}, Case{"A", 1, 1}, Case{"ABCDEFGH", 2, 3},
                   Case{"AC", 2, 3}, Case{"B1    ", 0, 3}, Case{"Z", 3, 5}}) {
        EXPECT_EQ(table_seek_text(c.text), c.result) << c.text;
        EXPECT_EQ(table_recno(), c.recno) << c.text;
    }
}

TEST_F(MovesTest, SeekTextConvertsToNumericAndDateKeys) {
    // Made and opened before the records are added, so the two appends put their keys into it.
    create_index("HACC5.NDX", "DATE", true, 8);
    ASSERT_GE(index_use("HACC5"), 0);
    // The file was made with a numeric key, yet the type comes out as "D", because DATE is a date
    // field.
    EXPECT_STREQ(index_key_type(index_ref("HACC5")), "D");
    ASSERT_EQ(add("A", 7, 0, 0, "20260421"), 0);
    ASSERT_EQ(add("B", 12, 0, 0, "19991231"), 0);
    EXPECT_EQ(table_seek_text("20260421"), 0);
    EXPECT_EQ(table_recno(), 1);
    // Falls between the two dates, so it stops at the later one, which is record 1.
    EXPECT_EQ(table_seek_text("20000101"), 2);
    EXPECT_EQ(table_recno(), 1);
    index_select(by_acc);
    EXPECT_EQ(table_seek_text("12"), 0);
    EXPECT_EQ(table_recno(), 2);
    // The blank in front does not hinder the conversion: 8 lies between the keys 7 and 12, so the
    // seek stops at 12 in record 2.
    EXPECT_EQ(table_seek_text(" 8"), 2);
    EXPECT_EQ(table_recno(), 2);
}

}  // namespace

// The browse screen's Record command: the number typed into its pop-up replaces the current
// record's number the pop-up opens with, unless a cursor key comes first.
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "browse_fixture.h"

namespace browse_test {
namespace {

using toolkit::kKeyEnter;
using toolkit::kKeyEsc;
using toolkit::kKeyRight;

constexpr int kRecords = 720;

// The REF of record i: "E1" .. "E720".
std::string record_ref(int i) {
    char text[8];
    std::snprintf(text, sizeof text, "E%d", i);
    return text;
}

// The REF on the first browse row.
std::string first_row_ref(const Shot& shot) {
    return trimmed(shot.rows[size_t(screen_row(3))].substr(2, 6));
}

// The record number field of the pop-up (window row 1, column 23 of the pop-up at 9, 20).
std::string popup_field(const Shot& shot) {
    return shot.rows[10].substr(43, 8);
}

struct RecordNumberCase {
    const char* name;
    std::vector<int> typed;  // into the pop-up opened on record 719
    const char* shown;       // the field as the last typed key is read
    const char* first_row;   // REF on the first row afterwards
};

void PrintTo(const RecordNumberCase& c, std::ostream* out) {
    *out << c.name;
}

class BrowseRecordNumberTest : public BrowseTest,
                               public ::testing::WithParamInterface<RecordNumberCase> {
  protected:
    void SetUp() override {
        BrowseTest::SetUp();
        make_entries();
        for (int i = 1; i <= kRecords; ++i) {
            ASSERT_EQ(add_entry(record_ref(i).c_str(), i % 1000, 1, "20240115"), 0);
        }
        table_flush(-1);
        table_top();
    }
};

TEST_P(BrowseRecordNumberTest, NumberTypedReplacesTheCurrentRecordsNumber) {
    const RecordNumberCase& c = GetParam();
    // To record 719 first (the pop-up opens on record 1, blanked with Ctrl-Y), then the case.
    screen.push_keys({'R', kCtrlY, '7', '1', '9', kKeyEnter, 'R'});
    for (int key : c.typed) screen.push_key(key);
    run_browse({});
    ASSERT_GE(shots.size(), 8u + c.typed.size() - 1);
    EXPECT_EQ(first_row_ref(shots[6]), "E719");  // before the second R
    EXPECT_EQ(popup_field(shots[7]), "     719");
    EXPECT_EQ(popup_field(shots[7 + c.typed.size() - 1]), c.shown);
    EXPECT_EQ(first_row_ref(last()), c.first_row);
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseRecordNumberTest,
    ::testing::Values(
        // Beyond the 720 records: nothing moves (the old digits left in the field made it
        // 15000019, also beyond them).
        RecordNumberCase{
            "beyond the count", {'1', '5', '0', '0', '0', '0', kKeyEnter}, "150000  ", "E719"},
        RecordNumberCase{
            "six digits", {'0', '0', '0', '0', '2', '5', kKeyEnter}, "000025  ", "E25"},
        RecordNumberCase{"two digits", {'2', '5', kKeyEnter}, "25      ", "E25"},
        RecordNumberCase{"Enter alone", {kKeyEnter}, "     719", "E719"},
        RecordNumberCase{"Right first edits the number shown",
                         {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, '2', kKeyEnter},
                         "     219",
                         "E219"},
        RecordNumberCase{"Esc", {'2', '5', kKeyEsc}, "25      ", "E719"}),
    [](const ::testing::TestParamInfo<RecordNumberCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

}  // namespace
}  // namespace browse_test

// The browse and edit screen: commands that write the table. Modify, Add Blank, Add Copy,
// Delete and Undelete, checked on the screen and in the DBF file itself.
#include <vector>

#include "browse_fixture.h"
#include "tables/tables.h"
#include "toolkit/browse.h"
#include "toolkit/window.h"

namespace browse_test {
namespace {

using toolkit::kKeyDown;
using toolkit::kKeyEnter;
using toolkit::kKeyEsc;
using toolkit::kKeyPgDn;

constexpr int kCtrlQ = ctrl_key('Q');  // ends a form, dropping what was typed

std::string browse_ref(const Shot& shot, int i) {
    return trimmed(shot.rows[size_t(screen_row(3 + i))].substr(2, 6));
}

int cursor_browse_row(const Shot& shot) {
    return shot.cursor_row - screen_row(3);
}

class BrowseEditTest : public BrowseTest {
  protected:
    void SetUp() override {
        BrowseTest::SetUp();
        make_entries();
    }
};

TEST_F(BrowseEditTest, ModifyEndedWithPgDnWritesTheRecordThenPagesDown) {
    add_entries(30);
    toolkit::browse_set_hook(&recording_hook);
    std::string before = file_record(2);
    screen.push_keys({kKeyDown, 'M', kCtrlY});
    screen.push_text("NEW");
    run_browse({kKeyPgDn});
    // While editing, the fields of the row have attribute 0x70.
    const Shot& editing = shots[3];
    EXPECT_EQ(editing.attrs[size_t(screen_row(4))][2], 0x70);
    EXPECT_EQ(editing.attrs[size_t(screen_row(4))][9], 0x70);
    EXPECT_EQ(editing.attrs[size_t(screen_row(3))][2], 7);

    std::string after = file_record(2);
    EXPECT_EQ(after.substr(kRefOffset, 6), "NEW   ");
    EXPECT_EQ(after.substr(kAccOffset), before.substr(kAccOffset));
    EXPECT_EQ(file_record_count(), 30);
    // PgDn then acted: from row 1 to the last shown row.
    EXPECT_EQ(cursor_browse_row(last()), 18);
    EXPECT_EQ(browse_ref(last(), 1), "NEW");
    EXPECT_EQ(last().attrs[size_t(screen_row(4))][2], 7);
    // The hook saw the edited record on its row before the write.
    bool hooked_before_write = false;
    for (const HookCall& call : hook_calls()) {
        if (call.row == 4 && call.ref == "NEW   ") hooked_before_write = true;
    }
    EXPECT_TRUE(hooked_before_write);
    EXPECT_TRUE(errors().empty());
}

TEST_F(BrowseEditTest, ModifyEndedWithEnterWritesAndStaysOnTheRecord) {
    add_entries(5);
    screen.push_keys({'M', kCtrlY});
    screen.push_text("ABC");
    // Enter through the eight fields of the row ends the form.
    for (int i = 0; i < 8; ++i) screen.push_key(kKeyEnter);
    run_edit({});
    EXPECT_EQ(file_field(1, kRefOffset, 6), "ABC   ");
    EXPECT_EQ(last().rows[3].substr(21, 3), "ABC");
    EXPECT_EQ(last().cursor_row, 3);
}

struct AbandonCase {
    const char* name;
    int key;
};

class BrowseAbandonTest : public BrowseEditTest,
                          public ::testing::WithParamInterface<AbandonCase> {};

TEST_P(BrowseAbandonTest, ModifyLeavesTheFileRecordUnchanged) {
    add_entries(30);
    std::string before = file_record(2);
    screen.push_keys({kKeyDown, 'M', kCtrlY});
    screen.push_text("NEW");
    // Moving on afterwards must not write the dropped edits either.
    run_browse({GetParam().key, kKeyDown, toolkit::kKeyUp, 'T'});
    EXPECT_EQ(file_record(2), before);
    EXPECT_EQ(browse_ref(last(), 1), "R02");
    EXPECT_TRUE(errors().empty());
}

TEST_P(BrowseAbandonTest, AddLeavesTheTableUnchanged) {
    add_entries(3);
    std::vector<std::string> before{file_record(1), file_record(2), file_record(3)};
    screen.push_keys({kKeyDown, 'A'});
    screen.push_text("ZZZ");
    run_browse({GetParam().key, kKeyDown, 'T'});
    EXPECT_EQ(file_record_count(), 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(file_record(i), before[size_t(i - 1)]);
    // Right after the abandoned edit: row 3 blank again, the cursor back on row 1.
    EXPECT_EQ(browse_ref(shots[6], 3), "");
    EXPECT_EQ(cursor_browse_row(shots[6]), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, BrowseAbandonTest,
                         ::testing::Values(AbandonCase{"Esc", kKeyEsc},
                                           AbandonCase{"CtrlQ", kCtrlQ}),
                         [](const ::testing::TestParamInfo<AbandonCase>& info) {
                             return std::string(info.param.name);
                         });

class BrowseUniqueTest : public BrowseTest {};

TEST_F(BrowseUniqueTest, WriteRefusedByAUniqueIndexGivesTheFormBack) {
    make_entries(true);
    add_entries(5);
    // R01 is taken: the write is refused and the same form is read again.
    screen.push_keys({kKeyDown, 'M', kCtrlY});
    screen.push_text("R01");
    screen.push_keys({kCtrlW, kCtrlY});
    screen.push_text("R09");
    run_browse({kCtrlW});
    const Shot& again = shots[7];  // the form asks for its first key again
    EXPECT_EQ(again.rows[size_t(screen_row(4))].substr(2, 3), "R01");
    EXPECT_EQ(again.attrs[size_t(screen_row(4))][2], 0x70);
    EXPECT_EQ(file_field(2, kRefOffset, 6), "R09   ");
    EXPECT_EQ(file_field(1, kRefOffset, 6), "R01   ");
    EXPECT_EQ(browse_ref(last(), 1), "R09");
    EXPECT_EQ(screen.underflows(), 0);
}

TEST_F(BrowseUniqueTest, AppendRefusedByAUniqueIndexGivesTheFormBack) {
    make_entries(true);
    add_entries(2);
    screen.push_key('A');
    screen.push_text("R02");
    screen.push_keys({kCtrlW, kKeyEsc});
    run_browse({});
    // Esc in the second reading abandons the new record.
    EXPECT_EQ(file_record_count(), 2);
    EXPECT_EQ(browse_ref(last(), 2), "");
    EXPECT_EQ(screen.underflows(), 0);
}

TEST_F(BrowseEditTest, AddBlankAddsTheFirstRecordOfAnEmptyTable) {
    screen.push_key('A');
    screen.push_text("NEW1");
    run_browse({kCtrlW});
    ASSERT_EQ(file_record_count(), 1);
    EXPECT_EQ(file_field(1, 0, 7), " NEW1  ");
    // Fields not typed are blank (numbers show as zero once stored).
    EXPECT_EQ(file_field(1, kDateOffset, 8), "        ");
    EXPECT_EQ(browse_ref(last(), 0), "NEW1");
    EXPECT_EQ(cursor_browse_row(last()), 0);
    // The index has the key: HACC2 order finds it.
    index_select(by_ref);
    EXPECT_EQ(table_seek_text("NEW1"), 0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(BrowseEditTest, AddBlankEditsTheRowAfterTheLastShownRecord) {
    add_entries(3);
    screen.push_key('A');
    screen.push_text("NEW");
    run_browse({kCtrlW});
    // While editing: the new record on row 3, the cursor in its first field.
    const Shot& editing = shots[2];
    EXPECT_EQ(editing.cursor_row, screen_row(6));
    EXPECT_EQ(editing.attrs[size_t(screen_row(6))][2], 0x70);
    EXPECT_EQ(file_record_count(), 4);
    EXPECT_EQ(file_field(4, kRefOffset, 6), "NEW   ");
    EXPECT_EQ(browse_ref(last(), 3), "NEW");
    EXPECT_EQ(cursor_browse_row(last()), 3);
}

// The row hook hears when a blank record is put up for adding, before anything is typed (a hook
// that shows looked-up names takes them away then), and not when it is written, nor for a copy.
TEST_F(BrowseEditTest, TheRowHookIsToldOfABlankRecordPutUpForAdding) {
    static std::vector<bool> told;
    told.clear();
    toolkit::browse_set_hook(
        [](int, int) { told.push_back(toolkit::browse_adding_blank_record()); });
    add_entries(2);
    screen.push_key('A');
    screen.push_text("NEW");
    run_edit({kCtrlW});
    // The first screen, the blank record put up, the record before it is written, the screen
    // after.
    EXPECT_EQ(told, (std::vector<bool>{false, true, false, false}));
    EXPECT_FALSE(toolkit::browse_adding_blank_record());
    told.clear();
    run_edit({'C', kKeyEsc});
    EXPECT_EQ(told, (std::vector<bool>{false, false}));
}

TEST_F(BrowseEditTest, AddOnAFullScreenEditsTheLastRowAndFollowsTheOrder) {
    add_entries(30);
    index_select(by_ref);
    table_top();
    screen.push_key('A');
    screen.push_text("A00");  // sorts first in REF order
    run_browse({kCtrlW});
    EXPECT_EQ(shots[2].cursor_row, screen_row(21));
    ASSERT_EQ(file_record_count(), 31);
    // The new record is current and shown where its key puts it: the first in REF order.
    EXPECT_EQ(browse_ref(last(), 0), "A00");
    EXPECT_EQ(browse_ref(last(), 1), "R01");
    EXPECT_EQ(cursor_browse_row(last()), 0);
}

TEST_F(BrowseEditTest, AddCopyAppendsACopyOfTheCurrentRecord) {
    add_entries(5);
    std::string original = file_record(2);
    run_browse({kKeyDown, 'C', kCtrlW});
    ASSERT_EQ(file_record_count(), 6);
    EXPECT_EQ(file_record(6), original);
    EXPECT_EQ(file_record(2), original);
    EXPECT_EQ(browse_ref(last(), 5), "R02");
    EXPECT_EQ(cursor_browse_row(last()), 5);
}

TEST_F(BrowseEditTest, AddCopyChosenInItsSubMenuByTheCOfCopy) {
    add_entries(5);
    std::string original = file_record(2);
    // Record 2, Right twice to "Add", Enter opens its sub-menu, C chooses "Add Copy"; after the
    // form Esc closes the sub-menu.
    run_browse({kKeyDown, toolkit::kKeyRight, toolkit::kKeyRight, kKeyEnter, 'C', kCtrlW, kKeyEsc});
    ASSERT_EQ(file_record_count(), 6);
    EXPECT_EQ(file_record(6), original);
    EXPECT_EQ(screen.underflows(), 0);
}

TEST_F(BrowseEditTest, AddCopyOfAMarkedRecordIsNotMarked) {
    add_entries(5);
    run_browse({kKeyDown, 'D', 'C', kCtrlW});
    ASSERT_EQ(file_record_count(), 6);
    EXPECT_EQ(file_field(2, 0, 1), "*");
    EXPECT_EQ(file_field(6, 0, 1), " ");
    EXPECT_EQ(file_record(6).substr(1), file_record(2).substr(1));
}

TEST_F(BrowseEditTest, DeleteAndUndeleteShowTheMarkAndWriteIt) {
    add_entries(5);
    run_browse({kKeyDown, 'D', kKeyDown, alt_key('D'), 'U'});
    // After D: "*" one column left of the first field, and in the file.
    EXPECT_EQ(shots[2].rows[size_t(screen_row(4))].substr(1, 4), "*R02");
    EXPECT_EQ(shots[2].cursor_row, screen_row(4));
    EXPECT_EQ(shots[4].rows[size_t(screen_row(5))].substr(1, 4), "*R03");
    // U removed the mark of record 3 again.
    EXPECT_EQ(row(screen_row(5)).substr(1, 4), " R03");
    EXPECT_EQ(row(screen_row(4)).substr(1, 4), "*R02");
    EXPECT_EQ(file_field(2, 0, 1), "*");
    EXPECT_EQ(file_field(3, 0, 1), " ");
    EXPECT_EQ(file_record_count(), 5);
}

TEST_F(BrowseEditTest, MarkedRecordsShowTheirMarkInTheEditLayout) {
    add_entries(3);
    run_edit({'D', kKeyDown, toolkit::kKeyUp});
    // The first field is at window column 20: the mark at column 19 (screen column 20).
    EXPECT_EQ(shots[1].rows[3].substr(20, 4), "*R01");
    EXPECT_EQ(shots[2].rows[3].substr(20, 4), " R02");
    EXPECT_EQ(row(3).substr(20, 4), "*R01");
}

}  // namespace
}  // namespace browse_test

// The browse and edit screen: what it shows at the start in both layouts, the command bar, the
// switch between the layouts, the row hook and the end of the screen.
#include <algorithm>
#include <string>
#include <vector>

#include "browse_fixture.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "toolkit/browse.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace browse_test {
namespace {

const char kEditModeBar[] = " Help   Modify   Add   Position   Find   Browse   Exit";
const char kBrowseModeBar[] = " Help   Modify   Add   Position   Find   Edit     Exit";
const char kEntryScreenBar[] = " Help   Modify   Add   Position   Find   Exit";

// The bar row, whole: the bar's items and nothing of the layout's title or border beneath.
std::string bar_text(const Shot& shot) {
    return trimmed(shot.rows[0]);
}

// The REF shown on browse row i (window row 3 + i), or "" for a blank row.
std::string browse_ref(const Shot& shot, int i) {
    const std::string& text = shot.rows[size_t(screen_row(3 + i))];
    return trimmed(text.substr(2, 6));
}

// A row of a shot (code page 437) as UTF-8.
std::string utf8(const std::string& cp437) {
    std::string text;
    for (char ch : cp437) text += toolkit::cp437_glyph(static_cast<uint8_t>(ch));
    return text;
}

class BrowseScreenTest : public BrowseTest {};

TEST_F(BrowseScreenTest, BrowseLayoutShowsNineteenRowsOnWindowRowsThreeToTwentyOne) {
    make_entries();
    add_entries(30);
    run_browse({});
    ASSERT_EQ(result, 0);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(browse_ref(last(), i), ref_name(i + 1)) << "row " << i;
    // Window row 22 is the bottom row, below the records.
    EXPECT_EQ(row(screen_row(22)).find("R20"), std::string::npos);
    EXPECT_EQ(row(screen_row(2)).find("R"), std::string::npos);
    // The first field is at window column 1: the cursor is on the first row there.
    EXPECT_EQ(last().cursor_row, screen_row(3));
    EXPECT_EQ(last().cursor_col, 2);
    // Fields are shown in attribute 7.
    EXPECT_EQ(last().attrs[size_t(screen_row(3))][2], 7);
    EXPECT_TRUE(errors().empty());
}

TEST_F(BrowseScreenTest, BarTextsOfBothModesAndTheEntryScreen) {
    make_entries();
    add_entries(3);
    run_edit({});
    EXPECT_EQ(bar_text(last()), kEditModeBar);
    // The first item carries the bar, the others have no bright letter.
    EXPECT_EQ(last().attrs[0][1], 0x70);
    EXPECT_EQ(last().attrs[0][8], 0x0E);
    EXPECT_EQ(last().attrs[0][41], 0x0E);

    shots.clear();
    run_browse({});
    EXPECT_EQ(bar_text(last()), kBrowseModeBar);

    shots.clear();
    run_entry({});
    EXPECT_EQ(bar_text(last()), kEntryScreenBar);
    // The bar's row is the bar's across the screen.
    for (int c = 0; c < toolkit::kScreenCols; ++c) {
        EXPECT_NE(last().attrs[0][size_t(c)], 7) << "column " << c;
    }
}

TEST_F(BrowseScreenTest, BarHasNoFindItemWithoutIndexFiles) {
    make_entries();
    add_entries(3);
    table_close_all();
    tables_reset_for_tests();
    table_use("HOMEACC2");
    run_edit({'S', 'F'});
    EXPECT_EQ(bar_text(last()), " Help   Modify   Add   Position   Browse   Exit");
    EXPECT_EQ(shots.size(), 3u);  // S and F opened nothing
    EXPECT_TRUE(errors().empty());
}

TEST_F(BrowseScreenTest, EditLayoutShowsTheFirstRecordAndStaysOnTheBarRow) {
    make_entries();
    add_entries(3);
    run_edit({});
    // Window row 2 is screen row 3; REF at window column 20 (screen column 21).
    EXPECT_EQ(row(3).substr(21, 3), "R01");
    EXPECT_EQ(row(4).substr(21, 3), " 11");
    EXPECT_EQ(row(5).substr(21, 8), "01/01/24");
    EXPECT_EQ(last().cursor_row, 3);
    EXPECT_EQ(last().cursor_col, 21);
}

TEST_F(BrowseScreenTest, SwitchingLayoutsKeepsTheCurrentRecordAndChangesTheBarText) {
    make_entries();
    add_entries(30);
    // Edit mode: two records on, then Z to the browse layout, then E back.
    run_edit({toolkit::kKeyPgDn, toolkit::kKeyPgDn, 'Z', 'E'});
    ASSERT_EQ(shots.size(), 5u);
    const Shot& browse = shots[3];
    EXPECT_EQ(bar_text(browse), kBrowseModeBar);
    EXPECT_EQ(browse_ref(browse, 0), "R03");
    EXPECT_EQ(browse_ref(browse, 1), "R04");
    EXPECT_EQ(browse.cursor_row, screen_row(3));
    EXPECT_EQ(bar_text(last()), kEditModeBar);
    EXPECT_EQ(row(3).substr(21, 3), "R03");
}

TEST_F(BrowseScreenTest, HelpAndLayoutSwitchChosenOnTheBar) {
    make_entries();
    add_entries(3);
    // Enter on "Help", Esc closes the box; Left twice (from "Help" round to "Exit", then to the
    // switch item); Enter switches to the edit layout, Enter again back to browse.
    run_browse({toolkit::kKeyEnter, toolkit::kKeyEsc, toolkit::kKeyLeft, toolkit::kKeyLeft,
                toolkit::kKeyEnter, toolkit::kKeyEnter});
    ASSERT_EQ(shots.size(), 7u);
    EXPECT_NE(shots[1].rows[0].find(" Help "), std::string::npos);
    EXPECT_EQ(shots[2].rows, shots[0].rows);
    const Shot& edit = shots[5];
    EXPECT_EQ(bar_text(edit), kEditModeBar);
    EXPECT_EQ(edit.rows[3].substr(21, 3), "R01");
    EXPECT_EQ(bar_text(last()), kBrowseModeBar);
    EXPECT_EQ(browse_ref(last(), 2), "R03");
}

// While a record is edited the layout has the top row: its border and title, nothing of the bar.
// After the edit the bar comes back over the whole row and the screen is as before.
TEST_F(BrowseScreenTest, TheBarGivesTheTopRowToAnEditAndComesBackWhole) {
    const std::string edit_title_row =
        "╔════════════════════════ Ue this screen to enter data ═════════════════════════";
    const std::string browse_title_row =
        "╔═════════════════════════════ Browse Accounts Data ════════════════════════════";
    enum class Start { kEdit, kBrowse, kEntryScreen };
    struct Case {
        const char* name;
        Start start;
        int command;  // the key that starts the edit
        const std::string& title_row;
    };
    const Case cases[] = {
        {"modify in edit mode", Start::kEdit, 'M', edit_title_row},
        {"add in edit mode", Start::kEdit, 'A', edit_title_row},
        {"modify in browse mode", Start::kBrowse, 'M', browse_title_row},
        {"add in browse mode", Start::kBrowse, 'A', browse_title_row},
        {"modify on the entry screen", Start::kEntryScreen, 'M', edit_title_row},
    };
    make_entries();
    add_entries(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shots.clear();
        if (c.start == Start::kEdit) run_edit({c.command, toolkit::kKeyEsc});
        if (c.start == Start::kBrowse) run_browse({c.command, toolkit::kKeyEsc});
        if (c.start == Start::kEntryScreen) run_entry({c.command, toolkit::kKeyEsc});
        ASSERT_EQ(shots.size(), 3u);
        EXPECT_EQ(utf8(shots[1].rows[0]), c.title_row);
        EXPECT_EQ(shots[2].rows, shots[0].rows);
        EXPECT_EQ(shots[2].attrs, shots[0].attrs);
    }
}

// Every pop-up of the screen goes without a trace: the help box, the record number and find
// forms, the ordering menu, a sub-menu of the bar, the end-of-file box of a find.
TEST_F(BrowseScreenTest, EveryPopUpLeavesTheScreenAsItWas) {
    struct Case {
        const char* name;
        std::vector<int> keys;  // the last leaves the pop-up
    };
    const std::vector<Case> cases = {
        {"help box", {'H', toolkit::kKeyEsc}},
        {"record number", {'R', toolkit::kKeyEsc}},
        {"find", {'F', toolkit::kKeyEsc}},
        {"find past the end", {'F', 'Z', 'Z', toolkit::kKeyEnter, toolkit::kKeyEsc}},
        {"ordering menu", {'S', toolkit::kKeyEsc}},
        {"sub-menu", {toolkit::kKeyRight, toolkit::kKeyEnter, toolkit::kKeyEsc, toolkit::kKeyLeft}},
    };
    make_entries();
    add_entries(3);
    index_select(by_ref);
    for (bool browse : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (browse ? " in browse mode" : " in edit mode"));
            shots.clear();
            for (int key : c.keys) screen.push_key(key);
            if (browse) {
                run_browse({});
            } else {
                run_edit({});
            }
            ASSERT_GE(shots.size(), 2u);
            EXPECT_EQ(last().rows, shots[0].rows);
            EXPECT_EQ(last().attrs, shots[0].attrs);
        }
    }
}

TEST_F(BrowseScreenTest, RowsPastTheLastRecordAreBlank) {
    make_entries();
    add_entries(3);
    run_browse({toolkit::kKeyDown, 'D'});
    for (const Shot& shot : shots) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(browse_ref(shot, i), ref_name(i + 1));
        // No slashes of the blank record's date, no points of its numbers: only the border.
        for (int i = 3; i < 19; ++i) {
            EXPECT_EQ(trimmed(shot.rows[size_t(screen_row(3 + i))]), "\xBA") << "row " << i;
        }
    }
}

TEST_F(BrowseScreenTest, EntryScreenIgnoresTheLayoutSwitchKeys) {
    make_entries();
    add_entries(3);
    run_entry({'Z', 'E', alt_key('Z'), alt_key('E')});
    ASSERT_EQ(shots.size(), 5u);
    for (const Shot& shot : shots) EXPECT_EQ(shot.rows, shots[0].rows);
    EXPECT_EQ(row(3).substr(21, 3), "R01");
}

TEST_F(BrowseScreenTest, SwitchInBrowseModeOnlyWithE) {
    make_entries();
    add_entries(3);
    run_browse({'Z'});
    EXPECT_EQ(shots[1].rows, shots[0].rows);
}

TEST_F(BrowseScreenTest, RowHookIsCalledForEveryRowWithTheLayoutWindow) {
    make_entries();
    add_entries(5);
    toolkit::browse_set_hook(&recording_hook);
    run_browse({});
    ASSERT_EQ(hook_calls().size(), 19u);
    int window = hook_calls()[0].window;
    EXPECT_GT(window, 0);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(hook_calls()[size_t(i)].window, window);
        EXPECT_EQ(hook_calls()[size_t(i)].row, 3 + i);
        // The record is in the buffer when the hook runs; blank rows have the blank record.
        std::string expected = i < 5 ? ref_name(i + 1) + "   " : "      ";
        EXPECT_EQ(hook_calls()[size_t(i)].ref, expected) << "row " << i;
    }
}

TEST_F(BrowseScreenTest, EmptyTableShowsBlankRows) {
    make_entries();
    run_browse({'M', 'D', 'U'});
    for (const Shot& shot : shots) {
        // Nothing of the blank record shows on the rows (no slashes of its date, no points of
        // its numbers): only the window's left border.
        for (int i = 0; i < 19; ++i) {
            EXPECT_EQ(trimmed(shot.rows[size_t(screen_row(3 + i))]), "\xBA") << "row " << i;
        }
    }
    EXPECT_EQ(shots.size(), 4u);  // M, D and U read no keys of their own
    EXPECT_EQ(file_record_count(), 0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(BrowseScreenTest, EndRestoresLockModeClosesWindowsAndClearsTheScreen) {
    make_entries();
    add_entries(3);
    ASSERT_EQ(table_lock_mode(LockMode::kLockOnRead), LockMode::kLockOnRead);
    // Opens the Modify sub-menu and closes it again.
    run_edit({toolkit::kKeyRight, toolkit::kKeyEnter, toolkit::kKeyEsc});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(table_lock_mode(LockMode::kLockOnRead), LockMode::kLockOnRead);
    // Only the base window is left.
    EXPECT_EQ(toolkit::toolkit_state().windows.live_count(), 1);
    EXPECT_EQ(toolkit::toolkit_state().key_hook, nullptr);
    EXPECT_EQ(screen.screen(), std::string(24, '\n'));
    EXPECT_EQ(screen.underflows(), 0);
}

TEST_F(BrowseScreenTest, ExitItemEndsTheScreen) {
    make_entries();
    add_entries(3);
    // Left from "Help" wraps to "Exit"; Enter chooses it. No X is read.
    screen.push_keys({toolkit::kKeyLeft, toolkit::kKeyEnter});
    EXPECT_EQ(toolkit::browse_edit(&entries_browse_layout, &entries_edit_layout), 0);
    EXPECT_EQ(screen.keys_left(), 0u);
    EXPECT_EQ(screen.underflows(), 0);
}

}  // namespace
}  // namespace browse_test

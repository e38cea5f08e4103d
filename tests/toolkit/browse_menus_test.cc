// The browse and edit screen: Find on character, numeric and date keys, the ordering menu, the
// sub-menus with their hot keys, Help, and the command letters with their Alt- keys.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "browse_fixture.h"
#include "tables/error_numbers.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace browse_test {
namespace {

using toolkit::kKeyDown;
using toolkit::kKeyEnter;
using toolkit::kKeyEsc;
using toolkit::kKeyRight;

std::string browse_ref(const Shot& shot, int i) {
    return trimmed(shot.rows[size_t(screen_row(3 + i))].substr(2, 6));
}

int cursor_browse_row(const Shot& shot) {
    return shot.cursor_row - screen_row(3);
}

// True when some row of the shot holds the text.
bool shows(const Shot& shot, const std::string& text) {
    for (const std::string& r : shot.rows) {
        if (r.find(text) != std::string::npos) return true;
    }
    return false;
}

class BrowseMenusTest : public BrowseTest {
  protected:
    void SetUp() override {
        BrowseTest::SetUp();
        make_entries();
        add_entries(30);
    }
};

struct FindCase {
    const char* name;
    int index;          // 0 REF, 1 ACC_NO, 2 NL_NO, 3 DATE
    const char* text;   // typed
    const char* found;  // REF on row 0 afterwards
};

class BrowseFindTest : public BrowseMenusTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(BrowseFindTest, FindsByTheOrderingIndex) {
    const FindCase& c = GetParam();
    int indexes[] = {by_ref, by_acc, by_nl, by_date};
    index_select(indexes[c.index]);
    table_go(5);
    screen.push_key('F');
    screen.push_text(c.text);
    run_browse({kKeyEnter});
    const Shot& popup = shots[1];
    EXPECT_NE(popup.rows[8].find(" Find "), std::string::npos);
    EXPECT_EQ(popup.rows[10].substr(24, 21),
              std::string("Find Index: ") + index_name(indexes[c.index]));
    EXPECT_EQ(popup.rows[12].substr(24, 27), "Enter the Find Information:");
    EXPECT_EQ(popup.cursor_row, 13);
    EXPECT_EQ(popup.cursor_col, 24);
    EXPECT_EQ(browse_ref(last(), 0), c.found) << c.name;
    EXPECT_EQ(cursor_browse_row(last()), 0);
    EXPECT_FALSE(shows(last(), "Find Index"));
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, BrowseFindTest,
                         ::testing::Values(FindCase{"character_exact", 0, "R17", "R17"},
                                           FindCase{"character_prefix", 0, "R2", "R20"},
                                           FindCase{"numeric_exact", 1, "25", "R15"},
                                           FindCase{"numeric_next_greater", 1, "24.5", "R15"},
                                           FindCase{"numeric_descending_key", 2, "80", "R20"},
                                           FindCase{"date_exact", 3, "20240202", "R30"},
                                           FindCase{"date_next_greater", 3, "20240129", "R29"}),
                         [](const ::testing::TestParamInfo<FindCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BrowseMenusTest, FindBeyondTheLastKeyShowsTheEndOfFileBox) {
    index_select(by_ref);
    table_go(5);
    screen.push_keys({kKeyDown, 'F'});
    screen.push_text("ZZ");
    run_browse({kKeyEnter, kKeyEsc});
    const Shot& box = shots[5];
    EXPECT_TRUE(shows(box, " The end of the file was reached finding data: "));
    EXPECT_TRUE(shows(box, "  ZZ"));
    // The position stays.
    EXPECT_EQ(browse_ref(last(), 0), "R05");
    EXPECT_EQ(cursor_browse_row(last()), 1);
    EXPECT_FALSE(shows(last(), "end of the file"));
}

// A Find that the table layer fails: HACC2 was made for 30 records, the table now holds 5, so
// the key found names a record that is not there.
struct FindFailureCase {
    const char* name;
    std::vector<int> keys;  // the keys that start the Find
    bool ends_screen;
};

class BrowseFindFailureTest : public BrowseMenusTest,
                              public ::testing::WithParamInterface<FindFailureCase> {
  protected:
    void make_ref_index_stale() {
        namespace fs = std::filesystem;
        table_close_all();
        tables_reset_for_tests();
        fs::copy_file("HACC2.NDX", "HACC2.OLD");
        for (const char* name :
             {"HOMEACC2.DBF", "HACC2.NDX", "HACC3.NDX", "HACC4.NDX", "HACC5.NDX"}) {
            fs::remove(name);
        }
        make_entries();
        add_entries(5);
        table_close_all();
        fs::copy_file("HACC2.OLD", "HACC2.NDX", fs::copy_options::overwrite_existing);
        reopen_entries();
    }
};

TEST_P(BrowseFindFailureTest, FromTheSubMenuEndsTheScreenTheFKeyOnlyStops) {
    const FindFailureCase& c = GetParam();
    make_ref_index_stale();
    index_select(by_ref);
    table_top();
    for (int key : c.keys) screen.push_key(key);
    screen.push_text("R20");
    // T after the Find, then the X of the queue.
    run_browse({kKeyEnter, 'T'});
    EXPECT_EQ(result, 0);
    ASSERT_FALSE(errors().empty());
    EXPECT_EQ(errors()[0].number, tables::kErrorReadingFile);
    if (c.ends_screen) {
        // The screen ended at once: T and X were never read, and it cleaned up behind it.
        EXPECT_EQ(screen.keys_left(), 2u);
        EXPECT_EQ(toolkit::toolkit_state().windows.live_count(), 1);
        EXPECT_EQ(screen.screen(), std::string(24, '\n'));
    } else {
        EXPECT_EQ(screen.keys_left(), 0u);
        EXPECT_EQ(screen.underflows(), 0);
        // The command stopped; the screen went on from where it was.
        EXPECT_EQ(browse_ref(last(), 0), "R01");
        EXPECT_EQ(cursor_browse_row(last()), 0);
        EXPECT_FALSE(shows(last(), "Find Index"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BrowseFindFailureTest,
    ::testing::Values(
        FindFailureCase{"f_key", {'F'}, false},
        // Find is the fifth bar item; F in its sub-menu chooses "Find".
        FindFailureCase{
            "sub_menu_hot_key", {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyEnter, 'F'}, true},
        FindFailureCase{"sub_menu_enter",
                        {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyEnter, kKeyEnter},
                        true}),
    [](const ::testing::TestParamInfo<FindFailureCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(BrowseMenusTest, FindWithEscOrWithoutOrderingIndexDoesNothing) {
    index_select(by_ref);
    table_go(5);
    screen.push_key('F');
    screen.push_text("R20");
    run_browse({kKeyEsc});
    EXPECT_EQ(browse_ref(last(), 0), "R05");
    // Record-number order: no pop-up at all.
    shots.clear();
    index_select(-1);
    run_browse({'F'});
    EXPECT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[1].rows, shots[0].rows);
}

TEST_F(BrowseMenusTest, OrderingMenuRedisplaysInTheNewOrderFromTheCurrentRecord) {
    // Record order, on record 4 (row 3). HACC4 (NL_NO) runs the other way.
    run_browse({kKeyDown, kKeyDown, kKeyDown, 'S', kKeyDown, kKeyDown, kKeyDown, kKeyEnter});
    const Shot& menu = shots[5];
    EXPECT_TRUE(shows(menu, "Record Number Ordering"));
    EXPECT_TRUE(shows(menu, "HACC2.NDX"));
    EXPECT_TRUE(shows(menu, "HACC5.NDX"));
    // The menu closed by itself after Enter; the new order shows around record 4 on row 3.
    EXPECT_FALSE(shows(last(), "Record Number Ordering"));
    EXPECT_EQ(browse_ref(last(), 0), "R07");
    EXPECT_EQ(browse_ref(last(), 3), "R04");
    EXPECT_EQ(browse_ref(last(), 6), "R01");
    EXPECT_EQ(browse_ref(last(), 7), "");
    EXPECT_EQ(cursor_browse_row(last()), 3);
    EXPECT_EQ(shots.size(), 9u);  // no key was read between Enter and X
}

TEST_F(BrowseMenusTest, OrderingMenuFromTheFindSubMenuStartsOnTheIndexInForce) {
    index_select(by_acc);
    table_top();
    // Find is the fifth bar item; "S" in its sub-menu opens the ordering menu.
    run_browse({kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyEnter, 'S', kKeyEnter, kKeyEsc});
    const Shot& menu = shots[6];
    // The bar of the ordering menu is on HACC3.NDX (attribute 0x70).
    int r = -1;
    for (int i = 0; i < 25; ++i) {
        if (menu.rows[size_t(i)].find("HACC3.NDX") != std::string::npos) r = i;
    }
    ASSERT_GE(r, 0);
    EXPECT_EQ(menu.attrs[size_t(r)][menu.rows[size_t(r)].find("HACC3.NDX")], 0x70);
    // Enter chose HACC3 again: the order stays, the Find sub-menu comes back.
    EXPECT_TRUE(shows(shots[7], "Select Record Ordering Index"));
    EXPECT_EQ(browse_ref(last(), 0), "R01");
    EXPECT_FALSE(shows(last(), "Select Record Ordering Index"));
}

TEST_F(BrowseMenusTest, RecordNumberOrderingFromTheMenu) {
    index_select(by_nl);
    table_top();
    run_browse({'S', 'R'});
    EXPECT_EQ(browse_ref(last(), 0), "R30");
    // From R30 in record order only R30 is left to show.
    EXPECT_EQ(browse_ref(last(), 1), "");
    EXPECT_EQ(browse_ref(shots[0], 1), "R29");
}

TEST_F(BrowseMenusTest, XInsideASubMenuDoesNothingAndAltXEnds) {
    run_browse({kKeyRight, kKeyEnter, 'X', 'x'});
    // Right, Enter, X, x, the final X, then the Alt-X of the empty queue.
    ASSERT_EQ(shots.size(), 6u);
    EXPECT_TRUE(shows(shots[2], "Modify Record"));
    EXPECT_TRUE(shows(shots[3], "Modify Record"));
    EXPECT_TRUE(shows(shots[5], "Undelete Record"));
    EXPECT_EQ(screen.underflows(), 1);
    EXPECT_EQ(result, 0);
}

TEST_F(BrowseMenusTest, SubMenuItemsByHotKey) {
    // Position sub-menu: B goes to the bottom at once; Esc closes the sub-menu.
    run_browse({kKeyRight, kKeyRight, kKeyRight, kKeyEnter, 'B', kKeyEsc});
    EXPECT_TRUE(shows(shots[4], "Record"));
    EXPECT_TRUE(shows(shots[4], "Bottom"));
    EXPECT_EQ(browse_ref(last(), 18), "R30");
    EXPECT_EQ(cursor_browse_row(last()), 18);
    EXPECT_FALSE(shows(last(), "Bottom"));
}

TEST_F(BrowseMenusTest, HelpShowsTheCommandKeys) {
    run_browse({kKeyDown, 'H', kKeyEsc});
    const Shot& help = shots[2];
    const char* lines[] = {
        "You can use the menu to select an option or you can press",
        "one of the following command keys:",
        "A  Add a blank record.",
        "B  Move to the bottom database record.",
        "C  Add a record by copying the current record.",
        "D  Mark the current record for deletion.",
        "E  Switch to the edit screen if possible.",
        "F  Find a record.",
        "H  Display this help screen.",
        "M  Modify the current record.",
        "R  Enter a record to move to.",
        "S  Select a record ordering index.",
        "T  Move to the top database record.",
        "U  Remove the deletion mark from the current record.",
        "Z  Switch to the browse screen if possible.",
        "X  Exit.",
        "<PgUp>  or <PgDn>   Move up/down one screen of records.",
        "<Up or Down Arrow>  Move to the previous/next record.",
    };
    // Twenty strings (title and 19 lines): the box's inner area starts on row 1, lines from row 2.
    EXPECT_NE(help.rows[0].find(" Help "), std::string::npos);
    int r = 2;
    for (const char* line : lines) {
        EXPECT_NE(help.rows[size_t(r)].find(line), std::string::npos) << line;
        ++r;
        if (r == 4) ++r;  // the empty line
    }
    EXPECT_EQ(last().rows, shots[1].rows);
    EXPECT_EQ(cursor_browse_row(last()), 1);
}

// The sub-menus as the user sees them: their items in order, one a row inside the sub-menu's
// border.
struct SubmenuCase {
    const char* name;
    int rights;  // Right presses from "Help" to the sub-menu's bar item
    std::vector<std::string> items;
};

class BrowseSubmenuTest : public BrowseMenusTest,
                          public ::testing::WithParamInterface<SubmenuCase> {};

TEST_P(BrowseSubmenuTest, ShowsItsItemsInOrder) {
    const SubmenuCase& c = GetParam();
    for (int i = 0; i < c.rights; ++i) screen.push_key(kKeyRight);
    run_browse({kKeyEnter, kKeyEsc});
    const Shot& open = shots[size_t(c.rights + 1)];
    // The first item is drawn one column right of the sub-menu's left border.
    const std::string first = "\xB3 " + c.items[0];
    size_t row = 0;
    while (row < open.rows.size() && open.rows[row].find(first) == std::string::npos) ++row;
    ASSERT_LT(row, open.rows.size()) << c.name;
    size_t col = open.rows[row].find(first) + 2;
    EXPECT_EQ(open.rows[row - 1][col], '\xC4') << "the top border above the first item";
    for (size_t i = 0; i < c.items.size(); ++i) {
        EXPECT_EQ(open.rows[row + i].substr(col, c.items[i].size()), c.items[i]) << c.name;
    }
    EXPECT_EQ(open.rows[row + c.items.size()][col], '\xC4') << "the bottom border after the last";
    // Esc closed it.
    EXPECT_FALSE(shows(last(), first));
}

INSTANTIATE_TEST_SUITE_P(
    Bar, BrowseSubmenuTest,
    ::testing::Values(
        SubmenuCase{"Modify", 1, {"Modify Record", "Delete Record", "Undelete Record"}},
        SubmenuCase{"Add", 2, {"Add Blank", "Add Copy"}},
        SubmenuCase{"Position", 3, {"Record", "Top", "Bottom"}},
        SubmenuCase{"Find", 4, {"Find", "Select Record Ordering Index"}}),
    [](const ::testing::TestParamInfo<SubmenuCase>& info) { return std::string(info.param.name); });

// Each Alt-letter does what its letter does (on the bar).
struct AltCase {
    int letter;
    int alt;
    bool mark_first;  // record 3 carries the deletion mark at the start (for U)
};

bool same_screens(const std::vector<Shot>& a, const std::vector<Shot>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].rows != b[i].rows || a[i].attrs != b[i].attrs) return false;
        if (a[i].cursor_row != b[i].cursor_row || a[i].cursor_col != b[i].cursor_col) return false;
    }
    return true;
}

class BrowseAltKeyTest : public BrowseTest, public ::testing::WithParamInterface<AltCase> {
  protected:
    // A fresh table each run, in REF order; Down twice, the key, Esc (ends a pop-up, form or menu
    // it opened), Down. Returns the shots and the table file afterwards.
    std::vector<Shot> run_with(int key, std::string* file) {
        tables_reset_for_tests();
        for (const char* name :
             {"HOMEACC2.DBF", "HACC2.NDX", "HACC3.NDX", "HACC4.NDX", "HACC5.NDX"}) {
            std::remove(name);
        }
        make_entries();
        add_entries(30);
        if (GetParam().mark_first) record_delete(3);
        index_select(by_ref);
        table_top();
        shots.clear();
        run_browse({kKeyDown, kKeyDown, key, kKeyEsc, kKeyDown});
        *file = "";
        for (int i = 1; i <= file_record_count(); ++i) *file += file_record(i);
        return shots;
    }
};

TEST_P(BrowseAltKeyTest, AltLetterActsAsTheLetter) {
    std::string letter_file, alt_file, idle_file;
    std::vector<Shot> by_letter = run_with(GetParam().letter, &letter_file);
    std::vector<Shot> by_alt = run_with(GetParam().alt, &alt_file);
    EXPECT_TRUE(same_screens(by_letter, by_alt));
    EXPECT_EQ(alt_file, letter_file);
    // And the key did something: a key without a command gives another screen or file.
    std::vector<Shot> idle = run_with('Q', &idle_file);
    EXPECT_TRUE(!same_screens(idle, by_letter) || idle_file != letter_file);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, BrowseAltKeyTest,
    ::testing::Values(AltCase{'A', alt_key('A'), false}, AltCase{'B', alt_key('B'), false},
                      AltCase{'C', alt_key('C'), false}, AltCase{'D', alt_key('D'), false},
                      AltCase{'E', alt_key('E'), false}, AltCase{'F', alt_key('F'), false},
                      AltCase{'H', alt_key('H'), false}, AltCase{'M', alt_key('M'), false},
                      AltCase{'R', alt_key('R'), false}, AltCase{'S', alt_key('S'), false},
                      AltCase{'T', alt_key('T'), false}, AltCase{'U', alt_key('U'), true}),
    [](const ::testing::TestParamInfo<AltCase>& info) {
        return std::string(1, char(info.param.letter));
    });

TEST_F(BrowseMenusTest, AltEAndLowerCaseLettersInBrowseMode) {
    run_browse({alt_key('E'), 'z', 'b'});
    // Alt-E to the edit layout, z back to browse, b to the bottom.
    EXPECT_EQ(shots[1].rows[3].substr(21, 3), "R01");
    EXPECT_EQ(browse_ref(shots[2], 0), "R01");
    EXPECT_EQ(browse_ref(last(), 18), "R30");
}

}  // namespace
}  // namespace browse_test

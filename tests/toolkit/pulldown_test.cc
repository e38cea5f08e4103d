// A pull-down bar (n4pulldown) whose items open vertical sub-menus through menu_open_submenu.
#include <string>
#include <vector>

#include "toolkit/keys.h"
#include "toolkit/menu.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

// Kept in a function-local static, so entries outlive a test; SetUp clears them before the next
// one.
std::vector<std::string>& log() {
    static std::vector<std::string> entries;
    return entries;
}

// Receives the chosen item's menu_value, so Paste logs "chose 22". Returning kMenuGoOn leaves the
// sub-menu open for further keys.
int log_value(int value) {
    log().push_back("chose " + std::to_string(value));
    return kMenuGoOn;
}

// The negative result ends the sub-menu and is passed on as the result of the bar's own
// menu_activate.
int end_everything(int) {
    return -7;
}

class PulldownTest : public ToolkitTest {
  protected:
    // The item calls name no window: each menu_item goes to the window defined just before it, and
    // the action, value, sub-menu and key calls to the latest item. Keep each group together when
    // adding items.
    void SetUp() override {
        ToolkitTest::SetUp();
        log().clear();
        // The sub-menus first, then the bar that opens them.
        file_menu = window_define(-1, -1, -1, -1);
        menu_item("Open");
        menu_action(&log_value);
        menu_value(11);
        menu_item("Quit all");
        menu_action(&end_everything);
        edit_menu = window_define(-1, -1, -1, -1);
        menu_item("Cut");
        menu_action(&log_value);
        menu_value(21);
        menu_item("Paste");
        menu_action(&log_value);
        menu_value(22);
        bar = window_define(0, 0, 0, 79);
        menu_item("File");
        menu_action(&menu_open_submenu);
        menu_submenu(&file_menu);
        menu_key(0, HotKey::kMovesTheBar, -1);
        menu_item("Edit");
        menu_action(&menu_open_submenu);
        menu_submenu(&edit_menu);
        menu_key(0, HotKey::kMovesTheBar, -1);
        menu_item("Exit");
        menu_value(kMenuEnd);
        menu_key(0, HotKey::kMovesTheBar, -1);
        n4pulldown(bar);
    }

    // Fields rather than locals of SetUp, because menu_submenu is given the addresses of the two
    // sub-menu handles.
    int file_menu = -1;
    int edit_menu = -1;
    int bar = -1;
};

TEST_F(PulldownTest, LaysTheItemsOutOnOneRowAndHangsTheSubMenusBelowThem) {
    Window* w = window_record(bar);
    EXPECT_EQ(w->height, 1);
    // One leading blank and three cells of 7 (a four-letter name and three blanks), less two of
    // the blanks after Exit: 20 columns.
    EXPECT_EQ(w->width, 1 + 3 * 7 - 2);
    EXPECT_TRUE(w->horizontal);
    EXPECT_TRUE(w->has_beneath_image);
    Window* file = window_record(file_menu);
    Window* edit = window_record(edit_menu);
    // Border corner at (bar top + 1, bar left + item column).
    EXPECT_EQ(file->top, 2);
    EXPECT_EQ(file->left, 2);
    EXPECT_EQ(edit->top, 2);
    EXPECT_EQ(edit->left, 9);
    EXPECT_TRUE(file->arrows_exit);
    // Counts the inside of the border: "Paste" is 5 characters, with one blank on either side.
    EXPECT_EQ(edit->width, 7);
    screen.set_on_read([&] {
        if (screen.keys_read() == 0) {
            EXPECT_EQ(row(0), " File   Edit   Exit");
        }
    });
    screen.push_keys({kKeyRight, kKeyRight, kKeyEnter});
    EXPECT_EQ(menu_activate(bar), kMenuEnd);
}

TEST_F(PulldownTest, EnterOpensASubMenuWhoseEscapeDoesNotCloseTheBar) {
    std::vector<std::string> screens;
    // The hook runs before the waiting key is taken, so screens[n] shows the effect of the first n
    // keys: screens[1] follows Enter, screens[3] follows Esc.
    screen.set_on_read([&] { screens.push_back(screen.picture(0, 0, 5, 20)); });
    screen.push_keys({kKeyEnter, kKeyDown, kKeyEsc, ctrl_key('C')});
    EXPECT_EQ(menu_activate(bar), ctrl_key('C'));
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(screens[1],
              " File   Edit   Exit\n"
              " ┌──────────┐\n"
              " │ Open     │\n"
              " │ Quit all │\n"
              " └──────────┘");
    // After Esc the sub-menu is gone and the bar waits again.
    EXPECT_EQ(screens[3], " File   Edit   Exit\n\n\n\n");
}

TEST_F(PulldownTest, LeftAndRightInASubMenuMoveTheBarWhichOpensTheNextOnlyOnEnter) {
    std::vector<int> bar_columns;
    std::vector<bool> edit_open;
    screen.set_on_read([&] {
        int col = -1;
        // Finds the highlighted item by its attribute, 0x70. Only row 0 is searched, so a
        // highlight inside an open sub-menu does not count.
        for (int c = 0; c < 20; ++c) {
            if (screen.attr_at(0, c) == 0x70) {
                col = c;
                break;
            }
        }
        bar_columns.push_back(col);
        edit_open.push_back(window_record(edit_menu)->shown);
    });
    // Right closes File and moves the highlight from column 1 to 8, with Edit still closed at the
    // third read. The second Enter opens it, Down and Enter choose Paste, and Edit stays open
    // until Esc.
    screen.push_keys(
        {kKeyEnter, kKeyRight, kKeyEnter, kKeyDown, kKeyEnter, kKeyEsc, ctrl_key('C')});
    EXPECT_EQ(menu_activate(bar), ctrl_key('C'));
    EXPECT_EQ(log(), (std::vector<std::string>{"chose 22"}));
    EXPECT_EQ(bar_columns, (std::vector<int>{1, 1, 8, 8, 8, 8, 8}));
    EXPECT_EQ(edit_open, (std::vector<bool>{false, false, false, true, true, true, false}));
}

// Ctrl-X is ignored as well: with no keys left over, the result comes from the fourth key.
TEST_F(PulldownTest, UpAndDownOnTheBarAreIgnored) {
    screen.push_keys({kKeyDown, kKeyUp, ctrl_key('X'), ctrl_key('C')});
    EXPECT_EQ(menu_activate(bar), ctrl_key('C'));
    EXPECT_EQ(screen.keys_left(), 0u);
}

// Down reaches "Quit all", whose action returns -7. No further key is needed, and the window
// records can still be read after both menus are hidden.
TEST_F(PulldownTest, ANegativeResultInASubMenuEndsTheBarToo) {
    screen.push_keys({kKeyEnter, kKeyDown, kKeyEnter});
    EXPECT_EQ(menu_activate(bar), -7);
    EXPECT_FALSE(window_record(bar)->shown);
    EXPECT_FALSE(window_record(file_menu)->shown);
}

// A single Ctrl-C ends both levels, whereas Esc returns to the bar.
TEST_F(PulldownTest, CtrlCInASubMenuEndsItAndThenTheBar) {
    screen.push_keys({kKeyEnter, ctrl_key('C')});
    EXPECT_EQ(menu_activate(bar), ctrl_key('C'));
    EXPECT_EQ(screen.keys_left(), 0u);
}

// The report waits for a key, so the hook can copy it from the screen before the space dismisses
// it. SetUp defines just three windows, which leaves 99 undefined.
TEST_F(PulldownTest, N4pulldownOnAnUndefinedWindowIsError700) {
    std::string report;
    screen.set_on_read([&] { report = screen.picture(3, 10, 2, 40); });
    screen.push_key(' ');
    n4pulldown(99);
    EXPECT_EQ(report, "Illegal Window Reference Number\n(n4pulldown)");
}

}  // namespace
}  // namespace toolkit_test

// The menu shell: what stands on the screen while a line's work runs, what is left afterwards,
// how each kind of line ends the menu, and that the loops use no more records however long.
#include "books/menu_shell.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolkit/console.h"
#include "toolkit/keys.h"
#include "toolkit/memory_console.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace books_test {
namespace {

// These handles are at namespace scope because a line's work is a plain function without
// arguments, so note() has no other way to reach them.
books::MenuWindows windows;

// What a work saw when it ran: the windows of the menu still standing and the current window.
struct Seen {
    // -2 is neither a window nor the -1 the tests expect for one that is gone, so a field left
    // unfilled cannot pass for either.
    int menu = -2;
    int background = -2;
    int current = -2;
    int live_windows = -1;
    int live_items = -1;
};
std::vector<Seen>& seen() {
    static std::vector<Seen> calls;
    return calls;
}
// Copies the state at the moment of the call, since the menu's windows change again once the work
// returns. The braces fill Seen by position, so the values must keep the order of its fields.
void note() {
    seen().push_back({windows.menu, windows.background, toolkit::toolkit_state().current,
                      toolkit::toolkit_state().windows.live_count(),
                      toolkit::toolkit_state().items.live_count()});
}

books::MenuWindows sub_windows;
const books::MenuLine kSubLines[] = {
    {"Sub:-", books::LineKind::kLabel, 0, nullptr, nullptr},
    {"1 Work ", books::LineKind::kInBackground, '1', nullptr, &note},
    {"Q Leave", books::LineKind::kLeaveMenu, 'Q', nullptr, nullptr},
};
const books::MenuLayout kSubMenu{" Sub ", {1, 1, 23, 78}, 5, 20, kSubLines};
// Runs a second key loop inside the main menu's: until it returns, the queued keys go to the
// sub-menu. Its separate handles leave those in windows alone.
void run_sub() {
    books::run_sub_menu(sub_windows, kSubMenu);
}

const books::MenuLine kLines[] = {
    {"Choose:-", books::LineKind::kLabel, 0, nullptr, nullptr},
    {"1 Screen  ", books::LineKind::kScreen, '1', "a help line", &note},
    {"2 Writes  ", books::LineKind::kInBackground, '2', nullptr, &note},
    {"3 Sub menu", books::LineKind::kInBackground, '3', nullptr, &run_sub},
    {"Q Quit    ", books::LineKind::kQuitProgram, 'Q', nullptr, &note},
};
const books::MenuLayout kMenu{" Title ", {1, 1, 22, 78}, 2, 20, kLines};

class MenuShellTest : public ::testing::Test {
  protected:
    // The handles and the list in seen() outlive a test, so what the last one left must be cleared
    // here.
    void SetUp() override {
        toolkit::toolkit_state_reset();
        toolkit::set_console(&screen);
        windows = {};
        sub_windows = {};
        seen().clear();
    }
    void TearDown() override {
        toolkit::toolkit_state_reset();
        // The screen dies with the fixture, so the toolkit must not keep its pointer.
        toolkit::set_console(nullptr);
    }

    toolkit::MemoryConsole screen;
};

TEST_F(MenuShellTest, IsDrawnFromItsSpecWithLabelsSkipped) {
    bool looked = false;
    // The menu's picture stands only while it waits for a key, so it is checked from the hook on
    // that read, not after run_main_menu returns.
    screen.set_on_read([&] {
        looked = true;
        EXPECT_EQ(screen.picture(2, 20, 3, 14),
                  "╒══ Title ═══╕\n"
                  "│ Choose:-   │\n"
                  "│ 1 Screen   │");
        // Row 2 is the frame and row 3 the label, so the first item is on row 4. Its text starts
        // at column 22, after the frame at 20 and a blank at 21.
        EXPECT_EQ(screen.attr_at(4, 22), 0x70) << "the bar starts on the first item";
        screen.set_on_read(nullptr);
    });
    screen.push_key(toolkit::kKeyEsc);
    EXPECT_EQ(books::run_main_menu(windows, kMenu), books::RunEnd::kEscape);
    EXPECT_TRUE(looked) << "the menu never waited for a key, so its picture was not checked";
}

// Which windows stand while each kind of line works, and that both are gone after it.
TEST_F(MenuShellTest, AScreenRunsWithoutTheMenusWindowsAWriterInTheBackground) {
    screen.push_keys({'1', toolkit::kKeyEnter, '2', toolkit::kKeyEnter, toolkit::kKeyEsc});
    EXPECT_EQ(books::run_main_menu(windows, kMenu), books::RunEnd::kEscape);
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_EQ(seen()[0].menu, -1);
    EXPECT_EQ(seen()[0].background, -1);
    EXPECT_EQ(seen()[0].live_windows, 1) << "only the base window";
    EXPECT_EQ(seen()[1].menu, -1);
    EXPECT_GE(seen()[1].background, 0);
    EXPECT_EQ(seen()[1].current, seen()[1].background);
    EXPECT_EQ(seen()[1].live_windows, 2);
}

TEST_F(MenuShellTest, QuitRunsItsWorkWithoutWindowsAndEndsTheProgram) {
    // No Esc is queued, so kQuit has to come from the line itself.
    screen.push_keys({'Q', toolkit::kKeyEnter});
    EXPECT_EQ(books::run_main_menu(windows, kMenu), books::RunEnd::kQuit);
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].background, -1);
    EXPECT_EQ(toolkit::toolkit_state().windows.live_count(), 1);
}

// A sub-menu left by its Quit line or by Esc frees its windows and the main menu comes back.
TEST_F(MenuShellTest, ASubMenuEndsOnItsLeaveLineOrEscAndFreesItsWindows) {
    for (int leave : {int('Q'), toolkit::kKeyEsc}) {
        SCOPED_TRACE(leave);
        seen().clear();
        // Once '3' opens the sub-menu, '1' and the leaving key go to it; 'Q' needs Enter after it,
        // Esc does not. The later '2' gets its record only if the sub-menu has ended, as that has
        // no line '2'.
        screen.push_keys({'3', toolkit::kKeyEnter, '1', toolkit::kKeyEnter, leave});
        if (leave == 'Q') screen.push_key(toolkit::kKeyEnter);
        screen.push_keys({'2', toolkit::kKeyEnter, toolkit::kKeyEsc});
        EXPECT_EQ(books::run_main_menu(windows, kMenu), books::RunEnd::kEscape);
        ASSERT_EQ(seen().size(), 2u) << "the sub-menu's work, then the main menu's";
        EXPECT_EQ(sub_windows.menu, -1);
        EXPECT_EQ(sub_windows.background, -1);
        EXPECT_GE(seen()[1].background, 0) << "the main menu was built again";
    }
}

TEST_F(MenuShellTest, AThousandActionsUseNoMoreRecordsThanOne) {
    for (int i = 0; i < 1000; ++i) screen.push_keys({'2', toolkit::kKeyEnter});
    screen.push_key(toolkit::kKeyEsc);
    books::run_main_menu(windows, kMenu);
    ASSERT_EQ(seen().size(), 1000u);
    // One window left behind by each action would make the last count 999 higher than the first.
    EXPECT_EQ(seen().front().live_windows, seen().back().live_windows);
    EXPECT_EQ(seen().back().live_items, 0) << "the menu's items went with its window";
}

}  // namespace
}  // namespace books_test

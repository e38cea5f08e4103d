// Vertical pop-up menus: sizing, drawing, moving the bar, hot keys, search, paging, the help
// line and the results of menu_activate.
#include "toolkit/menu.h"

#include <pthread.h>

#include <string>
#include <vector>

#include "books/menu_shell.h"
#include "toolkit/console.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"
#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

// Texts of the accounts program's main menu; the tests give every item its action.
const char kBackupReminder[] =
    "......................Remember to make a backup copy of your data today!";

const books::MenuLine kMainLines[] = {
    {"Use cursor keys and press enter ", books::LineKind::kLabel, 0, nullptr, nullptr},
    {"", books::LineKind::kLabel, 0, nullptr, nullptr},
    {"Enter or Browse:-", books::LineKind::kLabel, 0, nullptr, nullptr},
    {"1 Names                           ", books::LineKind::kScreen, '1', nullptr, nullptr},
    {"2 Enter Accounts                  ", books::LineKind::kScreen, '2', nullptr, nullptr},
    {"3 POST CASH TO LEDGERS            ", books::LineKind::kScreen, '3', nullptr, nullptr},
    {"4 Multiple Entry Analysis         ", books::LineKind::kScreen, '4', nullptr, nullptr},
    {"5 Browse Accounts                 ", books::LineKind::kScreen, '5', nullptr, nullptr},
    {"6 Options & Setup                 ", books::LineKind::kScreen, '6',
     "Modify option before reviewing reports", nullptr},
    {"", books::LineKind::kLabel, 0, nullptr, nullptr},
    {"7 Reports Menu                    ", books::LineKind::kScreen, '7', nullptr, nullptr},
    {"", books::LineKind::kLabel, 0, nullptr, nullptr},
    {"Other :-", books::LineKind::kLabel, 0, nullptr, nullptr},
    {"8 Reindex Options,Accounts & Names", books::LineKind::kScreen, '8',
     "Please wait a few minutes .Depends on number of entries", nullptr},
    {"9 Pack data awaiting deletion     ", books::LineKind::kScreen, '9',
     "Backup data before using", nullptr},
    {"Q Quit                            ", books::LineKind::kScreen, 'Q', kBackupReminder, nullptr},
};
const books::MenuLayout kMainMenu{" Brenmoor Home Accounts v2 ", {1, 1, 22, 78}, 2, 20, kMainLines};

std::vector<int>& chosen() {
    static std::vector<int> values;
    return values;
}

int record_choice(int value) {
    chosen().push_back(value);
    return kMenuGoOn;
}

class MenuTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        chosen().clear();
    }

    // Builds the main menu as the programs do; returns the menu window.
    int build_main_menu(MenuAction action = &record_choice) {
        books::MenuWindows built;
        books::build_menu(built, kMainMenu, action, &items);
        return built.menu;
    }

    // Builds a plain menu of the given texts with automatic positions, no actions.
    int build_menu(const std::vector<const char*>& texts, int row = 2, int col = 20) {
        int menu = window_define(-1, -1, -1, -1);
        for (const char* text : texts) items.push_back(menu_item(text));
        n4calc(menu, row, col);
        return menu;
    }

    // The screen row of the highlighted item, found by the bar attribute at its first column.
    int bar_row(int col) const {
        for (int r = 0; r < kScreenRows; ++r) {
            if (screen.attr_at(r, col) == 0x70) return r;
        }
        return -1;
    }

    std::vector<int> items;
};

TEST_F(MenuTest, MainMenuIsSizedThirtySixBySixteenBelowItsCorner) {
    int menu = build_main_menu();
    Window* w = window_record(menu);
    EXPECT_EQ(w->width, 36);
    EXPECT_EQ(w->height, 16);
    EXPECT_EQ(w->top, 3);
    EXPECT_EQ(w->left, 21);
    EXPECT_EQ(w->item_width, 0);
    screen.set_on_read([&] {
        EXPECT_EQ(screen.picture(2, 20, 3, 38),
                  "╒════ Brenmoor Home Accounts v2 ═════╕\n"
                  "│ Use cursor keys and press enter    │\n"
                  "│                                    │");
        EXPECT_EQ(screen.picture(6, 20, 1, 38), "│ 1 Names                            │");
        EXPECT_EQ(screen.picture(18, 20, 2, 38),
                  "│ Q Quit                             │\n"
                  "╘════════════════════════════════════╛");
        // The bar on the first selectable item, labels in the item attribute.
        EXPECT_EQ(screen.attr_at(6, 22), 0x70);
        EXPECT_EQ(screen.attr_at(3, 22), 0x0E);
        EXPECT_EQ(screen.attr_at(2, 28), 15);  // title
        // A hot key at position 0 of an unselected item is drawn bright.
        EXPECT_EQ(screen.attr_at(7, 22), 0x0E | 0x08);
        EXPECT_EQ(screen.attr_at(7, 23), 0x0E);
    });
    screen.push_key(kKeyEsc);
    EXPECT_EQ(menu_activate(menu), kKeyEsc);
}

TEST_F(MenuTest, TheBarSkipsLabelsAndWrapsAroundBothEnds) {
    int menu = build_main_menu();
    std::vector<int> rows;
    screen.set_on_read([&] { rows.push_back(bar_row(22)); });
    // Up from the first selectable item wraps to Q; Down from Q wraps to 1; Down past "6"
    // skips the empty label; End and Home go to the ends.
    screen.push_keys({kKeyUp, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown,
                      kKeyEnd, kKeyHome, ctrl_key('E'), ctrl_key('X'), kKeyEsc});
    EXPECT_EQ(menu_activate(menu), kKeyEsc);
    EXPECT_EQ(rows, (std::vector<int>{6, 18, 6, 7, 8, 9, 10, 11, 13, 18, 6, 18, 6}));
}

TEST_F(MenuTest, AHotKeyWithSelectNowZeroMovesTheBarAndEnterRunsTheAction) {
    int menu = build_main_menu();
    std::vector<int> rows;
    screen.set_on_read([&] { rows.push_back(bar_row(22)); });
    screen.push_keys({'3', kKeyEnter, 'q', kKeyEnter, kKeyEsc});
    EXPECT_EQ(menu_activate(menu), kKeyEsc);
    // "q" finds "Q" because case is ignored.
    EXPECT_EQ(chosen(), (std::vector<int>{items[5], items[15]}));
    EXPECT_EQ(rows, (std::vector<int>{6, 8, 8, 18, 18}));
}

TEST_F(MenuTest, DefaultHotKeyIsTheFirstLetterAndRunsTheActionAtOnce) {
    int menu = window_define(-1, -1, -1, -1);
    int apple = menu_item("Apple");
    menu_action(&record_choice);
    int banana = menu_item("Banana");
    menu_action(&record_choice);
    n4calc(menu, 5, 5);
    screen.push_keys({'b', 'A', kKeyEsc});
    EXPECT_EQ(menu_activate(menu), kKeyEsc);
    EXPECT_EQ(chosen(), (std::vector<int>{banana, apple}));
}

TEST_F(MenuTest, CaseMattersWhenIgnoreCaseIsOff) {
    int menu = build_menu({"Alpha", "beta"});
    window_record(menu)->ignore_case = false;
    screen.push_keys({'a', 'B', 'b'});
    EXPECT_EQ(menu_activate(menu), items[1]);  // only "b" chose beta
}

TEST_F(MenuTest, TheSameHotKeyGoesOnToTheNextItemWithIt) {
    int menu = window_define(-1, -1, -1, -1);
    for (const char* text : {"x one", "a two", "a three", "b four"}) {
        items.push_back(menu_item(text));
        menu_key(text[0], HotKey::kMovesTheBar, 0);
    }
    std::vector<int> rows;
    screen.set_on_read([&] { rows.push_back(bar_row(7)); });
    n4calc(menu, 4, 5);
    screen.push_keys({'a', 'a', 'a', 'z', kKeyEsc});
    menu_activate(menu);
    // From "x one": the next item with the key after the bar each time, round the list; a key
    // no item has leaves the bar.
    EXPECT_EQ(rows, (std::vector<int>{5, 6, 7, 6, 6}));
}

TEST_F(MenuTest, SelectModeZeroHasNoHotKeys) {
    int menu = build_menu({"Alpha", "Beta"});
    window_record(menu)->select_mode = MenuSelectMode::kNone;
    std::vector<int> rows;
    screen.set_on_read([&] { rows.push_back(bar_row(22)); });
    screen.push_keys({'b', 'B', kKeyEnter});
    EXPECT_EQ(menu_activate(menu), items[0]);
    EXPECT_EQ(rows, (std::vector<int>{3, 3, 3}));
    // No bright letter either.
    screen.push_key(kKeyEsc);
    screen.set_on_read([&] { EXPECT_EQ(screen.attr_at(4, 22), 0x0E); });
    menu_activate(menu);
}

TEST_F(MenuTest, SearchModeNarrowsByTypedPrefixAndMarksTheTypedPart) {
    int menu = build_menu({"Carrot", "Apple", "Apricot", "Banana"});
    window_record(menu)->select_mode = MenuSelectMode::kTypedPrefix;
    std::vector<int> rows;
    // Each search starts after the highlighted item and looks at it last: "a" finds Apple, "p"
    // goes on to the next item starting "Ap" (Apricot), "r" keeps Apricot (the only "Apr"), "x"
    // matches nothing and is dropped; Backspace takes the "r" off; Enter chooses.
    screen.push_keys({'a', 'p', 'r', 'x', kKeyBackspace, kKeyEnter});
    std::vector<uint8_t> marked;
    screen.set_on_read([&] {
        for (int r = 3; r <= 6; ++r) {
            if ((screen.attr_at(r, 22) & 0x70) == 0x70) rows.push_back(r);
        }
        marked.push_back(screen.attr_at(5, 22));
    });
    EXPECT_EQ(menu_activate(menu), items[2]);
    EXPECT_EQ(rows, (std::vector<int>{3, 4, 5, 5, 5, 5}));
    // Apricot's first letter is marked blinking and bright once typed.
    EXPECT_EQ(marked[3], 0x70 | 0x88);
    EXPECT_EQ(toolkit_state().typed_length, 0);
}

TEST_F(MenuTest, ATallMenuShowsAPageAndPgDnGoesToItsBottomThenAPageFurther) {
    std::vector<std::string> texts;
    for (int i = 0; i < 30; ++i) texts.push_back("item " + std::to_string(i));
    std::vector<const char*> pointers;
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    int menu = build_menu(pointers, 10, 5);  // room for 13 rows below row 10
    Window* w = window_record(menu);
    EXPECT_EQ(w->height, 13);
    std::vector<std::string> first_rows;
    std::vector<int> bars;
    screen.set_on_read([&] {
        first_rows.push_back(screen.picture(11, 7, 1, 8));
        bars.push_back(bar_row(7));
    });
    screen.push_keys({kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyPgUp, kKeyDown, kKeyEsc});
    menu_activate(menu);
    EXPECT_EQ(first_rows, (std::vector<std::string>{"item 0", "item 0", "item 13", "item 17",
                                                    "item 17", "item 4", "item 4"}));
    // Rows on the screen (the page starts at row 11).
    EXPECT_EQ(bars, (std::vector<int>{11, 23, 23, 23, 11, 11, 12}));
}

TEST_F(MenuTest, HomeOffThePageShowsTheFirstSelectableItemAtTheTopOfThePage) {
    std::vector<std::string> texts = {"heading", "", "group:"};
    for (int i = 3; i < 30; ++i) texts.push_back("item " + std::to_string(i));
    std::vector<const char*> pointers;
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    int menu = build_menu(pointers, 10, 5);  // 13 rows
    for (int i = 0; i < 3; ++i) menu_skip_over(items[static_cast<size_t>(i)], true);
    std::vector<std::string> first_rows;
    std::vector<int> bars;
    screen.set_on_read([&] {
        first_rows.push_back(screen.picture(11, 7, 1, 8));
        bars.push_back(bar_row(7));
    });
    screen.push_keys({kKeyEnd, kKeyHome, kKeyEsc});
    menu_activate(menu);
    // At the start the first selectable item is on the first page and the labels show above
    // it; after End it is off the page, so Home puts it at the top of the page.
    EXPECT_EQ(first_rows, (std::vector<std::string>{"heading", "item 17", "item 3"}));
    EXPECT_EQ(bars, (std::vector<int>{14, 23, 11}));
}

TEST_F(MenuTest, DownPastTheBottomOfThePageScrollsByOne) {
    std::vector<std::string> texts;
    for (int i = 0; i < 5; ++i) texts.push_back(std::string("n").append(std::to_string(i)));
    std::vector<const char*> pointers;
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    int menu = build_menu(pointers, 20, 0);  // three rows fit
    std::vector<std::string> pages;
    screen.set_on_read([&] { pages.push_back(screen.picture(21, 2, 3, 2)); });
    screen.push_keys({kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEsc});
    menu_activate(menu);
    EXPECT_EQ(pages, (std::vector<std::string>{"n0\nn1\nn2", "n0\nn1\nn2", "n0\nn1\nn2",
                                               "n1\nn2\nn3", "n2\nn3\nn4", "n0\nn1\nn2"}));
}

TEST_F(MenuTest, TheHelpLineLeavesNoTraceOfALongerMessage) {
    std::string long_message(60, 'L');
    std::string short_message(20, 's');
    int menu = window_define(-1, -1, -1, -1);
    menu_item("one");
    menu_message(long_message.c_str());
    menu_item("two");
    menu_message(short_message.c_str());
    menu_item("three");
    n4calc(menu, 2, 2);
    std::vector<std::string> lines;
    int help_attribute = -1;
    screen.set_on_read([&] {
        if (lines.empty()) help_attribute = screen.attr_at(24, 0);
        lines.push_back(row(24));
    });
    screen.push_keys({kKeyDown, kKeyDown, kKeyEsc});
    menu_activate(menu);
    EXPECT_EQ(lines, (std::vector<std::string>{long_message, short_message, ""}));
    EXPECT_EQ(help_attribute, 0x0E);
    // Ending the menu takes it away: the blank screen's cells are back.
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(screen.attr_at(24, 0), 7);
}

TEST_F(MenuTest, EndingTheMenuPutsBackWhatWasBeneathAndTheCurrentWindow) {
    int background = window_define(0, 0, 24, 79);
    window_activate(background);
    std::string text(2000, '.');
    window_write(0, 0, text.c_str());
    int menu = build_menu({"a", "b"});
    window_select(background);
    screen.push_key(kKeyEsc);
    EXPECT_EQ(menu_activate(menu), kKeyEsc);
    EXPECT_EQ(screen.picture(0, 0, 24, 80).find_first_not_of(".\n"), std::string::npos);
    EXPECT_EQ(window_select(-1), background);
}

TEST_F(MenuTest, AMenuWithoutItemsReturnsZeroWithoutShowingIt) {
    int menu = window_define(3, 3, 5, 10);
    window_attribute(0x40);
    EXPECT_EQ(menu_activate(menu), kMenuNothingChosen);
    EXPECT_FALSE(window_record(menu)->shown);
    EXPECT_EQ(screen.attr_at(3, 3), 7);
    EXPECT_EQ(screen.keys_read(), 0);
}

// --- results -------------------------------------------------------------------------------

int returns_esc(int) {
    return kKeyEsc;
}
int returns_ctrl_c(int) {
    return ctrl_key('C');
}
int returns_minus_5(int) {
    return -5;
}
int returns_down(int) {
    return kKeyDown;
}

struct ResultCase {
    const char* name;
    MenuAction action;
    std::vector<int> keys;
    int result;
    int underflows;  // keys read from the empty queue (each gives Esc)
};

class MenuResultTest : public MenuTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(MenuResultTest, Ends) {
    const ResultCase& c = GetParam();
    int menu = window_define(-1, -1, -1, -1);
    menu_item("first");
    menu_action(c.action);
    menu_item("second");
    n4calc(menu, 2, 2);
    window_record(menu)->exit_low = 'x';
    window_record(menu)->exit_high = 'z';
    for (int key : c.keys) screen.push_key(key);
    EXPECT_EQ(menu_activate(menu), c.result);
    EXPECT_EQ(screen.underflows(), c.underflows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuResultTest,
    ::testing::Values(
        // An action returning the exit key does not end the menu; Esc read afterwards does.
        ResultCase{"ActionReturningEscGoesOn", &returns_esc, {kKeyEnter}, kKeyEsc, 1},
        ResultCase{"ActionReturningCtrlCEnds", &returns_ctrl_c, {kKeyEnter}, ctrl_key('C'), 0},
        ResultCase{"NegativeActionResultEnds", &returns_minus_5, {kKeyEnter}, -5, 0},
        // A positive result is the next key: Down, then Enter chooses the second item (ref 1),
        // which has no action.
        ResultCase{"PositiveActionResultIsTheNextKey", &returns_down, {kKeyEnter, kKeyEnter}, 1, 0},
        ResultCase{"CtrlCEnds", nullptr, {ctrl_key('C')}, ctrl_key('C'), 0},
        ResultCase{"KeyInTheExitRangeEnds", nullptr, {'y'}, 'y', 0},
        ResultCase{"CrossArrowsAreIgnoredWithoutArrowsExit",
                   nullptr,
                   {kKeyLeft, kKeyRight, ctrl_key('C')},
                   ctrl_key('C'),
                   0},
        ResultCase{"CodesAboveTheKeyRangeAreIgnored",
                   nullptr,
                   {0x7F01, 0, -4, ctrl_key('C')},
                   ctrl_key('C'),
                   0}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return info.param.name; });

TEST_F(MenuTest, ChoosingAnItemWithoutActionReturnsItsValue) {
    int menu = window_define(-1, -1, -1, -1);
    menu_item("a");
    menu_item("b");
    menu_value(42);
    n4calc(menu, 2, 2);
    screen.push_keys({kKeyDown, kKeyEnter});
    EXPECT_EQ(menu_activate(menu), 42);
}

TEST_F(MenuTest, ArrowsExitEndsOnACrossArrow) {
    int menu = build_menu({"a", "b"});
    window_record(menu)->arrows_exit = true;
    screen.push_key(kKeyRight);
    EXPECT_EQ(menu_activate(menu), kKeyRight);
    screen.push_key(ctrl_key('S'));
    EXPECT_EQ(menu_activate(menu), ctrl_key('S'));
}

TEST_F(MenuTest, StartItemPutsTheBarThereEvenOnALabel) {
    int menu = build_menu({"a", "label", "c"});
    menu_skip_over(items[1], true);
    menu_start_item(items[1]);
    screen.push_key(kKeyEnter);
    EXPECT_EQ(menu_activate(menu), items[1]);
    menu_start_item(items[2]);
    screen.push_key(kKeyEnter);
    EXPECT_EQ(menu_activate(menu), items[2]);
}

TEST_F(MenuTest, SettersBeforeAnyItemDoNothingAndSkipOverReportsThePreviousFlag) {
    int menu = window_define(-1, -1, -1, -1);
    menu_action(&record_choice);
    menu_message("nothing");
    int item = menu_item("a");
    EXPECT_EQ(toolkit_state().items[item].action, nullptr);
    EXPECT_EQ(menu_skip_over(item, true), 0);
    EXPECT_EQ(menu_skip_over(item, false), 1);
    EXPECT_EQ(menu_skip_over(-1, true), -1);
    menu_data(77);
    EXPECT_EQ(menu_item_data(item), 77);
    EXPECT_EQ(window_record(menu)->first_item, item);
}

TEST_F(MenuTest, ExitDefaultsApplyToWindowsDefinedLater) {
    int before = window_define(-1, -1, -1, -1);
    menu_exit_defaults(kMenuNoExitKey, ctrl_key('C'), kMenuNoExitKey, kMenuNoExitKey);
    int after = window_define(-1, -1, -1, -1);
    EXPECT_EQ(window_record(before)->exit_key, kKeyEsc);
    EXPECT_EQ(window_record(after)->exit_key, kMenuNoExitKey);
    EXPECT_EQ(window_record(after)->exit_low, kMenuNoExitKey);
    menu_item("a");
    n4calc(after, 2, 2);
    screen.push_keys({kKeyEsc, ctrl_key('C')});
    EXPECT_EQ(menu_activate(after), ctrl_key('C'));
}

TEST_F(MenuTest, TheKeyHookReplacesTheKeyboard) {
    int menu = build_menu({"a", "b"});
    menu_set_key_hook([]() { return ctrl_key('C'); });
    screen.push_key(kKeyEsc);
    EXPECT_EQ(menu_activate(menu), ctrl_key('C'));
    EXPECT_EQ(screen.keys_left(), 1u);
}

TEST_F(MenuTest, N4calcOnAnUndefinedWindowIsError700AndChangesNothing) {
    int menu = build_menu({"a"});
    std::string report;
    screen.set_on_read([&] { report = screen.picture(1, 10, 4, 40); });
    screen.push_key(' ');
    n4calc(77, 2, 2);
    EXPECT_EQ(report,
              "Error Number:    700\n"
              "\n"
              "Illegal Window Reference Number\n"
              "(n4calc)");
    EXPECT_EQ(window_select(-1), menu);
}

TEST_F(MenuTest, N4calcSizesASubMenuThatOpensItselfOnce) {
    // Every item opens the menu it belongs to: sizing must neither recurse without end nor
    // size the same cycle over and over.
    static int self = -1;
    self = window_define(-1, -1, -1, -1);
    for (int i = 0; i < 10; ++i) {
        menu_item("again");
        menu_action(&menu_open_submenu);
        menu_submenu(&self);
    }
    n4calc(self, 2, 20);
    Window* w = window_record(self);
    EXPECT_EQ(w->top, 3);
    EXPECT_EQ(w->left, 21);
    EXPECT_EQ(w->height, 10);
}

TEST_F(MenuTest, N4calcKeepsTheMenuOnScreenAtTheRightAndBottomEdges) {
    int menu = build_menu({"a very long item text"}, 24, 70);
    Window* w = window_record(menu);
    EXPECT_EQ(w->width, 23);
    EXPECT_EQ(w->left, 80 - 23 - 2 + 1);
    EXPECT_GE(w->height, 1);
}

// --- actions in a row ----------------------------------------------------------------------

int count_calls(int) {
    static int calls = 0;
    return ++calls >= 5000 ? kMenuEnd : kKeyEnter;  // each call asks for Enter again
}

void* run_many_actions(void*) {
    int menu = window_define(-1, -1, -1, -1);
    menu_item("again");
    menu_action(&count_calls);
    n4calc(menu, 2, 2);
    static int result;
    result = menu_activate(menu);
    return &result;
}

TEST_F(MenuTest, ThousandsOfActionsInARowNeitherGrowTheStackNorTheTables) {
    // On a thread with a small stack: a recursive menu loop would overflow it.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    screen.push_key(kKeyEnter);
    ASSERT_EQ(pthread_create(&thread, &attributes, &run_many_actions, nullptr), 0);
    void* result = nullptr;
    pthread_join(thread, &result);
    EXPECT_EQ(*static_cast<int*>(result), kMenuEnd);
    EXPECT_EQ(toolkit_state().windows.live_count(), 2);
    EXPECT_EQ(toolkit_state().items.live_count(), 1);
}

// The programs' protocol: an action takes its menu off the screen, frees it, and the caller
// builds the menu again.
int close_own_menu(int) {
    int menu = window_select(-1);
    window_deactivate(menu);
    window_close(menu);
    int replacement = window_define(0, 0, 0, 0);  // may take the freed ref
    (void)replacement;
    return kMenuActionDone;
}

TEST_F(MenuTest, AnActionThatClosesItsMenuEndsItWithoutTouchingTheFreedWindow) {
    for (int round = 0; round < 100; ++round) {
        int menu = build_menu({"close me"});
        menu_action(&close_own_menu);
        screen.push_key(kKeyEnter);
        EXPECT_EQ(menu_activate(menu), kMenuActionDone);
        window_close(-1);
    }
    EXPECT_EQ(toolkit_state().items.live_count(), 0);
    EXPECT_EQ(toolkit_state().windows.live_count(), 1);
}

}  // namespace
}  // namespace toolkit_test

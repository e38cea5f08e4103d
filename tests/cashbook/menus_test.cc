// The main menu and the reports menu: the whole screens, sizes, hot keys and help lines, the ways
// out, and running actions many times in a row without growing the stack or the toolkit's tables.
#include "cashbook/menus.h"

#include <string>
#include <vector>

#include "cashbook/options.h"
#include "cashbook_fixture.h"
#include "support/cashbook_report_books.h"
#include "support/toolkit_growth.h"
#include "toolkit/console.h"
#include "toolkit/keys.h"
#include "toolkit/window.h"

namespace cashbook_test {
namespace {

using cashbook::CashbookEnd;
using toolkit::kKeyEnter;
using toolkit::kKeyEsc;

// The screen as it stands when the program reads its key number `at` (0: the first key).
std::string screen_at_read(toolkit::MemoryConsole& screen, int at) {
    std::string seen;
    int reads = 0;
    screen.set_on_read([&] {
        if (reads++ == at) seen = screen.screen();
    });
    cashbook::cashbook_run();
    return seen;
}

// A whole screen with a menu window at column 20: its top border (with the title) on row
// `top`, one row for each text between single side lines, the bottom border, and the help line
// on row 24; every other row empty.
std::string menu_screen(int top, const std::string& top_border,
                        const std::vector<std::string>& texts, const std::string& help) {
    const std::string margin(20, ' ');
    std::vector<std::string> lines(toolkit::kScreenRows);
    lines[top] = margin + top_border;
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string padded = " " + texts[i];
        padded.resize(37, ' ');
        lines[top + 1 + i] = margin + "│" + padded + "│";
    }
    lines[top + 1 + texts.size()] = margin + "╘═════════════════════════════════════╛";
    lines[24] = help;
    std::string text;
    for (size_t r = 0; r < lines.size(); ++r) {
        text += lines[r];
        if (r + 1 < lines.size()) text += '\n';
    }
    return text;
}

TEST_F(CashbookTest, MainMenuScreenIsTheMenuWithItsTextsAtRowThree) {
    const std::string seen = screen_at_read(screen, 0);
    EXPECT_EQ(seen, menu_screen(3, "╒════ Brenmoor Home Cashbook  v2 ═════╕",
                                {"Use cursor keys and press enter", "", "Enter or Browse:-",
                                 "1 Names", "2 Cashbook", "3 Multiple Entry Cashbook Analysis",
                                 "4 Browse Cashbook", "5 Option & Setup etc", "", "6 Reports Menu",
                                 "", "Other:-", "7 Reindex Options,Cashbook & Names",
                                 "8 Pack items awaiting deletion", "Q Quit"},
                                ""))
        << seen;
}

TEST_F(CashbookTest, ReportsMenuScreenIsTheMenuWithItsTextsAtRowFive) {
    keys({'6', kKeyEnter});
    const std::string seen = screen_at_read(screen, 2);
    // The bar starts on the first item, whose help line shows at once.
    EXPECT_EQ(seen, menu_screen(5, "╒═════ Brenmoor Home Cashbook v2 ═════╕",
                                {"Use cursor keys and press enter", "", "Reports:-",
                                 "1 Cash Book Analysed by Number", "2 Cash Book Summary",
                                 "3 Nominal Ledger Analysis", "4 Nominal Ledger Summary",
                                 "5 Transactions by Reference", "6 Trial Balance", "7 Names",
                                 "8 Outstanding Cheques & Receipts", "", "Q Quit Reports Menu"},
                                "In cashbook number order"))
        << seen;
}

// The selectable texts are 35 characters: both windows are 37 wide, 15 and 13 rows high.
TEST_F(CashbookTest, MenuWindowsHaveTheirSizes) {
    struct Size {
        int width, height;
    };
    std::vector<Size> sizes;
    screen.set_on_read([&] {
        const books::MenuWindows& main = cashbook::main_menu_windows();
        const books::MenuWindows& reports = cashbook::reports_menu_windows();
        const int menu = reports.menu >= 0 ? reports.menu : main.menu;
        if (toolkit::Window* w = toolkit::window_record(menu))
            sizes.push_back({w->width, w->height});
    });
    keys({'6', kKeyEnter});
    run();
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].width, 37);
    EXPECT_EQ(sizes[0].height, 15);
    EXPECT_EQ(sizes[2].width, 37);
    EXPECT_EQ(sizes[2].height, 13);
    for (const books::MenuLine& line : cashbook::main_menu_layout().lines) {
        if (line.kind == books::LineKind::kLabel) continue;
        EXPECT_EQ(std::string(line.text).size(), 35u) << line.text;
    }
    for (const books::MenuLine& line : cashbook::reports_menu_layout().lines) {
        if (line.kind == books::LineKind::kLabel) continue;
        EXPECT_EQ(std::string(line.text).size(), 35u) << line.text;
    }
}

// Hot keys only move the bar and show the item's help line (the program then ends on Esc, so no
// item ran); labels never take the bar.
TEST_F(CashbookTest, HotKeysMoveTheBarAndShowHelp) {
    const char kReminder[] =
        "......................Remember to make a backup copy of your data today!";
    struct Case {
        std::vector<int> keys;
        std::string help;
    };
    const std::vector<Case> cases = {
        {{'1'}, ""},
        {{'5'}, "Modify option before reviewing reports"},
        {{'7'}, "Please wait a few minutes .Depends on number of entries"},
        {{'8'}, "Program reduces data therefore backup data before using"},
        {{'q'}, kReminder},
        // Home goes to "1 Names", not to the labels above it; Down steps over the empty label
        // between "5" and "6" and over "Other:-" between "6" and "7".
        {{'8', toolkit::kKeyHome, toolkit::kKeyDown, toolkit::kKeyDown, toolkit::kKeyDown,
          toolkit::kKeyDown},
         "Modify option before reviewing reports"},
        {{'5', toolkit::kKeyDown, toolkit::kKeyDown},
         "Please wait a few minutes .Depends on number of entries"},
        // In the reports menu.
        {{'6', kKeyEnter, '2'}, "In cashbook number order"},
        {{'6', kKeyEnter, '3'}, ""},
        {{'6', kKeyEnter, '7'}, "Reports in Names order,Cashbook No order & nominal No order."},
        {{'6', kKeyEnter, '8', toolkit::kKeyDown}, kReminder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help);
        std::string help;
        int reads = 0;
        const int wanted = static_cast<int>(c.keys.size());
        screen.set_on_read([&] {
            if (reads++ == wanted) help = row(24);
        });
        keys(c.keys);
        EXPECT_EQ(run(), CashbookEnd::kEscape);
        EXPECT_EQ(help, c.help);
        TearDown();
        SetUp();
    }
}

TEST_F(CashbookTest, EscapeAndCtrlCEndWithoutClearingTheScreen) {
    for (int key : {kKeyEsc, toolkit::ctrl_key('C')}) {
        SCOPED_TRACE(key);
        keys({key});
        EXPECT_EQ(run(), CashbookEnd::kEscape);
        EXPECT_EQ(screen.cursor_row(), 23);
        EXPECT_EQ(screen.cursor_col(), 0);
        // The background window is still on the screen: the screen was not cleared.
        EXPECT_NE(screen.attr_at(5, 5), 7);
        EXPECT_EQ(screen.keys_left(), 0u);
        TearDown();
        SetUp();
    }
}

TEST_F(CashbookTest, QuitClearsTheScreenAndClosesTheTables) {
    keys({'Q', kKeyEnter});
    EXPECT_EQ(run(), CashbookEnd::kQuit);
    for (int r = 0; r < toolkit::kScreenRows; ++r) EXPECT_EQ(row(r), "") << r;
    for (int r = 0; r < toolkit::kScreenRows; ++r) {
        for (int c = 0; c < toolkit::kScreenCols; ++c) ASSERT_EQ(screen.attr_at(r, c), 7);
    }
    EXPECT_EQ(screen.cursor_row(), 0);
    EXPECT_EQ(screen.cursor_col(), 0);
    EXPECT_EQ(rows("HOME1").size(), 1u);
}

// Q, Esc and Ctrl-C leave the reports menu for the main menu, built anew.
TEST_F(CashbookTest, EveryWayOutOfTheReportsMenuReturnsToTheMainMenu) {
    for (int way_out : {static_cast<int>('Q'), kKeyEsc, toolkit::ctrl_key('C')}) {
        SCOPED_TRACE(way_out);
        int main_menus = 0;
        screen.set_on_read([&] {
            if (screen_has("Brenmoor Home Cashbook  v2")) ++main_menus;
        });
        std::vector<int> script = {'6', kKeyEnter, way_out};
        if (way_out == 'Q') script.push_back(kKeyEnter);
        script.insert(script.end(), {'Q', kKeyEnter});
        keys(script);
        EXPECT_EQ(run(), CashbookEnd::kQuit);
        // "6", Enter, then the menu again: "Q", Enter.
        EXPECT_EQ(main_menus, 4);
        EXPECT_EQ(screen.keys_left(), 0u);
        TearDown();
        SetUp();
    }
}

// Every report item returns to the reports menu, built anew.
TEST_F(CashbookTest, EveryReportItemReturnsToTheReportsMenu) {
    test_support::set_cashbook_options({{"REPTYPE", "2"}});  // reports without prompts
    std::vector<int> script = {'6', kKeyEnter};
    // Each report begins with the options review, left with X.
    for (int item = '1'; item <= '8'; ++item) script.insert(script.end(), {item, kKeyEnter, 'X'});
    script.insert(script.end(), {'Q', kKeyEnter, 'Q', kKeyEnter});
    keys(script);
    int reports_menus = 0;
    screen.set_on_read([&] {
        if (screen_has("Q Quit Reports Menu")) ++reports_menus;
    });
    EXPECT_EQ(run(), CashbookEnd::kQuit);
    EXPECT_EQ(reports_menus, 18);  // 8 x (item, Enter) + Q, Enter
    EXPECT_EQ(screen.keys_left(), 0u);
}

using test_support::expect_no_growth;
using test_support::take_toolkit_snapshot;
using test_support::ToolkitSnapshot;

TEST_F(CashbookTest, ActionsRunThousandsOfTimesWithoutGrowth) {
    struct Action {
        const char* name;
        std::vector<int> keys;  // from the main menu back to it
        int rounds;
    };
    const std::vector<Action> actions = {
        {"reports menu", {'6', kKeyEnter, 'Q', kKeyEnter}, 5000},
        {"reports menu left with Esc", {'6', kKeyEnter, kKeyEsc}, 2000},
        {"every report item",
         {'6',       kKeyEnter, '1', kKeyEnter, 'X', '2', kKeyEnter, 'X', '3', kKeyEnter, 'X', '4',
          kKeyEnter, 'X',       '5', kKeyEnter, 'X', '6', kKeyEnter, 'X', '7', kKeyEnter, 'X', '8',
          kKeyEnter, 'X',       'Q', kKeyEnter},
         1000},
        {"names", {'1', kKeyEnter, 'X'}, 1000},
        {"cashbook entry", {'2', kKeyEnter, 'X'}, 1000},
        {"multiple cashbook, nothing posted",
         {'3', kKeyEnter, kKeyEsc, ' ', kKeyEsc, 'n', 'n'},
         1000},
        {"browse cashbook", {'4', kKeyEnter, 'X'}, 1000},
        {"options", {'5', kKeyEnter, 'X'}, 1000},
        {"reindex", {'7', kKeyEnter}, 200},
        {"pack", {'8', kKeyEnter, ' '}, 200},
    };
    for (const Action& action : actions) {
        SCOPED_TRACE(action.name);
        test_support::set_cashbook_options({{"REPTYPE", "2"}});  // reports without prompts
        std::vector<ToolkitSnapshot> at_menu;
        int reads = 0;
        const int per_round = static_cast<int>(action.keys.size());
        screen.set_on_read([&] {
            if (reads++ % per_round == 0) at_menu.push_back(take_toolkit_snapshot());
        });
        for (int round = 0; round < action.rounds; ++round) keys(action.keys);
        EXPECT_EQ(run(), CashbookEnd::kEscape);
        EXPECT_EQ(screen.keys_left(), 0u);
        expect_no_growth(at_menu, action.rounds, 15);
        TearDown();
        SetUp();
    }
}

// The reports menu with every report line's work replaced by the options review a report runs
// first: what each report does to the menu's windows before its own.
std::vector<books::MenuLine> reports_reviewing_options() {
    std::vector<books::MenuLine> lines(cashbook::reports_menu_layout().lines.begin(),
                                       cashbook::reports_menu_layout().lines.end());
    for (books::MenuLine& line : lines) {
        if (line.kind == books::LineKind::kInBackground) line.work = &cashbook::options_review;
    }
    return lines;
}

// The review frees the reports menu's background before it shows its own windows, so no window
// is left behind by a report: thousands of them in a row keep the window table as it was.
TEST_F(CashbookTest, TheOptionsReviewFreesTheReportsMenuBackgroundFirst) {
    const std::vector<books::MenuLine> lines = reports_reviewing_options();
    books::MenuLayout layout = cashbook::reports_menu_layout();
    layout.lines = lines;
    const int rounds = 3000;
    const std::vector<int> round = {'1', kKeyEnter, 'X'};
    std::vector<ToolkitSnapshot> at_menu;
    int reads = 0;
    int backgrounds_during_review = 0;
    screen.set_on_read([&] {
        const int at = reads++ % static_cast<int>(round.size());
        if (at == 0) at_menu.push_back(take_toolkit_snapshot());
        // At the review's first key: the menu's windows are gone.
        if (at == 2) {
            const books::MenuWindows& windows = cashbook::reports_menu_windows();
            backgrounds_during_review += windows.background >= 0 || windows.menu >= 0;
        }
    });
    for (int i = 0; i < rounds; ++i) keys(round);
    keys({'Q', kKeyEnter});
    table_init();
    cashbook::cashbook_start();
    books::run_sub_menu(cashbook::reports_menu_windows(), layout);
    EXPECT_EQ(screen.keys_left(), 0u);
    EXPECT_EQ(backgrounds_during_review, 0);
    // The last snapshot is the one at the closing Q.
    expect_no_growth(at_menu, rounds, 13);
    stop();
}

}  // namespace
}  // namespace cashbook_test

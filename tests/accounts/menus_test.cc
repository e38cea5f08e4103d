// The main menu and the reports menu: texts, sizes, hot keys, the ways out, and running actions
// many times in a row without growing the stack or the toolkit's tables.
#include "accounts/menus.h"

#include <cstdint>
#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "support/report_capture.h"
#include "support/toolkit_growth.h"
#include "toolkit/console.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit_state.h"

namespace accounts_test {
namespace {

// The reports menu keys whose reports run (each begins with the options review).
const char kBuiltReports[] = "123456789";

using accounts::AccountsEnd;

// The screen while the menu waits for its first key.
std::string first_menu_screen(toolkit::MemoryConsole& screen, const std::vector<int>& keys_before) {
    std::string seen;
    int reads = 0;
    int wanted = static_cast<int>(keys_before.size());
    screen.set_on_read([&] {
        if (reads++ == wanted) seen = screen.screen();
    });
    for (int key : keys_before) screen.push_key(key);
    accounts::accounts_run();
    return seen;
}

TEST_F(AccountsTest, MainMenuShowsEveryTextInItsWindow) {
    std::string seen = first_menu_screen(screen, {});
    const char* texts[] = {
        "Brenmoor Home Accounts v2",
        "Use cursor keys and press enter",
        "Enter or Browse:-",
        "1 Names",
        "2 Enter Accounts",
        "3 POST CASH TO LEDGERS",
        "4 Multiple Entry Analysis",
        "5 Browse Accounts",
        "6 Options & Setup",
        "7 Reports Menu",
        "Other :-",
        "8 Reindex Options,Accounts & Names",
        "9 Pack data awaiting deletion",
        "Q Quit",
    };
    for (const char* text : texts) EXPECT_NE(seen.find(text), std::string::npos) << text;
    // Row 2, column 20 of the picture: the top border with the title; 16 rows of items below.
    std::vector<std::string> lines;
    size_t from = 0;
    while (from <= seen.size()) {
        size_t end = seen.find('\n', from);
        if (end == std::string::npos) end = seen.size();
        lines.push_back(seen.substr(from, end - from));
        from = end + 1;
    }
    ASSERT_GT(lines.size(), 19u);
    int top = -1;
    for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
        if (lines[r].find("Brenmoor") != std::string::npos) top = r;
    }
    ASSERT_GE(top, 0);
    EXPECT_NE(lines[top + 1].find("Use cursor keys and press enter"), std::string::npos);
    EXPECT_NE(lines[top + 16].find("Q Quit"), std::string::npos);
    EXPECT_NE(lines[top + 17].find("\u2558"), std::string::npos);  // bottom-left corner
}

TEST_F(AccountsTest, MenuWindowsHaveTheirSizes) {
    struct Size {
        int width, height;
    };
    std::vector<Size> sizes;
    screen.set_on_read([&] {
        const books::MenuWindows& main = accounts::main_menu_windows();
        const books::MenuWindows& reports = accounts::reports_menu_windows();
        int menu = reports.menu >= 0 ? reports.menu : main.menu;
        if (toolkit::Window* w = toolkit::window_record(menu))
            sizes.push_back({w->width, w->height});
    });
    keys({'7', toolkit::kKeyEnter});
    run();
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].width, 36);
    EXPECT_EQ(sizes[0].height, 16);
    EXPECT_EQ(sizes[2].width, 33);
    EXPECT_EQ(sizes[2].height, 15);
}

TEST_F(AccountsTest, ReportsMenuShowsEveryTextAndHelpLine) {
    std::string seen;
    std::string help;
    int reads = 0;
    screen.set_on_read([&] {
        ++reads;
        if (reads == 3) seen = screen.screen();
        if (reads == 4) help = row(24);  // after "1": the bar on Statements
    });
    keys({'7', toolkit::kKeyEnter, '1'});
    run();
    for (const char* text :
         {"Use cursor keys and press enter", "Reports:-", "1 Statements",
          "2 Cashbook & Account History", "3 Account Balances", "4 Nominal  Ledger Analysis",
          "5 Nominal  Ledger Summary", "6 Transactions by Reference", "7 Names", "8 Trial Balance",
          "9 Selected Account Balances", "Q Quit reports Menu"}) {
        EXPECT_NE(seen.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(help, " & Outstanding Cash Book Cheques & Receipts");
}

// Hot keys move the bar and show the item's help line; labels never take the bar.
TEST_F(AccountsTest, HotKeysMoveTheBarAndShowHelp) {
    struct Case {
        std::vector<int> keys;
        std::string help;
    };
    const std::vector<Case> cases = {
        {{'6'}, "Modify option before reviewing reports"},
        {{'8'}, "Please wait a few minutes .Depends on number of entries"},
        {{'9'}, "Backup data before using"},
        {{'q'}, "......................Remember to make a backup copy of your data today!"},
        // Home goes to "1 Names", not to the labels above it; Down steps over the empty label
        // between "6" and "7" and over "Other :-" between "7" and "8".
        {{'9', toolkit::kKeyHome, toolkit::kKeyDown, toolkit::kKeyDown, toolkit::kKeyDown,
          toolkit::kKeyDown, toolkit::kKeyDown},
         "Modify option before reviewing reports"},
        {{'6', toolkit::kKeyDown, toolkit::kKeyDown},
         "Please wait a few minutes .Depends on number of entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help);
        std::string help;
        int reads = 0;
        int wanted = static_cast<int>(c.keys.size());
        screen.set_on_read([&] {
            if (reads++ == wanted) help = row(24);
        });
        keys(c.keys);
        EXPECT_EQ(run(), AccountsEnd::kEscape);
        EXPECT_EQ(help, c.help);
        TearDown();
        SetUp();
    }
}

TEST_F(AccountsTest, EscapeAndCtrlCEndWithoutClearingTheScreen) {
    for (int key : {toolkit::kKeyEsc, toolkit::ctrl_key('C')}) {
        SCOPED_TRACE(key);
        keys({key});
        EXPECT_EQ(run(), AccountsEnd::kEscape);
        EXPECT_EQ(screen.cursor_row(), 23);
        EXPECT_EQ(screen.cursor_col(), 0);
        // The background window is still on the screen: the screen was not cleared.
        EXPECT_NE(screen.attr_at(5, 5), 7);
        EXPECT_EQ(screen.keys_left(), 0u);
        TearDown();
        SetUp();
    }
}

TEST_F(AccountsTest, QuitClearsTheScreen) {
    keys({'Q', toolkit::kKeyEnter});
    EXPECT_EQ(run(), AccountsEnd::kQuit);
    for (int r = 0; r < toolkit::kScreenRows; ++r) EXPECT_EQ(row(r), "") << r;
    for (int r = 0; r < toolkit::kScreenRows; ++r) {
        for (int c = 0; c < toolkit::kScreenCols; ++c) ASSERT_EQ(screen.attr_at(r, c), 7);
    }
    // The tables were closed: another table layer user can open them at once.
    EXPECT_EQ(rows("HOME30").size(), 1u);
}

TEST_F(AccountsTest, QuitFromTheReportsMenuReturnsToTheMainMenu) {
    int main_menus = 0;
    screen.set_on_read([&] {
        if (screen_has("1 Names")) ++main_menus;
    });
    keys({'7', toolkit::kKeyEnter, 'Q', toolkit::kKeyEnter, '7', toolkit::kKeyEnter,
          toolkit::kKeyEsc, 'Q', toolkit::kKeyEnter});
    EXPECT_EQ(run(), AccountsEnd::kQuit);
    // Main menu reads: "7", Enter, then again after Q (twice), after Esc ("Q", Enter).
    EXPECT_EQ(main_menus, 6);
}

// Each report returns to the reports menu, built anew: the options review is left with X and
// the reports go to the screen without prompts.
TEST_F(AccountsTest, EveryReportItemReturnsToTheReportsMenu) {
    test_support::set_options({{"REPTYPE", "2"}});
    const std::string built = kBuiltReports;
    std::vector<int> script = {'7', toolkit::kKeyEnter};
    for (int item = '1'; item <= '9'; ++item) {
        script.push_back(item);
        script.push_back(toolkit::kKeyEnter);
        if (built.find(static_cast<char>(item)) != std::string::npos) script.push_back('X');
    }
    script.insert(script.end(), {'Q', toolkit::kKeyEnter, 'Q', toolkit::kKeyEnter});
    keys(script);
    int reports_menus = 0;
    screen.set_on_read([&] {
        if (screen_has("Q Quit reports Menu")) ++reports_menus;
    });
    EXPECT_EQ(run(), AccountsEnd::kQuit);
    EXPECT_EQ(reports_menus, 20);  // 9 x (item, Enter) + Q, Enter
    EXPECT_EQ(screen.keys_left(), 0u);
}

// Running an action many times in a row: at every return to the main menu the stack pointer and
// the live counts of the toolkit's tables are those of the first main menu.
TEST_F(AccountsTest, ActionsRunThousandsOfTimesWithoutGrowth) {
    struct Action {
        const char* name;
        std::vector<int> keys;  // from the main menu back to it
        int rounds;
    };
    const std::vector<Action> actions = {
        {"reports menu", {'7', toolkit::kKeyEnter, 'Q', toolkit::kKeyEnter}, 5000},
        {"report",
         {'7', toolkit::kKeyEnter, '3', toolkit::kKeyEnter, 'X', 'Q', toolkit::kKeyEnter},
         2000},
        {"post cash, nothing posted", {'3', toolkit::kKeyEnter, toolkit::kKeyEsc, 'n', 'n'}, 2000},
        {"multiple entry, nothing posted",
         {'4', toolkit::kKeyEnter, toolkit::kKeyEsc, ' ', toolkit::kKeyEsc, 'n', 'n'},
         1000},
        {"browse accounts", {'5', toolkit::kKeyEnter, 'X'}, 1000},
        {"enter accounts", {'2', toolkit::kKeyEnter, 'X'}, 1000},
        {"names", {'1', toolkit::kKeyEnter, 'X'}, 1000},
        {"options", {'6', toolkit::kKeyEnter, 'X'}, 1000},
        {"reindex", {'8', toolkit::kKeyEnter}, 200},
        {"pack", {'9', toolkit::kKeyEnter, ' '}, 200},
    };
    for (const Action& action : actions) {
        SCOPED_TRACE(action.name);
        test_support::set_options({{"REPTYPE", "2"}});  // reports without prompts
        std::vector<test_support::ToolkitSnapshot> at_menu;
        int reads = 0;
        int per_round = static_cast<int>(action.keys.size());
        screen.set_on_read([&] {
            if (reads++ % per_round == 0) at_menu.push_back(test_support::take_toolkit_snapshot());
        });
        for (int round = 0; round < action.rounds; ++round) keys(action.keys);
        EXPECT_EQ(run(), AccountsEnd::kEscape);
        EXPECT_EQ(screen.keys_left(), 0u);
        // The base window, the background and the menu with its 16 items stand at every return.
        test_support::expect_no_growth(at_menu, action.rounds, 16);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace accounts_test

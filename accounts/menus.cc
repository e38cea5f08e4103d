// The main menu and the reports menu: their items, texts, hot keys and help lines, and the loops
// that show them again after every action.
#include "accounts/menus.h"

#include "accounts/entry_screens.h"
#include "accounts/maintenance.h"
#include "accounts/multiple_entry.h"
#include "accounts/names_screen.h"
#include "accounts/options.h"
#include "accounts/post_cash.h"
#include "accounts/reports.h"
#include "toolkit/menu.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

const char kMenuTitle[] = " Brenmoor Home Accounts v2 ";
const char kBackupReminder[] =
    "......................Remember to make a backup copy of your data today!";

MenuWindows main_windows;
MenuWindows report_windows;

// One line of a menu: a label when action is null.
struct MenuLine {
    const char* text;
    int hot_key;
    toolkit::MenuAction action;
    const char* help;
};

// Whether an action of the main menu keeps the menu's background window on the screen while it
// runs: the maintenance actions write into it, the reports menu leaves it alone; the screens take
// it away before they start.
enum class Background { kKeep, kFree };

void free_main_menu(Background background) {
    close_window(&main_windows.menu);
    toolkit::window_select(main_windows.background);
    if (background == Background::kFree) close_window(&main_windows.background);
}

// Runs one main-menu action and frees whatever of the menu is left standing afterwards.
int run_main_action(void (*work)(), Background background) {
    free_main_menu(background);
    work();
    close_window(&main_windows.background);
    return toolkit::kMenuActionDone;
}

int names_action(int) {
    return run_main_action(&names_screen, Background::kFree);
}
int enter_accounts_action(int) {
    return run_main_action(&enter_accounts_screen, Background::kFree);
}
int post_cash_action(int) {
    return run_main_action(&post_cash, Background::kFree);
}
int multiple_entry_action(int) {
    return run_main_action(&multiple_entry_screen, Background::kFree);
}
int browse_accounts_action(int) {
    return run_main_action(&browse_accounts_screen, Background::kFree);
}
int options_action(int) {
    return run_main_action(&options_screen, Background::kFree);
}
int reports_action(int) {
    return run_main_action(&reports_menu, Background::kKeep);
}
int reindex_action(int) {
    return run_main_action(&reindex_all, Background::kKeep);
}
int pack_action(int) {
    return run_main_action(&pack_all, Background::kKeep);
}
int quit_action(int) {
    free_main_menu(Background::kFree);
    accounts_quit();
    return toolkit::kMenuQuitProgram;
}

const MenuLine kMainMenu[] = {
    {"Use cursor keys and press enter ", 0, nullptr, nullptr},
    {"", 0, nullptr, nullptr},
    {"Enter or Browse:-", 0, nullptr, nullptr},
    {"1 Names                           ", '1', &names_action, nullptr},
    {"2 Enter Accounts                  ", '2', &enter_accounts_action, nullptr},
    {"3 POST CASH TO LEDGERS            ", '3', &post_cash_action, nullptr},
    {"4 Multiple Entry Analysis         ", '4', &multiple_entry_action, nullptr},
    {"5 Browse Accounts                 ", '5', &browse_accounts_action, nullptr},
    {"6 Options & Setup                 ", '6', &options_action,
     "Modify option before reviewing reports"},
    {"", 0, nullptr, nullptr},
    {"7 Reports Menu                    ", '7', &reports_action, nullptr},
    {"", 0, nullptr, nullptr},
    {"Other :-", 0, nullptr, nullptr},
    {"8 Reindex Options,Accounts & Names", '8', &reindex_action,
     "Please wait a few minutes .Depends on number of entries"},
    {"9 Pack data awaiting deletion     ", '9', &pack_action, "Backup data before using"},
    {"Q Quit                            ", 'Q', &quit_action, kBackupReminder},
};

// Runs one report and frees what is left of the reports menu afterwards.
int run_report(void (*report)()) {
    close_window(&report_windows.menu);
    toolkit::window_select(report_windows.background);
    report();
    close_window(&report_windows.background);
    return toolkit::kMenuActionDone;
}

int statements_action(int) {
    return run_report(&report_statements);
}
int history_action(int) {
    return run_report(&report_account_history);
}
int balances_action(int) {
    return run_report(&report_account_balances);
}
int nominal_analysis_action(int) {
    return run_report(&report_nominal_analysis);
}
int nominal_summary_action(int) {
    return run_report(&report_nominal_summary);
}
int by_reference_action(int) {
    return run_report(&report_by_reference);
}
int names_list_action(int) {
    return run_report(&report_names_list);
}
int trial_balance_action(int) {
    return run_report(&report_trial_balance);
}
int selected_balances_action(int) {
    return run_report(&report_selected_balances);
}
int leave_reports_action(int) {
    close_window(&report_windows.menu);
    close_window(&report_windows.background);
    return toolkit::kMenuQuitMenu;
}

const MenuLine kReportsMenu[] = {
    {"Use cursor keys and press enter", 0, nullptr, nullptr},
    {"", 0, nullptr, nullptr},
    {"Reports:-", 0, nullptr, nullptr},
    {"1 Statements                   ", '1', &statements_action,
     " & Outstanding Cash Book Cheques & Receipts   "},
    {"2 Cashbook & Account History   ", '2', &history_action, nullptr},
    {"3 Account Balances             ", '3', &balances_action, "Includes Cashbook"},
    {"4 Nominal  Ledger Analysis     ", '4', &nominal_analysis_action, nullptr},
    {"5 Nominal  Ledger Summary      ", '5', &nominal_summary_action, nullptr},
    {"6 Transactions by Reference    ", '6', &by_reference_action, nullptr},
    {"7 Names                        ", '7', &names_list_action,
     "Reports in Names order,Account No order & nominal No order."},
    {"8 Trial Balance                ", '8', &trial_balance_action, nullptr},
    {"9 Selected Account Balances    ", '9', &selected_balances_action, nullptr},
    {"", 0, nullptr, nullptr},
    {"", 0, nullptr, nullptr},
    {"Q Quit reports Menu            ", 'Q', &leave_reports_action, kBackupReminder},
};

// Builds a menu on the screen as both menus are built, and runs it: a background window, a
// menu window placed and sized by n4calc at row 2, column 20, double lines top and bottom.
template <size_t N>
int show_menu(MenuWindows& windows, const MenuLine (&lines)[N]) {
    windows.background = toolkit::window_define(1, 1, 22, 78);
    toolkit::window_clear(-1);
    toolkit::window_cursor(-1, -1);
    toolkit::window_activate(windows.background);
    windows.menu = toolkit::window_define(-1, -1, -1, -1);
    toolkit::window_title(0, -1, kMenuTitle, 15);
    for (const MenuLine& line : lines) {
        int item = toolkit::menu_item(line.text);
        if (!line.action) {
            toolkit::menu_skip_over(item, 1);
            continue;
        }
        toolkit::menu_action(line.action);
        toolkit::menu_key(line.hot_key, 0, 0);
        if (line.help) toolkit::menu_message(line.help);
    }
    toolkit::n4calc(windows.menu, 2, 20);
    toolkit::window_select(windows.menu);
    toolkit::window_border(toolkit::kBorderDoubleTopSingleSides, 7);
    return toolkit::menu_activate(windows.menu);
}

}  // namespace

MenuWindows& main_menu_windows() {
    return main_windows;
}
MenuWindows& reports_menu_windows() {
    return report_windows;
}

void close_window(int* ref) {
    if (*ref < 0) return;
    toolkit::window_deactivate(*ref);
    toolkit::window_close(*ref);
    *ref = -1;
}

AccountsEnd main_menu() {
    for (;;) {
        int result = show_menu(main_windows, kMainMenu);
        if (result == toolkit::kMenuActionDone) continue;
        if (result == toolkit::kMenuQuitProgram) return AccountsEnd::kQuit;
        // Esc or Ctrl-C: the menu took its window off the screen; the program ends as it stands.
        return AccountsEnd::kEscape;
    }
}

void reports_menu() {
    for (;;) {
        int result = show_menu(report_windows, kReportsMenu);
        if (result == toolkit::kMenuActionDone) continue;
        // "Q Quit reports Menu", Esc or Ctrl-C.
        close_window(&report_windows.menu);
        close_window(&report_windows.background);
        return;
    }
}

void accounts_quit() {
    toolkit::window_clear(-1);
    table_close_all();
}

}  // namespace accounts

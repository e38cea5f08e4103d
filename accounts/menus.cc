// The main menu and the reports menu: their items, texts, hot keys and help lines, and where
// they stand on the screen.
#include "accounts/menus.h"

#include "accounts/entry_screens.h"
#include "accounts/maintenance.h"
#include "accounts/multiple_entry.h"
#include "accounts/names_screen.h"
#include "accounts/options.h"
#include "accounts/post_cash.h"
#include "accounts/reports.h"

namespace accounts {

namespace {

using books::LineKind;

// Describes the main menu and the reports menu as tables and leaves drawing, key handling and
// looping to the shared menu shell. A line's kind tells the shell how to treat the menu's windows
// around the action, and its function pointer names the action to run. The reports menu is itself
// an action of the main menu, so it runs nested inside the main loop and returns there. Each menu
// keeps its own window record, which actions can reach through the accessors.
const char kMenuTitle[] = " Brenmoor Home Accounts v2 ";
// Help text of the Q line in both menus, so a change here shows in both.
const char kBackupReminder[] =
    "......................Remember to make a backup copy of your data today!";

// Two records are needed because the reports menu opens while the main menu's background window is
// still up; a shared one would lose track of that window.
books::MenuWindows main_windows;
books::MenuWindows report_windows;

// The maintenance actions write into the menu's background window, and the reports menu leaves
// it alone; the screens take it away before they start.
const books::MenuLine kMainLines[] = {
    {"Use cursor keys and press enter ", LineKind::kLabel, 0, nullptr, nullptr},
    {"", LineKind::kLabel, 0, nullptr, nullptr},
    {"Enter or Browse:-", LineKind::kLabel, 0, nullptr, nullptr},
    {"1 Names                           ", LineKind::kScreen, '1', nullptr, &names_screen},
    {"2 Enter Accounts                  ", LineKind::kScreen, '2', nullptr, &enter_accounts_screen},
    {"3 POST CASH TO LEDGERS            ", LineKind::kScreen, '3', nullptr, &post_cash},
    {"4 Multiple Entry Analysis         ", LineKind::kScreen, '4', nullptr, &multiple_entry_screen},
    {"5 Browse Accounts                 ", LineKind::kScreen, '5', nullptr,
     &browse_accounts_screen},
    {"6 Options & Setup                 ", LineKind::kScreen, '6',
     "Modify option before reviewing reports", &options_screen},
    {"", LineKind::kLabel, 0, nullptr, nullptr},
    {"7 Reports Menu                    ", LineKind::kInBackground, '7', nullptr, &reports_menu},
    {"", LineKind::kLabel, 0, nullptr, nullptr},
    {"Other :-", LineKind::kLabel, 0, nullptr, nullptr},
    {"8 Reindex Options,Accounts & Names", LineKind::kInBackground, '8',
     "Please wait a few minutes .Depends on number of entries", &reindex_all},
    {"9 Pack data awaiting deletion     ", LineKind::kInBackground, '9', "Backup data before using",
     &pack_all},
    {"Q Quit                            ", LineKind::kQuitProgram, 'Q', kBackupReminder,
     &accounts_quit},
};

// The reports run with this menu's background window still standing; the options review frees it
// through reports_menu_windows(). The Q line has no action, since leaving this menu only goes back
// to the main one and the tables must stay open.
const books::MenuLine kReportsLines[] = {
    {"Use cursor keys and press enter", LineKind::kLabel, 0, nullptr, nullptr},
    {"", LineKind::kLabel, 0, nullptr, nullptr},
    {"Reports:-", LineKind::kLabel, 0, nullptr, nullptr},
    {"1 Statements                   ", LineKind::kInBackground, '1',
     " & Outstanding Cash Book Cheques & Receipts   ", &report_statements},
    {"2 Cashbook & Account History   ", LineKind::kInBackground, '2', nullptr,
     &report_account_history},
    {"3 Account Balances             ", LineKind::kInBackground, '3', "Includes Cashbook",
     &report_account_balances},
    {"4 Nominal  Ledger Analysis     ", LineKind::kInBackground, '4', nullptr,
     &report_nominal_analysis},
    {"5 Nominal  Ledger Summary      ", LineKind::kInBackground, '5', nullptr,
     &report_nominal_summary},
    {"6 Transactions by Reference    ", LineKind::kInBackground, '6', nullptr,
     &report_by_reference},
    {"7 Names                        ", LineKind::kInBackground, '7',
     "Reports in Names order,Account No order & nominal No order.", &report_names_list},
    {"8 Trial Balance                ", LineKind::kInBackground, '8', nullptr,
     &report_trial_balance},
    {"9 Selected Account Balances    ", LineKind::kInBackground, '9', nullptr,
     &report_selected_balances},
    {"", LineKind::kLabel, 0, nullptr, nullptr},
    {"", LineKind::kLabel, 0, nullptr, nullptr},
    {"Q Quit reports Menu            ", LineKind::kLeaveMenu, 'Q', kBackupReminder, nullptr},
};

// Both menus: background 1, 1, 22, 78; the menu's corner at row 2, column 20.
const books::MenuLayout kMainMenu{kMenuTitle, {1, 1, 22, 78}, 2, 20, kMainLines};
// Has the same title, background and corner as the main menu, so it covers the same place on the
// screen.
const books::MenuLayout kReportsMenu{kMenuTitle, {1, 1, 22, 78}, 2, 20, kReportsLines};

}  // namespace

// Returned by reference so that a window freed by an action is also recorded as gone for the
// shell.
books::MenuWindows& main_menu_windows() {
    return main_windows;
}
books::MenuWindows& reports_menu_windows() {
    return report_windows;
}

// The shell's result is passed on unchanged, so the caller learns how the menu was left.
AccountsEnd main_menu() {
    return books::run_main_menu(main_windows, kMainMenu);
}

// Returns nothing: however this menu is left, control goes back to the main menu's loop.
void reports_menu() {
    books::run_sub_menu(report_windows, kReportsMenu);
}

// Once this has run, the field handles in refs() belong to closed tables and must not be used.
void accounts_quit() {
    books::quit_tables();
}

}  // namespace accounts

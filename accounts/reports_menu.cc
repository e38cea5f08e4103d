// The reports menu: its items, texts, hot keys and help lines, and where it stands on the
// screen. Each report line's work is its report (accounts/reports.h).
#include "accounts/menus.h"
#include "accounts/reports.h"

namespace accounts {

namespace {

using books::LineKind;

// Kept at file scope so that the menu and accounts_state_reset work on one object, which lasts
// from one opening of the menu to the next.
books::MenuWindows report_windows;

// Each entry gives text, kind, hot key, help line and work. The hot key repeats the first
// character of the text, so the two change together, and the numbered and Q texts are padded to 31
// columns. Labels have key 0 and no work. The Q line has no work either: its kind alone sets it
// apart.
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

// The items come from kReportsLines without a separate count, so an item is added or moved in that
// array alone.
const books::MenuLayout kReportsMenu{.title = kMenuTitle,
                                     .background = kMenuBackground,
                                     .row = 2,
                                     .col = 20,
                                     .lines = kReportsLines};

}  // namespace

// Returns the object itself, not a copy: accounts_state_reset assigns an empty MenuWindows through
// this reference.
books::MenuWindows& reports_menu_windows() {
    return report_windows;
}

void reports_menu() {
    books::run_sub_menu(report_windows, kReportsMenu);
}

}  // namespace accounts

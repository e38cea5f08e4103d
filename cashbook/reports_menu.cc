// The reports menu: its items, texts, hot keys and help lines, and where it stands on the
// screen. Each report line's work is its report (cashbook/reports.h).
#include "cashbook/menus.h"
#include "cashbook/reports.h"

namespace cashbook {

namespace {

using books::LineKind;

books::MenuWindows report_windows;

const char kCashbookOrder[] = "In cashbook number order";

// The selectable texts are padded to 35 characters, so the menu window is 37 columns wide and,
// with its thirteen lines, 13 rows high. A report writes into the background window, which its
// options review frees first.
const books::MenuLine kReportsLines[] = {
    {"Use cursor keys and press enter  ", LineKind::kLabel, 0, nullptr, nullptr},
    {"", LineKind::kLabel, 0, nullptr, nullptr},
    {"Reports:-", LineKind::kLabel, 0, nullptr, nullptr},
    {"1 Cash Book Analysed by Number     ", LineKind::kInBackground, '1', kCashbookOrder,
     &report_by_number},
    {"2 Cash Book Summary                ", LineKind::kInBackground, '2', kCashbookOrder,
     &report_cashbook_summary},
    {"3 Nominal Ledger Analysis          ", LineKind::kInBackground, '3', nullptr,
     &report_nominal_analysis},
    {"4 Nominal Ledger Summary           ", LineKind::kInBackground, '4', nullptr,
     &report_nominal_summary},
    {"5 Transactions by Reference        ", LineKind::kInBackground, '5', nullptr,
     &report_by_reference},
    {"6 Trial Balance                    ", LineKind::kInBackground, '6', nullptr,
     &report_trial_balance},
    {"7 Names                            ", LineKind::kInBackground, '7',
     "Reports in Names order,Cashbook No order & nominal No order.", &report_names_list},
    {"8 Outstanding Cheques & Receipts   ", LineKind::kInBackground, '8', nullptr,
     &report_outstanding},
    {"", LineKind::kLabel, 0, nullptr, nullptr},
    {"Q Quit Reports Menu                ", LineKind::kLeaveMenu, 'Q', kBackupReminder, nullptr},
};

const books::MenuLayout kReportsMenu{.title = " Brenmoor Home Cashbook v2 ",
                                     .background = kMenuBackground,
                                     .row = 5,
                                     .col = 20,
                                     .lines = kReportsLines};

}  // namespace

const books::MenuLayout& reports_menu_layout() {
    return kReportsMenu;
}

books::MenuWindows& reports_menu_windows() {
    return report_windows;
}

void reports_menu() {
    books::run_sub_menu(report_windows, kReportsMenu);
}

}  // namespace cashbook

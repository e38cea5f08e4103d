// The lines of the cashbook's two menus.
#include "cashbook/menu_texts.h"

#include <iterator>

namespace cashbook {

namespace {

// Shared by the Quit lines of both menus, so the reminder also shows on leaving the reports menu,
// when the program goes on running.
const char kBackupReminder[] =
    "......................Remember to make a backup copy of your data today!";
// Help line for the two reports in cashbook number order, the analysis and the summary.
const char kCashbookOrder[] = "In cashbook number order";

using C = MenuChoice;

// The selectable texts are padded to 35 characters, so both menu windows are 37 columns wide.
const MenuLine kMainMenu[] = {
    {"Use cursor keys and press enter  ", 0, nullptr, C::kLabel},
    {"", 0, nullptr, C::kLabel},
    {"Enter or Browse:-", 0, nullptr, C::kLabel},
    {"1 Names                            ", '1', nullptr, C::kNamesScreen},
    {"2 Cashbook                         ", '2', nullptr, C::kCashbookEntryScreen},
    {"3 Multiple Entry Cashbook Analysis ", '3', nullptr, C::kMultipleCashbookScreen},
    {"4 Browse Cashbook                  ", '4', nullptr, C::kBrowseCashbookScreen},
    {"5 Option & Setup etc               ", '5', "Modify option before reviewing reports",
     C::kOptionsScreen},
    {"", 0, nullptr, C::kLabel},
    {"6 Reports Menu                     ", '6', nullptr, C::kReportsMenu},
    {"", 0, nullptr, C::kLabel},
    {"Other:-", 0, nullptr, C::kLabel},
    {"7 Reindex Options,Cashbook & Names ", '7',
     "Please wait a few minutes .Depends on number of entries", C::kReindexAll},
    {"8 Pack items awaiting deletion     ", '8',
     "Program reduces data therefore backup data before using", C::kPackAll},
    {"Q Quit                             ", 'Q', kBackupReminder, C::kQuitProgram},
};

// Hot keys are distinct within this menu but start again at '1', so a key has a meaning only
// together with its menu: '1' is kCashbookAnalysedByNumber here and kNamesScreen in the main menu.
// Each hot key repeats the first character of its text, so renumbering a line means changing both.
// Labels carry 0 and kLabel.
const MenuLine kReportsMenu[] = {
    {"Use cursor keys and press enter  ", 0, nullptr, C::kLabel},
    {"", 0, nullptr, C::kLabel},
    {"Reports:-", 0, nullptr, C::kLabel},
    {"1 Cash Book Analysed by Number     ", '1', kCashbookOrder, C::kCashbookAnalysedByNumber},
    {"2 Cash Book Summary                ", '2', kCashbookOrder, C::kCashbookSummary},
    {"3 Nominal Ledger Analysis          ", '3', nullptr, C::kNominalLedgerAnalysis},
    {"4 Nominal Ledger Summary           ", '4', nullptr, C::kNominalLedgerSummary},
    {"5 Transactions by Reference        ", '5', nullptr, C::kTransactionsByReference},
    {"6 Trial Balance                    ", '6', nullptr, C::kTrialBalance},
    {"7 Names                            ", '7',
     "Reports in Names order,Cashbook No order & nominal No order.", C::kNamesList},
    {"8 Outstanding Cheques & Receipts   ", '8', nullptr, C::kOutstandingItems},
    {"", 0, nullptr, C::kLabel},
    {"Q Quit Reports Menu                ", 'Q', kBackupReminder, C::kLeaveReportsMenu},
};

}  // namespace

// The struct holds pointers to the title and the line array rather than copies. Both have static
// storage, so the returned reference and what it points to can be kept for the whole run.
const MenuTexts& main_menu_texts() {
    // lines is a bare pointer, so line_count is the one bound a reader has; taking it with
    // std::size keeps it right when a line is added to the array.
    static const MenuTexts texts = {" Brenmoor Home Cashbook  v2 ", 3, 20, kMainMenu,
                                    std::size(kMainMenu)};
    return texts;
}

// Works as main_menu_texts does, over the reports lines. Its corner is in the same column, 20, but
// two rows lower, at 5 instead of 3.
const MenuTexts& reports_menu_texts() {
    static const MenuTexts texts = {" Brenmoor Home Cashbook v2 ", 5, 20, kReportsMenu,
                                    std::size(kReportsMenu)};
    return texts;
}

}  // namespace cashbook

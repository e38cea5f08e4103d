// The texts of the cashbook's main menu and reports menu as data: each line's text, hot key,
// help line and what choosing it does, with each menu's title and placement. The menu shell
// builds a menu from these anew every time it is shown; nothing here runs a menu.
#pragma once

#include <cstddef>

namespace cashbook {

// What a menu line does when chosen; kLabel lines cannot be chosen.
enum class MenuChoice {
    kLabel,
    // Main menu.
    kNamesScreen,             // names_screen
    kCashbookEntryScreen,     // cashbook_entry_screen
    kMultipleCashbookScreen,  // multiple_cashbook_screen
    kBrowseCashbookScreen,    // browse_cashbook_screen
    kOptionsScreen,           // options_screen
    kReportsMenu,
    kReindexAll,
    kPackAll,
    kQuitProgram,
    // Reports menu.
    kCashbookAnalysedByNumber,
    kCashbookSummary,
    kNominalLedgerAnalysis,
    kNominalLedgerSummary,
    kTransactionsByReference,
    kTrialBalance,
    kNamesList,
    kOutstandingItems,
    kLeaveReportsMenu,  // back to the main menu
};

// One line of a menu: a label when choice is kLabel (hot_key 0, no help).
struct MenuLine {
    const char* text;
    int hot_key;       // the key's character, 0 for a label
    const char* help;  // null for none
    MenuChoice choice;
};

// A whole menu: the title of its window (row 0, centred, attribute 15), where n4calc places its
// top-left border corner, and its lines in order.
struct MenuTexts {
    const char* title;
    int row;
    int col;
    const MenuLine* lines;
    size_t line_count;
};

// The main menu: title " Brenmoor Home Cashbook  v2 " (two blanks before "v2"), at row 3,
// column 20, fifteen lines.
const MenuTexts& main_menu_texts();
// The reports menu: title " Brenmoor Home Cashbook v2 " (one blank before "v2"), at row 5,
// column 20, thirteen lines.
const MenuTexts& reports_menu_texts();

}  // namespace cashbook

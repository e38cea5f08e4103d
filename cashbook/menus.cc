// The main menu: its items, texts, hot keys and help lines, and where it stands on the screen.
#include "cashbook/menus.h"

#include "cashbook/entry_screens.h"
#include "cashbook/maintenance.h"
#include "cashbook/multiple_entry.h"
#include "cashbook/names_screen.h"
#include "cashbook/options.h"

namespace cashbook {

namespace {

using books::LineKind;

books::MenuWindows main_windows;

// The selectable texts are padded to 35 characters, so the menu window is 37 columns wide and,
// with its fifteen lines, 15 rows high. The maintenance actions write into the menu's background
// window, and the reports menu leaves it alone; the screens take it away before they start.
const books::MenuLine kMainLines[] = {
    {"Use cursor keys and press enter  ", LineKind::kLabel, 0, nullptr, nullptr},
    {"", LineKind::kLabel, 0, nullptr, nullptr},
    {"Enter or Browse:-", LineKind::kLabel, 0, nullptr, nullptr},
    {"1 Names                            ", LineKind::kScreen, '1', nullptr, &names_screen},
    {"2 Cashbook                         ", LineKind::kScreen, '2', nullptr,
     &cashbook_entry_screen},
    {"3 Multiple Entry Cashbook Analysis ", LineKind::kScreen, '3', nullptr,
     &multiple_entry_screen},
    {"4 Browse Cashbook                  ", LineKind::kScreen, '4', nullptr,
     &browse_cashbook_screen},
    {"5 Option & Setup etc               ", LineKind::kScreen, '5',
     "Modify option before reviewing reports", &options_screen},
    {"", LineKind::kLabel, 0, nullptr, nullptr},
    {"6 Reports Menu                     ", LineKind::kInBackground, '6', nullptr, &reports_menu},
    {"", LineKind::kLabel, 0, nullptr, nullptr},
    {"Other:-", LineKind::kLabel, 0, nullptr, nullptr},
    {"7 Reindex Options,Cashbook & Names ", LineKind::kInBackground, '7',
     "Please wait a few minutes .Depends on number of entries", &reindex_all},
    {"8 Pack items awaiting deletion     ", LineKind::kInBackground, '8',
     "Program reduces data therefore backup data before using", &pack_all},
    {"Q Quit                             ", LineKind::kQuitProgram, 'Q', kBackupReminder,
     &books::quit_tables},
};

const books::MenuLayout kMainMenu{.title = " Brenmoor Home Cashbook  v2 ",
                                  .background = kMenuBackground,
                                  .row = 3,
                                  .col = 20,
                                  .lines = kMainLines};

}  // namespace

const books::MenuLayout& main_menu_layout() {
    return kMainMenu;
}

books::MenuWindows& main_menu_windows() {
    return main_windows;
}

CashbookEnd main_menu() {
    return books::run_main_menu(main_windows, kMainMenu);
}

}  // namespace cashbook

// The main menu: its items, texts, hot keys and help lines, and where it stands on the screen.
#include "accounts/menus.h"

#include "accounts/entry_screens.h"
#include "accounts/maintenance.h"
#include "accounts/multiple_entry.h"
#include "accounts/names_screen.h"
#include "accounts/options.h"
#include "accounts/post_cash.h"

namespace accounts {

namespace {

using books::LineKind;

books::MenuWindows main_windows;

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

const books::MenuLayout kMainMenu{
    .title = kMenuTitle, .background = kMenuBackground, .row = 2, .col = 20, .lines = kMainLines};

}  // namespace

books::MenuWindows& main_menu_windows() {
    return main_windows;
}

// The shell's result is passed on unchanged, so the caller learns how the menu was left.
AccountsEnd main_menu() {
    return books::run_main_menu(main_windows, kMainMenu);
}

// Once this has run, the field handles in refs() belong to closed tables and must not be used.
void accounts_quit() {
    books::quit_tables();
}

}  // namespace accounts

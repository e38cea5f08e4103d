// A small toolkit demo on the real terminal: the accounts program's bordered main menu with a
// pull-down bar behind one of its items. Every key a menu receives is logged, one per line as
// "key 0x4800", to the file named by the first argument. Esc ends the menu, which is built
// again; Ctrl-C or "Q Quit" ends the program.
#include <cstdio>
#include <vector>

#include "books/menu_shell.h"
#include "toolkit/keys.h"
#include "toolkit/menu.h"
#include "toolkit/program_end.h"
#include "toolkit/terminal_console.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace {

using namespace toolkit;

std::FILE* key_log = nullptr;

int logged_key() {
    int key = key_read();
    std::fprintf(key_log, "key 0x%04X\n", static_cast<unsigned>(key));
    std::fflush(key_log);
    return key;
}

int file_menu = -1;
int help_menu = -1;

int nothing(int) {
    return kMenuGoOn;
}

int run_bar(int) {
    file_menu = window_define(-1, -1, -1, -1);
    menu_item("Open");
    menu_action(&nothing);
    menu_item("Save");
    menu_action(&nothing);
    help_menu = window_define(-1, -1, -1, -1);
    menu_item("About");
    menu_action(&nothing);
    int bar = window_define(0, 0, 0, 79);
    menu_item("File");
    menu_action(&menu_open_submenu);
    menu_submenu(&file_menu);
    menu_key(0, HotKey::kMovesTheBar, -1);
    menu_item("Help");
    menu_action(&menu_open_submenu);
    menu_submenu(&help_menu);
    menu_key(0, HotKey::kMovesTheBar, -1);
    n4pulldown(bar);
    int result = menu_activate(bar);
    window_close(bar);
    window_close(help_menu);
    window_close(file_menu);
    return result;
}

int quit(int) {
    return kMenuEnd;
}

const char kBackupReminder[] =
    "......................Remember to make a backup copy of your data today!";

const books::MenuLine kLines[] = {
    {"Use cursor keys and press enter ", books::LineKind::kLabel, 0, nullptr, nullptr},
    {"", books::LineKind::kLabel, 0, nullptr, nullptr},
    {"1 Names                           ", books::LineKind::kScreen, '1', nullptr, nullptr},
    {"2 Enter Accounts                  ", books::LineKind::kScreen, '2', nullptr, nullptr},
    {"P Pull-down bar                   ", books::LineKind::kScreen, 'P', nullptr, nullptr},
    {"Q Quit                            ", books::LineKind::kScreen, 'Q', kBackupReminder, nullptr},
};
// The demo's own action of each line, by the same index (null for the labels).
const MenuAction kActions[] = {nullptr, nullptr, &nothing, &nothing, &run_bar, &quit};
const books::MenuLayout kMenu{" Brenmoor Home Accounts v2 ", {1, 1, 22, 78}, 2, 20, kLines};

std::vector<int> items;

// Every item's action: the demo's action of the item's line.
int line_action(int item) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == item) return kActions[i](item);
    }
    return kMenuGoOn;
}

// Builds the menu, runs it and closes its windows; menu_activate's result.
int run_menu() {
    books::MenuWindows windows;
    items.clear();
    books::build_menu(windows, kMenu, &line_action, &items);
    int result = menu_activate(windows.menu);
    window_close(windows.menu);
    window_close(windows.background);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    toolkit::set_console_maker(&toolkit::make_default_terminal_console);
    if (argc < 2 || !(key_log = std::fopen(argv[1], "w"))) {
        std::fprintf(stderr, "usage: test_menudemo KEY-LOG-FILE\n");
        return 2;
    }
    menu_set_key_hook(&logged_key);
    for (;;) {
        int result = run_menu();
        std::fprintf(key_log, "menu ended %d\n", result);
        std::fflush(key_log);
        if (result == kMenuExitKey2 || result == kMenuEnd) break;
    }
    std::fclose(key_log);
    window_clear(-1);
    program_end(0);
}

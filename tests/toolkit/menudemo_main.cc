// A small toolkit demo on the real terminal: the accounts program's bordered main menu with a
// pull-down bar behind one of its items. Every key a menu receives is logged, one per line as
// "key 0x4800", to the file named by the first argument. Esc ends the menu, which is built
// again; Ctrl-C or "Q Quit" ends the program.
#include <cstdio>

#include "tests/support/program_menu.h"
#include "toolkit/keys.h"
#include "toolkit/menu.h"
#include "toolkit/program_end.h"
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
    menu_key(0, 0, -1);
    menu_item("Help");
    menu_action(&menu_open_submenu);
    menu_submenu(&help_menu);
    menu_key(0, 0, -1);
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

const test_support::MenuLine kMenu[] = {
    {"Use cursor keys and press enter ", 0, nullptr, nullptr},
    {"", 0, nullptr, nullptr},
    {"1 Names                           ", '1', &nothing, nullptr},
    {"2 Enter Accounts                  ", '2', &nothing, nullptr},
    {"P Pull-down bar                   ", 'P', &run_bar, nullptr},
    {"Q Quit                            ", 'Q', &quit, test_support::kBackupReminder},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !(key_log = std::fopen(argv[1], "w"))) {
        std::fprintf(stderr, "usage: test_menudemo KEY-LOG-FILE\n");
        return 2;
    }
    menu_set_key_hook(&logged_key);
    for (;;) {
        int result = test_support::run_program_menu(kMenu);
        std::fprintf(key_log, "menu ended %d\n", result);
        std::fflush(key_log);
        if (result == kMenuExitKey2 || result == kMenuEnd) break;
    }
    std::fclose(key_log);
    window_clear(-1);
    program_end(0);
}

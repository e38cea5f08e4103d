// A small toolkit demo on the real terminal: the accounts program's bordered main menu with a
// pull-down bar behind one of its items. Every key a menu receives is logged, one per line as
// "key 0x4800", to the file named by the first argument. Esc ends the menu, which is built
// again; Ctrl-C or "Q Quit" ends the program.
#include <cstdio>

#include "toolkit/menu.h"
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
    return 0;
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
    return -1;
}

// Builds and runs the menu once; returns its result.
int main_menu() {
    int background = window_define(1, 1, 22, 78);
    window_clear(-1);
    window_cursor(-1, -1);
    window_activate(background);
    int menu = window_define(-1, -1, -1, -1);
    window_title(0, -1, " Brenmoor Home Accounts v2 ", 15);
    menu_skip_over(menu_item("Use cursor keys and press enter "), 1);
    menu_skip_over(menu_item(""), 1);
    const char* const texts[] = {"1 Names                           ",
                                 "2 Enter Accounts                  ",
                                 "P Pull-down bar                   "};
    for (const char* text : texts) {
        menu_item(text);
        menu_action(text[0] == 'P' ? &run_bar : &nothing);
        menu_key(text[0], 0, 0);
    }
    menu_item("Q Quit                            ");
    menu_action(&quit);
    menu_key('Q', 0, 0);
    menu_message("......................Remember to make a backup copy of your data today!");
    n4calc(menu, 2, 20);
    window_select(menu);
    window_border(kBorderDoubleTopSingleSides, 7);
    int result = menu_activate(menu);
    window_close(menu);
    window_close(background);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !(key_log = std::fopen(argv[1], "w"))) {
        std::fprintf(stderr, "usage: test_menudemo KEY-LOG-FILE\n");
        return 2;
    }
    menu_set_key_hook(&logged_key);
    for (;;) {
        int result = main_menu();
        std::fprintf(key_log, "menu ended %d\n", result);
        std::fflush(key_log);
        if (result == 3 || result == -1) break;
    }
    std::fclose(key_log);
    window_clear(-1);
    fatal_exit(0);
}


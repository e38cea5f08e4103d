// Building a menu the way the accounts program builds its main and reports menus, for tests,
// demos and benchmarks of the toolkit (which cannot link the program): a background window
// (1, 1, 22, 78) cleared with the cursor hidden, a menu window titled " Brenmoor Home Accounts v2 "
// placed and sized by n4calc at row 2, column 20, double lines top and bottom. Header-only.
#pragma once

#include <cstddef>
#include <vector>

#include "toolkit/menu.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace test_support {

// One line of a menu: a label (shown, never highlighted) when hot_key is 0.
struct MenuLine {
    const char* text;
    int hot_key;
    toolkit::MenuAction action;
    const char* help;  // the message shown while the item is highlighted, or null
};

inline const char kBackupReminder[] =
    "......................Remember to make a backup copy of your data today!";

// The windows of a built menu and its items, in the order of the lines.
struct ProgramMenu {
    int background = -1;
    int menu = -1;
    std::vector<int> items;
};

// Builds the menu and leaves its window selected, ready for menu_activate. With an action given,
// every item that is not a label gets that one in place of its own.
inline ProgramMenu build_program_menu(const MenuLine* lines, size_t count,
                                      toolkit::MenuAction action_for_all = nullptr) {
    using namespace toolkit;
    ProgramMenu built;
    built.background = window_define(1, 1, 22, 78);
    window_clear(-1);
    window_cursor(-1, -1);
    window_activate(built.background);
    built.menu = window_define(-1, -1, -1, -1);
    window_title(0, -1, " Brenmoor Home Accounts v2 ", 15);
    for (size_t i = 0; i < count; ++i) {
        const MenuLine& line = lines[i];
        int item = menu_item(line.text);
        built.items.push_back(item);
        if (line.hot_key == 0) {
            menu_skip_over(item, 1);
            continue;
        }
        menu_action(action_for_all ? action_for_all : line.action);
        menu_key(line.hot_key, 0, 0);
        if (line.help) menu_message(line.help);
    }
    n4calc(built.menu, 2, 20);
    window_select(built.menu);
    window_border(kBorderDoubleTopSingleSides, 7);
    return built;
}

template <size_t N>
ProgramMenu build_program_menu(const MenuLine (&lines)[N],
                               toolkit::MenuAction action_for_all = nullptr) {
    return build_program_menu(lines, N, action_for_all);
}

// Builds the menu, runs it and closes its windows; menu_activate's result.
template <size_t N>
int run_program_menu(const MenuLine (&lines)[N]) {
    ProgramMenu built = build_program_menu(lines);
    int result = toolkit::menu_activate(built.menu);
    toolkit::window_close(built.menu);
    toolkit::window_close(built.background);
    return result;
}

}  // namespace test_support

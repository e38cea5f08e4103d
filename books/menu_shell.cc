// Building and running the programs' menus from their tables of lines.
#include "books/menu_shell.h"

#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace books {

namespace {

// The menu whose item was chosen: the item's value is its line's index, and its action finds the
// line here. Set each time a menu is activated; a sub-menu run by a line's work sets its own, so
// an action takes what it needs before the work runs.
struct Running {
    const MenuLayout* layout = nullptr;
    MenuWindows* windows = nullptr;
};
Running running;

int run_line(int index) {
    const MenuLayout& layout = *running.layout;
    MenuWindows& windows = *running.windows;
    const MenuLine& line = layout.lines[static_cast<size_t>(index)];
    close_window(&windows.menu);
    if (line.kind == LineKind::kLeaveMenu) {
        close_window(&windows.background);
        return toolkit::kMenuQuitMenu;
    }
    toolkit::window_select(windows.background);
    if (line.kind != LineKind::kInBackground) close_window(&windows.background);
    if (line.work) line.work();
    if (line.kind == LineKind::kQuitProgram) return toolkit::kMenuQuitProgram;
    close_window(&windows.background);
    return toolkit::kMenuActionDone;
}

}  // namespace

void close_window(int* ref) {
    if (*ref < 0) return;
    toolkit::window_deactivate(*ref);
    toolkit::window_close(*ref);
    *ref = -1;
}

void build_menu(MenuWindows& windows, const MenuLayout& layout, toolkit::MenuAction action_for_all,
                std::vector<int>* items) {
    windows.background = toolkit::window_define(layout.background.top, layout.background.left,
                                                layout.background.bottom, layout.background.right);
    toolkit::window_clear(-1);
    toolkit::window_cursor(-1, -1);
    toolkit::window_activate(windows.background);
    windows.menu = toolkit::window_define(-1, -1, -1, -1);
    toolkit::window_title(0, -1, layout.title, 15);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const MenuLine& line = layout.lines[i];
        int item = toolkit::menu_item(line.text);
        if (items) items->push_back(item);
        if (line.kind == LineKind::kLabel) {
            toolkit::menu_skip_over(item, true);
            continue;
        }
        if (action_for_all) {
            toolkit::menu_action(action_for_all);
        } else {
            toolkit::menu_action(&run_line);
            toolkit::menu_value(static_cast<int>(i));
        }
        toolkit::menu_key(line.hot_key, toolkit::HotKey::kMovesTheBar, 0);
        if (line.help) toolkit::menu_message(line.help);
    }
    toolkit::n4calc(windows.menu, layout.row, layout.col);
    toolkit::window_select(windows.menu);
    toolkit::window_border(toolkit::kBorderDoubleTopSingleSides, 7);
}

int show_menu(MenuWindows& windows, const MenuLayout& layout) {
    build_menu(windows, layout);
    running = Running{&layout, &windows};
    return toolkit::menu_activate(windows.menu);
}

RunEnd run_main_menu(MenuWindows& windows, const MenuLayout& layout) {
    for (;;) {
        int result = show_menu(windows, layout);
        if (result == toolkit::kMenuActionDone) continue;
        if (result == toolkit::kMenuQuitProgram) return RunEnd::kQuit;
        // Esc or Ctrl-C: the menu took its window off the screen; the program ends as it stands.
        return RunEnd::kEscape;
    }
}

void run_sub_menu(MenuWindows& windows, const MenuLayout& layout) {
    for (;;) {
        int result = show_menu(windows, layout);
        if (result == toolkit::kMenuActionDone) continue;
        // Its Quit line, Esc or Ctrl-C.
        close_window(&windows.menu);
        close_window(&windows.background);
        return;
    }
}

}  // namespace books

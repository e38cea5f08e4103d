// The menus of a program: a main menu and a reports menu, each described as data (a table of
// lines and the menu's title and place) and built anew every time it is shown.
//
// A menu is shown as both programs show theirs: a background window (MenuLayout::background)
// defined, the whole screen cleared, the cursor hidden and the background shown; then the menu
// window, titled on row 0 (centred, attribute 15), one item per line (labels skipped by the bar;
// each item with its hot key, which only moves the bar, and its help line), sized and placed by
// n4calc with its corner at (row, col), and given double lines top and bottom, single lines at
// the sides.
//
// The menus run as loops, never by recursion: an item's work runs after the menu's windows were
// taken off the screen and freed (the background stays for the work that writes into it, see
// LineKind), and when the work returns the windows left standing are freed and the loop builds
// the menu again. Any number of actions in a row therefore uses neither more stack nor more
// window, menu-item or entry-field records.
//
// For example (accounts/menus.cc):
//
//   using books::LineKind;
//   const books::MenuLine kMainLines[] = {
//       {"Enter or Browse:-", LineKind::kLabel, 0, nullptr, nullptr},
//       {"1 Names       ", LineKind::kScreen, '1', nullptr, &names_screen},
//       {"8 Reindex ... ", LineKind::kInBackground, '8', "Please wait ...", &reindex_all}, ...};
//   const books::MenuLayout kMainMenu{kTitle, {1, 1, 22, 78}, 2, 20, kMainLines};
//   books::RunEnd end = books::run_main_menu(main_windows, kMainMenu);
#pragma once

#include <span>
#include <vector>

#include "books/start_up.h"
#include "toolkit/menu.h"

namespace books {

// The windows of a menu on show (-1 when none). A program keeps one per menu, so that its
// actions (the options review of a report) can free them.
struct MenuWindows {
    int background = -1;
    int menu = -1;
};

// Takes a window off the screen and frees it, if it stands; sets the ref to -1.
void close_window(int* ref);

// What choosing a line does. Every kind but kLabel takes the menu window off the screen and
// frees it first.
enum class LineKind {
    kLabel,         // shown, never reached by the bar or a hot key
    kScreen,        // the background is freed too; the work builds windows of its own
    kInBackground,  // the background stays, selected, for the work to write into (maintenance,
                    // a sub-menu, a report); freed when the work returns
    kQuitProgram,   // the background is freed, the work runs and the program ends (kQuit)
    kLeaveMenu,     // the background is freed and this menu ends (the reports menu's Quit)
};

// One line of a menu.
struct MenuLine {
    const char* text;  // exact, blank-padded as shown
    LineKind kind;
    int hot_key;       // the character that moves the bar to the item; 0 for a label
    const char* help;  // the help line shown while the bar is on the item, or null
    void (*work)();    // what the item does (null for a label and for kLeaveMenu)
};

// A menu's look and its lines.
struct MenuLayout {
    const char* title;  // on row 0 of the menu window, centred, attribute 15
    struct {
        int top, left, bottom, right;
    } background;
    int row, col;  // the screen position of the menu border's top-left corner (n4calc)
    std::span<const MenuLine> lines;
};

// Builds the menu on the screen and leaves its window selected, ready for menu_activate; the
// windows go to `windows`. With action_for_all given, every item but the labels gets that action
// (called with the item's ref) instead of running its line's work: for tests and demos of the
// menu itself. With items given, the item refs are appended there in the order of the lines.
void build_menu(MenuWindows& windows, const MenuLayout& layout,
                toolkit::MenuAction action_for_all = nullptr, std::vector<int>* items = nullptr);
// Builds the menu and runs it once: menu_activate's result (kMenuActionDone after an item's
// work, kMenuQuitProgram after a kQuitProgram line, kMenuQuitMenu after kLeaveMenu, or the exit
// key that ended it).
int show_menu(MenuWindows& windows, const MenuLayout& layout);

// Runs the main menu until Esc, Ctrl-C (kEscape: the menu took its window off the screen, the
// background stands) or a kQuitProgram line (kQuit).
RunEnd run_main_menu(MenuWindows& windows, const MenuLayout& layout);
// Runs a sub-menu (the reports menu) until a kLeaveMenu line, Esc or Ctrl-C; its windows are
// freed then.
void run_sub_menu(MenuWindows& windows, const MenuLayout& layout);

}  // namespace books

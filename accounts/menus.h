// The main menu and the reports menu of the accounts program.
//
// Both menus are built anew every time they are shown and run as loops: an item's action takes
// the menu's windows off the screen and frees them, does its work in windows of its own, and
// returns; the loop then builds the menu again. Any number of actions in a row therefore uses
// neither more stack nor more window, menu-item or entry-field records.
#pragma once

#include "accounts/start.h"

namespace accounts {

// Runs the main menu until the user leaves it with Esc, Ctrl-C or "Q Quit".
AccountsEnd main_menu();
// Runs the reports menu until "Q Quit reports Menu", Esc or Ctrl-C; its windows are freed then.
void reports_menu();
// The "Q Quit" action: clears the screen and closes every table.
void accounts_quit();

// The windows of the menu on show (-1 when none); actions free them through these.
struct MenuWindows {
    int background = -1;
    int menu = -1;
};
MenuWindows& main_menu_windows();
MenuWindows& reports_menu_windows();
// Takes a window off the screen and frees it, if it stands; sets the ref to -1.
void close_window(int* ref);

}  // namespace accounts

// The main menu and the reports menu of the accounts program.
//
// Both menus are tables of lines run by the menu shell of books/menu_shell.h: built anew every
// time they are shown, run as loops, each action running after the menu's windows were freed.
// The main menu's texts and its actions are in accounts/menus.cc, the reports menu's in
// accounts/reports_menu.cc.
#pragma once

#include "accounts/start.h"
#include "books/menu_shell.h"

namespace accounts {

// Runs the main menu until the user leaves it with Esc, Ctrl-C or "Q Quit".
AccountsEnd main_menu();
// Runs the reports menu until "Q Quit reports Menu", Esc or Ctrl-C; its windows are freed then.
void reports_menu();
// The "Q Quit" action: clears the screen and closes every table.
void accounts_quit();

// The windows of the menu on show (-1 when none); actions free them through these.
books::MenuWindows& main_menu_windows();
books::MenuWindows& reports_menu_windows();

// Both menus' title.
inline constexpr char kMenuTitle[] = " Brenmoor Home Accounts v2 ";
// The help line of both menus' Quit items.
inline constexpr char kBackupReminder[] =
    "......................Remember to make a backup copy of your data today!";
// Both menus stand on the same background window; the menu's corner at row 2, column 20.
inline constexpr decltype(books::MenuLayout::background) kMenuBackground{1, 1, 22, 78};

}  // namespace accounts

// The main menu and the reports menu of the cashbook program.
//
// Both menus are tables of lines run by the menu shell of books/menu_shell.h: built anew every
// time they are shown, run as loops, each action running after the menu's windows were freed.
// The main menu's texts and its actions are in cashbook/menus.cc, the reports menu's in
// cashbook/reports_menu.cc.
#pragma once

#include "books/menu_shell.h"
#include "cashbook/start.h"

namespace cashbook {

// " Brenmoor Home Cashbook  v2 " (two blanks before "v2") over fifteen lines, the menu's corner at
// row 3, column 20.
const books::MenuLayout& main_menu_layout();
// " Brenmoor Home Cashbook v2 " (one blank before "v2") over thirteen lines, the menu's corner at
// row 5, column 20.
const books::MenuLayout& reports_menu_layout();

// Runs the main menu until the user leaves it with Esc, Ctrl-C or "Q Quit".
CashbookEnd main_menu();
// Runs the reports menu until "Q Quit Reports Menu", Esc or Ctrl-C; its windows are freed then.
void reports_menu();

// The windows of the menu on show (-1 when none); actions free them through these (the options
// review before a report frees the reports menu's background).
books::MenuWindows& main_menu_windows();
books::MenuWindows& reports_menu_windows();

// The lines both menus end with: the help line of their Quit items.
inline constexpr char kBackupReminder[] =
    "......................Remember to make a backup copy of your data today!";
// Both menus stand on the same background window.
inline constexpr decltype(books::MenuLayout::background) kMenuBackground{1, 1, 23, 78};

}  // namespace cashbook

// Menus: a window with a list of items over which a highlight bar moves.
//
// The caller builds the items one by one on the current window (menu_item, then the setters,
// which act on the item added last), sizes the window with n4calc (a vertical pop-up) or
// n4pulldown (a one-row bar whose items drop down sub-menus) and runs menu_activate. Labels are
// shown but never highlighted. Item texts and help messages are referenced, not copied.
//
// menu_activate runs a loop: each action is called, returns, and the loop goes on, so any number
// of actions in a row uses no more stack. An action returns 0 to go on, a negative number to end
// the menu with that result, or a positive number that is taken as the next key. An action may
// take the menu's own window off the screen and close it (the programs do, before building the
// menu again): the menu then ends at once, returning the action's result, and touches nothing of
// the freed window.
#pragma once

#include "toolkit/toolkit_state.h"

namespace toolkit {

int menu_item(const char* text);
int menu_item_at(int row, int col, const char* text);
void menu_action(MenuAction action);
void menu_before_key(MenuAction before_key);
void menu_key(int hot_key, int select_now, int highlight_pos);
void menu_message(const char* text);
void menu_value(int value);
void menu_submenu(int* window_ref_variable);
void menu_data(int value);
int menu_skip_over(int item_ref, int flag);
int menu_item_data(int item_ref);
void menu_start_item(int item_ref);
void menu_redraw(int window_ref);
void menu_exit_defaults(int exit_key, int exit_key2, int exit_low, int exit_high);
void menu_set_key_hook(MenuKeyHook hook);

void n4calc(int window_ref, int row, int col);
void n4pulldown(int window_ref);
int menu_open_submenu(int value);
int menu_activate(int window_ref);

}  // namespace toolkit

// Menus: a window with a list of items over which a highlight bar moves.
//
// The caller builds the items one by one on the current window (menu_item, then the setters,
// which act on the item added last), sizes the window with n4calc (a vertical pop-up) or
// n4pulldown (a one-row bar whose items drop down sub-menus) and runs menu_activate. Labels are
// shown but never highlighted. Item texts and help messages are referenced, not copied.
//
// menu_activate runs a loop: each action is called, returns, and the loop goes on, so any number
// of actions in a row uses no more stack. An action may take the menu's own window off the
// screen and close it (the programs do, before building the menu again): the menu then ends at
// once, returning the action's result, and touches nothing of the freed window.
#pragma once

#include "toolkit/keys.h"
#include "toolkit/toolkit_state.h"

namespace toolkit {

// --- Results ----------------------------------------------------------------------------------
//
// An action (menu_action) or a before-key function (menu_before_key) returns to the menu loop:
//   kMenuGoOn        the menu goes on (after a before-key function: a key is read)
//   a key (> 0)      taken as the next key, as if typed; only the menu's exit key is dropped and
//                    the menu goes on: so Esc in a sub-menu (returned through menu_open_submenu)
//                    goes back to the bar, while Ctrl-C ends the bar too
//   negative         ends the menu: menu_activate returns it
//
// The negative results in use, one meaning each. Other negative codes that pass near menus (the
// browse screen's pending pseudo-keys) keep off -1 to -4.
constexpr int kMenuGoOn = 0;
// Ends the menu, and a pull-down bar the menu was opened from.
constexpr int kMenuEnd = -1;
// The action did its work and freed the menu's windows: the caller builds the menu again.
constexpr int kMenuActionDone = -2;
// A Quit item freed the menu's windows: the program ends.
constexpr int kMenuQuitProgram = -3;
// A Quit item freed the menu's windows: the caller leaves this menu for the one before.
constexpr int kMenuQuitMenu = -4;

// menu_activate when the window is not defined or has no items (nothing shown, no key read), and
// menu_open_submenu when no item has that value and a sub-menu.
constexpr int kMenuNothingChosen = 0;

// menu_exit_defaults: no exit key, or (as both ends) no range of exit keys.
constexpr int kMenuNoExitKey = -1;

// --- Building (on the current window) ---------------------------------------------------------

// Adds an item at window position (row, col); the item's ref, or -1 when there is no current
// window. The item's hot key is the first character of its text, chosen at once, drawn bright;
// its value is its ref.
int menu_item_at(int row, int col, const char* text);
// Adds an item whose place n4calc or n4pulldown works out.
int menu_item(const char* text);

// The setters act on the current window's last item and do nothing when it has none.

// Called with the item's value when the item is chosen (Enter or its hot key); returns a result
// as above. An item without action (and without before-key function) ends the menu when chosen:
// menu_activate returns the item's value.
void menu_action(MenuAction action);
// Called with the item's value before each key is read while the bar is on the item; returns a
// result as above (a positive result stands for the key, kMenuGoOn reads one).
void menu_before_key(MenuAction before_key);
// What an item's hot key does besides moving the bar to it.
enum class HotKey {
    kMovesTheBar,  // nothing more
    kChooses,      // the item is chosen too, as Enter would choose it (the setting of a new item)
};
// hot_key: the key that moves the bar to the item (0: none). highlight_pos: the position in the
// text drawn bright while the bar is elsewhere (-1: none).
void menu_key(int hot_key, HotKey does, int highlight_pos);
// The help line shown on screen row 24 while the bar is on the item.
void menu_message(const char* text);
// The number passed to the action and returned for an item without action (default: its ref).
void menu_value(int value);
// The item's sub-menu is the window whose ref *window_ref_variable holds when the sub-menu is
// sized or opened (so it may be defined after the item); menu_open_submenu as the action opens
// it.
void menu_submenu(int* window_ref_variable);
// A number the caller keeps with the item (menu_item_data gives it back).
void menu_data(int value);

// Makes an item a label (skip: shown, skipped by the bar, no hot key) or selectable again (not
// skip). Returns 1 when it was a label before, 0 when not, -1 when item_ref is no item.
int menu_skip_over(int item_ref, bool skip);
// The item's menu_data number, 0 when item_ref is no item.
int menu_item_data(int item_ref);
// The bar starts on this item when its menu is next activated, even on a label.
void menu_start_item(int item_ref);
// The menu's page is drawn again before its next key (-1: the current window).
void menu_redraw(int window_ref);
// The exit keys of windows defined from now on: exit_key and exit_key2 end a menu whatever it
// holds (initially kMenuExitKey and kMenuExitKey2: Esc and Ctrl-C; kMenuNoExitKey for none), and
// a key from exit_low to exit_high that no item takes ends it too (initially 0 to 0: none).
void menu_exit_defaults(int exit_key, int exit_key2, int exit_low, int exit_high);
// Every menu reads its keys from the hook instead of key_read (null: the keyboard again). The
// hook returns the key for the menu, or kKeyNone when it dealt with the key itself.
void menu_set_key_hook(MenuKeyHook hook);

// --- Sizing -----------------------------------------------------------------------------------

// Makes the window a vertical pop-up whose border's top-left corner is at screen (row, col): one
// row per item, as many as fit with the border on the screen (at least one), as wide as its
// title or its widest item plus 2, moved left to stay on the screen. Gives it a single border
// when it has none, saves what is beneath it, and sizes the sub-menus of items that open one,
// each with its corner just below its item. An undefined window is error kErrorIllegalWindow.
void n4calc(int window_ref, int row, int col);
// Makes the window a one-row bar with its items side by side and sizes their sub-menus below
// them (a cross arrow in one of those ends it, so the bar moves on). An undefined window is
// error kErrorIllegalWindow.
void n4pulldown(int window_ref);

// --- Running ----------------------------------------------------------------------------------

// An action for items with a sub-menu: runs the sub-menu of the item with that value (looked for
// among the current window's items first) and returns its result, kMenuNothingChosen when no
// item has the value and a sub-menu.
int menu_open_submenu(int value);
// Shows the menu and runs it until it ends; the window is taken off the screen (unless an action
// freed it) and the window current before is current again. Returns:
//   kMenuNothingChosen     the window is not defined or has no items
//   the item's value       an item without action nor before-key function was chosen
//   the key                an exit key (see menu_exit_defaults; also a cross arrow in a sub-menu
//                          of a pull-down bar)
//   a negative result      an action or before-key function ended the menu
//   whatever the action, before-key function or key hook returned, when it freed the menu's
//                          window
int menu_activate(int window_ref);

}  // namespace toolkit

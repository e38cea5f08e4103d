// The menus of the browse and edit screen: the command bar on the top row with its pull-down
// sub-menus, the ordering menu, and the key hook that serves all of them while the screen runs.
//
// The bar:   Help | Modify | Add | Position | Find | Browse (or "Edit  ") | Exit
// Sub-menus: Modify Record, Delete Record, Undelete Record / Add Blank, Add Copy /
//            Record, Top, Bottom / Find, Select Record Ordering Index (the ordering menu).
// "Find" is there only when the table has index files open, the layout switch only when both
// layouts are given.
#include <vector>

#include "tables/tables.h"
#include "toolkit/browse_state.h"
#include "toolkit/menu.h"
#include "toolkit/window.h"

namespace toolkit {

namespace {

// Alt-letters: the scan code of the letter key x 256.
constexpr int kAltA = 7680;
constexpr int kAltB = 12288;
constexpr int kAltC = 11776;
constexpr int kAltD = 8192;
constexpr int kAltE = 4608;
constexpr int kAltF = 8448;
constexpr int kAltH = 8960;
constexpr int kAltM = 12800;
constexpr int kAltR = 4864;
constexpr int kAltS = 7936;
constexpr int kAltT = 5120;
constexpr int kAltU = 5632;
constexpr int kAltX = 11520;
constexpr int kAltZ = 11264;

// The result of the key hook that ends the bar (and, from a sub-menu, the sub-menu first).
constexpr int kExitKey = 3;

const char* switch_text(int browse_mode) {
    return browse_mode ? "Edit  " : "Browse";
}

// --- Item actions -----------------------------------------------------------------------------

int help_action(int) {
    browse_help();
    return 0;
}
int switch_action(int) {
    browse_switch_layout();
    return 0;
}
int modify_action(int) {
    browse_modify();
    return 0;
}
int delete_action(int) {
    browse_mark_deleted(true);
    return 0;
}
int undelete_action(int) {
    browse_mark_deleted(false);
    return 0;
}
int add_blank_action(int) {
    browse_add(false);
    return 0;
}
int add_copy_action(int) {
    browse_add(true);
    return 0;
}
int record_action(int) {
    browse_go_record();
    return 0;
}
int top_action(int) {
    browse_top();
    return 0;
}
int bottom_action(int) {
    browse_bottom();
    return 0;
}
// A failed seek ends the sub-menu and then the bar, which ends the screen.
int find_action(int) {
    return browse_find() < 0 ? -1 : 0;
}

// Choosing an ordering: the next key closes the ordering menu, the one after it redisplays.
int ordering_action(int item_ref) {
    BrowseState& b = browse_state();
    index_select(menu_item_data(item_ref));
    menu_start_item(item_ref);
    b.pending_key = kPendingReorder;
    b.ordering_chosen = 1;
    return 0;
}

// --- Building ---------------------------------------------------------------------------------

void build_ordering_menu(const std::vector<int>& indexes) {
    BrowseState& b = browse_state();
    int order = browse_ordering_index();
    b.index_names.clear();
    for (int ref : indexes) {
        const char* name = index_name(ref);
        b.index_names.push_back(name ? name : "");
    }
    b.ordering_menu = window_define(-1, -1, -1, -1);
    b.record_number_item = menu_item("Record Number Ordering");
    menu_action(ordering_action);
    menu_data(-1);
    int start = b.record_number_item;
    for (size_t i = 0; i < indexes.size(); ++i) {
        int item = menu_item(b.index_names[i].c_str());
        menu_action(ordering_action);
        menu_data(indexes[i]);
        if (indexes[i] == order) start = item;
    }
    menu_start_item(start);
}

// A sub-menu item: its hot key is its first letter and chooses it at once.
void submenu_item(const char* text, MenuAction action) {
    menu_item(text);
    menu_action(action);
}

int define_submenu() {
    return window_define(-1, -1, -1, -1);
}

// A bar item: no hot key, no bright letter.
int bar_item(const char* text, MenuAction action) {
    int ref = menu_item(text);
    menu_key(0, 0, -1);
    if (action) menu_action(action);
    return ref;
}

void bar_submenu_item(const char* text, int* submenu) {
    bar_item(text, menu_open_submenu);
    menu_submenu(submenu);
}

void build_submenus(bool with_find) {
    BrowseState& b = browse_state();
    b.modify_menu = define_submenu();
    submenu_item("Modify Record", modify_action);
    submenu_item("Delete Record", delete_action);
    submenu_item("Undelete Record", undelete_action);

    b.add_menu = define_submenu();
    submenu_item("Add Blank", add_blank_action);
    submenu_item("Add Copy", add_copy_action);
    menu_key('C', 1, 4);

    b.position_menu = define_submenu();
    submenu_item("Record", record_action);
    submenu_item("Top", top_action);
    submenu_item("Bottom", bottom_action);

    b.find_menu = -1;
    if (with_find) {
        b.find_menu = define_submenu();
        submenu_item("Find", find_action);
        menu_item("Select Record Ordering Index");
        menu_action(menu_open_submenu);
        menu_submenu(&b.ordering_menu);
    }
}

void build_bar_items() {
    BrowseState& b = browse_state();
    bar_item("Help", help_action);
    bar_submenu_item("Modify", &b.modify_menu);
    bar_submenu_item("Add", &b.add_menu);
    bar_submenu_item("Position", &b.position_menu);
    if (b.find_menu >= 0) bar_submenu_item("Find", &b.find_menu);
    b.switch_item = -1;
    if (b.browse_layout && b.edit_layout) {
        b.switch_item = bar_item(switch_text(b.browse_mode), switch_action);
    }
    bar_item("Exit", nullptr);
    menu_value(-1);
}

void close_window(int& ref) {
    if (ref < 0) return;
    window_close(ref);
    ref = -1;
}

}  // namespace

void browse_build_menus() {
    BrowseState& b = browse_state();
    std::vector<int> indexes = index_list(table_select(-1));
    b.ordering_menu = -1;
    if (!indexes.empty()) build_ordering_menu(indexes);

    menu_exit_defaults(-1, kExitKey, -1, -1);
    b.bar = window_define(0, 0, 0, 79);
    menu_exit_defaults(27, kExitKey, -1, -1);
    build_submenus(!indexes.empty());
    window_select(b.bar);
    build_bar_items();

    n4pulldown(b.bar);
    window_select(b.bar);
    window_keep_image();
    menu_set_key_hook(browse_key_hook);
}

void browse_close_menus() {
    BrowseState& b = browse_state();
    if (b.bar >= 0) window_deactivate(b.bar);
    close_window(b.bar);
    menu_set_key_hook(nullptr);
    close_window(b.ordering_menu);
    b.record_number_item = -1;
    close_window(b.modify_menu);
    close_window(b.add_menu);
    close_window(b.position_menu);
    close_window(b.find_menu);
    b.switch_item = -1;
    b.index_names.clear();
}

void browse_update_switch_item() {
    BrowseState& b = browse_state();
    if (MenuItem* item = item_record(b.switch_item)) item->text = switch_text(b.browse_mode);
}

void browse_run_ordering_menu() {
    BrowseState& b = browse_state();
    if (b.ordering_menu < 0) return;
    browse_close_submenu();
    menu_activate(b.ordering_menu);
}

void browse_record_number_ordering() {
    index_select(-1);
    // The ordering menu's bar starts on the ordering in force.
    menu_start_item(browse_state().record_number_item);
}

int browse_key_hook() {
    BrowseState& b = browse_state();
    if (b.ordering_chosen) {
        b.ordering_chosen = 0;
        return kKeyEsc;
    }
    int key = b.pending_key;
    b.pending_key = 0;
    if (key == 0) key = key_read();
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';

    int current = window_select(-1);
    bool in_bar = current == b.bar;
    bool in_submenu = current >= 0 && !in_bar && current != b.layout_window;
    // Inside a sub-menu the letters are its hot keys.
    if (in_submenu && key >= 'A' && key <= 'Z') return key;

    switch (key) {
        case 'A':
        case kAltA:
            browse_add(false);
            return 0;
        case 'B':
        case kAltB:
            browse_bottom();
            return 0;
        case 'C':
        case kAltC:
            browse_add(true);
            return 0;
        case 'D':
        case kAltD:
            browse_mark_deleted(true);
            return 0;
        case 'E':
        case kAltE:
            if (b.browse_mode) browse_switch_layout();
            return 0;
        case 'F':
        case kAltF:
            browse_find();  // the key only stops the command when the seek fails
            return 0;
        case 'H':
        case kAltH:
            browse_help();
            return 0;
        case 'M':
        case kAltM:
            browse_modify();
            return 0;
        case 'R':
        case kAltR:
            browse_go_record();
            return 0;
        case 'S':
        case kAltS:
            browse_run_ordering_menu();
            return 0;
        case 'T':
        case kAltT:
            browse_top();
            return 0;
        case 'U':
        case kAltU:
            browse_mark_deleted(false);
            return 0;
        case 'X':
        case kAltX:
            return kExitKey;
        case 'Z':
        case kAltZ:
            if (!b.browse_mode) browse_switch_layout();
            return 0;
        case kKeyUp:
            if (in_bar) browse_step(-1);
            return key;
        case kKeyDown:
            if (in_bar) browse_step(+1);
            return key;
        case kKeyPgUp:
            browse_page_up();
            return 0;
        case kKeyPgDn:
            browse_page_down();
            return 0;
        case kPendingReorder:
            browse_reorder();
            return 0;
        default:
            return key;
    }
}

}  // namespace toolkit

// The menus of the browse and edit screen: the command bar on the top row with its pull-down
// sub-menus, the ordering menu, and the key hook that serves all of them while the screen runs.
//
// The bar:   Help | Modify | Add | Position | Find | Browse (or "Edit  ") | Exit
// Sub-menus: Modify Record, Delete Record, Undelete Record / Add Blank, Add Copy /
//            Record, Top, Bottom / Find, Select Record Ordering Index (the ordering menu).
// "Find" is there only when the table has index files open, the layout switch only when both
// layouts are given. The items' texts and what they run come from the command table.
#include <cstring>
#include <vector>

#include "tables/tables.h"
#include "toolkit/browse_command_table.h"
#include "toolkit/browse_state.h"
#include "toolkit/console.h"
#include "toolkit/keys.h"
#include "toolkit/menu.h"
#include "toolkit/window.h"

namespace toolkit {

namespace {

// The second exit key of the bar and its sub-menus. The key hook returns it to end the screen:
// from a sub-menu it ends the sub-menu, whose result then ends the bar.
constexpr int kEndScreenKey = ctrl_key('C');

// A sub-menu of the bar: the text of its bar item, its commands by letter in menu order, and the
// state field that holds its window.
struct Submenu {
    const char* bar_text;
    const char* letters;
    int BrowseState::*window;
    bool needs_index;  // only when the table has index files open
};

constexpr Submenu kSubmenus[] = {
    {"Modify", "MDU", &BrowseState::modify_menu, false},
    {"Add", "AC", &BrowseState::add_menu, false},
    {"Position", "RTB", &BrowseState::position_menu, false},
    {"Find", "FS", &BrowseState::find_menu, true},
};

// The command of a letter the menus name; every one is in the table.
const BrowseCommand& command(char letter) {
    return *browse_command_for_key(letter);
}

// The layout switch item runs the command that leaves the present layout.
const BrowseCommand& switch_command(LayoutKind shown) {
    return command(shown == LayoutKind::kBrowse ? 'E' : 'Z');
}

// --- Item actions -----------------------------------------------------------------------------

// The action of every command item; the item's data is the command letter. A command that failed
// (a Find the table layer failed) ends the sub-menu and then the bar, which ends the screen.
int run_item_command(int item_ref) {
    const BrowseCommand* chosen = browse_command_for_key(menu_item_data(item_ref));
    if (!chosen) return kMenuGoOn;
    return chosen->run() == BrowseOutcome::kDone ? kMenuGoOn : kMenuEnd;
}

// Choosing an ordering: the next key closes the ordering menu, the one after it redisplays.
int ordering_action(int item_ref) {
    BrowseState& b = browse_state();
    index_select(menu_item_data(item_ref));
    menu_start_item(item_ref);
    b.reorder_pending = true;
    b.ordering_chosen = true;
    return kMenuGoOn;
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

// Where the letter is drawn bright in an item's text: its first place there.
int letter_position(const BrowseCommand& item) {
    const char* at = std::strchr(item.menu_text, item.letter);
    return at ? static_cast<int>(at - item.menu_text) : 0;
}

// A sub-menu item: its letter is its hot key and chooses it at once.
void submenu_item(const BrowseCommand& item) {
    menu_item(item.menu_text);
    menu_key(item.letter, HotKey::kChooses, letter_position(item));
    menu_data(item.letter);
    if (item.item_opens) {
        menu_action(menu_open_submenu);
        menu_submenu(&(browse_state().*item.item_opens));
    } else {
        menu_action(run_item_command);
    }
}

void build_submenus(bool with_index) {
    BrowseState& b = browse_state();
    for (const Submenu& submenu : kSubmenus) {
        int& window = b.*submenu.window;
        window = -1;
        if (submenu.needs_index && !with_index) continue;
        window = window_define(-1, -1, -1, -1);
        for (const char* letter = submenu.letters; *letter; ++letter)
            submenu_item(command(*letter));
    }
}

// A bar item: no hot key, no bright letter.
int bar_item(const char* text, MenuAction action) {
    int ref = menu_item(text);
    menu_key(0, HotKey::kMovesTheBar, -1);
    if (action) menu_action(action);
    return ref;
}

int bar_command_item(const BrowseCommand& item) {
    int ref = bar_item(item.menu_text, run_item_command);
    menu_data(item.letter);
    return ref;
}

void build_bar_items() {
    BrowseState& b = browse_state();
    bar_command_item(command('H'));
    for (const Submenu& submenu : kSubmenus) {
        int& window = b.*submenu.window;
        if (submenu.needs_index && window < 0) continue;
        bar_item(submenu.bar_text, menu_open_submenu);
        menu_submenu(&window);
    }
    b.switch_item = -1;
    if (b.browse_layout && b.edit_layout) {
        b.switch_item = bar_command_item(switch_command(b.layout));
    }
    // "Exit" ends the bar with its value.
    bar_item(command('X').menu_text, nullptr);
    menu_value(kMenuEnd);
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

    menu_exit_defaults(kMenuNoExitKey, kEndScreenKey, kMenuNoExitKey, kMenuNoExitKey);
    b.bar = window_define(0, 0, 0, 79);
    menu_exit_defaults(kKeyEsc, kEndScreenKey, kMenuNoExitKey, kMenuNoExitKey);
    build_submenus(!indexes.empty());
    window_select(b.bar);
    build_bar_items();

    n4pulldown(b.bar);
    window_select(b.bar);
    // The bar's row is the bar's across the screen: drawing it blanks the row beside the items,
    // so nothing of a layout's title or top border shows there.
    window_width(kScreenCols);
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
    MenuItem* item = item_record(b.switch_item);
    if (!item) return;
    const BrowseCommand& present = switch_command(b.layout);
    item->text = present.menu_text;
    item->data = present.letter;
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
        b.ordering_chosen = false;
        return kKeyEsc;
    }
    if (b.reorder_pending) {
        b.reorder_pending = false;
        browse_reorder();
        return kKeyNone;
    }
    int key = b.pending_key;
    b.pending_key = kKeyNone;
    if (key == kKeyNone) key = key_read();
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';

    int current = window_select(-1);
    bool in_bar = current == b.bar;
    bool in_submenu = current >= 0 && !in_bar && current != b.layout_window;
    // Inside a sub-menu the letters are its hot keys.
    if (in_submenu && key >= 'A' && key <= 'Z') return key;

    if (const BrowseCommand* chosen = browse_command_for_key(key)) {
        // A failed Find from its key only stops the command.
        return chosen->run() == BrowseOutcome::kExit ? kEndScreenKey : kKeyNone;
    }
    switch (key) {
        case kKeyUp:
            if (in_bar) browse_step(-1);
            return key;
        case kKeyDown:
            if (in_bar) browse_step(+1);
            return key;
        case kKeyPgUp:
            browse_page_up();
            return kKeyNone;
        case kKeyPgDn:
            browse_page_down();
            return kKeyNone;
        default:
            return key;
    }
}

}  // namespace toolkit

// Building menus and sizing their windows (n4calc, n4pulldown).
#include "toolkit/menu.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tables/error_numbers.h"
#include "toolkit/console.h"
#include "toolkit/error_display.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace toolkit {

namespace {

// The item the setters change: the last one added to the current window.
MenuItem* last_item() {
    // The record is looked up on each call, so the setters follow whichever window is current at
    // that moment; without a current window the result is null and they do nothing.
    Window* w = current_window();
    return w ? item_record(w->last_item) : nullptr;
}

int text_length(const char* text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// Either slot counts: as before_key the sub-menu opens as soon as the bar rests on the item, as
// action only once the item is chosen. Callers still have to check item.submenu before following
// it.
bool opens_submenu(const MenuItem& item) {
    return item.action == &menu_open_submenu || item.before_key == &menu_open_submenu;
}

// Sub-menus are sized from their parent. A window already being sized further up the chain
// (a sub-menu that opens itself or one of its parents) is not sized again, so a cycle of
// sub-menus neither recurses without end nor repeats itself.
std::vector<int>& windows_being_sized() {
    static std::vector<int> chain;
    return chain;
}

bool being_sized(int window_ref) {
    const std::vector<int>& chain = windows_being_sized();
    return std::find(chain.begin(), chain.end(), window_ref) != chain.end();
}

}  // namespace

// Appends to the window's list, which is chained by item refs in both directions. Nothing is
// linked until a record has been obtained, so a failed call leaves the list as it was.
int menu_item_at(int row, int col, const char* text) {
    ToolkitState& s = toolkit_state();
    Window* w = current_window();
    if (!w) return -1;
    int window_ref = s.current;
    int ref = take_record(s.items);
    if (ref < 0) return -1;
    w = current_window();  // the item table does not move windows, but stay safe
    MenuItem& item = s.items[ref];
    item.row = row;
    item.col = col;
    item.window = window_ref;
    item.text = text ? text : "";
    // Null text became an empty string above, so reading the first character is valid and gives 0.
    // The cast keeps characters above 127 positive: 0x84 is stored as 132, comparable with an int
    // key code.
    item.hot_key = static_cast<unsigned char>(item.text[0]);
    item.select_now = true;
    item.highlight_pos = 0;
    item.value = ref;
    item.attribute = w->item_attribute;
    item.prev = w->last_item;
    item.next = -1;
    // The old tail must be linked before last_item is overwritten; in an empty list the new item
    // becomes the head too.
    if (w->last_item >= 0) s.items[w->last_item].next = ref;
    if (w->first_item < 0) w->first_item = ref;
    w->last_item = ref;
    return ref;
}

// A negative place makes menu_activate lay out the whole menu automatically, even if other items
// have places of their own.
int menu_item(const char* text) {
    return menu_item_at(-1, -1, text);
}

void menu_action(MenuAction action) {
    if (MenuItem* item = last_item()) item->action = action;
}

void menu_before_key(MenuAction before_key) {
    if (MenuItem* item = last_item()) item->before_key = before_key;
}

void menu_key(int hot_key, HotKey does, int highlight_pos) {
    MenuItem* item = last_item();
    if (!item) return;
    item->hot_key = hot_key;
    item->select_now = does == HotKey::kChooses;
    item->highlight_pos = highlight_pos;
}

void menu_message(const char* text) {
    if (MenuItem* item = last_item()) item->message = text;
}

void menu_value(int value) {
    if (MenuItem* item = last_item()) item->value = value;
}

void menu_submenu(int* window_ref_variable) {
    if (MenuItem* item = last_item()) item->submenu = window_ref_variable;
}

void menu_data(int value) {
    if (MenuItem* item = last_item()) item->data = value;
}

int menu_skip_over(int item_ref, bool skip) {
    if (item_ref < 0) return -1;
    MenuItem* item = item_record(item_ref);
    if (!item) return -1;
    int previous = item->skip_over ? 1 : 0;
    item->skip_over = skip;
    return previous;
}

int menu_item_data(int item_ref) {
    MenuItem* item = item_record(item_ref);
    return item ? item->data : 0;
}

// The ref is stored on the item's own window, which need not be the current one.
void menu_start_item(int item_ref) {
    MenuItem* item = item_record(item_ref);
    if (!item) return;
    if (Window* w = window_record(item->window)) w->start_item = item_ref;
}

// Only sets a flag; the loop in menu_activate clears it and draws the page before taking the next
// key.
void menu_redraw(int window_ref) {
    if (window_ref < 0) window_ref = toolkit_state().current;
    if (Window* w = window_record(window_ref)) w->redraw = true;
}

void menu_exit_defaults(int exit_key, int exit_key2, int exit_low, int exit_high) {
    ToolkitState& s = toolkit_state();
    s.exit_key = exit_key;
    s.exit_key2 = exit_key2;
    s.exit_low = exit_low;
    s.exit_high = exit_high;
}

void menu_set_key_hook(MenuKeyHook hook) {
    toolkit_state().key_hook = hook;
}

void n4calc(int window_ref, int row, int col) {
    ToolkitState& s = toolkit_state();
    if (!window_record(window_ref)) {
        error_report(tables::kErrorIllegalWindow, "(n4calc)", nullptr);
        return;
    }
    if (being_sized(window_ref)) return;
    windows_being_sized().push_back(window_ref);
    int previous = window_select(window_ref);
    Window* w = window_record(window_ref);
    // The 2 taken off here is added back below, so a title needs just its own length: title 10 and
    // widest item 6 give 10, while an item of 9 gives 11.
    int widest = w->title ? text_length(w->title) - 2 : 0;
    if (!w->border_chars) window_border(kBorderSingle, 7);
    int count = 0;
    for (int ref = w->first_item; ref >= 0; ref = s.items[ref].next) {
        MenuItem& item = s.items[ref];
        // Explicit places are dropped so that menu_activate computes them from the page.
        item.row = -1;
        item.col = -1;
        widest = std::max(widest, text_length(item.text));
        ++count;
    }
    widest += 2;
    // The 2 is for the border rows: on 25 rows, a corner at row 20 leaves at most 3 item rows.
    int height = std::min(count, kScreenRows - 2 - row);
    int width = std::min(widest, kScreenCols - 2);
    // A menu placed on the last rows keeps one row: a page of no rows has nowhere to put items.
    if (height < 1) height = 1;
    if (width < 1) width = 1;
    // With 80 columns, col 70 and width 20 would need 92, so col becomes 58 and the border ends in
    // column 79.
    if (col + width + 2 > kScreenCols) col = kScreenCols - width - 2;
    w->height = height;
    w->width = width;
    w->top = row + 1;
    w->left = col + 1;
    int place = 0;
    // With row 5, the third item (place 2) is drawn on row 8 and its sub-menu's corner goes to row
    // 9.
    for (int ref = w->first_item; ref >= 0; ref = s.items[ref].next, ++place) {
        MenuItem& item = s.items[ref];
        if (opens_submenu(item) && item.submenu)
            n4calc(*item.submenu, row + 2 + place, w->left + 1);
        w = window_record(window_ref);
    }
    // Setting the border again makes the images for the new size.
    window_border(w->border_chars, w->border_attribute);
    window_save_beneath();
    window_select(previous);
    // Nested calls have already removed their own refs, so the last entry is this window.
    windows_being_sized().pop_back();
}

void n4pulldown(int window_ref) {
    ToolkitState& s = toolkit_state();
    if (!window_record(window_ref)) {
        error_report(tables::kErrorIllegalWindow, "(n4pulldown)", nullptr);
        return;
    }
    int previous = window_select(window_ref);
    Window* w = window_record(window_ref);
    if (w->top < 0) w->top = 0;
    if (w->left < 0) w->left = 0;
    int c = 1;
    for (int ref = w->first_item; ref >= 0; ref = s.items[ref].next) {
        MenuItem& item = s.items[ref];
        item.row = 0;
        item.col = c;
        if (opens_submenu(item) && item.submenu) {
            int sub = *item.submenu;
            n4calc(sub, w->top + 1, w->left + c);
            // The arrow that ends the sub-menu comes back through menu_open_submenu as a positive
            // result, which the bar takes as its next key.
            if (Window* sub_window = window_record(sub)) sub_window->arrows_exit = true;
            w = window_record(window_ref);
        }
        c += text_length(s.items[ref].text) + 3;
    }
    // Texts of 4 and 5 characters start at columns 1 and 8 and leave c at 16; width 14 keeps one
    // blank column after the last text.
    w->width = c - 2;
    w->height = 1;
    w->horizontal = true;
    window_save_beneath();
    window_select(previous);
}

}  // namespace toolkit

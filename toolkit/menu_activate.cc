// Running a menu: the page of items, the moves of the bar, hot keys, search and the key loop,
// which takes each key through one table of key to action (kMenuKeys).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "toolkit/help_line.h"
#include "toolkit/keys.h"
#include "toolkit/menu.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace toolkit {

namespace {

// Codes above it neither choose an item nor fall in the exit range of keys.
constexpr int kHighestMenuKey = 0x7F00;

// The WordStar keys that move the bar beside the arrows, Home, PgUp and PgDn.
constexpr int kWordStarUp = ctrl_key('E');
constexpr int kWordStarDown = ctrl_key('X');
constexpr int kWordStarLeft = ctrl_key('S');
constexpr int kWordStarRight = ctrl_key('D');
constexpr int kWordStarHome = ctrl_key('A');
constexpr int kWordStarPgUp = ctrl_key('R');
constexpr int kWordStarPgDn = ctrl_key('N');
constexpr int kLongestPrefix = 20;

int text_length(const char* text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// One run of menu_activate: its window, its items in list order and the page on show.
struct MenuRun {
    int window = -1;
    uint32_t serial = 0;
    std::vector<int> items;
    bool automatic = false;
    int rows = 1;
    int cols = 1;
    int per_page = 1;
    int current = 0;     // index into items of the highlighted one
    int page_first = 0;  // index of the first item on the page
};

Window& window_of(const MenuRun& run) {
    return toolkit_state().windows[run.window];
}
MenuItem& item_at(const MenuRun& run, int index) {
    return toolkit_state().items[run.items[static_cast<size_t>(index)]];
}
int count(const MenuRun& run) {
    return static_cast<int>(run.items.size());
}
bool is_label(const MenuRun& run, int index) {
    return item_at(run, index).skip_over;
}

// True while the window the run started on is still defined (an action may close it).
bool window_alive(const MenuRun& run) {
    Window* w = window_record(run.window);
    return w && w->serial == run.serial;
}

void collect_items(MenuRun& run) {
    run.items.clear();
    ToolkitState& s = toolkit_state();
    for (int ref = window_of(run).first_item; ref >= 0; ref = s.items[ref].next) {
        run.items.push_back(ref);
    }
}

void work_out_page(MenuRun& run) {
    Window& w = window_of(run);
    int n = count(run);
    run.automatic = false;
    for (int i = 0; i < n; ++i) {
        const MenuItem& item = item_at(run, i);
        if (item.row < 0 || item.col < 0) run.automatic = true;
    }
    if (!run.automatic) {
        run.rows = n;
        run.cols = 1;
        run.per_page = n;
        return;
    }
    if (w.item_width <= 0) w.item_width = w.width - 2;
    run.rows = std::max(w.height, 1);
    run.cols = w.item_width > 0 ? std::max((w.width - 2) / w.item_width, 1) : 1;
    run.per_page = std::max(std::min(run.rows * run.cols, n), 1);
}

bool on_page(const MenuRun& run, int index) {
    return index >= run.page_first && index < run.page_first + run.per_page;
}

// Where an item is drawn: its own place, or the automatic place of its page position.
void place_of(const MenuRun& run, int index, int& row, int& col) {
    const MenuItem& item = item_at(run, index);
    if (!run.automatic) {
        row = item.row;
        col = item.col;
        return;
    }
    const Window& w = window_of(run);
    int p = index - run.page_first;
    if (w.horizontal) {
        row = p / run.cols;
        col = (p % run.cols) * w.item_width + 1;
    } else {
        row = p % run.rows;
        col = (p / run.rows) * w.item_width + 1;
    }
}

void draw_item(const MenuRun& run, int index) {
    Window& w = window_of(run);
    const MenuItem& item = item_at(run, index);
    int row = 0;
    int col = 0;
    place_of(run, index, row, col);
    int length = text_length(item.text);
    if (w.item_width > 0) length = std::min(length, w.item_width);
    if (length <= 0) return;
    const char* text = item.text;
    ToolkitState& s = toolkit_state();
    if (index == run.current) {
        int typed =
            w.select_mode == MenuSelectMode::kTypedPrefix ? std::min(s.typed_length, length) : 0;
        if (typed > 0) window_write_attribute(row, col, text, typed, w.bar_attribute | 0x88);
        window_write_attribute(row, col + typed, text + typed, length - typed, w.bar_attribute);
        return;
    }
    int bright = item.highlight_pos;
    if (w.select_mode == MenuSelectMode::kHotKeys && !item.skip_over && bright >= 0 &&
        bright < length) {
        window_write_attribute(row, col, text, bright, item.attribute);
        window_write_attribute(row, col + bright, text + bright, 1, item.attribute | 0x08);
        window_write_attribute(row, col + bright + 1, text + bright + 1, length - bright - 1,
                               item.attribute);
        return;
    }
    window_write_attribute(row, col, text, length, item.attribute);
}

void draw_page(MenuRun& run) {
    window_activate(run.window);
    window_clear(0);
    int last = std::min(run.page_first + run.per_page, count(run));
    for (int i = run.page_first; i < last; ++i) draw_item(run, i);
}

// --- Moving the bar ---------------------------------------------------------------------------

// From index, steps in direction while on a label; off an end, tries the other way instead.
int settle(const MenuRun& run, int index, int direction) {
    int n = count(run);
    for (int i = index; i >= 0 && i < n; i += direction) {
        if (!is_label(run, i)) return i;
    }
    for (int i = index; i >= 0 && i < n; i -= direction) {
        if (!is_label(run, i)) return i;
    }
    return run.current;
}

int first_selectable(const MenuRun& run) {
    return settle(run, 0, +1);
}
int last_selectable(const MenuRun& run) {
    return settle(run, count(run) - 1, -1);
}

// Puts an item not on the page at the top of the page, or ends the page with the last item
// when fewer than a page follow it.
void show_on_page(MenuRun& run, int index) {
    if (on_page(run, index)) return;
    run.page_first = std::max(0, std::min(index, count(run) - run.per_page));
}

// Moves the bar; redraws two items when the page stays, the whole page when it changed.
void move_bar(MenuRun& run, int target, int page_first) {
    int old = run.current;
    bool page_changed = page_first != run.page_first;
    run.page_first = page_first;
    run.current = target;
    if (page_changed) {
        draw_page(run);
    } else if (old != target) {
        draw_item(run, old);
        draw_item(run, target);
    }
}

void move_to(MenuRun& run, int target) {
    int saved = run.page_first;
    show_on_page(run, target);
    int page_first = run.page_first;
    run.page_first = saved;
    move_bar(run, target, page_first);
}

void move_next(MenuRun& run) {
    int n = count(run);
    for (int step = 1; step <= n; ++step) {
        int i = (run.current + step) % n;
        if (is_label(run, i)) continue;
        if (i > run.current && !on_page(run, i)) {
            move_bar(run, i, i - run.per_page + 1);  // scrolls down
        } else {
            move_to(run, i);
        }
        return;
    }
}

void move_previous(MenuRun& run) {
    int n = count(run);
    for (int step = 1; step <= n; ++step) {
        int i = (run.current - step + n) % n;
        if (is_label(run, i)) continue;
        if (i < run.current && !on_page(run, i)) {
            move_bar(run, i, i);  // scrolls up
        } else {
            move_to(run, i);
        }
        return;
    }
}

void move_first(MenuRun& run) {
    move_to(run, first_selectable(run));
}

void move_last(MenuRun& run) {
    int i = last_selectable(run);
    int last_page = std::max(0, count(run) - run.per_page);
    int page_first = run.page_first;
    if (!on_page(run, i)) page_first = i >= last_page ? last_page : i;
    move_bar(run, i, page_first);
}

int page_end(const MenuRun& run) {
    return std::min(run.page_first + run.per_page, count(run)) - 1;
}

// A page move lands on the first (last) place of the new page. When that place is a label the
// bar steps from it towards the inside of the new page, so that it stays on the page it moved to.
void page_up(MenuRun& run) {
    int first_on_page = -1;
    for (int i = run.page_first; i <= page_end(run); ++i) {
        if (!is_label(run, i)) {
            first_on_page = i;
            break;
        }
    }
    if (first_on_page >= 0 && first_on_page != run.current) {
        move_bar(run, first_on_page, run.page_first);
        return;
    }
    run.page_first = std::max(0, run.page_first - run.per_page);
    int target = settle(run, run.page_first, +1);
    run.current = target;
    show_on_page(run, target);
    draw_page(run);
}

void page_down(MenuRun& run) {
    int last_on_page = -1;
    for (int i = page_end(run); i >= run.page_first; --i) {
        if (!is_label(run, i)) {
            last_on_page = i;
            break;
        }
    }
    if (last_on_page >= 0 && last_on_page != run.current) {
        move_bar(run, last_on_page, run.page_first);
        return;
    }
    run.page_first =
        std::min(run.page_first + run.per_page, std::max(0, count(run) - run.per_page));
    int target = settle(run, page_end(run), -1);
    run.current = target;
    show_on_page(run, target);
    draw_page(run);
}

// --- Hot keys and search ----------------------------------------------------------------------

bool prefix_matches(const char* text, const char* prefix, int length, bool ignore_case) {
    if (text_length(text) < length) return false;
    for (int i = 0; i < length; ++i) {
        unsigned char a = static_cast<unsigned char>(text[i]);
        unsigned char b = static_cast<unsigned char>(prefix[i]);
        if (ignore_case && a < 128 && b < 128) {
            a = static_cast<unsigned char>(std::tolower(a));
            b = static_cast<unsigned char>(std::tolower(b));
        }
        if (a != b) return false;
    }
    return true;
}

// Finds the item a key selects; -1 when none. The look goes round the list from the item after
// the highlighted one and comes to the highlighted item last, so the same hot key again (or a
// typed prefix that other items share) goes on to the next item that fits.
int find_match(const MenuRun& run, int key) {
    const Window& w = window_of(run);
    ToolkitState& s = toolkit_state();
    int n = count(run);
    int other = key;
    if (w.ignore_case && key <= '~') {
        other = std::isupper(key) ? std::tolower(key) : std::toupper(key);
    }
    for (int step = 1; step <= n; ++step) {
        int i = (run.current + step) % n;
        const MenuItem& item = item_at(run, i);
        if (item.skip_over) continue;
        if (w.select_mode == MenuSelectMode::kHotKeys &&
            (item.hot_key == key || item.hot_key == other))
            return i;
        if (w.select_mode == MenuSelectMode::kTypedPrefix &&
            prefix_matches(item.text, s.typed_prefix, s.typed_length, w.ignore_case)) {
            return i;
        }
    }
    return -1;
}

enum class KeyOutcome { kNone, kChoose, kMatched };

KeyOutcome hot_key_or_search(MenuRun& run, int key) {
    const Window& w = window_of(run);
    ToolkitState& s = toolkit_state();
    if (w.select_mode == MenuSelectMode::kHotKeys) {
        int i = find_match(run, key);
        if (i < 0) return KeyOutcome::kNone;
        move_to(run, i);
        return item_at(run, i).select_now ? KeyOutcome::kChoose : KeyOutcome::kMatched;
    }
    if (w.select_mode == MenuSelectMode::kTypedPrefix) {
        if (key > 255 || s.typed_length >= kLongestPrefix) return KeyOutcome::kNone;
        s.typed_prefix[s.typed_length++] = static_cast<char>(key);
        s.typed_prefix[s.typed_length] = 0;
        int i = find_match(run, key);
        if (i < 0) {
            s.typed_prefix[--s.typed_length] = 0;
            return KeyOutcome::kNone;
        }
        move_to(run, i);
        draw_item(run, i);
        return KeyOutcome::kMatched;
    }
    return KeyOutcome::kNone;
}

// --- The loop ---------------------------------------------------------------------------------

// One run of the key loop: the menu, the window current before it and the keys it takes next.
struct MenuLoop {
    MenuRun run;
    int remembered = -1;  // the window current before the menu
    int pending = 0;      // a positive action result, taken as the next key
    int next_key = 0;     // Enter after a hot key that chooses at once
};

// What taking a key did: the menu goes on, or it ended with a result for menu_activate to
// return, or the key is passed on to the exit keys and hot keys (Enter on an item that has only
// a before-key function).
enum class StepKind { kGoOn, kEnded, kPassedOn };

struct Step {
    StepKind kind = StepKind::kGoOn;
    int result = 0;  // when ended
};

constexpr Step kGoOn{};
constexpr Step kPassedOn{.kind = StepKind::kPassedOn};

Step ended(int result) {
    return {.kind = StepKind::kEnded, .result = result};
}

void clear_prefix() {
    ToolkitState& s = toolkit_state();
    s.typed_length = 0;
    s.typed_prefix[0] = 0;
}

Step end_menu(MenuLoop& loop, int result) {
    help_line_show(nullptr, &toolkit_state().menu_help_length);
    if (window_alive(loop.run)) window_deactivate(loop.run.window);
    window_select(loop.remembered);
    return ended(result);
}

// The menu's window went away during an action: end without touching it.
Step end_orphaned(const MenuLoop& loop, int result) {
    help_line_show(nullptr, &toolkit_state().menu_help_length);
    window_select(loop.remembered);
    return ended(result);
}

// After an action: the items may have changed; keep the bar on the same item where it can.
void refresh_items(MenuRun& run) {
    int highlighted = run.items[static_cast<size_t>(run.current)];
    std::vector<int> before = run.items;
    collect_items(run);
    if (run.items == before) return;
    work_out_page(run);
    auto at = std::find(run.items.begin(), run.items.end(), highlighted);
    run.current = at != run.items.end() ? static_cast<int>(at - run.items.begin()) : 0;
    if (!run.items.empty() && at == run.items.end()) run.current = first_selectable(run);
    run.page_first = 0;
    show_on_page(run, run.current);
    window_of(run).redraw = true;
}

// --- What the keys do -------------------------------------------------------------------------

// A key that only moves the bar.
template <void (*move)(MenuRun&)>
Step bar_move(MenuLoop& loop, int) {
    move(loop.run);
    return kGoOn;
}

// Backspace takes the last typed character off a search menu's prefix.
Step erase_typed(MenuLoop& loop, int) {
    ToolkitState& s = toolkit_state();
    if (window_of(loop.run).select_mode == MenuSelectMode::kTypedPrefix && s.typed_length > 0) {
        s.typed_prefix[--s.typed_length] = 0;
        draw_item(loop.run, loop.run.current);
    }
    return kGoOn;
}

// Enter chooses the highlighted item: an item without action ends the menu with its value; an
// action runs, and its result ends the menu (negative), is the next key (positive) or lets the
// menu go on with its items as the action left them.
Step choose(MenuLoop& loop, int) {
    MenuRun& run = loop.run;
    if (toolkit_state().typed_length > 0) {
        clear_prefix();
        draw_item(run, run.current);
    }
    const MenuItem& item = item_at(run, run.current);
    if (!item.action && !item.before_key) return end_menu(loop, item.value);
    // An item with only a before_key function takes Enter like any other key.
    if (!item.action) return kPassedOn;
    int result = item.action(item.value);
    if (!window_alive(run)) return end_orphaned(loop, result);
    if (result < 0) return end_menu(loop, result);
    if (result > 0) loop.pending = result;
    window_select(run.window);
    refresh_items(run);
    if (!window_of(run).redraw) draw_item(run, run.current);
    return kGoOn;
}

// An arrow across the menu (Left or Right in a pop-up, Up or Down in a bar) ends a menu whose
// window says so (the sub-menus of a pull-down bar, so that the bar moves on), and does nothing
// in any other.
Step cross_arrow(MenuLoop& loop, int key) {
    if (window_of(loop.run).arrows_exit) return end_menu(loop, key);
    return kGoOn;
}

// The way of the menu a key moves along: the arrows and their WordStar keys move along a pop-up
// (kColumn: Up and Down) or along a bar (kRow: Left and Right) and cross the other; the other keys
// do the same in both.
enum class Along { kBoth, kColumn, kRow };

struct MenuKey {
    int key;
    Along along;
    Step (*run)(MenuLoop& loop, int key);
};

// The keys with a meaning of their own in every menu, before its exit keys and hot keys.
constexpr MenuKey kMenuKeys[] = {
    {kKeyUp, Along::kColumn, bar_move<move_previous>},
    {kWordStarUp, Along::kColumn, bar_move<move_previous>},
    {kKeyDown, Along::kColumn, bar_move<move_next>},
    {kWordStarDown, Along::kColumn, bar_move<move_next>},
    {kKeyLeft, Along::kRow, bar_move<move_previous>},
    {kWordStarLeft, Along::kRow, bar_move<move_previous>},
    {kKeyRight, Along::kRow, bar_move<move_next>},
    {kWordStarRight, Along::kRow, bar_move<move_next>},
    {kKeyHome, Along::kBoth, bar_move<move_first>},
    {kWordStarHome, Along::kBoth, bar_move<move_first>},
    {kKeyEnd, Along::kBoth, bar_move<move_last>},
    {kKeyPgUp, Along::kBoth, bar_move<page_up>},
    {kWordStarPgUp, Along::kBoth, bar_move<page_up>},
    {kKeyPgDn, Along::kBoth, bar_move<page_down>},
    {kWordStarPgDn, Along::kBoth, bar_move<page_down>},
    {kKeyBackspace, Along::kBoth, erase_typed},
    {kKeyEnter, Along::kBoth, choose},
};

const MenuKey* menu_key_for(int key) {
    for (const MenuKey& bound : kMenuKeys) {
        if (bound.key == key) return &bound;
    }
    return nullptr;
}

// A key no row of the table took: an exit key ends the menu; a character is a hot key or the
// next character of a typed prefix; one that neither takes ends the menu when it is in the exit
// range of keys.
Step exit_or_hot_key(MenuLoop& loop, int key) {
    const Window& menu = window_of(loop.run);
    if (key == menu.exit_key2 || key == menu.exit_key) return end_menu(loop, key);
    if (key < 1 || key > kHighestMenuKey) return kGoOn;
    KeyOutcome outcome = hot_key_or_search(loop.run, key);
    if (outcome == KeyOutcome::kChoose) loop.next_key = kKeyEnter;
    const Window& after = window_of(loop.run);
    if (outcome == KeyOutcome::kNone && key >= after.exit_low && key <= after.exit_high) {
        return end_menu(loop, key);
    }
    return kGoOn;
}

Step take_key(MenuLoop& loop, int key) {
    if (const MenuKey* bound = menu_key_for(key)) {
        Along menu_runs = window_of(loop.run).horizontal ? Along::kRow : Along::kColumn;
        bool along = bound->along == Along::kBoth || bound->along == menu_runs;
        Step step = along ? bound->run(loop, key) : cross_arrow(loop, key);
        if (step.kind != StepKind::kPassedOn) return step;
    }
    return exit_or_hot_key(loop, key);
}

// The key the menu takes next: Enter after a hot key that chooses at once, else a positive action
// result (none for the menu's exit key), else what the item's before-key function returns, else a
// key read (through the key hook when one is set). The menu ends on the way when the before-key
// function ends it or its window went away.
Step next_key(MenuLoop& loop, int& key) {
    MenuRun& run = loop.run;
    if (loop.next_key) {
        key = loop.next_key;
        loop.next_key = 0;
        return kGoOn;
    }
    if (loop.pending > 0) {
        key = loop.pending == window_of(run).exit_key ? kKeyNone : loop.pending;
        loop.pending = 0;
        return kGoOn;
    }
    const MenuItem& item = item_at(run, run.current);
    if (item.before_key) {
        int result = item.before_key(item.value);
        if (!window_alive(run)) return end_orphaned(loop, result);
        if (result < 0) return end_menu(loop, result);
        if (result > 0) {
            key = result;
            return kGoOn;
        }
    }
    ToolkitState& s = toolkit_state();
    window_select(run.window);
    help_line_show(item_at(run, run.current).message, &s.menu_help_length);
    key = s.key_hook ? s.key_hook() : key_read();
    if (!window_alive(run)) return end_orphaned(loop, key);
    return kGoOn;
}

// Shows the menu with the bar on its start item; false (nothing shown) when the window is not
// defined or has no items.
bool open_menu(MenuLoop& loop, int window_ref) {
    Window* w = window_record(window_ref);
    if (!w) return false;
    window_select(window_ref);
    w->redraw = false;
    clear_prefix();
    MenuRun& run = loop.run;
    run.window = window_ref;
    run.serial = w->serial;
    collect_items(run);
    if (run.items.empty()) {
        window_select(loop.remembered);
        return false;
    }
    work_out_page(run);
    window_activate(window_ref);
    run.current = 0;
    if (w->start_item >= 0) {
        auto at = std::find(run.items.begin(), run.items.end(), w->start_item);
        run.current = at != run.items.end() ? static_cast<int>(at - run.items.begin())
                                            : first_selectable(run);
    } else {
        run.current = first_selectable(run);
    }
    show_on_page(run, run.current);
    draw_page(run);
    return true;
}

}  // namespace

int menu_activate(int window_ref) {
    MenuLoop loop;
    loop.remembered = toolkit_state().current;
    if (!open_menu(loop, window_ref)) return kMenuNothingChosen;
    for (;;) {
        window_select(loop.run.window);
        if (window_of(loop.run).redraw) {
            window_of(loop.run).redraw = false;
            draw_page(loop.run);
        }
        int key = kKeyNone;
        Step step = next_key(loop, key);
        if (step.kind == StepKind::kEnded) return step.result;
        window_select(loop.run.window);
        step = take_key(loop, key);
        if (step.kind == StepKind::kEnded) return step.result;
    }
}

int menu_open_submenu(int value) {
    ToolkitState& s = toolkit_state();
    // The item with that value, looked for first among the current window's items.
    int* submenu = nullptr;
    if (Window* w = current_window()) {
        for (int ref = w->first_item; ref >= 0 && !submenu; ref = s.items[ref].next) {
            if (s.items[ref].value == value && s.items[ref].submenu) submenu = s.items[ref].submenu;
        }
    }
    if (!submenu) {
        for (int ref = 0; ref < s.items.capacity() && !submenu; ++ref) {
            if (s.items.live(ref) && s.items[ref].value == value && s.items[ref].submenu) {
                submenu = s.items[ref].submenu;
            }
        }
    }
    if (!submenu) return kMenuNothingChosen;
    return menu_activate(*submenu);
}

}  // namespace toolkit

// The browse and edit screen: start and end, the screen's position in the table, building the
// layouts and showing records.
#include "toolkit/browse.h"

#include "tables/process_state.h"
#include "tables/tables.h"
#include "toolkit/browse_state.h"
#include "toolkit/form.h"
#include "toolkit/keys.h"
#include "toolkit/menu.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace toolkit {

namespace {

// Where the screen's end of the table is: after the last record, on a blank record buffer.
void go_to_blank_record() {
    if (table_bottom() == kMoveDone) table_skip(1);
}

// Puts the layout window on top for drawing into it. A layout that keeps no image is only made
// current: raising it would draw it fresh, blanking the rows it shows.
void raise_layout_for_drawing() {
    BrowseState& b = browse_state();
    Window* layout = window_record(b.layout_window);
    if (layout && layout->shown && layout->has_kept_image) {
        window_activate(b.layout_window);
    } else {
        window_select(b.layout_window);
    }
}

}  // namespace

// The layout windows of the programs cover the top screen row with their border, where the bar
// is. Raising the layout over the bar would hide the bar until the next layout switch, so the
// bar is raised again on top of it (from its kept image) after the layout is drawn into. The bar
// is as wide as the screen: nothing of the layout's top border shows beside it.
void browse_raise_bar() {
    BrowseState& b = browse_state();
    Window* bar = window_record(b.bar);
    if (!bar) return;
    if (b.bar_lowered) {
        b.bar_lowered = false;
        window_reshow(b.bar);
    } else if (bar->shown) {
        window_activate(b.bar);
    } else {
        return;
    }
    window_select(b.layout_window);
}

void browse_lower_bar() {
    BrowseState& b = browse_state();
    Window* bar = window_record(b.bar);
    if (!bar || !bar->shown) return;
    window_withdraw(b.bar);
    b.bar_lowered = true;
}

namespace {

int run_screen(BrowseLayout browse_layout, BrowseLayout edit_layout, LayoutKind first) {
    BrowseState& b = browse_state();
    window_clear(-1);
    b.browse_layout = browse_layout;
    b.edit_layout = edit_layout;
    b.pending_key = kKeyNone;
    b.ordering_chosen = false;
    b.reorder_pending = false;
    b.adding_blank = false;
    b.bar_lowered = false;
    b.bar = -1;
    b.switch_item = -1;
    b.layout_window = -1;
    b.previous_lock_mode = table_lock_mode(LockMode::kNoLockOnRead);

    browse_establish_position();
    browse_build_layout(first);
    browse_build_menus();

    menu_activate(b.bar);

    window_close(b.layout_window);
    b.layout_window = -1;
    browse_close_menus();
    table_lock_mode(b.previous_lock_mode);
    window_clear(-1);
    return 0;
}

}  // namespace

BrowseState& browse_state() {
    static BrowseState state;
    return state;
}

void browse_state_reset() {
    browse_state() = BrowseState{};
}

int browse_edit(BrowseLayout browse_layout, BrowseLayout edit_layout) {
    return run_screen(browse_layout, edit_layout, LayoutKind::kEdit);
}

int browse_edit_start_browse(BrowseLayout browse_layout, BrowseLayout edit_layout) {
    return run_screen(browse_layout, edit_layout,
                      browse_layout ? LayoutKind::kBrowse : LayoutKind::kEdit);
}

void browse_set_hook(BrowseRowHook hook) {
    browse_state().row_hook = hook;
}

bool browse_adding_blank_record() {
    return browse_state().adding_blank;
}

void browse_sync() {
    BrowseState& b = browse_state();
    if (b.no_record || b.current_record <= 0) return;
    table_go(b.current_record);
}

void browse_establish_position() {
    BrowseState& b = browse_state();
    if (table_eof()) {
        table_top();
    } else if (table_skip(1) == -3) {
        table_top();
    } else {
        table_skip(-1);
    }
    if (table_eof()) {
        b.no_record = true;
        b.current_record = 0;
    } else {
        b.no_record = false;
        b.current_record = table_recno();
    }
}

int browse_ordering_index() {
    int order = index_select(-1);
    index_select(order);
    return order;
}

void browse_discard_edits() {
    // The entry form edits the record buffer in place and marks the record changed, and the
    // table layer writes a changed record back before it moves. Dropping the edits therefore
    // clears the mark before the record is read again (or the blank buffer taken again).
    record_discard_changes();
    BrowseState& b = browse_state();
    if (b.no_record || b.current_record <= 0) {
        go_to_blank_record();
    } else {
        table_go(b.current_record);
    }
}

void browse_build_layout(LayoutKind kind) {
    BrowseState& b = browse_state();
    BrowseLayout layout = kind == LayoutKind::kBrowse ? b.browse_layout : b.edit_layout;
    b.layout = kind;
    b.layout_window = layout ? layout() : window_select(-1);
    window_select(b.layout_window);
    int field_row = 0;
    int field_col = 0;
    form_first_field(&field_row, &field_col);
    if (b.layout == LayoutKind::kBrowse) {
        b.first_row = 3;
        b.row_count = window_height(0) - 4;
        if (b.row_count < 1) b.row_count = 1;
    } else {
        b.first_row = field_row;
        b.row_count = 1;
    }
    b.current_row = 0;
    b.cursor_col = field_col;
    browse_update_switch_item();
    browse_redisplay();
    table_unlock(UnlockScope::kAllRecords);
}

void browse_show_row(int row) {
    BrowseState& b = browse_state();
    int window_row = b.first_row + row;
    // Past the last record a browse row shows nothing: the blank record's fields would draw the
    // slashes of its dates and the points of its numbers.
    bool past_the_end = b.layout == LayoutKind::kBrowse && table_eof();
    if (b.layout == LayoutKind::kBrowse) form_set_row(window_row);
    form_set_attribute(7);
    if (past_the_end) window_clear_row(window_row);
    if (b.row_hook) {
        b.row_hook(b.layout_window, window_row);
        window_select(b.layout_window);
    }
    if (past_the_end) return;
    if (b.cursor_col >= 1) window_write(window_row, b.cursor_col - 1, record_deleted() ? "*" : " ");
    form_show_all();
}

void browse_show_row_again(int row) {
    // Drawn under the bar, the row would be missing from the layout's kept image, which was saved
    // when the bar last went over the layout; the next raise of the layout (Modify, the edit of
    // an added record) would put the old row back. So the row is drawn the way a redisplay draws
    // its rows: the layout on top, then the bar raised again, which saves the layout's image.
    raise_layout_for_drawing();
    browse_show_row(row);
    browse_raise_bar();
}

void browse_redisplay() {
    BrowseState& b = browse_state();
    int32_t remembered = b.current_record;
    int32_t start = 0;
    if (!b.no_record) {
        browse_sync();
        // Step back to the record on the first row. Where fewer records lie before the current
        // one than its row, the rows move up with it (the table stops on its first record), so
        // that the record stays the current one.
        int steps = 0;
        MoveResult moved = kMoveDone;
        while (steps < b.current_row && (moved = table_skip(-1)) == kMoveDone) ++steps;
        if (moved == kMoveFailed) {
            steps = 0;
            table_go(remembered);
        }
        b.current_row = steps;
        start = table_eof() ? 0 : table_recno();
    }

    window_activate(b.layout_window);
    b.current_record = -1;
    b.records_shown = 0;
    if (start <= 0) {
        go_to_blank_record();
    } else {
        table_go(start);
    }
    for (int i = 0; i < b.row_count; ++i) {
        browse_show_row(i);
        if (table_eof()) continue;
        ++b.records_shown;
        if (i == b.current_row) b.current_record = table_recno();
        table_skip(1);
    }
    if (b.current_record < 0) {
        // Nothing on the current row: keep the record that was current, on the first row.
        b.current_record = b.no_record ? 0 : remembered;
        b.current_row = 0;
    }
    browse_raise_bar();
    browse_cursor();
}

void browse_cursor() {
    BrowseState& b = browse_state();
    window_select(b.layout_window);
    window_cursor(b.first_row + b.current_row, b.cursor_col);
}

void browse_close_submenu() {
    BrowseState& b = browse_state();
    int current = window_select(-1);
    if (current < 0 || current == b.bar || current == b.layout_window) return;
    menu_redraw(current);
    window_deactivate(current);
}

}  // namespace toolkit

namespace {
const bool kStateResetRegistered = tables::register_state_reset(&toolkit::browse_state_reset);
}  // namespace

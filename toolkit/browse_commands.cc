// The commands of the browse and edit screen: moving, paging, going to a record number, finding,
// modifying, adding, marking records for deletion and the layout switch. The command table
// (browse_command_table.cc) ties them to their letters and menu items.
#include <cstdint>
#include <cstring>
#include <string>

#include "tables/tables.h"
#include "toolkit/browse_state.h"
#include "toolkit/form.h"
#include "toolkit/keys.h"
#include "toolkit/menu.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace toolkit {

namespace {

int selected_table_ref() {
    return table_select(-1);
}

// Esc and Ctrl-Q end a form dropping what was typed.
bool form_abandoned(int key) {
    return key == kKeyEsc || key == ctrl_key('Q');
}

// The key that ended a form becomes the next command, except those that only end the edit.
void hand_on_form_key(int key) {
    if (key == kKeyEnter || key == kKeyDown || form_abandoned(key)) return;
    browse_state().pending_key = key;
}

// Shows the layout's fields on the current row, ready for editing. While a record is edited the
// layout has the top row: the bar goes off the screen (nothing of it stays beside the layout's
// title) and comes back as it was after the edit (browse_raise_bar).
void prepare_edit_row() {
    BrowseState& b = browse_state();
    browse_lower_bar();
    window_activate(b.layout_window);
    if (b.layout == LayoutKind::kBrowse) form_set_row(b.first_row + b.current_row);
    form_set_attribute(0x70);
}

void call_row_hook() {
    BrowseState& b = browse_state();
    if (!b.row_hook) return;
    b.row_hook(b.layout_window, b.first_row + b.current_row);
    window_select(b.layout_window);
}

// A blank record put up for adding has no numbers yet: the row hook is told so
// (browse_adding_blank_record) and takes away what it showed beside the record before.
void clear_row_hook_for_blank_record() {
    BrowseState& b = browse_state();
    b.adding_blank = true;
    call_row_hook();
    b.adding_blank = false;
}

// Reads the form until the record is stored: write (false) or append (true). A write refused
// because a unique index holds the key gives the form back. Returns the key that ended the form.
int edit_until_stored(bool append) {
    BrowseState& b = browse_state();
    for (;;) {
        window_select(b.layout_window);
        table_unlock(UnlockScope::kAllRecords);
        int key = form_read();
        if (form_abandoned(key)) return key;
        if (!append) record_lock(b.current_record);
        call_row_hook();
        WriteResult written = append ? table_append() : record_write(b.current_record);
        if (written == kWriteRefusedUnique) continue;
        table_flush(selected_table_ref());
        return key;
    }
}

// The record on the current screen row, counted from the current record's row.
void go_to_row_record(int row) {
    BrowseState& b = browse_state();
    browse_sync();
    table_skip(row - b.current_row);
    b.current_record = table_recno();
    b.current_row = row;
    browse_cursor();
}

std::string trailing_blanks_removed(const char* text, int length) {
    std::string out(text, static_cast<size_t>(length));
    while (!out.empty() && (out.back() == ' ' || out.back() == 0)) out.pop_back();
    return out;
}

}  // namespace

void browse_step(int direction) {
    BrowseState& b = browse_state();
    browse_close_submenu();
    browse_sync();
    if (b.no_record) return;
    if (table_skip(direction) != kMoveDone) {
        // At the beginning or the end: nothing changes.
        browse_sync();
        return;
    }
    b.current_record = table_recno();
    int row = b.current_row + direction;
    if (row < 0 || row >= b.row_count) {
        // Past the top or bottom row: the screen scrolls by one record.
        b.current_row = row < 0 ? 0 : b.row_count - 1;
        browse_redisplay();
        return;
    }
    b.current_row = row;
    browse_cursor();
}

void browse_page_up() {
    BrowseState& b = browse_state();
    browse_close_submenu();
    if (b.no_record) return;
    if (b.current_row != 0) {
        go_to_row_record(0);
        return;
    }
    browse_sync();
    table_skip(-b.row_count);
    b.current_record = table_recno();
    browse_redisplay();
}

void browse_page_down() {
    BrowseState& b = browse_state();
    browse_close_submenu();
    if (b.no_record || b.records_shown <= 0) return;
    int last_row = b.records_shown - 1;
    if (b.current_row != last_row) {
        go_to_row_record(last_row);
        return;
    }
    browse_sync();
    if (table_skip(b.row_count) == kMoveAtEnd) table_skip(-1);
    b.current_record = table_recno();
    browse_redisplay();
}

void browse_top() {
    BrowseState& b = browse_state();
    browse_close_submenu();
    if (table_top() != kMoveDone) return;
    b.no_record = false;
    b.current_record = table_recno();
    b.current_row = 0;
    browse_redisplay();
}

void browse_bottom() {
    BrowseState& b = browse_state();
    browse_close_submenu();
    if (table_bottom() != kMoveDone) return;
    b.no_record = false;
    b.current_record = table_recno();
    // The last record goes on the last row that the records before it can fill.
    int row = 0;
    while (row < b.row_count - 1 && table_skip(-1) == kMoveDone) ++row;
    b.current_row = row;
    browse_redisplay();
}

void browse_go_record() {
    BrowseState& b = browse_state();
    browse_close_submenu();
    int32_t number = b.current_record;
    int32_t count = table_reccount();
    int previous = window_select(-1);

    int popup = window_define(9, 20, 14, 58);
    window_save_beneath();
    window_border(kBorderDouble, 7);
    window_title(0, -1, " Record Number Command ", 0x70);
    window_activate(popup);
    window_write(1, 2, "Enter Record Number: ");
    get_long(1, 23, &number);
    get_width(8, 8);
    window_write(2, 2, "Records in Database:");
    window_write_long(2, 22, count, 9);
    int key = form_read();
    window_deactivate(popup);
    window_close(popup);
    window_select(previous);

    if (key == kKeyEsc || number < 1 || number > count) {
        browse_cursor();
        return;
    }
    table_go(number);
    if (b.no_record) {
        message_box(" Message ", "To display a record, there will be an immediate",
                    "switch to record number ordering.", nullptr);
        browse_record_number_ordering();
        table_go(number);
        browse_establish_position();
    }
    b.current_record = number;
    b.current_row = 0;
    browse_redisplay();
}

int browse_find() {
    BrowseState& b = browse_state();
    browse_close_submenu();
    int order = browse_ordering_index();
    if (order < 0) return 0;
    int previous = window_select(-1);

    constexpr int kFindLength = 24;
    char text[kFindLength + 1];
    std::memset(text, ' ', kFindLength);
    text[kFindLength] = 0;
    int popup = window_define(9, 21, 16, 58);
    window_save_beneath();
    window_border(kBorderDouble, 7);
    window_title(0, -1, " Find ", 0x70);
    window_activate(popup);
    window_write(1, 3, "Find Index: ");
    window_write(1, 15, index_name(order));
    window_write(3, 3, "Enter the Find Information:");
    get_char(4, 3, text);
    get_width(kFindLength, kFindLength);
    int key = form_read();
    window_deactivate(popup);
    window_close(popup);
    window_select(previous);

    if (key == kKeyEsc) {
        browse_cursor();
        return 0;
    }
    std::string typed = trailing_blanks_removed(text, kFindLength);
    SeekResult found = table_seek_text(typed.c_str());
    if (found == kSeekFailed) {
        browse_sync();
        browse_cursor();
        return -1;
    }
    if (found == kSeekAtEnd) {
        message_box(" The end of the file was reached finding data: ", typed.c_str(), nullptr);
        browse_sync();
        browse_cursor();
        return 0;
    }
    b.no_record = false;
    b.current_record = table_recno();
    b.current_row = 0;
    browse_redisplay();
    return 0;
}

void browse_modify() {
    BrowseState& b = browse_state();
    browse_close_submenu();
    if (b.no_record) return;
    browse_sync();
    prepare_edit_row();
    int key = edit_until_stored(false);
    if (form_abandoned(key)) browse_discard_edits();
    hand_on_form_key(key);
    browse_redisplay();
    table_unlock(UnlockScope::kAllRecords);
}

void browse_add(bool copy) {
    BrowseState& b = browse_state();
    browse_close_submenu();
    int saved_row = b.current_row;
    if (copy) {
        browse_sync();
        // The copy is a new record: it does not take over the deletion mark of its original.
        record_clear_deletion_mark();
    } else {
        record_blank();
    }
    b.current_row = b.records_shown < b.row_count ? b.records_shown : b.row_count - 1;
    prepare_edit_row();
    if (!copy) clear_row_hook_for_blank_record();
    if (b.cursor_col >= 1) window_write(b.first_row + b.current_row, b.cursor_col - 1, " ");
    int key = edit_until_stored(true);
    if (form_abandoned(key)) {
        browse_discard_edits();
        b.current_row = saved_row;
    } else {
        browse_establish_position();
    }
    hand_on_form_key(key);
    browse_redisplay();
    table_unlock(UnlockScope::kAllRecords);
}

void browse_mark_deleted(bool deleted) {
    BrowseState& b = browse_state();
    browse_close_submenu();
    if (b.no_record || b.current_record <= 0) return;
    table_go(b.current_record);
    if (deleted) {
        record_delete(b.current_record);
    } else {
        record_recall(b.current_record);
    }
    browse_show_row_again(b.current_row);
    browse_cursor();
    table_unlock(UnlockScope::kAllRecords);
}

void browse_switch_layout() {
    BrowseState& b = browse_state();
    if (!b.browse_layout || !b.edit_layout) return;
    browse_close_submenu();
    menu_redraw(b.bar);
    // Nothing of the view left behind stays beside the other one.
    window_withdraw(b.layout_window);
    window_close(b.layout_window);
    b.layout_window = -1;
    browse_sync();
    browse_build_layout(b.layout == LayoutKind::kBrowse ? LayoutKind::kEdit : LayoutKind::kBrowse);
}

void browse_reorder() {
    browse_close_submenu();
    browse_sync();
    browse_establish_position();
    browse_redisplay();
}

}  // namespace toolkit

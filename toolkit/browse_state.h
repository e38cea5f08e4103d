// The process-wide state of the browse and edit screen and the steps its source files share:
// browse.cc (start and end, position, layouts, showing records), browse_commands.cc (the
// commands), browse_command_table.cc (the command letters, their menu texts and the help box) and
// browse_menus.cc (the command bar, its sub-menus, the ordering menu and the key hook).
//
// Between commands the current record and the current row describe what the user sees; the
// table layer's own position may differ and is put back on the current record (synced) before
// every move.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/tables.h"
#include "toolkit/browse.h"
#include "toolkit/keys.h"

namespace toolkit {

// The two layouts of the screen.
enum class LayoutKind {
    kEdit,    // one record as a form
    kBrowse,  // one record per screen row
};

struct BrowseState {
    BrowseLayout browse_layout = nullptr;
    BrowseLayout edit_layout = nullptr;
    BrowseRowHook row_hook = nullptr;
    int layout_window = -1;
    LayoutKind layout = LayoutKind::kEdit;  // the layout on the screen
    int row_count = 1;                      // records on the screen
    int first_row = 0;                      // window row of the first record row
    int cursor_col = 0;                     // column of the layout's first entry field
    int current_row = 0;                    // 0 .. row_count - 1
    int32_t current_record = 0;             // 0: none
    int records_shown = 0;
    bool no_record = false;      // the table in its present order has no record to show
    int pending_key = kKeyNone;  // the key that ended a form, handed on to the key hook
    // An ordering index was just chosen: the key hook's next call closes the ordering menu (it
    // returns Esc), the call after it shows the records in the new order.
    bool ordering_chosen = false;
    bool reorder_pending = false;
    // Add Blank has put a blank record on its row and nothing is typed yet (browse.h).
    bool adding_blank = false;
    bool bar_lowered = false;  // the bar is off the screen while a record is edited
    LockMode previous_lock_mode = LockMode::kLockOnRead;  // the table layer's, put back at the end

    // The menus of the screen (window refs, -1 none) and the layout switch item.
    int bar = -1;
    int modify_menu = -1;
    int add_menu = -1;
    int position_menu = -1;
    int find_menu = -1;
    int ordering_menu = -1;
    int record_number_item = -1;  // the ordering menu's "Record Number Ordering"
    int switch_item = -1;
    // The texts of the ordering menu's index items; the menu refers to them while it lives.
    std::vector<std::string> index_names;
};

BrowseState& browse_state();
// Puts the screen's state back as at process start (the row hook included). Tests call it.
void browse_state_reset();

// --- browse.cc --------------------------------------------------------------------------------

// Puts the table on the current record unless there is none.
void browse_sync();
// Makes the table's position the screen's: the first record when at the end, else the record
// the table is on; sets the no-record flag and the current record.
void browse_establish_position();
// Calls the layout function of that kind and shows the first screen of records.
void browse_build_layout(LayoutKind kind);
// Shows the current record on screen row i (counted from the first row).
void browse_show_row(int row);
// Shows the current record on screen row i once more (after its deletion mark changed), so that
// the layout's kept image holds the row as shown.
void browse_show_row_again(int row);
// Raises the command bar again over the layout window (which stays current), so that the top
// row shows the bar and nothing of the layout's top border; a bar lowered for an edit comes back
// as it was.
void browse_raise_bar();
// Takes the bar off the screen for an edit, leaving the layout's top border and title on the top
// row and nothing of the bar beside them.
void browse_lower_bar();
// Shows row_count rows of records from the current record's screen position.
void browse_redisplay();
// Puts the hardware cursor on the current row at the cursor column.
void browse_cursor();
// Takes an open sub-menu off the screen (it comes back at its next key) so records can be shown.
void browse_close_submenu();
// The selected table's ordering index; -1 for record-number order.
int browse_ordering_index();
// Forgets the edits made in the record buffer and reads the current record again from the file.
void browse_discard_edits();

// --- browse_commands.cc -----------------------------------------------------------------------

// Up (-1) or Down (+1): one record, scrolling by one past the top or bottom row.
void browse_step(int direction);
void browse_page_up();
void browse_page_down();
void browse_top();
void browse_bottom();
void browse_go_record();
// 0, or -1 when the table layer failed the seek.
int browse_find();
void browse_modify();
void browse_add(bool copy);
void browse_mark_deleted(bool deleted);
// Switches to the other layout when both exist.
void browse_switch_layout();
// After an ordering index was chosen: the new order from the record that was current.
void browse_reorder();

// --- browse_command_table.cc -----------------------------------------------------------------

// The help box: the command letters and the moving keys.
void browse_help();

// --- browse_menus.cc --------------------------------------------------------------------------

// Builds the ordering menu (when the table has index files), the bar and its sub-menus, and
// installs the key hook.
void browse_build_menus();
// Closes every menu window of the screen and removes the key hook.
void browse_close_menus();
// Makes the layout switch item the present mode's: the E command in browse mode ("Edit  "), the
// Z command in edit mode ("Browse").
void browse_update_switch_item();
// The menu key hook of the bar and its sub-menus: runs the command of a key, returns what the
// menu is to do with the key.
int browse_key_hook();
// Runs the ordering menu when it exists.
void browse_run_ordering_menu();
// Switches to record-number order; the ordering menu then starts on "Record Number Ordering".
void browse_record_number_ordering();

}  // namespace toolkit

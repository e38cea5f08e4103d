// The browse and edit screen: the selected table as a full-screen viewer and editor.
//
// The caller selects a table, sets a row hook and hands over two layout functions: a browse
// layout that shows one record per screen row and an edit layout that shows one record as a form.
// Either may be null (an entry screen passes no browse layout). A layout defines its window,
// activates it, writes its labels, calls form_release(FieldRelease::kKeepFields), binds one entry
// field per shown table field with get_field (at row -1 in a browse layout, since the screen puts
// each record on its own row) and returns the window ref. The first field of the window gives the
// cursor column; the deletion mark "*" is drawn one column left of it.
//
// The screen adds a command bar on the top row with pull-down sub-menus and command letters
// (plain or Alt-) that move, page, go to a record number, find by the ordering index, change the
// ordering index, modify, add (blank or copy), delete and undelete records, switch layouts and
// exit. A record the user modified or added is written back (record_write or table_append, then
// table_flush); a write refused because a unique index holds the key (kWriteRefusedUnique) gives
// the form back for another edit.
//
// The screen's state is process-wide (browse_state.h); screens are not re-entrant. The caller's
// table stays open, positioned on the last record the screen moved to.
#pragma once

namespace toolkit {

// Builds the layout window and returns its ref.
using BrowseLayout = int (*)();
// Called with the layout window and the window row before a record is shown on that row, and
// before a modified or added record is written. The row hook of the programs writes looked-up
// names beside the record, or nothing.
using BrowseRowHook = void (*)(int window, int row);

// Runs the screen on the selected table starting with the edit layout. Returns 0.
int browse_edit(BrowseLayout browse_layout, BrowseLayout edit_layout);
// The same, starting with the browse layout.
int browse_edit_start_browse(BrowseLayout browse_layout, BrowseLayout edit_layout);
// Sets the row hook for the screens run from now on; null for none.
void browse_set_hook(BrowseRowHook hook);
// True while the row hook is called for a blank record that Add Blank has just put on its row,
// before anything is typed into it: a hook that shows names looked up by the record's numbers
// blanks them then (the record has no numbers yet). The hook is called again, as always, before
// the added record is written.
bool browse_adding_blank_record();

}  // namespace toolkit

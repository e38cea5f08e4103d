// The command table of the browse and edit screen and the help box made from it.
#include "toolkit/browse_command_table.h"

#include <iterator>
#include <vector>

#include "toolkit/keys.h"
#include "toolkit/message_box.h"

namespace toolkit {

namespace {

// --- What each command runs -------------------------------------------------------------------

BrowseOutcome add_blank() {
    browse_add(false);
    return BrowseOutcome::kDone;
}
BrowseOutcome bottom() {
    browse_bottom();
    return BrowseOutcome::kDone;
}
// Passing true makes browse_add start from the current record's contents, without its deletion
// mark; add_blank passes false and starts from a blank record.
BrowseOutcome add_copy() {
    browse_add(true);
    return BrowseOutcome::kDone;
}
// Shares browse_mark_deleted with undelete_record, the flag choosing between setting and removing
// the mark. With no current record that call changes nothing, and the outcome is still kDone.
BrowseOutcome delete_record() {
    browse_mark_deleted(true);
    return BrowseOutcome::kDone;
}
BrowseOutcome to_edit_layout() {
    // browse_switch_layout toggles between the two layouts, so without this test E pressed in the
    // edit layout would lead back to the browse layout. When either layout is null the switch
    // itself returns without doing anything.
    if (browse_state().layout == LayoutKind::kBrowse) browse_switch_layout();
    return BrowseOutcome::kDone;
}
BrowseOutcome find() {
    // browse_find returns -1 only when the seek fails. Esc, no ordering index and a search that
    // reaches the end of the file all return 0, so they count as done and the screen goes on.
    return browse_find() < 0 ? BrowseOutcome::kFailed : BrowseOutcome::kDone;
}
BrowseOutcome help() {
    browse_help();
    return BrowseOutcome::kDone;
}
BrowseOutcome modify() {
    browse_modify();
    return BrowseOutcome::kDone;
}
BrowseOutcome go_to_record() {
    browse_go_record();
    return BrowseOutcome::kDone;
}
BrowseOutcome choose_ordering() {
    browse_run_ordering_menu();
    return BrowseOutcome::kDone;
}
BrowseOutcome top() {
    browse_top();
    return BrowseOutcome::kDone;
}
BrowseOutcome undelete_record() {
    browse_mark_deleted(false);
    return BrowseOutcome::kDone;
}
BrowseOutcome to_browse_layout() {
    if (browse_state().layout == LayoutKind::kEdit) browse_switch_layout();
    return BrowseOutcome::kDone;
}
BrowseOutcome exit_screen() {
    // Closes nothing itself: the layout window and the menus are closed in run_screen, once
    // menu_activate has returned.
    return BrowseOutcome::kExit;
}

// --- The table --------------------------------------------------------------------------------

// Every command, in the order of the help box. The menu texts are drawn as they are, blanks
// included ("Edit  " takes the width of "Browse" on the bar).
constexpr BrowseCommand kCommands[] = {
    {'A', alt_key('A'), "Add Blank", "A  Add a blank record.", add_blank},
    {'B', alt_key('B'), "Bottom", "B  Move to the bottom database record.", bottom},
    {'C', alt_key('C'), "Add Copy", "C  Add a record by copying the current record.", add_copy},
    {'D', alt_key('D'), "Delete Record", "D  Mark the current record for deletion.", delete_record},
    {'E', alt_key('E'), "Edit  ", "E  Switch to the edit screen if possible.", to_edit_layout},
    {'F', alt_key('F'), "Find", "F  Find a record.", find},
    {'H', alt_key('H'), "Help", "H  Display this help screen.", help},
    {'M', alt_key('M'), "Modify Record", "M  Modify the current record.", modify},
    {'R', alt_key('R'), "Record", "R  Enter a record to move to.", go_to_record},
    {'S', alt_key('S'), "Select Record Ordering Index", "S  Select a record ordering index.",
     choose_ordering, &BrowseState::ordering_menu},
    {'T', alt_key('T'), "Top", "T  Move to the top database record.", top},
    {'U', alt_key('U'), "Undelete Record", "U  Remove the deletion mark from the current record.",
     undelete_record},
    {'Z', alt_key('Z'), "Browse", "Z  Switch to the browse screen if possible.", to_browse_layout},
    {'X', alt_key('X'), "Exit", "X  Exit.", exit_screen},
};

// Evaluated at compile time by the static_assert below, so an entry such as 'A' paired with
// alt_key('B') stops the build.
constexpr bool alt_keys_match_letters() {
    for (const BrowseCommand& command : kCommands) {
        if (command.alt != alt_key(command.letter)) return false;
    }
    return true;
}
static_assert(alt_keys_match_letters(), "every Alt- key is the Alt- key of its letter");

// --- The help box -----------------------------------------------------------------------------

constexpr const char* kHelpIntro[] = {
    "You can use the menu to select an option or you can press",
    "one of the following command keys:",
    "",
};
constexpr const char* kHelpMoves[] = {
    "<PgUp>  or <PgDn>   Move up/down one screen of records.",
    "<Up or Down Arrow>  Move to the previous/next record.",
};

// Takes one line from each command between the intro and the moves, here 3 + 14 + 2 = 19 lines, so
// a new command makes the box one line taller. The pointers refer to string literals and stay
// valid after the return.
std::vector<const char*> help_lines() {
    std::vector<const char*> lines(std::begin(kHelpIntro), std::end(kHelpIntro));
    for (const BrowseCommand& command : kCommands) lines.push_back(command.help_line);
    lines.insert(lines.end(), std::begin(kHelpMoves), std::end(kHelpMoves));
    return lines;
}

}  // namespace

// The comparison is exact: 'A' finds Add Blank but 'a' finds nothing, so the caller must pass
// letters in upper case. The first match wins, so each letter may stand in the table only once.
// The result points into the static table and is not to be freed.
const BrowseCommand* browse_command_for_key(int key) {
    for (const BrowseCommand& command : kCommands) {
        if (key == command.letter || key == command.alt) return &command;
    }
    return nullptr;
}

void browse_help() {
    browse_close_submenu();
    message_box_lines(" Help ", help_lines());
    // Selects the layout window again and puts the cursor back on the current record's row after
    // the box.
    browse_cursor();
}

}  // namespace toolkit

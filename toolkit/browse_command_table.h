// The command letters of the browse and edit screen in one table. For each command: its letter
// and its Alt- key (both run it from the bar), the text of its menu item, its line in the help box
// and the function that runs it. The key hook, the bar with its sub-menus and the help box are all
// built from this table (browse_menus.cc, browse_command_table.cc).
#pragma once

#include "toolkit/browse_state.h"

namespace toolkit {

// How a command ended, which its caller turns into its own result.
enum class BrowseOutcome {
    kDone,    // the screen goes on
    kFailed,  // the table layer failed (Find): from a sub-menu item this ends the screen
    kExit,    // the user asked to leave the screen
};

struct BrowseCommand {
    char letter;            // upper case; the key hook makes a lower-case letter upper case
    int alt;                // the Alt- key of the letter, which does the same
    const char* menu_text;  // its menu item (a sub-menu item, or a bar item for H, E, Z, X)
    const char* help_line;  // its line in the help box
    BrowseOutcome (*run)();
    // The menu that its sub-menu item opens instead of running the command, or null. The
    // ordering menu opens from the Find sub-menu as a menu of that sub-menu.
    int BrowseState::*item_opens = nullptr;
};

// The command that a key runs: its letter (upper case) or its Alt- key; null for any other key.
const BrowseCommand* browse_command_for_key(int key);

}  // namespace toolkit

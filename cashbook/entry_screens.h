// The cashbook entries screens: "2 Cashbook" (edit view only, the names of the entry's cashbook
// and nominal account beside it) and "4 Browse Cashbook" (browse and edit views), both the
// browse and edit screen on HOMECB, and the record hook that looks the names up.
#pragma once

namespace cashbook {

// Each selects HOMECB (its ordering index stays the one last selected) and runs the screen,
// starting on the edit view.
void cashbook_entry_screen();
void browse_cashbook_screen();

int cashbook_browse_layout();
int cashbook_edit_layout();

// Writes the name of the current entry's cashbook at row 3, column 50 and of its nominal account
// at row 12, column 50 of the current window: the name's 15 characters when a names record has
// the number, else " Not found ????     ". Leaves HOME3 ordered by HOM7 and HOMECB selected.
void cashbook_name_hook(int window, int row);

}  // namespace cashbook

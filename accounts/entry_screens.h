// The entries screens: "2 Enter Accounts" (edit view only, the names of the entry's account and
// nominal code beside it) and "5 Browse Accounts" (browse and edit views), both the browse and
// edit screen on HOMEACC2. Also the two record hooks the accounts screens install.
#pragma once

namespace accounts {

void enter_accounts_screen();
void browse_accounts_screen();

int entries_browse_layout();
int entries_edit_layout();

// Writes the name of the current entry's account at row 3, column 50 and of its nominal code at
// row 12, column 50 of the current window, each as 20 columns: the 15 characters of the name
// and five blanks, or " Not found ????     ". Leaves HOME33 ordered by HOM37 and HOMEACC2
// selected.
void entry_names_hook(int window, int row);

}  // namespace accounts

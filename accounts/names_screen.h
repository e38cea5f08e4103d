// "1 Names": the browse and edit screen on the names table HOME33, where the names and addresses
// of accounts and nominal codes are entered and changed.
#pragma once

namespace accounts {

void names_screen();
int names_browse_layout();
int names_edit_layout();

}  // namespace accounts

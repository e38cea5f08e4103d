// "5 Option & Setup etc": the browse and edit screen on the options record HOME1, and the two
// layouts that the options review of every report shows as well.
#pragma once

namespace cashbook {

// Selects HOME1 and runs the screen, starting on the edit view.
void options_screen();

int options_browse_layout();
int options_edit_layout();

}  // namespace cashbook

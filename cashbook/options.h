// "5 Option & Setup etc": the browse and edit screen on the options record HOME1, and the two
// layouts that the options review of every report shows as well.
#pragma once

namespace cashbook {

// Selects HOME1 and runs the screen, starting on the edit view.
void options_screen();
// The review a report runs first, after the reports menu's window went: frees the reports menu's
// background window, then runs the same screen; a change applies to that very report. Returns
// when the user leaves it.
void options_review();

int options_browse_layout();
int options_edit_layout();

}  // namespace cashbook

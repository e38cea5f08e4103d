// The options record HOME30: the options screen of "6 Options & Setup" (every setting, the
// address included) and the options review every report runs first (the same settings without
// the address lines). Both are the browse and edit screen starting on their edit view.
#pragma once

namespace accounts {

void options_screen();
// Run by a report after it took the reports menu's window off the screen: frees the reports
// menu's background window, then runs the review; a change applies to that very report.
void options_review();

int options_browse_layout();
int options_edit_layout();
int options_review_layout();

}  // namespace accounts

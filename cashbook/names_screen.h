// "1 Names": the browse and edit screen on the names table HOME3, where cashbook numbers and
// nominal numbers are given their names.
#pragma once

namespace cashbook {

// Selects HOME3 (its ordering index stays the one last selected) and runs the screen, starting
// on the edit view.
void names_screen();
int names_browse_layout();
int names_edit_layout();

// "Date " at row 1, column 1 of the current window and today as DD/MM/YY at row 1, column 13.
void names_date_line();

}  // namespace cashbook

// "3 Multiple Entry Cashbook Analysis": one receipt or payment of one cashbook split over up to
// ten analysis lines.
//
// One reference, cashbook number and date for all lines; for each line its details, amounts
// received and paid and an analysis (nominal) number. The form is read once; when that read
// ends with Esc the columns are added up on row 16. It is read a second time for corrections,
// then each line whose two amounts add up to more than 0 becomes one entry of HOMECB, all of them
// appended as one unit. The form repeats while the user wants to post more. A form abandoned at
// the impossible-date guard (Esc at its box) posts nothing and goes back to the main menu.
#pragma once

#include "books/multiple_entry_form.h"

namespace cashbook {

using MultipleEntryValues = books::MultipleEntryValues;  // book: the cashbook of every line

MultipleEntryValues& multiple_entry_values();
// Puts every value back at its initial value (blanks and zeros).
void multiple_entry_reset();

// The main-menu action: selects HOMECB and runs forms until the user wants no more.
void multiple_entry_screen();
// Builds the form, reads it (adding up the columns when the first read ends with Esc), reads it
// again; returns the form window's ref, or -1 when the user abandoned the form at the date
// guard (nothing posted, the window already freed).
int multiple_entry();
// Asks whether to post, posts the lines, asks whether to post more; frees the form window.
// True when the user wants another form.
bool post_entries(int form_window);

}  // namespace cashbook

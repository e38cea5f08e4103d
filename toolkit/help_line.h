// The help line: screen row 24, where menus and entry forms show the message of the item or
// field the user is on.
//
// The help text lies over whatever row 24 holds (a screen's bottom border, say): the cells it
// covers are kept and put back when the text is blanked or replaced by a shorter one, so that a
// screen shows its own row 24 whole whenever no help text is on it. A cell that something else
// has drawn over since the help text was written is left as it is.
#pragma once

namespace toolkit {

// Writes a help message on screen row 24 in the current window's item attribute, putting back
// what lay beneath the rest of the message shown before (whose length *shown_length holds and is
// updated); a null message only puts back. Menus and entry forms keep one length each.
void help_line_show(const char* message, int* shown_length);

}  // namespace toolkit

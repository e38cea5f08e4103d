// The help line: screen row 24, where menus and entry forms show the message of the item or
// field the user is on.
#pragma once

namespace toolkit {

// Writes a help message on screen row 24 in the current window's item attribute, blanking what
// remains of the message shown before (whose length *shown_length holds and is updated); a null
// message only blanks. Menus and entry forms keep one length each.
void help_line_show(const char* message, int* shown_length);

}  // namespace toolkit

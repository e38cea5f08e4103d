// The two lines the programs' screens write on row 0 of their window, and the pieces their
// layouts are built of.
#pragma once

#include <cstdint>

#include "tables/tables.h"

namespace books {

// "Date & Time" at column 1, today as DD/MM/YY at column 13, the time HH:MM:SS at column 22.
void date_time_line();
// "Unused Memory left " at column 40 and free_memory_figure() right-aligned in 6 columns at 60.
void memory_line();

// Defines a screen's window with the double border (attribute 7), its title centred on row 0,
// a kept image; shows it and keeps its entry fields defined between reads (release flag 0).
// Returns the window's ref.
int layout_window(int top, int left, int bottom, int right, const char* title,
                  int32_t title_attribute);

// A label at column 1 of the row and the field bound on that row at field_col, with the help line
// shown while it is edited when one is given.
void labelled_field(int row, const char* label, int field_col, FieldHandle field, const char* help);
// A column of a browse layout: its heading on row 1 at heading_col, and the field bound at
// field_col of every record row.
void browse_column(const char* heading, int heading_col, int field_col, FieldHandle field);

// The memory still free for the program, in megabytes (MiB, 1,048,576 bytes): what the system
// reports it can still hand out without swapping (MemAvailable in /proc/meminfo), lowered to the
// room left under the process's address-space limit when one is set. A 1980s program showed
// bytes; today's figures in bytes would not fit the 6 columns, so the unit is the megabyte.
// 0 when the system tells nothing; at most 999999, so the figure always fits.
int32_t free_memory_figure();

}  // namespace books

// The two lines the accounts screens write on row 0 of their window.
#pragma once

#include <cstdint>

namespace accounts {

// "Date & Time" at column 1, today as DD/MM/YY at column 13, the time HH:MM:SS at column 22.
void date_time_line();
// "Unused Memory left " at column 40 and free_memory_figure() right-aligned in 6 columns at 60.
void memory_line();

// Defines a screen's window with the double border (attribute 7), its title centred on row 0,
// a kept image; shows it and keeps its entry fields defined between reads (release flag 0).
// Returns the window's ref.
int layout_window(int top, int left, int bottom, int right, const char* title,
                  int32_t title_attribute);

// The memory still free for the program, in megabytes (MiB, 1,048,576 bytes): what the system
// reports it can still hand out without swapping (MemAvailable in /proc/meminfo), lowered to the
// room left under the process's address-space limit when one is set. A 1980s program showed
// bytes; today's figures in bytes would not fit the 6 columns, so the unit is the megabyte.
// 0 when the system tells nothing; at most 999999, so the figure always fits.
int32_t free_memory_figure();

}  // namespace accounts

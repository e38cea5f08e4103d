// The DOS file handles the toolkit writes to:
//   0  standard error (the message of an error raised before any window exists);
//   1  standard output: while the screen is in use, a console stream on the text buffer (text at
//      the cursor, carriage return, line feed scrolling at the bottom, the bell);
//   4  the printer: HOMEBOOKS_PRINTER names a file to append to, or "|command" to pipe each
//      report to as one job; unset, each report goes to the print spooler (lp) as one job, or to
//      PRN.TXT in the current directory where there is no spooler.
#pragma once

#include <cstddef>

namespace toolkit {

constexpr int kHandleStdErr = 0;
constexpr int kHandleStdOut = 1;
constexpr int kHandlePrinter = 4;

// Writes n bytes to the handle; returns n, or -1 (failures are not reported, as on DOS).
int dos_write(int handle, const char* data, size_t n);
// Ends the current printer job (the report is complete): sends it to the spooler or command.
void printer_end_job();

}  // namespace toolkit

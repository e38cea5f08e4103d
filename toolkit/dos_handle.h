// The DOS file handles the toolkit writes to:
//   0  standard error (the message of an error raised before any window exists);
//   1  standard output: while the screen is in use, a console stream on the text buffer (text at
//      the cursor, carriage return, line feed scrolling at the bottom, the bell);
//   4  the printer: HOMEBOOKS_PRINTER names a file to append to, or "|command" to pipe each
//      report to as one job; unset (or empty), each report goes to the print spooler as one job
//      (lp, or lpr where only that is on PATH), or to PRN.TXT in the current directory (the books
//      folder) where there is no spooler.
//
// The console stream works like the DOS console on the text buffer: each byte goes at the
// buffer's cursor with attribute 7 and the cursor advances, wrapping from column 79 to the next
// row; CR returns to column 0, LF moves down a row (the column stays), BS moves back one column
// (not past column 0), TAB moves to the next multiple of 8 with blanks, BEL sounds the bell; any
// other byte (a form feed too) is shown as its character. Moving down from the last row scrolls
// the whole screen up one row and blanks the last row with attribute 7. The console is not
// updated per write: the next key wait (key_read) shows what was written. Before a console exists,
// or after it gave the terminal back, handle 1 is the process's standard output.
//
// Bytes for the printer and standard error are code page 437 text and are sent as UTF-8; line
// feeds, carriage returns, form feeds and all other bytes below 0x80 pass unchanged. A printer
// job starts with the first write after the previous job ended and reads HOMEBOOKS_PRINTER then.
// A command's and the spooler's own output and messages are sent to /dev/null, so that they
// never reach the screen (a command that wants its output kept redirects it itself, as in
// "|cat > report.txt"). A job still open when the process exits is ended by an exit handler.
#pragma once

#include <cstddef>

namespace toolkit {

constexpr int kHandleStdErr = 0;
constexpr int kHandleStdOut = 1;
constexpr int kHandlePrinter = 4;

// Writes n bytes to the handle; returns n, or -1 (failures are not reported, as on DOS).
int dos_write(int handle, const char* data, size_t n);
// Ends the current printer job (the report is complete): sends it to the spooler or command.
// Returns 0, or -1 when the job could not be started or written (file not writable, spooler or
// command missing or exiting with a failure); nothing else reports that. A job that nothing
// was written to ends with 0.
int printer_end_job();
// Sends what the printer job holds in its buffer on to the file, spooler or command (writes are
// buffered until then or the end of the job).
void dos_flush();

// Ends any open printer job and forgets the spooler look-up (tests change PATH between cases).
void dos_handles_reset();

// Where the toolkit's writes to DOS handles (windows routed to a handle, the error display's
// message before any window exists) go: dos_write unless a writer is installed.
using DosWriter = int (*)(int handle, const char* data, size_t n);
// Installs a writer (tests capture the output); null restores dos_write. Returns the writer in
// place before.
DosWriter set_dos_writer(DosWriter writer);
// Writes through the installed writer; its result.
int toolkit_dos_write(int handle, const char* data, size_t n);
// The writer installed (dos_write when none is).
DosWriter installed_dos_writer();

}  // namespace toolkit

// How a program ends: the base window current, the cursor on row 23 at column 0 (below the
// programs' screens), the terminal given back to the shell, and the process ends.
#pragma once

#include <string>

namespace toolkit {

// The normal ending (the programs call it when the user leaves the main menu); the process ends
// with exit_code.
[[noreturn]] void program_end(int exit_code);
// The ending of the error display after a fatal memory error (error_is_fatal): the same ending,
// with exit code `code`.
[[noreturn]] void fatal_exit(int code);

// The exit status of a program that never ran because the books were in use: a second copy whose
// user gave up waiting for them (as the homebooks tool's commands refusing books in use).
constexpr int kExitBooksInUse = 2;

// The ending when the terminal has gone away or a signal told the program to stop, reached from
// the console's wait for a key instead of returning one: nothing more is asked and nothing
// unconfirmed is written. The edits pending in each open table's current record are discarded
// (nobody confirmed them), every table is closed (indexes flushed, headers stamped, locks
// released; a failure meanwhile is one line on standard error, as nobody can press a key), the
// terminal is given back where there is one, "<program>: <reason>" goes to standard error as one
// line (tables/program_name.h), and the process ends with exit code 1. Once the tables are closed
// the rest may take a few seconds at most: past that the process ends at once (exit code 1, one
// more line saying so).
[[noreturn]] void program_end_on_hangup(const char* reason);

// The ending when the user gives up waiting for a table another program has open: nothing has
// been changed and nothing is written (no table is closed, so no header is stamped; the locks go
// with the process), the terminal is given back, "<program>: gave up waiting for <file> (in use
// elsewhere); nothing changed" goes to standard error as one line that fits 80 columns, and the
// process ends with exit code kExitBooksInUse.
[[noreturn]] void program_end_gave_up_waiting(const std::string& file_name);

}  // namespace toolkit

// The name of the program the process runs, which begins every line it writes to standard error
// ("accounts: ...", "cashbook: ...", "homebooks: ..."), so that a user or a script reading the
// messages of several programs can tell whose each one is.
#pragma once

namespace tables {

// Sets the name (a text that outlives the process's use of it); each program's main sets its own
// first thing. "homebooks" until then.
void set_program_name(const char* name);
const char* program_name();

// Writes "<program>: <text>" and a line end to standard error with write(2) alone, so that a
// signal handler may call it too; a failed write is given up (no one is left to tell).
void write_error_line(const char* text);
// Writes the text as it is to standard error, the same way (for a line written in pieces).
void write_standard_error(const char* text);

}  // namespace tables

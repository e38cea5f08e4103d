// Whether a program can run on the terminal it was started on, asked before anything of the
// terminal is changed: standard input and output must both be a terminal, and its type (TERM)
// must be set and able to place the cursor. A program started from a pipe, with its output sent
// to a file, or under TERM=dumb would otherwise draw nothing anybody sees and wait for keys
// nobody can type to a screen they cannot see.
//
// Part of the library toolkit_terminal (it asks the terminfo database), like terminal_console.h.
#pragma once

#include <string>

namespace toolkit {

// Empty when the program can run with standard input in_fd, standard output out_fd and the
// terminal type term (null or empty: TERM is not set); otherwise the reason and what to do, as
// one line without the program's name. A type the terminfo database lacks is not refused: the
// terminal console draws it as an xterm, which places the cursor.
std::string terminal_refusal(int in_fd, int out_fd, const char* term);

// For a program's main, first thing after it names itself (tables/program_name.h): 0 when the
// program may go on on standard input and output and $TERM; otherwise the reason goes to standard
// error as one line after the program's name, and 1 is returned for the program's exit status
// (nothing has been opened or changed).
int refuse_unusable_terminal();

}  // namespace toolkit

// The start-up of a program over the description of its tables (books/table_set.h), the
// references it keeps for the run (books/book_refs.h), and the two ways a run ends.
//
// Every table, index file and shared field of the description goes to the reference of its role
// in the program's BookRefs; the program gives only what is its own (books/program_files.h): the
// order of the first pass and the fields only it has. For example (accounts/start.cc):
//
//   books::start_tables(program_files(), the_refs);
//
// start_tables runs two passes. The first opens each table in the program's order (table_use,
// or table_use_other for a table opened with TableLock::kNone), then its index files in the
// program's order through index_use_expecting with the key the description gives (never unique:
// the programs write no unique index), then looks up its fields: the shared ones in the order of
// books/book_refs_binding.h, then the program's own (f4ref on the selected table: a table that
// did not open leaves the one before selected, so each look-up reports its error). The second
// pass names each table that opened again with table_use (which now also takes the lock of a
// table opened without it) and its index files in the description's order, keeping the
// references. A newly opened index becomes its table's ordering index and naming an open one
// changes nothing, so each table is left ordered by the last index the first pass opened, and the
// last table is selected. A file that failed in the first pass is not tried (nor reported) again:
// its reference stays -1. Every failure is reported by the table layer's error display, and
// start-up goes on with the other files.
#pragma once

#include "books/book_refs.h"
#include "books/program_files.h"
#include "books/table_set.h"
#include "tables/tables.h"

namespace books {

// The two passes (see the top of this file).
void start_tables(const ProgramFiles& files, BookRefs& refs);
// Takes each index reference of an open table again from the index files open now (-1 for one
// that is not): after a reindex opened files that start-up could not.
void refresh_index_references(const ProgramFiles& files, BookRefs& refs);

// How the user left the main menu.
enum class RunEnd {
    kEscape,  // Esc or Ctrl-C: tables closed, cursor at row 23, column 0, screen as it was
    kQuit,    // the Quit item: screen cleared, tables closed; the farewell is still to be written
};

// A whole run short of ending the process: table_init, the program's start-up, its main menu,
// then finish_run; returns how the user left.
RunEnd run_program(void (*start_up)(), RunEnd (*main_menu)());

// The work of the main menu's Quit item: clears the whole screen and closes every table.
void quit_tables();
// What follows the main menu, short of ending the process: after Quit the console's screen is
// cleared as the system's own clear would (cursor home); after Esc or Ctrl-C every table is
// closed and the cursor left on the base window at row 23, column 0.
void finish_run(RunEnd end);
// Ends the process with exit code 0: after Quit the terminal is given back and then the farewell
// written to standard output (where the shell keeps it); after Esc or Ctrl-C through program_end.
[[noreturn]] void end_program(RunEnd end, const char* farewell);

}  // namespace books

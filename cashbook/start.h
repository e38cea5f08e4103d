// Start-up of the cashbook program, and its end.
//
// Start-up opens the three tables of the cashbook description (books::cashbook_schema()) with
// their seven index files in the two passes of books/start_up.h, binding them to CashbookRefs
// (cashbook/refs.h) in the order program_files() gives. The first pass opens HOME1 with HOM1;
// HOMECB with HOMIND3, HOMIND4, HOMIND2; and HOME3 without its lock (table_use_other) with HOM6,
// HOM7, HOM5, looking up each table's fields right after it. The second pass names each table again
// with table_use, which also takes HOME3's lock. A newly opened index becomes its table's ordering
// index, so the tables are left ordered HOME1 by HOM1, HOMECB by HOMIND2 and HOME3 by HOM5, with
// HOME3 selected.
//
// A file that does not open is reported by the table layer's error display; start-up goes on
// with the others and the menus still appear. A missing file is reported once, not twice.
//
// The process ends in cashbook_main only. cashbook_run does everything up to that point and
// returns how the user left, so that tests can drive the whole program in-process on the
// in-memory console and look at the screen and the files afterwards.
#pragma once

#include "books/start_up.h"
#include "cashbook/refs.h"

namespace cashbook {

// Puts every piece of the program's state back as at process start: the references, the menus'
// window refs and the multiple cashbook form's values (tests call it with the table layer's and
// toolkit's resets).
void cashbook_state_reset();

// How the user left the main menu: kEscape (Esc or Ctrl-C) or kQuit ("Q Quit"; the farewell is
// still to be written).
using CashbookEnd = books::RunEnd;

// Clears the screen, opens the tables and binds the fields (both passes).
void cashbook_start();
// Takes the index references of the open tables again from the index files open now (-1 for
// one that is not): after a reindex opened files that start-up could not.
void refresh_index_references();
// table_init, start-up, the main menu and the closing of the tables; returns without ending the
// process.
CashbookEnd cashbook_run();
// The program's entry: cashbook_run, then the process ends with exit code 0 (after "Q Quit" two
// empty lines and "bye" on standard output, written once the terminal is given back).
[[noreturn]] void cashbook_main();

}  // namespace cashbook

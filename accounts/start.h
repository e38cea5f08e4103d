// Start-up of the accounts program, the references it keeps for the whole run, and its end.
//
// Start-up opens the three tables of the accounts description (books::accounts_schema()) with
// their seven index files in the two passes of books/start_up.h, in the order program_files()
// gives, binding them to AccountsRefs (accounts/refs.h).
// The tables are left ordered HOME30 by HOM31, HOMEACC2 by HACC4 and HOME33 by HOM37, with HOME33
// selected.
//
// A file that does not open is reported by the table layer's error display; start-up goes on
// with the others and the menus still appear. A missing file is reported once, not twice.
//
// The process ends in accounts_main only. accounts_run does everything up to that point and
// returns how the user left, so that tests can drive the whole program in-process on the
// in-memory console and look at the screen and the files afterwards.
#pragma once

#include "accounts/refs.h"
#include "books/start_up.h"

namespace accounts {

// Puts every piece of the program's state back as at process start: the references, the menus'
// window refs and the forms' values (tests call it with the table layer's and toolkit's resets).
void accounts_state_reset();

// How the user left the main menu: kEscape (Esc or Ctrl-C) or kQuit ("Q Quit"; "bye" is still to
// be written).
using AccountsEnd = books::RunEnd;

// Opens the tables and binds the fields (both passes).
void accounts_start();
// Takes the index references of the open tables again from the index files open now (-1 for
// one that is not): after a reindex opened files that start-up could not.
void refresh_index_references();
// Start-up, the main menu and the closing of the tables; returns without ending the process.
AccountsEnd accounts_run();
// The program's entry: accounts_run, then the process ends with exit code 0 ("bye" on standard
// output after "Q Quit", written once the terminal is given back).
[[noreturn]] void accounts_main();

}  // namespace accounts

// Start-up of the accounts program, the references it keeps for the whole run, and its end.
//
// Start-up opens the three tables of the accounts description (books::accounts_schema()) with
// their seven index files in the two passes of books/start_up.h, binding them to AccountsRefs.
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

#include <span>

#include "books/start_up.h"
#include "tables/tables.h"

namespace accounts {

// Every table, index and field reference, set at start-up and kept to the end (-1: not open).
struct AccountsRefs {
    // Tables.
    int options = -1;  // HOME30
    int entries = -1;  // HOMEACC2
    int names = -1;    // HOME33
    // Index files.
    int hom31 = -1;  // options by OPTION
    int hacc2 = -1;  // entries by REF
    int hacc3 = -1;  // entries by ACC_NO
    int hacc4 = -1;  // entries by NL_NO
    int hom35 = -1;  // names by ALLNAMES
    int hom36 = -1;  // names by ACCOUNT
    int hom37 = -1;  // names by NOMINAL_NO
    // HOME30 fields.
    FieldHandle option = -1, from_acc = -1, to_acc = -1, page = -1, pause = -1, reptype = -1;
    FieldHandle yourn = -1, add1 = -1, add2 = -1, add3 = -1, add4 = -1, pradd = -1;
    // HOMEACC2 fields.
    FieldHandle ref = -1, acc_no = -1, date = -1, details = -1, netrecd = -1, netpaid = -1;
    FieldHandle nl_no = -1, rec = -1;
    // HOME33 fields.
    FieldHandle allnames = -1, account = -1, nominal_no = -1;
    FieldHandle nadd1 = -1, nadd2 = -1, nadd3 = -1, nadd4 = -1;
};

AccountsRefs& refs();
// Where start-up puts each table, index file and field of the accounts description.
std::span<const books::TableBinding<AccountsRefs>> accounts_bindings();
// Forgets every reference (tests call it between runs, with the table layer's own reset).
void refs_reset();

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

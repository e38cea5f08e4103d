// Start-up of the accounts program: the two opening passes, the references, and the end.
#include "accounts/start.h"

#include "accounts/menus.h"
#include "accounts/multiple_entry.h"
#include "accounts/post_cash.h"
#include "books/table_set.h"
#include "toolkit/error_display.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

// Binds the accounts tables to one process-wide AccountsRefs and runs the program on it. kTables
// pairs each table, index file and field name with the member that receives its reference;
// accounts_start and refresh_index_references both hand kTables and the_refs to the books layer,
// so an entry added there reaches both. accounts_run goes from start-up to the main menu, and
// accounts_main wraps it and ends the process.
AccountsRefs the_refs;

using R = AccountsRefs;
using books::TableLock;

// Where each table, index file and field of the accounts description goes; the index files and
// fields in the order the first pass opens and looks them up.
const books::TableBinding<R> kTables[] = {
    {"HOME30",
     &R::options,
     TableLock::kWhole,
     {{"HOM31", &R::hom31}},
     {{"OPTION", &R::option},
      {"FROM_ACC", &R::from_acc},
      {"TO_ACC", &R::to_acc},
      {"PAGE", &R::page},
      {"PAUSE", &R::pause},
      {"REPTYPE", &R::reptype},
      {"YOURN", &R::yourn},
      {"ADD1", &R::add1},
      {"ADD2", &R::add2},
      {"ADD3", &R::add3},
      {"ADD4", &R::add4},
      {"PRADD", &R::pradd}}},
    {"HOMEACC2",
     &R::entries,
     TableLock::kWhole,
     {{"HACC2", &R::hacc2}, {"HACC3", &R::hacc3}, {"HACC4", &R::hacc4}},
     {{"REF", &R::ref},
      {"ACC_NO", &R::acc_no},
      {"DATE", &R::date},
      {"DETAILS", &R::details},
      {"NETRECD", &R::netrecd},
      {"NETPAID", &R::netpaid},
      {"NL_NO", &R::nl_no},
      {"REC", &R::rec}}},
    {"HOME33",
     &R::names,
     TableLock::kWhole,
     {{"HOM35", &R::hom35}, {"HOM36", &R::hom36}, {"HOM37", &R::hom37}},
     {{"ALLNAMES", &R::allnames},
      {"ACCOUNT", &R::account},
      {"NOMINAL_NO", &R::nominal_no},
      {"NADD1", &R::nadd1},
      {"NADD2", &R::nadd2},
      {"NADD3", &R::nadd3},
      {"NADD4", &R::nadd4}}},
};

}  // namespace

// refs_reset assigns into this same object, so a reference held by a caller stays valid but then
// reads -1 in every member.
AccountsRefs& refs() {
    return the_refs;
}

void refs_reset() {
    the_refs = AccountsRefs{};
}

// The two menu calls return references, so assigning an empty MenuWindows clears the stored
// windows themselves.
void accounts_state_reset() {
    refs_reset();
    main_menu_windows() = books::MenuWindows{};
    reports_menu_windows() = books::MenuWindows{};
    post_cash_reset();
    multiple_entry_reset();
}

std::span<const books::TableBinding<AccountsRefs>> accounts_bindings() {
    return kTables;
}

void accounts_start() {
    toolkit::window_clear(-1);
    books::start_tables(books::accounts_schema(), kTables, the_refs);
}

void refresh_index_references() {
    books::refresh_index_references(kTables, the_refs);
}

AccountsEnd accounts_run() {
    return books::run_program(&accounts_start, &main_menu);
}

void accounts_main() {
    // accounts_run does not attach the toolkit itself, so this has to come before it opens the
    // tables.
    toolkit::toolkit_attach_to_tables();
    books::end_program(accounts_run(), "bye\n");
}

}  // namespace accounts

// Start-up of the cashbook program: the binding of its files, and the end.
#include "cashbook/start.h"

#include "books/table_set.h"
#include "cashbook/menus.h"
#include "cashbook/multiple_cashbook.h"
#include "toolkit/error_display.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace cashbook {

namespace {

using R = CashbookRefs;
using books::TableLock;

// The farewell after "Q Quit": two empty lines, then "bye" on the third.
const char kFarewell[] = "\n\nbye\n";

// Where each table, index file and field of the cashbook description goes; the index files in
// the order the first pass opens them (the last one opened orders its table), the fields in the
// order they are looked up. The names are first opened without their lock; the second pass
// takes it.
const books::TableBinding<R> kTables[] = {
    {"HOME1",
     &R::options,
     TableLock::kWhole,
     {{"HOM1", &R::hom1}},
     {{"OPTION", &R::option},
      {"FROM_ACC", &R::from_acc},
      {"TO_ACC", &R::to_acc},
      {"PAGE", &R::page},
      {"PAUSE", &R::pause},
      {"REPTYPE", &R::reptype},
      {"YOURN", &R::yourn}}},
    {"HOMECB",
     &R::entries,
     TableLock::kWhole,
     {{"HOMIND3", &R::homind3}, {"HOMIND4", &R::homind4}, {"HOMIND2", &R::homind2}},
     {{"REF", &R::ref},
      {"CB_NO", &R::cb_no},
      {"DATE", &R::date},
      {"DETAILS", &R::details},
      {"NETRECD", &R::netrecd},
      {"NETPAID", &R::netpaid},
      {"NL_NO", &R::nl_no},
      {"REC", &R::rec}}},
    {"HOME3",
     &R::names,
     TableLock::kNone,
     {{"HOM6", &R::hom6}, {"HOM7", &R::hom7}, {"HOM5", &R::hom5}},
     {{"ALLNAMES", &R::allnames}, {"CASHB_NO", &R::cashb_no}, {"NOMINAL_NO", &R::nominal_no}}},
};

}  // namespace

std::span<const books::TableBinding<CashbookRefs>> cashbook_bindings() {
    return kTables;
}

void cashbook_state_reset() {
    refs_reset();
    main_menu_windows() = books::MenuWindows{};
    reports_menu_windows() = books::MenuWindows{};
    multiple_cashbook_reset();
}

void cashbook_start() {
    toolkit::window_clear(-1);
    books::start_tables(books::cashbook_schema(), kTables, refs());
}

void refresh_index_references() {
    books::refresh_index_references(kTables, refs());
}

CashbookEnd cashbook_run() {
    return books::run_program(&cashbook_start, &main_menu);
}

void cashbook_main() {
    toolkit::toolkit_attach_to_tables();
    books::end_program(cashbook_run(), kFarewell);
}

}  // namespace cashbook

// The start-up of a program over the description of its tables (books/table_set.h), the
// references it keeps for the run, and the two ways a run ends.
//
// A program keeps its table, index and field references in a struct of its own and says, as
// data, which member each file and field goes to: one TableBinding per table, in the order the
// tables are opened. For example (accounts/start.cc):
//
//   const books::TableBinding<AccountsRefs> kTables[] = {
//       {"HOME30", &AccountsRefs::options, books::TableLock::kWhole,
//        {{"HOM31", &AccountsRefs::hom31}}, {{"OPTION", &AccountsRefs::option}, ...}}, ...};
//   books::start_tables(books::accounts_schema(), kTables, the_refs);
//
// start_tables runs two passes. The first opens each table (table_use, or table_use_other for a
// table bound with TableLock::kNone), then its index files in the order of the binding through
// index_use_expecting with the key the description gives (never unique: the programs write no
// unique index), then looks up the binding's fields in their order (f4ref on the selected table:
// a table that did not open leaves the one before selected, so each look-up reports its error).
// The second pass names each table that opened again with table_use (which now also takes the
// lock of a table opened without it) and its index files in the description's order, keeping
// the references. A newly opened index becomes its table's ordering index and naming an open one
// changes nothing, so each table is left ordered by the last index the first pass opened, and the
// last table is selected. A file that failed in the first pass is not tried (nor reported) again:
// its reference stays -1. Every failure is reported by the table layer's error display, and
// start-up goes on with the other files.
#pragma once

#include <utility>
#include <vector>

#include "books/table_set.h"
#include "tables/tables.h"

namespace books {

// How the first pass opens a table: with the whole-file lock (table_use) or without it
// (table_use_other); the second pass always takes the lock.
enum class TableLock { kWhole, kNone };

// An index file of the table and the member that keeps its reference.
template <class Refs>
struct IndexBinding {
    const char* index;  // the file name without ".NDX", as in the description
    int Refs::*ref;
};

// A field of the table and the member that keeps its handle.
template <class Refs>
struct FieldBinding {
    const char* field;
    FieldHandle Refs::*handle;
};

// One table of the description, where its references go, and the order of the first pass.
template <class Refs>
struct TableBinding {
    const char* table;  // the file name without ".DBF", as in the description
    int Refs::*ref;
    TableLock first_open;
    std::vector<IndexBinding<Refs>> indexes;  // every index file of the table, in opening order
    std::vector<FieldBinding<Refs>> fields;   // the fields, in the order they are looked up
};

// The same binding with the members resolved to the places of one refs struct: what the passes
// work on, whatever the program's struct.
struct TableSlots {
    const char* table;
    int* ref;
    TableLock first_open;
    std::vector<std::pair<const char*, int*>> indexes;
    std::vector<std::pair<const char*, FieldHandle*>> fields;
};

// The two passes over slots resolved from the program's bindings (see the top of this file).
void start_tables(const ProgramSchema& set, const std::vector<TableSlots>& tables);
// Takes each index reference of an open table again from the index files open now (-1 for one
// that is not): after a reindex opened files that start-up could not.
void refresh_index_references(const std::vector<TableSlots>& tables);

// Bindings is any range of TableBinding<Refs> (an array, a vector).
template <class Bindings, class Refs>
std::vector<TableSlots> resolve(const Bindings& bindings, Refs& refs) {
    std::vector<TableSlots> slots;
    for (const TableBinding<Refs>& binding : bindings) {
        TableSlots table{binding.table, &(refs.*binding.ref), binding.first_open, {}, {}};
        for (const IndexBinding<Refs>& index : binding.indexes) {
            table.indexes.emplace_back(index.index, &(refs.*index.ref));
        }
        for (const FieldBinding<Refs>& field : binding.fields) {
            table.fields.emplace_back(field.field, &(refs.*field.handle));
        }
        slots.push_back(std::move(table));
    }
    return slots;
}

template <class Bindings, class Refs>
void start_tables(const ProgramSchema& set, const Bindings& bindings, Refs& refs) {
    start_tables(set, resolve(bindings, refs));
}

template <class Bindings, class Refs>
void refresh_index_references(const Bindings& bindings, Refs& refs) {
    refresh_index_references(resolve(bindings, refs));
}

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

// What the tool's commands that change a program's entries (import, reconcile) share: the
// entries table opened through the table layer with its lock held, giving way at once to a
// program that opens the books meanwhile, and a statement line staged as a new entry.
#pragma once

#include <string>

#include "books/table_set.h"
#include "tools/homebooks/import_reading.h"

namespace homebooks {

// Starts the table layer and opens the program's entries table (table_use: its lock taken, and
// what a stop left behind finished or taken back), and with with_indexes its index files too.
// Should a program hold the books while this waits for the lock, the process ends at once with
// exit status 2 and a line on standard error (nothing has been written). False with *error
// ending in "; " and outcome; the caller then closes the tables.
bool open_entries_for_writing(const books::ProgramSchema& program, bool with_indexes,
                              const char* outcome, std::string* error);

// Stages the line as a new entry of the book (record_stage) with that REC: its reference,
// date, details and nominal as the import stores them, the amount as NETRECD (money in) or
// NETPAID (money out). False when it could not be staged (reported by the table layer).
bool stage_new_entry(const books::ProgramSchema& program, int book, const ImportLine& line,
                     int rec);

}  // namespace homebooks

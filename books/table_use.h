// What a screen does before it runs: names its table and the table's index files, by role.
#pragma once

#include <initializer_list>

#include "books/table_set.h"

namespace books {

// Selects the program's table of that role by its name (table_use: one that start-up could not
// open is opened now, with its lock) and names its index files in the order given (index_use:
// one open already is only named; one opened now becomes the table's ordering index).
void use_table(const ProgramSchema& set, TableRole table, std::initializer_list<IndexRole> indexes);

}  // namespace books

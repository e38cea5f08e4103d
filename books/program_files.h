// What a program says of its files beyond the shared description (books/table_set.h): the order
// its start-up opens the tables and their index files in, the fields only it has, and the order
// and progress lines of its reindex and pack. Everything else (which file each role is, which
// reference each goes to) follows from the description and books/book_refs.h.
//
//   const books::ProgramFiles files{
//       &books::cashbook_schema(),
//       {{TableRole::kOptions, TableLock::kWhole, {IndexRole::kByOption}}, ...},
//       {},                                                       // no fields of its own
//       {{TableRole::kOptions, TableLock::kWhole, {}}, ...},      // reindex
//       {{TableRole::kOptions, TableLock::kWhole, {}}, ...}};     // pack
#pragma once

#include <vector>

#include "books/table_set.h"
#include "tables/tables.h"

namespace books {

// How a table is opened or selected: with the whole-file lock (table_use) or without it
// (table_use_other).
enum class TableLock { kWhole, kNone };

// One table in the first pass of start-up: how it is opened, and its index files in the order
// they are opened (the last one opened orders the table after start-up).
struct TableOpening {
    TableRole table;
    TableLock first_open;
    std::vector<IndexRole> indexes;
};

// A field only this program has, and the handle it goes to (in the program's own refs).
struct OwnField {
    TableRole table;
    const char* field;  // as in the description
    FieldHandle* handle;
};

// A line written at column 1 of the current window; none when text is null.
struct ProgressLine {
    int row = 0;
    const char* text = nullptr;
};

// A table the reindex or pack works on, how it is selected (the table is open since start-up,
// so either way only selects it; one that did not open is opened so), and the line written
// before the work on it.
struct TableStep {
    TableRole table;
    TableLock select;
    ProgressLine before;
};

struct ProgramFiles {
    const ProgramSchema* schema;
    std::vector<TableOpening> opening;  // every table once, in the order start-up opens them
    std::vector<OwnField> own_fields;   // every field of role kOwn, in the order looked up
    std::vector<TableStep> reindex;     // every table once, in the order reindexed
    std::vector<TableStep> pack;        // every table once, in the order packed
};

}  // namespace books

// The two maintenance actions of a program's main menu over the description of its tables
// (books/table_set.h): writing every index file anew, and removing for good the records marked
// for deletion. The tables, their order and the progress lines are the program's, given as data:
//
//   const books::TableStep kReindexSteps[] = {
//       {"HOME30", books::TableLock::kWhole, {0, nullptr}},
//       {"HOMEACC2", books::TableLock::kWhole, {1, "Reindexing Accounts please wait"}}, ...};
//   books::reindex_tables(books::accounts_schema(), kReindexSteps);
//
// Both run in the main menu's background window (the current window) and go on past a table
// that fails: the table layer's error display has reported it.
#pragma once

#include <span>

#include "books/start_up.h"
#include "books/table_set.h"

namespace books {

// A line written at column 1 of the current window; none when text is null.
struct ProgressLine {
    int row = 0;
    const char* text = nullptr;
};

// A table the action works on, how it is selected (table_use, or table_use_other: the table is
// open since start-up, so either only selects it) and the line written before the work on it.
struct TableStep {
    const char* table;  // as in the description, e.g. "HOMEACC2"
    TableLock select;
    ProgressLine before;
};

// How a table is packed: in place (table_pack), or rewritten through its ".BAK" copy
// (table_copy_via_backup refusing an existing backup: a ".BAK" left from an earlier run is error
// 100 "Creating File", and the table is left as it was). The growing entries table goes through
// the copy, so that a failure while it is written back leaves every kept record in the ".BAK".
enum class PackWay { kInPlace, kThroughBackup };

struct PackStep {
    TableStep table;
    PackWay way;
};

// Clears the whole screen, then for each step in turn writes its progress line, selects the
// table and writes each of its index files (the description's, in its order) anew from the
// table and the description's key (index_recreate), whatever state the file was in: damaged,
// cut short, marked open or missing. The indexes are open afterwards and each table keeps the
// ordering index it had (a table that had none is ordered by its last index, as after start-up).
// The caller takes its index references again afterwards (refresh_index_references).
void reindex_tables(const ProgramSchema& set, std::span<const TableStep> steps);

// For each step in turn: writes its progress line, selects the table and names its index files
// (expecting the description's keys), and packs it the step's way; a ".BAK" copy starts from the
// first record with record_deleted as the table's only filter, so every marked record is left
// out. Then shows a message box with closing_text and waits for its key. The tables keep their
// references and field handles.
void pack_tables(const ProgramSchema& set, std::span<const PackStep> steps,
                 const char* closing_text);

}  // namespace books

// The two maintenance actions of a program's main menu over the description of its tables
// (books/table_set.h): writing every index file anew, and removing for good the records marked
// for deletion. The order of the tables, how each is selected and the progress lines are the
// program's (its ProgramFiles' reindex and pack steps, books/program_files.h):
//
//   books::reindex_tables(program_files());
//
// Both run in the main menu's background window (the current window) and go on past a table
// that fails: the table layer's error display has reported it.
#pragma once

#include "books/program_files.h"

namespace books {

// How a table is packed: in place (table_pack), or rewritten through its ".BAK" copy
// (table_copy_via_backup refusing an existing backup: a ".BAK" left from an earlier run is error
// 100 "Creating File", and the table is left as it was). The growing entries table goes through
// the copy, so that a failure while it is written back leaves every kept record in the ".BAK";
// the others are packed in place.
enum class PackWay { kInPlace, kThroughBackup };
PackWay pack_way(TableRole table);

// Clears the whole screen, then for each reindex step in turn writes its progress line, selects
// the table and writes each of its index files (the description's, in its order) anew from the
// table and the description's key (index_recreate), whatever state the file was in: damaged,
// cut short, marked open or missing. The indexes are open afterwards and each table keeps the
// ordering index it had (a table that had none is ordered by its last index, as after start-up).
// The caller takes its index references again afterwards (refresh_index_references).
void reindex_tables(const ProgramFiles& files);

// For each pack step in turn: writes its progress line, selects the table and names its index
// files (expecting the description's keys), and packs it its way (pack_way); a ".BAK" copy starts
// from the first record with record_deleted as the table's only filter, so every marked record is
// left out. Then shows a message box with closing_text and waits for its key; when the ".BAK"
// copy failed, the box says below its title that the entries were not packed and why (a ".BAK"
// left from an earlier pack: move it away and pack again). The tables keep their references and
// field handles.
void pack_tables(const ProgramFiles& files, const char* closing_text);

}  // namespace books

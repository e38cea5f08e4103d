// `homebooks check`: the integrity check of the data files in the current directory.
//
// Finds which program's file set(s) are present (any of a set's ten files present counts the
// set as present; the missing ones are reported) and checks for each table: the header, the
// field definitions against the program's, the header's date of last update, the record count
// against the file size, and each record's deletion flag (blank or "*") and field contents:
// numbers readable at their width and decimals, dates eight digits of a day that exists,
// logicals one of "YyNnTtFf?", any of them blank; for each index: its header against the program's
// (key expression, key type and length), the tree's structure (NdxIndex::verify), that every
// record's key is present exactly once with the right key, that no entry names a record that does
// not exist, and key order. Every problem is reported, not only the first: a file's first 20 are
// spelled out, the rest counted in one "... and N more problems" line. When a set's index files are
// damaged, missing or out of step, the report says how to write them anew: the program's reindex
// item of its main menu, or `homebooks reindex`.
//
// A table file longer than its record count says is the trace of an append cut short before
// the count was written (the count is rewritten after every append, so such a record was never
// reported as written). The count decides, as in the table layer, which ignores those bytes and
// cuts them off when it next opens the table with its lock; check reports them as a note and
// counts the table consistent. A missing 0x1A end marker is accepted. An interrupted pack (its
// rewrite journal still there) is a problem: the program finishes it when it next opens the
// table, and until then the table may hold only part of its records.
//
// The files are opened read-only and without the whole-file lock, so check never waits. Books a
// program has open (a table's lock held by another process) are not checked at all: their
// indexes are marked while the program runs and the files may change under the check, so what
// it saw would be no evidence of damage.
#pragma once

#include <ostream>

namespace homebooks {

// Writes one line per problem and a closing summary to out. 0 when all is consistent, 1
// otherwise (also when no data file is present); kExitInUse (2), with one line naming the table,
// when a program has the books open.
int check_files(std::ostream& out);

}  // namespace homebooks

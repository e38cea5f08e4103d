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
// Field definitions are compared with the program's by name, type byte (a float field "F" where
// the program has "N" is a difference), length and decimals; an index header's keys per block
// must be what its key length gives, (512 - 8) / group length.
//
// Bytes past a table's record count are judged as the table layer judges them when a program
// next opens the table (tables/table_tail.h): under an index of the table marked "not closed
// cleanly" they are an append cut short, a note (the count decides, and the program cuts them
// off); whole records that every index holds are a problem (the count is too low; the program
// corrects it); anything else is a problem, kept as it is. A missing 0x1A end marker is accepted.
// An interrupted pack (its rewrite journal still there) is a problem: the program finishes it when
// it next opens the table, and until then the table may hold only part of its records. So is an
// init cut short (its journal, ACCOUNTS.IN$ or CASHBOOK.IN$, with files of the set missing):
// the next init completes the set.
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

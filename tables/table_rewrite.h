// The rewrite of a table through a side file, shared by table_pack (through its scratch .PK_)
// and table_copy_via_backup (through the .BAK), and its completion at table_use: copying the
// kept records into a new side file, committing them in the rewrite journal, refilling the table
// in place from the side file, and finishing or discarding a rewrite a crash cut short.
//
// The table file is refilled in place, never replaced: it keeps its open file and its whole-file
// lock, so that no other program can slip in between, and other programs holding it open keep
// seeing the same file.
#pragma once

#include <string>

#include "tables/rewrite_journal.h"
#include "tables/table_state.h"

namespace tables {

// Decides for the record in the table's buffer: 0 keeps it, above 0 leaves it out, below 0 stops
// the copy.
using KeepVerdict = int (*)(const TableSlot& t);

// Copies the records the verdict keeps, in record-number order, into a new table file side_name
// (of the same structure), then stamps and syncs it; *kept is the number copied. The table's
// record buffer is used for each record. 0, or -1 when the verdict stopped the copy or after
// reporting; unless it succeeded, the side file is removed again.
int write_kept_records(TableSlot& t, const std::string& side_name, OpenMode mode,
                       KeepVerdict verdict, uint32_t* kept);

// Empties the table in place and appends every record of the side file, then stamps and syncs
// it. 0, or -1 after reporting (the side file is left as it is).
int refill_from(DbfFile& dbf, const std::string& table_name, const std::string& side_name);

// Marks every open index of the table "not closed cleanly" until its next rebuild, before the
// records change behind the indexes' back: a crash before the rebuild then leaves indexes that
// are rebuilt on their next use. 0, or -1 after reporting.
int mark_indexes_out_of_step(TableSlot& t);

// Rebuilds every open index of the table. 0, or -1 when one failed (reported).
int rebuild_indexes(TableSlot& t);

// Record recno of a table, through its mapping when it has one (else read into buffer). Null
// when it cannot be read.
const char* record_of(DbfFile& dbf, uint32_t recno, std::vector<char>& buffer);

// Whether the table is part way through a refill from the side file: its records are the side
// file's first ones (an empty table counts). 1 yes, 0 no, -1 when a record cannot be read.
int refilled_part_way(DbfFile& table, DbfFile& side);

// Reports error 100 for a backup file that is already there: its name, and what it is and what
// the user is to do about it. Returns the reporter's key.
int report_backup_in_the_way(const std::string& backup);

// Rewrites the table through side_name, the journal's way (drawn in rewrite_journal.cc): the
// records the verdict keeps go to the side file (created with mode; a backup is written under
// its draft name and renamed just after the commit, so that it never exists partly written nor
// without its journal), the journal commits them,
// the table is refilled from it, the side file and the journal go, and the indexes are rebuilt.
// A crash at any moment leaves what table_use finishes or discards. 0, or -1 after reporting
// (a failed refill leaves the side file and the journal for the next table_use).
int rewrite_table(TableSlot& t, const std::string& side_name, SideFileKind kind, OpenMode mode,
                  KeepVerdict verdict);

// At table_use, with the lock held: finishes or discards every rewrite of the table found
// pending (rewrite_journal.h). 1 when the table was refilled, 0 when it was left as it was, or
// -1 after reporting when the table must not be used.
int finish_interrupted_rewrite(DbfFile& dbf, const std::string& table_name);

}  // namespace tables

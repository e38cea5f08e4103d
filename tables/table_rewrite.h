// The steps shared by the two rewrites of a table through a side file (table_copy_via_backup with
// its .BAK, table_pack with its .PK$) and by the completion of an interrupted pack at table_use:
// copying the kept records into a new side file, and refilling the table in place from one.
//
// The table file is refilled in place, never replaced: it keeps its open file and its whole-file
// lock, so that no other program can slip in between, and other programs holding it open keep
// seeing the same file.
#pragma once

#include <string>

#include "tables/table_state.h"

namespace tables {

// Decides for the record in the table's buffer: 0 keeps it, above 0 leaves it out, below 0 stops
// the copy.
using KeepVerdict = int (*)(const TableSlot& t);

// Copies the records the verdict keeps, in record-number order, into a new table file side_name
// (of the same structure), then stamps and syncs it. The table's record buffer is used for each
// record. 0, or -1 when the verdict stopped the copy or after reporting; unless it succeeded,
// the side file is removed again.
int write_kept_records(TableSlot& t, const std::string& side_name, OpenMode mode,
                       KeepVerdict verdict);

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

// The side file of a pack under way ("<NAME>.PK_") and of one whose kept records are all safely
// written ("<NAME>.PK$"): only the second is ever used to refill the table.
std::string pack_draft_name(const std::string& table_name);
std::string pack_side_name(const std::string& table_name);

// At table_use, with the lock held: finishes a pack that was interrupted after its side file was
// complete (refilling the table from it), and removes side files a pack left behind. 1 when the
// table was refilled, 0 when it was left as it was, or -1 after reporting when the table must not
// be used.
int finish_interrupted_pack(DbfFile& dbf, const std::string& table_name);

// The marker of a rewrite through the .BAK file whose refill has begun ("<NAME>.CP$", written
// under the draft name "<NAME>.CP_" and renamed once complete): while it is there together with
// the .BAK, the .BAK holds the table's records for good.
std::string copy_draft_name(const std::string& table_name);
std::string copy_marker_name(const std::string& table_name);

// At table_use, with the lock held: finishes a rewrite through the .BAK file that was interrupted
// after its marker was written (refilling the table from the .BAK, then removing the .BAK and the
// marker), and removes a marker left without its .BAK. 1 when the table was refilled, 0 when it
// was left as it was, or -1 after reporting when the table must not be used.
int finish_interrupted_copy(DbfFile& dbf, const std::string& table_name);

}  // namespace tables

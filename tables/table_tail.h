// The bytes a table file holds past its counted records (beyond the one end marker), and what
// opening the table does with them. Only evidence decides what is cut:
//
//   what is past the count                                 verdict       opening (lock held)
//   -----------------------------------------------------  ------------  ----------------------
//   nothing, the end marker, or no end marker              kNone         nothing
//   anything, while an index of the table is marked         kCutAppend    cut off silently: an
//     "not closed cleanly" (an append or posting was                      append that was never
//     under way: every index is marked before the first                  counted, so never
//     byte of a record goes past the count)                              reported as written
//   whole records (deletion flag blank or "*", then the     kCountedOut   kept: the count raised
//     end marker or nothing) that every index of the                      to take them in, and
//     table holds under their record numbers (a count                     said
//     lowered by damage); a table told to have no index
//     file vouches for its whole records itself
//   anything else                                          kUnexplained  kept and said; nothing
//                                                                        is appended to the
//                                                                        table and it is not
//                                                                        rewritten (that would
//                                                                        lose the bytes)
//
// A batch journal (batch_journal.h) or a rewrite journal (rewrite_journal.h) is evidence too; the
// opening deals with those before it asks for this verdict.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/dbf.h"

namespace tables {

enum class TailKind { kNone, kCutAppend, kCountedOut, kUnexplained };

struct TailVerdict {
    TailKind kind = TailKind::kNone;
    uint32_t whole_records = 0;  // kCountedOut: the records past the count
    std::string line;            // kCountedOut, kUnexplained: what to say, the table named
};

// The verdict on the table's tail. index_files are the table's index files as its program names
// them ("HACC2.NDX", ...); those not there are passed over, and one that cannot be read vouches
// for nothing (the tail is then kUnexplained unless another index is marked). Null: nobody said
// which index files the table has, so nothing vouches for records past the count (kCutAppend
// needs a marked index, kCountedOut cannot be).
TailVerdict judge_tail(DbfFile& dbf, const std::string& table_name,
                       const std::vector<std::string>* index_files);

// Acts on a verdict with the table's lock held: cuts a kCutAppend tail off, raises the count over
// a kCountedOut one; the others change nothing. 0, or an error number when the write failed.
int settle_tail(DbfFile& dbf, const TailVerdict& verdict);

}  // namespace tables

// One pass over a table in record-number order that stands for walks in the order of its indexes.
//
// A walk from table_top with table_skip(1) to the end visits the records in the order of the
// ordering index's entries. Whatever such a walk computes from each record it visits and from the
// order of their keys alone (sums per key, and which key comes after which) a pass in record
// order computes as well, provided the index holds every record of the table once, each under the
// key its record gives, in the order of the keys. That is what table_ordered_pass proves first,
// for each index it is given, from the entries of the index and the records themselves:
//
//   - the tree walks whole (every node sound, the leaves at one depth, the keys in order);
//   - it has as many entries as the table has records, each naming a record of the table, no
//     record twice;
//   - each entry's key is a whole number (within +-32767), and it is the number the field of the
//     record it names spells in the plain form (blanks, an optional minus sign, digits, and after
//     a point only zeros; all blanks for 0): the value the index builds from that text, and the
//     one field_int and field_double read from it.
//
// It visits every record in record-number order that the table's walk filter keeps (all of them
// without one: table_walk_filter in tables.h), handing over each index's key of it, so that the
// caller can sum per key and order its results by key as the walk, which steps over the same
// records, would have. The last check is made as each record comes, so what was visited of a
// pass found not proven on the way is to be forgotten. A pass the proof does not hold for (a
// numeric key not whole, a key field in any other form, a key of characters, a table not mapped, a
// damaged or stale index, an entry missing or twice) is not proven: the caller walks instead, and
// meets what the walk meets.
#pragma once

#include <cstdint>
#include <span>

// What table_ordered_pass did.
enum class PassResult {
    kDone,       // proven, and every record was visited
    kNotProven,  // walk instead (forgetting what was visited)
    kRefused,    // the visitor refused a record part way: walk instead
};

// Called for each record: its bytes as stored (the deletion flag first, the fields at their
// offsets, as field_offset in tables.h gives them), its record number, and its key in each index,
// in the order the indexes were given. Returns false to refuse the record (the pass stops). It must
// not call the table layer.
using PassVisit = bool (*)(void* context, const char* record, uint32_t recno, const int32_t* keys);

// The pass over the table table_ref, after writing a changed record, for the indexes given (each
// one of the table's, with a numeric key; at most four). The table's position and record buffer
// are left as they were.
PassResult table_ordered_pass(int table_ref, std::span<const int> index_refs, PassVisit visit,
                              void* context);

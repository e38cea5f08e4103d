// The sums of the entries group by group (book or nominal account), as a walk over every entry in
// the order of the group's index gathers them, found instead by one pass over the entries in
// record-number order where the table layer proves that the pass stands for the walk
// (tables/table_pass.h): the index holds each entry once, under the number its record gives, in
// the order of the numbers. A walk's line per group, its sums and the order of its lines then
// come from the sums alone: each sum is an addition of whole cents, which no order changes, and
// the walk meets the groups in the order of their numbers, each once. The report writes the same
// lines from the sums as from the walk; where the proof does not hold it walks.
//
// The group of an entry is its number as field_int reads it, which the pass hands over as the
// entry's key: the proof takes only numbers in the plain form, which every reading takes alike.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "reports/report_lines.h"

namespace reports {

// One group's sums over its entries.
struct GroupSum {
    int number = 0;       // the group's number
    uint32_t record = 0;  // one of its entries (what a line's beginning reads)
    Cents received = 0;
    Cents paid = 0;
    Cents reconciled = 0;  // received less paid of its entries whose reconciled field is not 0
};

// The groups of one grouping in the order of their numbers.
using GroupSums = std::vector<GroupSum>;

// The sums of every entry for each grouping asked for (one or two), by one pass; nothing when
// the pass cannot stand for the walks, which are then to be taken.
std::optional<std::vector<GroupSums>> entry_sums(const books::EntriesRefs& entries,
                                                 std::span<const GroupBy> groupings);

// Makes the group's entry the current record of the entries (selected), as it is when the walk
// begins the group's line.
void enter_group(const GroupSum& group);
// Leaves the entries (selected, in the order of the index walked) where a walk stopped by the
// first entry whose number is `number` or above leaves them: on that entry, or after the last.
void leave_at_number(int number);
// Where a walk that ran to the end leaves them: after the last entry.
void leave_after_every_group();

}  // namespace reports

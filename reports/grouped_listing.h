// A listing of the entries of a range of groups (books or nominal accounts), group by group in
// the order of the entries' index by that number: a title directly after the user's name, the range
// line, a heading per group with its number and name, one line per entry with the group's running
// balance, and the report totals. Both programs' analyses by number run through it with their
// own texts, columns and side.
//
// The walk starts at the table's first entry, or at the seek of from - 1 when that is above 0,
// and ends at the first entry above the range, at the end of the table or on a failed move or
// seek. An entry below the range is passed over but becomes the previous entry, so a group's
// heading follows a change of number; the first entry's group is compared with 0, so entries of
// group 0 get no heading. The whole body is left out when the table or its index did not open.
#pragma once

#include <span>

#include "reports/report_lines.h"

namespace reports {

// The heading before each group's entries, five rows each on the next row at column 1 and
// counted: 35 signs "=", the label with the group's number and name directly after it, 35 signs
// "-", the column headings and the dashes under them.
struct GroupHeading {
    const char* label;
    const char* columns;
    const char* dashes;
};

// The range line: the from label at column 1 with the from number directly after it (counted),
// the to label at to_col with the to number directly after it, both right-aligned in
// limit_width; with to_counted the row counts once more.
struct RangeLine {
    const char* from_label;
    const char* to_label;
    int to_col;
    int limit_width;
    bool to_counted;
};

struct GroupedListing {
    const char* title;  // directly after the user's name
    RangeLine range;
    const books::EntriesRefs& entries;
    GroupBy group;  // its groups, and so the side of the running balance and the totals
    GroupHeading heading;
    void (*group_name)();  // writes the group's number and name at the current position
    // Whether the current entry is listed and totalled; null: every entry.
    bool (*listed)() = nullptr;
    std::span<const LineCell> line;  // the entry line, begun on the next row; counted
    TotalsBlock totals;              // its figures are the report totals in the side's order
};

// Writes the listing; kStopped when a page prompt or the paper-change box ended the report.
Flow grouped_listing(Report& report, const GroupedListing& listing);

}  // namespace reports

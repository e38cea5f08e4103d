// The names table three times, each in the order of one of its indexes: every name in name
// order under its heading rows, then the names with a book number (above 0) in book order under
// theirs, then those with a nominal number (above 0) in nominal order, without a heading. The
// heading rows are counted, a listed name is one counted line, and the page is checked after
// every record walked, listed or not. Both programs' names lists run through it with their own
// texts and columns.
#pragma once

#include <span>

#include "reports/report_lines.h"

namespace reports {

// A heading row: rows_down rows below the current one (1: the next row), at column 1, counted.
struct SectionRow {
    int rows_down;
    const char* text;
};

struct NamesListing {
    const books::NamesRefs& names;
    std::span<const SectionRow> by_name_heading;
    std::span<const SectionRow> by_book_heading;
    std::span<const LineCell> line;  // a name's line, begun on the next row
};

// Writes the three sections; the whole body is left out when the table or one of its indexes
// did not open.
Flow names_listing(Report& report, const NamesListing& listing);

}  // namespace reports

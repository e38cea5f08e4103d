// The names table in sections, each in the order of one of its indexes under counted heading
// rows: every record, or only those whose number field is above 0. A listed record is one
// counted line; the page is checked after every record walked, listed or not. Both programs'
// names lists run through it with their own texts and columns.
#pragma once

#include <span>

#include "reports/report_lines.h"

namespace reports {

// A heading row: rows_down rows below the current one (1: the next row), at column 1, counted.
struct SectionRow {
    int rows_down;
    const char* text;
};

struct NamesSection {
    std::span<const SectionRow> heading = {};  // none: the section follows the one before
    int index;
    FieldHandle listed_above_zero = -1;  // -1: every record is listed
};

struct NamesListing {
    int table;
    std::span<const NamesSection> sections;
    std::span<const LineCell> line;  // a name's line, begun on the next row
};

// Writes the sections; the whole body is left out when the table or one of the indexes did not
// open.
Flow names_listing(Report& report, const NamesListing& listing);

}  // namespace reports

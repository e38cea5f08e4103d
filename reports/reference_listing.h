// Every entry in reference order, one line each, under counted heading rows at column 0, with
// the page end of its own: at a full page on the screen a prompt (its quit keys as the program
// says), on the printer the paper-change box (with pause 1) and a form feed; then the two
// column-heading rows again, counted, on a page whose count starts at 1 (so 3 after them). The
// printer's rows may differ from the screen's. Both programs' listings by reference run through
// it with their own texts and columns.
#pragma once

#include <span>

#include "reports/report_lines.h"

namespace reports {

struct ReferenceListing {
    std::span<const char* const> heading;  // on the next rows at column 0, each counted
    const books::EntriesRefs& entries;     // walked by reference
    std::span<const LineCell> line;        // the entry line, begun on the next row; counted
    const char* page_prompt;               // the screen's prompt at a full page
    QuitKeys prompt_quit_keys;
    const char* screen_repeat[2];
    const char* printer_repeat[2];
};

// Writes the listing; the whole body is left out when the table or its index did not open.
Flow reference_listing(Report& report, const ReferenceListing& listing);

}  // namespace reports

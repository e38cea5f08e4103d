/*
 * Walks one table three times, each time through a different index, and prints a line for each
 * record that passes the section's test. names_listing sets up the sections and makes sure the
 * table and indexes are there before anything is written; write_section then does the walking. A
 * kStopped from its page check goes straight up through both, since the report has ended by then.
 */
#include "reports/names_listing.h"

#include "toolkit/window_output.h"

namespace reports {

namespace {

// One order of the names, and which of them it lists.
struct Section {
    std::span<const SectionRow> heading;
    int index;
    FieldHandle listed_above_zero;  // -1: every record is listed
};

bool listed(const Section& section) {
    // The handle is tested first, so field_int is not asked for field -1.
    return section.listed_above_zero < 0 || field_int(section.listed_above_zero) > 0;
}

Flow write_section(Report& report, const NamesListing& listing, const Section& section) {
    if (!select_ordered(listing.names.table, section.index)) return Flow::kGoOn;
    for (const SectionRow& row : section.heading) {
        // A rows_down of 2 leaves a blank row above the heading but adds only one to the line
        // count.
        toolkit::window_write(report.counted_row(row.rows_down), 1, row.text);
    }
    for (int position = table_top(); walk_on(position); position = table_skip(1)) {
        if (listed(section)) {
            write_cells(report, report.counted_row(), listing.line, {}, Side::kReceivedLessPaid);
        }
        // A record that is not listed can still end the page, for instance when the heading rows
        // alone have filled it.
        if (report.page_check() == Flow::kStopped) return Flow::kStopped;
    }
    return Flow::kGoOn;
}

}  // namespace

Flow names_listing(Report& report, const NamesListing& listing) {
    const books::NamesRefs& names = listing.names;
    const Section sections[] = {
        {.heading = listing.by_name_heading, .index = names.by_name, .listed_above_zero = -1},
        {.heading = listing.by_book_heading,
         .index = names.by_book,
         .listed_above_zero = names.book},
        {.heading = {}, .index = names.by_nominal, .listed_above_zero = names.nominal},
    };
    if (names.table < 0) return Flow::kGoOn;
    for (const Section& section : sections) {
        // A missing index leaves out the whole listing, not just its own section.
        if (section.index < 0) return Flow::kGoOn;
    }
    for (const Section& section : sections) {
        if (write_section(report, listing, section) == Flow::kStopped) return Flow::kStopped;
    }
    return Flow::kGoOn;
}

}  // namespace reports

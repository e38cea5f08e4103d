#include "reports/names_listing.h"

#include "toolkit/window_output.h"

namespace reports {

namespace {

bool all_open(const NamesListing& listing) {
    if (listing.table < 0) return false;
    for (const NamesSection& section : listing.sections) {
        if (section.index < 0) return false;
    }
    return true;
}

bool listed(const NamesSection& section) {
    return section.listed_above_zero < 0 || field_int(section.listed_above_zero) > 0;
}

Flow section(Report& report, const NamesListing& listing, const NamesSection& section) {
    if (!select_ordered(listing.table, section.index)) return Flow::kGoOn;
    for (const SectionRow& row : section.heading) {
        toolkit::window_write(report.counted_row(row.rows_down), 1, row.text);
    }
    for (int position = table_top(); walk_on(position); position = table_skip(1)) {
        if (listed(section)) {
            write_cells(report.counted_row(), listing.line, {}, Side::kReceivedLessPaid,
                        report.totals);
        }
        if (report.page_check() == Flow::kStopped) return Flow::kStopped;
    }
    return Flow::kGoOn;
}

}  // namespace

Flow names_listing(Report& report, const NamesListing& listing) {
    if (!all_open(listing)) return Flow::kGoOn;
    for (const NamesSection& one : listing.sections) {
        if (section(report, listing, one) == Flow::kStopped) return Flow::kStopped;
    }
    return Flow::kGoOn;
}

}  // namespace reports

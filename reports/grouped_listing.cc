/*
 * Prints a title and the range, then walks the index, writing a heading at a new number, a line
 * per listed entry and the report totals at the end. Group sums live in the shared report state:
 * group_heading zeroes them and entry_line adds to them, so the heading has to come before its
 * group's lines. A stop in page_check skips the totals, because report_end has by then closed the
 * report's window.
 */
#include "reports/grouped_listing.h"

#include "toolkit/window_output.h"

namespace reports {

namespace {

void range_line(const GroupedListing& listing) {
    const ReportSettings& settings = report_settings();
    int row = next_row();
    toolkit::window_write(row, 1, listing.from_label);
    toolkit::window_write_int(row, this_col(), static_cast<int16_t>(settings.from_acc),
                              listing.limit_width);
    toolkit::window_write(row, listing.to_col, listing.to_label);
    toolkit::window_write_int(row, this_col(), static_cast<int16_t>(settings.to_acc),
                              listing.limit_width);
    report_state().line_count += listing.range_counts;
}

void group_heading(const GroupedListing& listing) {
    for (const HeadingRow& row : listing.heading) {
        counted_line(1, row.text);
        if (row.name_after) listing.group_name();
    }
    ReportState& s = report_state();
    s.acc_recd = s.acc_paid = 0;
}

void entry_line(const GroupedListing& listing) {
    int row = next_row();
    ++report_state().line_count;
    // The running balance includes this entry; the amounts are written after the texts.
    totals_add_entry(listing.money);
    write_cells(row, listing.line, listing.money, listing.side);
}

Flow walk(const GroupedListing& listing) {
    ReportState& s = report_state();
    const ReportSettings& settings = report_settings();
    int position = table_top();
    // With from 5 the seek is for 4: entries numbered 4 are passed over and leave prev_acc at 4,
    // so the first 5 gets its heading. With from 1 the difference is 0 and the walk stays at the
    // top.
    if (settings.from_acc - 1 > 0) position = table_seek_number(settings.from_acc - 1);
    for (; walk_on(position); position = table_skip(1)) {
        s.cur_acc = field_int(listing.key);
        if (s.cur_acc < settings.from_acc) {
            s.prev_acc = s.cur_acc;
            continue;
        }
        if (s.cur_acc > settings.to_acc) break;
        // Decided before the listed test, so a group with no listed entry still gets its heading.
        if (s.cur_acc != s.prev_acc) group_heading(listing);
        if (!listing.listed || listing.listed()) {
            entry_line(listing);
            if (page_check() == Flow::kStopped) return Flow::kStopped;
        }
        s.prev_acc = s.cur_acc;
    }
    return Flow::kGoOn;
}

}  // namespace

Flow grouped_listing(const GroupedListing& listing) {
    if (!select_ordered(listing.table, listing.index)) return Flow::kGoOn;
    toolkit::window_write(this_row(), this_col(), listing.title);
    range_line(listing);
    if (walk(listing) == Flow::kStopped) return Flow::kStopped;
    write_totals(listing.totals, listing.side);
    return Flow::kGoOn;
}

}  // namespace reports

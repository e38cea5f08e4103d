/*
 * Lists the entries of a range of groups in index order, with a heading at each change of number
 * and the report totals at the end. The walk gets a line plan once and uses it for every entry
 * line, while the running totals supply the balance of the open group. Paging is checked before a
 * heading and after an entry line, and a stop there ends the listing without its totals.
 */
#include "reports/grouped_listing.h"

#include "reports/line_plan.h"
#include "toolkit/window_output.h"

namespace reports {

namespace {

void range_line(Report& report, const RangeLine& range) {
    const ReportSettings& settings = report.settings();
    const int row = report.counted_row();
    // The number goes where the label's output ended, so the label has to be written first.
    toolkit::window_write(row, 1, range.from_label);
    toolkit::window_write_int(row, this_col(), static_cast<int16_t>(settings.from_acc),
                              range.limit_width);
    // The to half on the same row, counted as a line of its own where the program says so.
    const int to_row = range.to_counted ? report.counted_this_row() : row;
    toolkit::window_write(to_row, range.to_col, range.to_label);
    toolkit::window_write_int(to_row, this_col(), static_cast<int16_t>(settings.to_acc),
                              range.limit_width);
}

// Must match the number of counted lines in group_heading, since walk reserves room by it; the
// group's name shares the label's row.
constexpr int kGroupHeadingRows = 5;

void group_heading(Report& report, const GroupedListing& listing) {
    report.counted_line(1, "===================================");
    report.counted_line(1, listing.heading.label);
    // Writes at the current position, so it has to come directly after the label and before the
    // next counted line.
    listing.group_name();
    report.counted_line(1, "-----------------------------------");
    report.counted_line(1, listing.heading.columns);
    report.counted_line(1, listing.heading.dashes);
    // The running balance starts from zero in each group; the report totals are kept.
    report.totals.clear_account();
}

void entry_line(Report& report, const GroupedListing& listing, LinePlan& line) {
    const int row = report.counted_row();
    // The running balance includes this entry; the amounts are written after the texts.
    const EntryAmounts amounts = report.totals.add_entry(listing.entries);
    write_cells(report, row, line, side_of(listing.group), &amounts);
}

// Returns kStopped only for a page stop; reaching the end of the range or of the table is kGoOn.
Flow walk(Report& report, const GroupedListing& listing) {
    const ReportSettings& settings = report.settings();
    const FieldHandle key = group_key(listing.entries, listing.group);
    LinePlan& line = report.line_plans().plan(listing.line, listing.entries);
    // No heading is written for entries of group 0, as they do not differ from this starting
    // value.
    int previous = 0;
    int position = table_top();
    // With a range from 10 the seek is for 9, and entries of 9 are passed over below. A range from
    // 1 or less starts at the top.
    if (settings.from_acc - 1 > 0) position = table_seek_number(settings.from_acc - 1);
    for (; walk_on(position); position = table_skip(1)) {
        const int current = field_int(key);
        if (current < settings.from_acc) {
            previous = current;
            continue;
        }
        // The index is in number order, so no later entry can fall within the range.
        if (current > settings.to_acc) break;
        // A group's heading and its first line come on the screen together.
        if (current != previous) {
            // Six rows are asked for, five of heading and one entry line, so a heading does not
            // end a page alone.
            if (report.make_room(kGroupHeadingRows + 1) == Flow::kStopped) return Flow::kStopped;
            group_heading(report, listing);
        }
        // The filter comes after the heading: a group whose entries are all left out still shows
        // its heading. Entries left out do not reach the totals either.
        if (!listing.listed || listing.listed()) {
            entry_line(report, listing, line);
            if (report.page_check() == Flow::kStopped) return Flow::kStopped;
        }
        // Also set for an entry that was left out, or the group's heading would be repeated at its
        // next entry.
        previous = current;
    }
    return Flow::kGoOn;
}

}  // namespace

Flow grouped_listing(Report& report, const GroupedListing& listing) {
    const books::EntriesRefs& entries = listing.entries;
    if (!select_ordered(entries.table, group_index(entries, listing.group))) return Flow::kGoOn;
    toolkit::window_write(this_row(), this_col(), listing.title);
    range_line(report, listing.range);
    if (walk(report, listing) == Flow::kStopped) return Flow::kStopped;
    // Uses the totals of the whole report, not the account part, which holds just the last group
    // by now.
    return write_totals(report, listing.totals,
                        report_figures(side_of(listing.group), report.totals));
}

}  // namespace reports

/*
 * Prints the entries in index order from one line plan, with a page end that also repeats the
 * column headings, which Report::page_check() would not do. page_end runs after each entry line,
 * and its kStopped ends the walk at once.
 */
#include "reports/reference_listing.h"

#include "reports/line_plan.h"

namespace reports {

namespace {

Flow page_end(Report& report, const ReferenceListing& listing) {
    if (!report.page_full()) return Flow::kGoOn;
    // Without prompts on the screen the pages are not divided, so the headings are not repeated
    // either.
    if (!report.to_screen_with_prompts() && !report.to_printer()) return Flow::kGoOn;
    if (report.end_page(listing.page_prompt, listing.prompt_quit_keys) == Flow::kStopped) {
        return Flow::kStopped;
    }
    const char* const(&rows)[2] =
        report.to_printer() ? listing.printer_repeat : listing.screen_repeat;
    // With a page length of 60, these rows take the count from 1 to 3, and 58 entries later it is
    // 61 and the page ends.
    report.counted_line(0, rows[0]);
    report.counted_line(0, rows[1]);
    return Flow::kGoOn;
}

}  // namespace

Flow reference_listing(Report& report, const ReferenceListing& listing) {
    const books::EntriesRefs& entries = listing.entries;
    if (!select_ordered(entries.table, entries.by_reference)) return Flow::kGoOn;
    for (const char* row : listing.heading) report.counted_line(0, row);
    LinePlan& line = report.line_plans().plan(listing.line, entries);
    for (int position = table_top(); walk_on(position); position = table_skip(1)) {
        write_cells(report, report.counted_row(), line, Side::kReceivedLessPaid);
        if (page_end(report, listing) == Flow::kStopped) return Flow::kStopped;
    }
    return Flow::kGoOn;
}

}  // namespace reports

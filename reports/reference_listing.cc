/*
 * Walks the entries in index order, writing and counting a line for each and then letting page_end
 * decide whether the page is full. The count in the shared report state carries the page position
 * from line to line. A stop from the prompt or the paper-change box ends the walk at once.
 */
#include "reports/reference_listing.h"

#include "toolkit/window_output.h"

namespace reports {

namespace {

void repeat_heading(const char* const (&rows)[2]) {
    toolkit::window_write(next_row(), 0, rows[0]);
    toolkit::window_write(next_row(), 0, rows[1]);
    // Replaces the 1 that printer_pause leaves. With page 60, 58 more entries take the count from
    // 3 to 61 and end the page.
    report_state().line_count = 3;
}

Flow page_end(const ReferenceListing& listing) {
    const ReportSettings& settings = report_settings();
    // Output that is neither prompted nor printed has no page end; its count just grows.
    if (report_state().line_count <= settings.page) return Flow::kGoOn;
    if (to_screen_with_prompts()) {
        if (prompt_key(listing.page_prompt, listing.prompt_quits) == Flow::kStopped) {
            return Flow::kStopped;
        }
        repeat_heading(listing.screen_repeat);
    } else if (to_printer()) {
        if (settings.pause == 1 && printer_pause() == Flow::kStopped) return Flow::kStopped;
        eject_page();
        repeat_heading(listing.printer_repeat);
    }
    return Flow::kGoOn;
}

}  // namespace

Flow reference_listing(const ReferenceListing& listing) {
    if (!select_ordered(listing.table, listing.index)) return Flow::kGoOn;
    for (const char* row : listing.heading) counted_line(listing.heading_col, row);
    for (int position = table_top(); walk_on(position); position = table_skip(1)) {
        int row = next_row();
        ++report_state().line_count;
        write_cells(row, listing.line, listing.money, Side::kReceivedLessPaid);
        if (page_end(listing) == Flow::kStopped) return Flow::kStopped;
    }
    return Flow::kGoOn;
}

}  // namespace reports

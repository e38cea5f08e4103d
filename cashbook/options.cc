// The options screen and its layouts.
#include "cashbook/options.h"

#include "books/options_review.h"
#include "books/screen_lines.h"
#include "cashbook/menus.h"
#include "cashbook/refs.h"
#include "tables/tables.h"
#include "toolkit/form.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace cashbook {

namespace {

// Shows and edits the options record through two layouts bundled in one descriptor, which both the
// menu screen and the review before a report hand to shared code. Each layout fetches the bound
// fields when it is called, builds its window and columns or fields, and returns what selecting
// the window gives. Start-up must have set those references before either layout runs.
const char kAnalysisOnly[] = "For Analysis reports only.";

// The review shows the same edit view as the screen.
const books::OptionsScreen kOptions{&books::cashbook_schema(), &options_browse_layout,
                                    &options_edit_layout, &options_edit_layout};

}  // namespace

void options_screen() {
    books::run_options_screen(kOptions);
}

void options_review() {
    books::run_options_review(kOptions, reports_menu_windows());
}

int options_browse_layout() {
    const CashbookRefs& r = refs();
    books::options_browse_frame();
    // The first number places the heading and the second the value: here the heading starts at
    // column 0 and the value at column 1.
    books::browse_column("Opt ", 0, 1, r.options.option);
    toolkit::get_width(1, 1);
    books::browse_column("From Acc ", 4, 4, r.options.range_from);
    books::browse_column("To Acc ", 14, 14, r.options.range_to);
    books::browse_column("Page ", 30, 30, r.options.page_length);
    books::browse_column("Pause ", 36, 36, r.options.pause);
    books::browse_column("Reptype", 43, 43, r.options.report_type);
    // The name's column starts one left of its heading.
    books::browse_column("Name ", 53, 52, r.options.user_name);
    return toolkit::window_select(-1);
}

// The review shows this layout too, so a field added or moved here also changes what the user sees
// before a report.
int options_edit_layout() {
    const CashbookRefs& r = refs();
    books::layout_window(1, 0, 23, 78, " Use this screen to enter or modify data ", 7);
    books::date_time_line();
    books::memory_line();
    // Reports look for their settings under key 1, so a record saved with another option number is
    // not the one they seek.
    books::labelled_field(2, "Option ", 20, r.options.option,
                          "Enter 1 here -ONLY one record needed");
    books::labelled_field(3, "Your Name", 20, r.options.user_name, nullptr);
    books::labelled_field(4, "From Account No", 20, r.options.range_from, kAnalysisOnly);
    books::labelled_field(5, "To Account No", 20, r.options.range_to, kAnalysisOnly);
    books::labelled_field(8, "Break  at line no", 20, r.options.page_length,
                          "Try 23 for screen, 54 or 60 for printer");
    books::labelled_field(9, "Pause at line ", 25, r.options.pause,
                          "Enter 1 if you wish to pause at page break");
    books::labelled_field(10, "Report type ", 20, r.options.report_type,
                          "Enter 0 for screen or 1 for printer");
    toolkit::window_write(18, 1, "NB USE THIS SCREEN TO SETUP YOUR REPORT REQUIREMENTS");
    toolkit::window_write(19, 1, "MODIFY FROM ACCOUNT NO and TO ACCOUNT NO, etc");
    toolkit::window_write(20, 1, "MODIFY REPORT TYPE to change from screen to printer");
    return toolkit::window_select(-1);
}

}  // namespace cashbook

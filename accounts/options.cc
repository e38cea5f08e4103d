// The options screen, the options review and their layouts.
#include "accounts/options.h"

#include "accounts/entry_screens.h"
#include "accounts/menus.h"
#include "accounts/start.h"
#include "books/options_review.h"
#include "books/screen_lines.h"
#include "tables/tables.h"
#include "toolkit/form.h"
#include "toolkit/window.h"

namespace accounts {

namespace {

// Builds the views of the options record and passes them, bundled in one constant, to the shared
// code that runs the options screen and the options review. Both edit views come from a single
// table of lines; a flag on each line decides whether the shorter view shows it. The browse view
// has its own table of columns. Field handles come from refs(), so start-up has to bind them
// before a view is drawn.
const char kEditTitle[] = "  MODIFY to suit your reporting requirements ";
const char kAnalysisOnly[] = "For Analysis reports only.";

// One labelled field of the edit view. Rows are given outright and not counted, so leaving a line
// out does not move the others.
struct OptionLine {
    int row;
    const char* label;
    int col;
    FieldHandle field;
    const char* help;
    bool address;  // left out of the review
};

// The edit layout's fields. The long labels of rows 8, 9 and 15 are written before their
// field, which then stands in the label's blank stretch (columns 20 to 22).
int edit_layout(bool with_address) {
    const AccountsRefs& r = refs();
    // Built afresh on each call because it copies the handles held in refs() at that moment; a
    // static table would keep whatever they were on the first call, even after a reset.
    const OptionLine lines[] = {
        {2, "Option ", 20, r.options.option, "Enter 1 here -ONLY one record needed", false},
        {3, "Your Name", 20, r.options.user_name, nullptr, false},
        {4, "Your Address:-", 20, r.add1, nullptr, true},
        {5, "Your Address:-", 20, r.add2, nullptr, true},
        {6, "Your Address:-", 20, r.add3, nullptr, true},
        {7, "Your Address:-", 20, r.add4, nullptr, true},
        {8, "From Account No                          NB MODIFY THIS RECORD", 20,
         r.options.range_from, kAnalysisOnly, false},
        {9, "To Account No                            TO CHANGE REPORTS etc", 20,
         r.options.range_to, kAnalysisOnly, false},
        {12, "Break  at line no", 30, r.options.page_length,
         "Try 23 for screen, 54 or 60 for printer . ", false},
        {13, "Pause at line ", 30, r.options.pause, "Enter 1 if you wish to pause at page break",
         false},
        {14, "Print Your Name & Address? ", 30, r.pradd,
         "Enter 1 to print your name & address for Statements & Account History", false},
        {15, "Report type                             NB  0 for screen, 1 for printer ", 20,
         r.options.report_type, "Enter 0 for screen or 1 for printer", false},
    };
    books::layout_window(1, 0, 23, 78, kEditTitle, 7);
    books::date_time_line();
    books::memory_line();
    for (const OptionLine& line : lines) {
        // With the address all twelve lines are drawn. Without it the four address lines are
        // passed over, which leaves rows 4 to 7 blank and eight lines on show.
        if (line.address && !with_address) continue;
        books::labelled_field(line.row, line.label, line.col, line.field, line.help);
    }
    return toolkit::window_select(-1);
}

// The layouts are passed as plain functions without arguments, so the with_address choice is
// wrapped in options_edit_layout and options_review_layout.
const books::OptionsScreen kOptions{&books::accounts_schema(), &options_browse_layout,
                                    &options_edit_layout, &options_review_layout};

}  // namespace

void options_screen() {
    books::run_options_screen(kOptions);
}

void options_review() {
    books::run_options_review(kOptions, reports_menu_windows());
}

int options_browse_layout() {
    const AccountsRefs& r = refs();
    books::options_browse_frame();
    // Label and field have separate columns because two pairs differ: Opt has its label at 0 and
    // its field at 1, Print Add has them at 63 and 62.
    struct Column {
        const char* label;
        int label_col;
        int field_col;
        FieldHandle field;
    };
    const Column columns[] = {
        {"Opt ", 0, 1, r.options.option},        {"From Acc ", 4, 4, r.options.range_from},
        {"To Acc ", 14, 14, r.options.range_to}, {"Page ", 40, 40, r.options.page_length},
        {"Pause ", 46, 46, r.options.pause},     {"Reptype", 53, 53, r.options.report_type},
        {"Print Add", 63, 62, r.pradd},
    };
    for (const Column& column : columns) {
        books::browse_column(column.label, column.label_col, column.field_col, column.field);
    }
    return toolkit::window_select(-1);
}

int options_edit_layout() {
    return edit_layout(true);
}

int options_review_layout() {
    return edit_layout(false);
}

}  // namespace accounts

// The options screen and the options review.
#include "books/options_review.h"

#include "books/name_lookup.h"
#include "books/screen_lines.h"
#include "tables/tables.h"
#include "toolkit/browse.h"

namespace books {

namespace {

const TableSchema& options_table(const OptionsScreen& options) {
    return options.set->table(TableRole::kOptions);
}

// The pointer belongs to the schema's own string, so it stays good only as long as that schema
// does.
const char* options_index(const OptionsScreen& options) {
    const IndexSchema* index = options_table(options).index(IndexRole::kByOption);
    return index ? index->name.c_str() : "";
}

}  // namespace

void options_browse_frame() {
    // Has to come first: it defines and activates the window, and the two lines after it write on
    // row 0 of whichever window is current.
    layout_window(1, 0, 14, 78, " There should be only one option entry ", 135);
    date_time_line();
    memory_line();
}

void run_options_screen(const OptionsScreen& options) {
    table_use(options_table(options).name.c_str());
    toolkit::browse_set_hook(&empty_hook);
    index_use(options_index(options));
    toolkit::browse_edit(options.browse_layout, options.edit_layout);
}

void run_options_review(const OptionsScreen& options, MenuWindows& reports_menu) {
    close_window(&reports_menu.background);
    table_use(options_table(options).name.c_str());
    // Follows table_use, since an index is opened for the selected table.
    index_use(options_index(options));
    toolkit::browse_set_hook(&empty_hook);
    // Differs from the options screen only in the edit view it passes, the review's.
    toolkit::browse_edit(options.browse_layout, options.review_layout);
}

}  // namespace books

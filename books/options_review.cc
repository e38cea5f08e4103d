// The options screen and the options review.
#include "books/options_review.h"

#include "books/name_lookup.h"
#include "tables/tables.h"
#include "toolkit/browse.h"

namespace books {

void run_options_screen(const OptionsScreen& options) {
    table_use(options.table);
    // Replaces the hook an earlier screen may have installed, which would otherwise run on the
    // options record.
    toolkit::browse_set_hook(&empty_hook);
    index_use(options.index);
    toolkit::browse_edit(options.browse_layout, options.edit_layout);
}

void run_options_review(const OptionsScreen& options, MenuWindows& reports_menu) {
    // The ref becomes -1 here, so run_line's own close_window after the report's work finds
    // nothing left to free.
    close_window(&reports_menu.background);
    table_use(options.table);
    index_use(options.index);
    toolkit::browse_set_hook(&empty_hook);
    toolkit::browse_edit(options.browse_layout, options.review_layout);
}

}  // namespace books

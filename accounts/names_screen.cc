// The names screen and its two layouts.
#include "accounts/names_screen.h"

#include "accounts/entry_screens.h"
#include "accounts/start.h"
#include "books/name_lookup.h"
#include "books/screen_lines.h"
#include "books/table_use.h"
#include "tables/tables.h"
#include "toolkit/browse.h"
#include "toolkit/form.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace accounts {

// Runs browsing and editing of the names table and draws its two views in separate parts of the
// screen: the list starts at column 51 and the edit form ends at column 50. The table and its
// indexes are selected and the hook is set before browse_edit receives the layouts, which take
// their field handles from refs() as start-up bound them.
void names_screen() {
    books::use_table(
        books::accounts_schema(), books::TableRole::kNames,
        {books::IndexRole::kByBook, books::IndexRole::kByNominal, books::IndexRole::kByName});
    // entry_names_hook leaves HOMEACC2 selected, which would take this screen off its own table,
    // so the empty hook is put in its place.
    toolkit::browse_set_hook(&books::empty_hook);
    toolkit::browse_edit(&names_browse_layout, &names_edit_layout);
}

int names_browse_layout() {
    const AccountsRefs& r = refs();
    // The right edge left of the left edge: the window reaches the last screen column.
    books::layout_window(1, 51, 23, 26, " Browse names  ", 7);
    books::browse_column("Allnames ", 1, 1, r.names.name);
    // Limits the name just added to columns 1 to 15, clear of A/c at column 19; it must run before
    // the next column is added.
    toolkit::get_width(field_len(r.names.name), 15);
    books::browse_column("A/c", 19, 19, r.names.book);
    books::browse_column("Nom", 23, 23, r.names.nominal);
    return toolkit::window_select(-1);
}

int names_edit_layout() {
    const AccountsRefs& r = refs();
    books::layout_window(1, 0, 23, 50, "Enter or modify data", 7);
    books::date_time_line();
    struct Line {
        int row;
        const char* label;
        int col;
        FieldHandle field;
        const char* help;
    };
    // One record holds both an account number and a nominal number, and the name serves either.
    const Line lines[] = {
        {2, "Account Number", 35, r.names.book,
         "NB.. 1 to 99 for cashbooks,100 to 499 Sales A/cs & 500 to 999 Purchases A/cs"},
        {4, "Analysis(Nominal) Account No", 35, r.names.nominal, nullptr},
        {6, "Allnames ", 20, r.names.name, "This is used for Account and Nominal Names"},
        {7, "Address:-", 20, r.nadd1, "Enter address if needed."},
        {8, "Address:-", 20, r.nadd2, nullptr},
        {9, "Address:-", 20, r.nadd3, nullptr},
        {10, "Address:-", 20, r.nadd4, nullptr},
    };
    for (const Line& line : lines)
        books::labelled_field(line.row, line.label, line.col, line.field, line.help);
    toolkit::window_write(12, 1, "Select Index to move between nominal & accounts");
    return toolkit::window_select(-1);
}

}  // namespace accounts

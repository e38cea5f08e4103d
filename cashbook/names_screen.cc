// The names screen, its two layouts and its date line.
#include "cashbook/names_screen.h"

#include <string>

#include "books/name_lookup.h"
#include "books/screen_lines.h"
#include "books/table_use.h"
#include "cashbook/refs.h"
#include "tables/tables.h"
#include "toolkit/browse.h"
#include "toolkit/form.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace cashbook {

void names_screen() {
    books::use_table(
        books::cashbook_schema(), books::TableRole::kNames,
        {books::IndexRole::kByNominal, books::IndexRole::kByBook, books::IndexRole::kByName});
    toolkit::browse_set_hook(&books::empty_hook);
    toolkit::browse_edit(&names_browse_layout, &names_edit_layout);
}

void names_date_line() {
    toolkit::window_write(1, 1, "Date ");
    // date_format and expr_value share result buffers: copy the value before formatting it.
    const char* date = expr_value("date()");
    std::string today = date ? date : "        ";
    std::string shown = date_format(today.c_str(), "DD/MM/YY");
    shown.resize(8, ' ');
    toolkit::window_write_len(1, 13, shown.c_str(), 8);
}

int names_browse_layout() {
    const CashbookRefs& r = refs();
    // The right edge left of the left edge: the window reaches the last screen column.
    books::layout_window(1, 51, 23, 26, " Browse names  ", 7);
    books::browse_column("Allnames ", 1, 1, r.names.name);
    toolkit::get_width(15, 15);
    books::browse_column("CB ", 20, 20, r.names.book);
    books::browse_column("Nom", 23, 23, r.names.nominal);
    return toolkit::window_select(-1);
}

int names_edit_layout() {
    const CashbookRefs& r = refs();
    books::layout_window(1, 0, 23, 50, "Enter or modify data", 7);
    names_date_line();
    books::labelled_field(5, "Allnames ", 20, r.names.name, nullptr);
    books::labelled_field(7, "Cashbook No", 20, r.names.book, nullptr);
    books::labelled_field(9, "Analysis No", 20, r.names.nominal,
                          "Also known as nominal account no");
    return toolkit::window_select(-1);
}

}  // namespace cashbook

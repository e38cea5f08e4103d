// The multiple entry analysis form of the accounts program: its layout and its posting.
#include "accounts/multiple_entry.h"

#include "accounts/refs.h"
#include "books/name_lookup.h"
#include "books/table_use.h"
#include "tables/tables.h"
#include "toolkit/browse.h"

namespace accounts {

namespace {

MultipleEntryValues values;

const books::MultipleEntryLayout kLayout = {
    .title = " MULTIPLE ENTRY ANALYSIS ",
    .book_label = "Account/Cashbook Number",
    .book_label_at = {1, 30},
    .book_at = {1, 55},
    .book_width = 3,
    .date_label_at = {2, 1},
    .date_at = {2, 10},
    .column_headings = "Details         Receivable Payable Analysis No",
    .column_rule = "--------------- --------  --------  ---",
    .analysis_width = 3,
};

// The lines that carry an amount, appended as one unit: all of them land or none.
void post_lines() {
    books::multiple_entry_post_lines(values, refs().entries);
}

}  // namespace

MultipleEntryValues& multiple_entry_values() {
    return values;
}

void multiple_entry_reset() {
    books::multiple_entry_blank(values);
}

void multiple_entry_screen() {
    books::use_table(
        books::accounts_schema(), books::TableRole::kEntries,
        {books::IndexRole::kByReference, books::IndexRole::kByNominal, books::IndexRole::kByBook});
    toolkit::browse_set_hook(&books::empty_hook);
    for (;;) {
        int form = multiple_entry();
        if (form < 0 || !post_entries(form)) return;
    }
}

int multiple_entry() {
    return books::multiple_entry_read(values, kLayout);
}

bool post_entries(int form_window) {
    return books::multiple_entry_ask_to_post(form_window, &post_lines);
}

}  // namespace accounts

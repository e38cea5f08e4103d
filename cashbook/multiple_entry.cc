// The multiple cashbook analysis form: its layout and its posting.
#include "cashbook/multiple_entry.h"

#include "books/name_lookup.h"
#include "books/table_use.h"
#include "cashbook/refs.h"
#include "tables/tables.h"
#include "toolkit/browse.h"

namespace cashbook {

namespace {

// Runs the multiple analysis form on one set of values that the reading, the posting and the reset
// all share. The screen selects the entries table first, then alternates between reading a form,
// which fills the values and yields a window ref, and posting, which takes that ref and works from
// the same values.
MultipleEntryValues values;

const books::MultipleEntryLayout kLayout = {
    .title = " MULTIPLE CASHBOOK ANALYSIS ",
    .book_label = "Cashbook Number",
    .book_label_at = {1, 30},
    .book_at = {1, 50},
    .book_width = 1,
    .date_label_at = {1, 60},
    .date_at = {1, 67},
    .column_headings = "Details         Received    Paid    Analysis No",
    .column_rule = "--------------- --------  --------  --",
    .analysis_width = 2,
};

// The lines that carry an amount, appended as one unit: all of them land or none.
void post_lines() {
    // The callback takes no arguments, so the lines can only come from the shared values, which
    // must still hold the form just read.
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
        books::cashbook_schema(), books::TableRole::kEntries,
        {books::IndexRole::kByBook, books::IndexRole::kByNominal, books::IndexRole::kByReference});
    toolkit::browse_set_hook(&books::empty_hook);
    for (;;) {
        const int form = multiple_entry();
        // A negative form means its window is already freed, so the test must come first and keep
        // post_entries from receiving it.
        if (form < 0 || !post_entries(form)) return;
    }
}

int multiple_entry() {
    return books::multiple_entry_read(values, kLayout);
}

bool post_entries(int form_window) {
    return books::multiple_entry_ask_to_post(form_window, &post_lines);
}

}  // namespace cashbook

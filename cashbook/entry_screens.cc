// The cashbook entries screens, their layouts and the names hook.
#include "cashbook/entry_screens.h"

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

namespace {

// An index file opened here becomes the table's ordering index, so when several are opened now the
// last one named, by reference, decides the order. Files already open are only named and leave the
// order alone.
void use_entries() {
    books::use_table(
        books::cashbook_schema(), books::TableRole::kEntries,
        {books::IndexRole::kByBook, books::IndexRole::kByNominal, books::IndexRole::kByReference});
}

// A found name is written as its 15 characters only.
constexpr int kNameWidth = 15;
constexpr const char* kDatePicture = "DD/MM/YY";

}  // namespace

// Takes both numbers from the current entry's fields, not from its parameters, and reads them
// before the lookups turn to the names table. Rows 3 and 12 are where cashbook_edit_layout puts
// Cashbook Number and Analysis No, so a field moved there needs its name moved here.
void cashbook_name_hook(int, int) {
    const CashbookRefs& r = refs();
    const double cashbook_no = field_double(r.entries.book);
    const double nominal_no = field_double(r.entries.nominal);
    books::show_name(r.names, books::NameOf::kBook, cashbook_no, 3, 50, kNameWidth);
    books::show_name(r.names, books::NameOf::kNominal, nominal_no, 12, 50, kNameWidth);
}

// Null in place of a browse layout leaves the edit view alone, whose rows the names hook is
// matched to. The hook has to be set before browse_edit, which runs the screen.
void cashbook_entry_screen() {
    use_entries();
    toolkit::browse_set_hook(&cashbook_name_hook);
    toolkit::browse_edit(nullptr, &cashbook_edit_layout);
}

// The empty hook takes the place of the names hook, whose text at column 50 would land among the
// browse columns, between the starts of Net paid (48) and Analysis (60).
void browse_cashbook_screen() {
    use_entries();
    toolkit::browse_set_hook(&books::empty_hook);
    toolkit::browse_edit(&cashbook_browse_layout, &cashbook_edit_layout);
}

int cashbook_browse_layout() {
    const CashbookRefs& r = refs();
    books::layout_window(1, 0, 23, 79, " Browse Cashbook Data ", 7);
    books::date_time_line();
    books::memory_line();
    books::browse_column("Ref  ", 1, 1, r.entries.reference);
    books::browse_column("CBNO", 7, 8, r.entries.book);
    books::browse_column(" Date ", 12, 12, r.entries.date);
    // Width and picture apply to the field defined last, so both calls must directly follow the
    // Date column; one line lower they would shape Detail instead.
    toolkit::get_width(8, 9);
    toolkit::get_picture(kDatePicture);
    books::browse_column("Detail", 21, 21, r.entries.details);
    books::browse_column("Net recd", 38, 38, r.entries.received);
    books::browse_column("Net paid", 48, 48, r.entries.paid);
    books::browse_column("Analysis", 60, 60, r.entries.nominal);
    books::browse_column("Rec", 74, 74, r.entries.reconciled);
    return toolkit::window_select(-1);
}

int cashbook_edit_layout() {
    const CashbookRefs& r = refs();
    books::layout_window(1, 0, 23, 78, " Use this screen to enter data ", 7);
    books::date_time_line();
    books::labelled_field(2, "Cash Reference", 20, r.entries.reference,
                          "Cheque no or receipt no etc");
    books::labelled_field(3, "Cashbook Number", 20, r.entries.book, nullptr);
    books::labelled_field(4, "Date ", 20, r.entries.date, nullptr);
    toolkit::get_picture(kDatePicture);
    books::labelled_field(6, "Details", 20, r.entries.details, nullptr);
    books::labelled_field(8, "Amount Received", 25, r.entries.received, nullptr);
    books::labelled_field(10, "Amount Paid", 25, r.entries.paid, nullptr);
    books::labelled_field(12, "Analysis No", 22, r.entries.nominal,
                          "Also known as nominal account no");
    books::labelled_field(13, "Bank Reconciliation", 25, r.entries.reconciled,
                          "Enter Month No when amount cleared through bank a/c");
    // Column 50 of rows 3 and 12 stays free for the names hook.
    toolkit::window_write(15, 1, "NB Press return to enter 0 defaults");
    return toolkit::window_select(-1);
}

}  // namespace cashbook

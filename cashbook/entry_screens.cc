// The cashbook entries screens, their layouts and the names hook.
#include "cashbook/entry_screens.h"

#include "books/name_lookup.h"
#include "books/screen_lines.h"
#include "cashbook/refs.h"
#include "tables/tables.h"
#include "toolkit/browse.h"
#include "toolkit/form.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace cashbook {

namespace {

// With the indexes already open from start-up, naming them again leaves the order alone and the
// calls just select HOMECB. An index first opened here becomes the ordering one, so HOMIND2, named
// last, would win.
void use_entries() {
    table_use("HOMECB");
    index_use("HOMIND3");
    index_use("HOMIND4");
    index_use("HOMIND2");
}

// A found name is written as its 15 characters only.
constexpr int kNameWidth = 15;
constexpr const char* kDatePicture = "DD/MM/YY";

}  // namespace

// Ignores both arguments and works on the current entry and window. Rows 3 and 12 are those of
// Cashbook Number and Analysis No in cashbook_edit_layout, so moving either field means moving its
// name here too.
void cashbook_name_hook(int, int) {
    const CashbookRefs& r = refs();
    // Both numbers are read before the first look-up moves on to the names table.
    const double cashbook_no = field_double(r.cb_no);
    const double nominal_no = field_double(r.nl_no);
    // The index and the last field belong together: HOM6 is keyed on CASHB_NO, HOM7 on NOMINAL_NO.
    books::show_name({r.names, r.hom6, r.allnames, r.cashb_no}, cashbook_no, 3, 50, kNameWidth);
    books::show_name({r.names, r.hom7, r.allnames, r.nominal_no}, nominal_no, 12, 50, kNameWidth);
    // The look-ups work on HOME3, so the entries table is selected again for the screen that
    // called the hook.
    table_select(r.entries);
}

void cashbook_entry_screen() {
    use_entries();
    toolkit::browse_set_hook(&cashbook_name_hook);
    // The null stands in the place of the browse layout, which leaves this screen the edit view
    // alone.
    toolkit::browse_edit(nullptr, &cashbook_edit_layout);
}

void browse_cashbook_screen() {
    use_entries();
    // Replaces the names hook that cashbook_entry_screen sets; its text at column 50 would fall on
    // the Net paid column, which starts at 48.
    toolkit::browse_set_hook(&books::empty_hook);
    toolkit::browse_edit(&cashbook_browse_layout, &cashbook_edit_layout);
}

int cashbook_browse_layout() {
    const CashbookRefs& r = refs();
    books::layout_window(1, 0, 23, 79, " Browse Cashbook Data ", 7);
    books::date_time_line();
    books::memory_line();
    books::browse_column("Ref  ", 1, 1, r.ref);
    books::browse_column("CBNO", 7, 8, r.cb_no);
    books::browse_column(" Date ", 12, 12, r.date);
    toolkit::get_width(8, 9);
    toolkit::get_picture(kDatePicture);
    // The columns leave room for the field widths: DETAILS, 15 characters from column 21, ends at
    // 35, before Net recd at 38. A wider field means moving those to its right.
    books::browse_column("Detail", 21, 21, r.details);
    books::browse_column("Net recd", 38, 38, r.netrecd);
    books::browse_column("Net paid", 48, 48, r.netpaid);
    books::browse_column("Analysis", 60, 60, r.nl_no);
    books::browse_column("Rec", 74, 74, r.rec);
    return toolkit::window_select(-1);
}

int cashbook_edit_layout() {
    const CashbookRefs& r = refs();
    books::layout_window(1, 0, 23, 78, " Use this screen to enter data ", 7);
    books::date_time_line();
    books::labelled_field(2, "Cash Reference", 20, r.ref, "Cheque no or receipt no etc");
    books::labelled_field(3, "Cashbook Number", 20, r.cb_no, nullptr);
    books::labelled_field(4, "Date ", 20, r.date, nullptr);
    // Kept directly after the date field, as in the browse layout, so that the picture goes with
    // the date and not with Details.
    toolkit::get_picture(kDatePicture);
    books::labelled_field(6, "Details", 20, r.details, nullptr);
    books::labelled_field(8, "Amount Received", 25, r.netrecd, nullptr);
    books::labelled_field(10, "Amount Paid", 25, r.netpaid, nullptr);
    books::labelled_field(12, "Analysis No", 22, r.nl_no, "Also known as nominal account no");
    books::labelled_field(13, "Bank Reconciliation", 25, r.rec,
                          "Enter Month No when amount cleared through bank a/c");
    // Column 50 of rows 3 and 12 stays free for the names hook.
    toolkit::window_write(15, 1, "NB Press return to enter 0 defaults");
    return toolkit::window_select(-1);
}

}  // namespace cashbook

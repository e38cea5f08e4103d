// Layouts over the fields of entries_table.h for the browse screen's tests and demo, built of the
// programs' own layout pieces (books/screen_lines.h) at the places of the accounts entries
// screens: the browse view (window 1, 0, 23, 79: 19 record rows on window rows 3 to 21) and the
// edit view (window 1, 0, 23, 78); without the header lines and help messages.
#pragma once

#include "books/screen_lines.h"
#include "entries_table.h"
#include "toolkit/form.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace test_support {

inline int entries_browse_layout() {
    const EntryFields& f = entry_fields();
    books::layout_window(1, 0, 23, 79, " Browse Accounts Data ", 7);
    books::browse_column("Ref  ", 1, 1, f.ref);
    books::browse_column("A/C ", 8, 8, f.acc_no);
    toolkit::get_width(field_len(f.acc_no), 3);
    books::browse_column("Date", 13, 13, f.date);
    books::browse_column(" Details", 24, 24, f.details);
    books::browse_column("Received", 40, 40, f.netrecd);
    books::browse_column("Paid", 50, 50, f.netpaid);
    books::browse_column("Analysis", 60, 60, f.nl_no);
    books::browse_column("Rec", 70, 70, f.rec);
    return toolkit::window_select(-1);
}

inline int entries_edit_layout() {
    const EntryFields& f = entry_fields();
    books::layout_window(1, 0, 23, 78, " Ue this screen to enter data ", 7);
    books::labelled_field(2, "Reference", 20, f.ref, nullptr);
    books::labelled_field(3, "Account Number", 20, f.acc_no, nullptr);
    books::labelled_field(4, "Date ", 20, f.date, nullptr);
    toolkit::get_picture("DD/MM/YY");
    books::labelled_field(6, "Details", 20, f.details, nullptr);
    books::labelled_field(8, "DR Net Amount Receivable", 30, f.netrecd, nullptr);
    books::labelled_field(10, "CR Net Amount Payable", 35, f.netpaid, nullptr);
    books::labelled_field(12, "Analysis(Nominal) Account No", 32, f.nl_no, nullptr);
    books::labelled_field(13, "Reconciliation No", 25, f.rec, nullptr);
    toolkit::window_write(17, 1, "NB Press return to enter 0 defaults");
    toolkit::window_write(18, 1, "NB Single entry transations only.");
    return toolkit::window_select(-1);
}

}  // namespace test_support

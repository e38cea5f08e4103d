// The layouts of the accounts program's entries screens, over the fields of entries_table.h: the
// browse view (window 1, 0, 23, 79: 19 record rows on window rows 3 to 21) and the edit view
// (window 1, 0, 23, 78).
#pragma once

#include "entries_table.h"
#include "toolkit/form.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace test_support {

inline const char kDoubleBorder[] = "\xCD\xCD\xBA\xBA\xC9\xBB\xC8\xBC";

// Defines the layout's window with the double border and its title, keeps the image beneath,
// shows it and keeps its entry fields between reads (as the accounts program's layouts do).
inline void open_layout_window(int top, int left, int bottom, int right, const char* title) {
    using namespace toolkit;
    window_define(top, left, bottom, right);
    window_border(kDoubleBorder, 7);
    window_title(0, -1, title, 7);
    window_keep_image();
    window_activate(-1);
    form_release(0);
}

inline int entries_browse_layout() {
    using namespace toolkit;
    const EntryFields& f = entry_fields();
    open_layout_window(1, 0, 23, 79, " Browse Accounts Data ");
    window_write(1, 1, "Ref  ");
    get_field(-1, 1, f.ref);
    window_write(1, 8, "A/C ");
    get_field(-1, 8, f.acc_no);
    get_width(field_len(f.acc_no), 3);
    window_write(1, 13, "Date");
    get_field(-1, 13, f.date);
    window_write(1, 24, " Details");
    get_field(-1, 24, f.details);
    window_write(1, 40, "Received");
    get_field(-1, 40, f.netrecd);
    window_write(1, 50, "Paid");
    get_field(-1, 50, f.netpaid);
    window_write(1, 60, "Analysis");
    get_field(-1, 60, f.nl_no);
    window_write(1, 70, "Rec");
    get_field(-1, 70, f.rec);
    return window_select(-1);
}

inline int entries_edit_layout() {
    using namespace toolkit;
    const EntryFields& f = entry_fields();
    open_layout_window(1, 0, 23, 78, " Ue this screen to enter data ");
    window_write(2, 1, "Reference");
    get_field(2, 20, f.ref);
    window_write(3, 1, "Account Number");
    get_field(3, 20, f.acc_no);
    window_write(4, 1, "Date ");
    get_field(4, 20, f.date);
    get_picture("DD/MM/YY");
    window_write(6, 1, "Details");
    get_field(6, 20, f.details);
    window_write(8, 1, "DR Net Amount Receivable");
    get_field(8, 30, f.netrecd);
    window_write(10, 1, "CR Net Amount Payable");
    get_field(10, 35, f.netpaid);
    window_write(12, 1, "Analysis(Nominal) Account No");
    get_field(12, 32, f.nl_no);
    window_write(13, 1, "Reconciliation No");
    get_field(13, 25, f.rec);
    window_write(17, 1, "NB Press return to enter 0 defaults");
    window_write(18, 1, "NB Single entry transations only.");
    return window_select(-1);
}

}  // namespace test_support

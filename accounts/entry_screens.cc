// The entries screens, their layouts and the names hook.
#include "accounts/entry_screens.h"

#include <cmath>
#include <string>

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

namespace {

// Runs the two screens on the entries table and draws their views. Each screen selects the table
// with its three indexes, installs a record hook, then hands its layout functions to browse_edit;
// a null browse layout leaves the edit view alone. The layouts and the hook read their field
// handles from refs(), so start-up must have bound the handles first. The edit layout and the
// names hook also share screen positions and have to change together.
void use_entries() {
    books::use_table(
        books::accounts_schema(), books::TableRole::kEntries,
        {books::IndexRole::kByNominal, books::IndexRole::kByBook, books::IndexRole::kByReference});
}

// The name is written as 20 columns: its 15 characters and five blanks.
constexpr int kNameWidth = 20;

}  // namespace

// Looks up two numbers of the current entry in the names table. Both parameters go unused because
// the positions are fixed.
void entry_names_hook(int, int) {
    const AccountsRefs& r = refs();
    double account = field_double(r.entries.book);
    // Drops any fraction, so 881.5 is looked up as 881; the account number is passed on as it
    // stands.
    double nominal = std::trunc(field_double(r.entries.nominal));
    // Rows 3 and 12 are the rows of the account and analysis fields in entries_edit_layout, so
    // moving a field there means moving its name here.
    books::show_name(r.names, books::NameOf::kBook, account, 3, 50, kNameWidth);
    books::show_name(r.names, books::NameOf::kNominal, nominal, 12, 50, kNameWidth);
}

void enter_accounts_screen() {
    use_entries();
    toolkit::browse_set_hook(&entry_names_hook);
    toolkit::browse_edit(nullptr, &entries_edit_layout);
}

void browse_accounts_screen() {
    use_entries();
    // The names hook writes at column 50, which in the browse layout is the Paid column, so this
    // screen installs the empty hook instead.
    toolkit::browse_set_hook(&books::empty_hook);
    toolkit::browse_edit(&entries_browse_layout, &entries_edit_layout);
}

int entries_browse_layout() {
    const AccountsRefs& r = refs();
    books::layout_window(1, 0, 23, 79, " Browse Accounts Data ", 7);
    books::date_time_line();
    books::memory_line();
    struct Column {
        const char* label;
        int col;
        FieldHandle field;
    };
    const Column columns[] = {
        {"Ref  ", 1, r.entries.reference},    {"A/C ", 8, r.entries.book},
        {"Date", 13, r.entries.date},         {" Details", 24, r.entries.details},
        {"Received", 40, r.entries.received}, {"Paid", 50, r.entries.paid},
        {"Analysis", 60, r.entries.nominal},  {"Rec", 70, r.entries.reconciled},
    };
    for (const Column& column : columns) {
        books::browse_column(column.label, column.col, column.col, column.field);
        // The width goes to the field added last, so it is set inside the loop straight after the
        // A/C column. Three characters from column 8 end at column 10, clear of Date at 13.
        if (column.field == r.entries.book) toolkit::get_width(field_len(r.entries.book), 3);
    }
    return toolkit::window_select(-1);
}

int entries_edit_layout() {
    const AccountsRefs& r = refs();
    books::layout_window(1, 0, 23, 78, " Ue this screen to enter data ", 7);
    books::date_time_line();
    books::labelled_field(2, "Reference", 20, r.entries.reference,
                          "Cheque no,sales or purchase invoice No etc");
    books::labelled_field(3, "Account Number", 20, r.entries.book,
                          "Say 1-99 for cashbooks,101-499 for sales a/cs & over 500 purchases");
    books::labelled_field(4, "Date ", 20, r.entries.date, nullptr);
    // Applies to the date field just added, so it has to stay ahead of the next field.
    toolkit::get_picture("DD/MM/YY");
    books::labelled_field(6, "Details", 20, r.entries.details, nullptr);
    books::labelled_field(
        8, "DR Net Amount Receivable", 30, r.entries.received,
        "Usage:-Cashbook Receipts,Sales Invoices or Purchase Credit Notes, jnls etc");
    books::labelled_field(10, "CR Net Amount Payable", 35, r.entries.paid,
                          "Usage:-Cashbook Payments,Purchase Invoices or Sales Credit Notes");
    // The label alone is 28 characters long, so its field stands at column 32 instead of 20.
    books::labelled_field(12, "Analysis(Nominal) Account No", 32, r.entries.nominal, nullptr);
    books::labelled_field(13, "Reconciliation No", 25, r.entries.reconciled,
                          "Enter month amount passed through bank or set off against invoices");
    toolkit::window_write(17, 1, "NB Press return to enter 0 defaults");
    toolkit::window_write(18, 1, "NB Single entry transations only.");
    return toolkit::window_select(-1);
}

}  // namespace accounts

// The cash posting form and its two entries.
#include "accounts/post_cash.h"

#include "accounts/posting.h"
#include "accounts/start.h"
#include "books/posting_questions.h"
#include "books/screen_lines.h"
#include "books/table_use.h"
#include "tables/tables.h"
#include "toolkit/form.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

// Takes a cash posting from a form and turns it into a ledger entry and a cashbook entry.
// post_cash selects the entries table once, then repeats form and confirmation until either one
// ends the loop. The form fields edit this one shared record in place, and the posting callback
// reads it afterwards, so it must keep its contents from the reading of the form until the
// questions are answered. The next form resets it.
PostCashValues values;

constexpr const char* kDatePicture = "DD/MM/YY";

// An entry of the current values on that account.
NewEntry entry_on(int32_t account, double netrecd, double netpaid, int32_t nominal) {
    // Reference, date and details are the same for both entries of a posting; the caller varies
    // the account and the order of the amounts.
    return {values.reference, account, values.date, values.details, netrecd, netpaid, nominal};
}

}  // namespace

PostCashValues& post_cash_values() {
    return values;
}

void post_cash_reset() {
    // Clears the amounts and numbers to 0. The widths blanked below are each one less than their
    // buffer, which leaves room for the closing NUL.
    values = PostCashValues{};
    books::blank_text(values.reference, 6);
    books::blank_text(values.date, 8);
    books::blank_text(values.details, 15);
}

// Tested from the top down, so each limit belongs to the higher band: 500 gives 881, 499 and 100
// give 880, 99 gives 882, and so do 0 and negative numbers.
int32_t control_nominal(int32_t ledger_account) {
    if (ledger_account >= 500) return 881;
    if (ledger_account >= 100) return 880;
    return 882;
}

void post_cash() {
    books::use_table(
        books::accounts_schema(), books::TableRole::kEntries,
        {books::IndexRole::kByReference, books::IndexRole::kByBook, books::IndexRole::kByNominal});
    for (;;) {
        int form = post_cash_form();
        // The test for a negative form comes first, because that window is already closed and must
        // not reach the confirmation.
        if (form < 0 || !post_cash_confirm(form)) return;
    }
}

int post_cash_form() {
    post_cash_reset();
    int form = books::layout_window(1, 0, 23, 78, " POST CASH TO LEDGERS ", 7);
    books::date_time_line();

    toolkit::window_write(2, 1, "Reference           ");
    // The field takes its row from the label just written, so each label has to come directly
    // before its field.
    toolkit::get_char(toolkit::window_row(), 20, values.reference);
    toolkit::get_picture("XXXXXX");
    toolkit::window_write(3, 1, "Cashbook Number");
    toolkit::get_long(toolkit::window_row(), 20, &values.cashbook);
    toolkit::get_width(3, 3);
    toolkit::window_write(4, 1, "Ledger Account Number");
    toolkit::get_long(toolkit::window_row(), 25, &values.ledger_account);
    toolkit::get_width(3, 3);
    toolkit::window_write(5, 1, "Date ");
    toolkit::get_date(toolkit::window_row(), 20, values.date);
    toolkit::get_picture(kDatePicture);
    // Taken while the date is still the last field added; after Details is added it would name the
    // wrong one for the date guard.
    const int date_field = toolkit::form_last_field();
    toolkit::window_write(7, 1, "Details  ");
    toolkit::get_char(toolkit::window_row(), 20, values.details);
    toolkit::get_picture("XXXXXXXXXXXXXXX");
    toolkit::window_write(10, 1, "CR Received re Account");
    toolkit::get_double(toolkit::window_row(), 45, &values.received);
    toolkit::window_write(12, 1, "DR Paid re Account");
    toolkit::get_double(toolkit::window_row(), 40, &values.paid);

    toolkit::window_write(
        17, 1, "This input form will automatically post entries to the cashbook & ledger");
    toolkit::window_write(19, 1,
                          "You can also use this form to transfer amounts between bank/cash a/cs");
    toolkit::window_write(20, 1, "NB Press return to enter 0 defaults");
    // Whatever key ends the form, the questions follow, once its date is a real one.
    toolkit::form_read();
    if (!books::date_guard(values.date, kDatePicture, date_field)) {
        books::close_form(form);
        return -1;
    }
    return form;
}

bool post_cash_confirm(int form_window) {
    return books::ask_to_post(form_window, "Do you want to post entries",
                              "Do you want to post more entries", &post_cash_entries);
}

// With 100 received, 0 paid, ledger account 250 and cashbook 5, account 250 gets NETRECD 0 and
// NETPAID 100, account 5 gets NETRECD 100 and NETPAID 0, and both carry nominal 880.
void post_cash_entries() {
    int32_t nominal = control_nominal(values.ledger_account);
    // The ledger entry and its cashbook entry land together or not at all.
    const NewEntry entries[] = {
        entry_on(values.ledger_account, values.paid, values.received, nominal),
        entry_on(values.cashbook, values.received, values.paid, nominal),
    };
    // The count must match the length of the array above.
    append_new_entries(entries, 2);
}

}  // namespace accounts

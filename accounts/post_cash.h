// "3 POST CASH TO LEDGERS": one form, two entries on opposite sides.
//
// The form reads a reference, a cashbook number, a ledger account number, a date, details and
// the amounts received and paid. On confirmation two entries are appended to HOMEACC2: the
// ledger entry (account = ledger account, NETRECD = paid, NETPAID = received) and the cashbook
// entry (account = cashbook, NETRECD = received, NETPAID = paid), both analysed to the control
// nominal number of the ledger account and with REC 0. The form repeats while the user wants to
// post more; the loop keeps the stack flat however many forms are posted. A form abandoned at the
// impossible-date guard (Esc at its box) posts nothing and goes back to the main menu.
#pragma once

#include <cstdint>

namespace accounts {

// The form's values, reset at the start of every form. Text buffers carry a terminating NUL
// after their width (the entry fields edit only the width).
struct PostCashValues {
    char reference[7];
    int32_t cashbook = 0;
    int32_t ledger_account = 0;
    char date[9];
    char details[16];
    double received = 0;
    double paid = 0;
};

PostCashValues& post_cash_values();
void post_cash_reset();

// The control nominal number of a ledger account: 880 for sales (100-499), 881 for purchases
// (500 and above), 882 for a bank or cash account (below 100: a transfer).
int32_t control_nominal(int32_t ledger_account);

// The main-menu action: selects HOMEACC2 and runs forms until the user wants no more.
void post_cash();
// Shows and reads one form; returns the form window's ref, or -1 when the user abandoned the
// form at the date guard (nothing posted, the window already freed).
int post_cash_form();
// Asks the two questions (posting when the first is not answered "n"); frees the form window.
// True when the user wants another form.
bool post_cash_confirm(int form_window);
// Appends the ledger entry and the cashbook entry of the current values as one unit: both land
// or neither does.
void post_cash_entries();

}  // namespace accounts

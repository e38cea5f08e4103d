// What the accounts reports give the shared report frame (their texts, the options review, the
// settings of the options record), and the pieces more than one accounts report uses: the
// account's and the nominal account's names and the walks over the entries.
#pragma once

#include "reports/report_frame.h"

namespace accounts {

// Runs an accounts report in the frame: the review, the window, the settings, the heading when
// asked for, the body and the end.
void run_accounts_report(reports::ReportWindow window, bool heading, reports::Flow (*body)());

// Selects a table with an ordering index; false (nothing selected) when either did not open, so
// that a report writes its frame but no body.
bool select_ordered(int table, int index);
// A move or seek result that lets a walk go on (on a record, not at the end, not failed).
bool walk_on(int move_result);

// The current entry's figures in cents.
reports::Cents entry_recd();
reports::Cents entry_paid();
// totals_add of the current entry's NETRECD and NETPAID.
void totals_add_entry();

// Starts an account's line on the next row: ACCOUNT at column 1 and ALLNAMES at 5, or
// "Account not found"; the entries table is selected again afterwards.
void account_name_line();
// Writes the current entry's nominal number and name at the current position, or
// " Not found ????     "; the entries table is selected again afterwards.
void nominal_name();

}  // namespace accounts

// What the accounts reports give the shared report frame (their texts, the options review, the
// settings of the options record), and the pieces more than one accounts report uses: the
// entries' amounts, the nominal accounts' lines and the account's and nominal account's names.
// The walks themselves are the shared ones of reports/.
#pragma once

#include "reports/group_lines.h"

namespace accounts {

// Runs an accounts report in the frame: the review, the window, the settings, the heading when
// asked for, the body and the end.
void run_accounts_report(reports::ReportWindow window, bool heading, reports::Flow (*body)());

// One line per nominal account over the entries in nominal order (HACC4), begun with
// nominal_name_line; a payment is a debit. The end, its columns and, for a trial balance, where
// the debits and credits are added.
reports::GroupLines nominal_lines(reports::LineEnd end, const int (&cols)[3],
                                  reports::DebitCredit* sides);

// Starts an account's line on the next row: ACCOUNT at column 1 and ALLNAMES at 5, or
// "Account not found".
void account_name_line();
// Writes the current entry's nominal number and name at the current position, or
// " Not found ????     ".
void nominal_name();
// The same at the start of the next row.
void nominal_name_line();

}  // namespace accounts

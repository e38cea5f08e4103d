// What the accounts reports give the shared report frame (their texts, the options review, the
// settings of the options record), and the pieces more than one accounts report uses: the
// nominal accounts' lines, the account's and nominal account's names, and an entry added to
// the totals with its reconciled difference. The walks themselves are the shared ones of
// reports/.
#pragma once

#include "reports/group_lines.h"
#include "reports/report_frame.h"

namespace accounts {

// The prompt at a full page on the screen, which also begins each account history there.
inline constexpr char kPagePrompt[] = "Press return(Q to Quit)";
// The prompt of a pause that every key ends: after each group of the account balances, and at a
// full page of the listing by reference.
inline constexpr char kContinuePrompt[] = "Press a key to continue";

// Runs an accounts report in the frame: the review, the window, the settings, the heading when
// asked for, the body and the end.
void run_accounts_report(reports::ReportWindow window, reports::Heading heading,
                         reports::ReportBody body);

// One line per nominal account over the entries in nominal order, begun with
// nominal_name_line; a payment is a debit. The end, its columns, for a trial balance where the
// debits and credits are added, and whether the last line counts.
reports::GroupLines nominal_lines(reports::LineEnd end, std::array<int, 3> cols,
                                  reports::DebitCredit* sides, reports::LastLine last_line);

// Starts an account's line on the next row: ACCOUNT at column 1 and ALLNAMES at 5, or
// "Account not found".
void account_name_line();
// Writes the current entry's nominal number and name at the current position, or
// " Not found ????     ".
void nominal_name();
// The same at the start of the next row.
void nominal_name_line();

// Adds the current entry to the report's totals and, when it is marked reconciled (REC not 0),
// its received less paid to the account's reconciled difference.
void add_entry_and_reconciled(reports::Report& report, reports::Cents* rec_diff);

}  // namespace accounts

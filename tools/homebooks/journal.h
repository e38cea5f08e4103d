// `homebooks export --journal`: the books as a double-entry journal in the plain-text format of
// ledger and hledger.
//
// Each entry not marked for deletion becomes one transaction, in record order:
//
//   2024-01-25 * (SAL010) Salary
//       assets:bank:1 Bank Current     2150.00
//       income:100 Salary             -2150.00
//
// the date, "*" (cleared) when REC is not 0, the reference as the code, the details as the
// description; the first posting goes to the entry's account with NETRECD minus NETPAID, the
// second to its nominal account with the opposite amount. A debit is positive, so each account's
// balance is the program's own with its sign: received minus paid for a book or ledger account
// (as Account Balances shows it), paid minus received for a nominal account (as the Nominal
// Ledger Summary shows it).
//
// Account names: "KIND:NUMBER NAME", the name from the names table (the first record naming the
// number that is not marked for deletion; the number alone when none does or the number is 0).
//   accounts  ACC_NO 0-99 assets:bank, 100-499 assets:receivable, 500-999 liabilities:payable,
//             any other number equity:unclassified
//   cashbook  CB_NO assets:bank
//   nominal   income when the nominal account's balance over the whole journal is a credit
//             (more received than paid), expenses otherwise
// Text is converted from code page 437 to UTF-8; control bytes become blanks, and the few
// characters the format gives a meaning are replaced: ":" in a name by "-" (it would start a
// sub-account), runs of blanks in a name by one (two end the name), ";" in a reference or the
// details by "," (hledger reads a comment from it), ")" in a reference by "]".
// An entry whose date is blank or impossible keeps its amounts (so that every balance stays
// true) and is dated 1900-01-01, with its stored date in a comment below the transaction line.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "books/table_set.h"
#include "tools/homebooks/period.h"

namespace homebooks {

// The date an entry with a blank or impossible date gets in the journal.
inline constexpr char kUndatedJournalDate[] = "1900-01-01";

// Writes the journal of the program's books in the current directory (program null: the one
// whose entries table is here) to out, and to warnings one line about entries with a blank or
// impossible date, if any. With a period only the entries dated within it are written (an entry
// without a date of the calendar is in no period), as if the others were not in the table: the
// income or expense of each nominal account is then its balance over the period; the heading
// says which period. 0; 1 with *error set; kExitInUse (2) when a program has them open.
int export_journal(const books::ProgramSchema* program, const std::optional<Period>& period,
                   std::ostream& out, std::ostream& warnings, std::string* error);

// True for an 8-character CCYYMMDD date of a real day (years 0001 to 9999).
bool valid_stored_date(const char* date);

}  // namespace homebooks

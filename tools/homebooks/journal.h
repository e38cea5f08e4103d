// `homebooks export --journal`: the books as a double-entry journal in the plain-text format of
// ledger and hledger, strict enough for `hledger check --strict ordereddates` and `ledger
// --pedantic`:
//
//   commodity 1000.00                         the one commodity (none by default; --commodity)
//   tag ref                                   the two tags the transactions may carry
//   tag details
//
//   account assets:bank:1 Bank Current        every account the transactions use, with its
//       ; type: A                             hledger type (A, L, E, R, X)
//   account nominal:100 Salary
//       ; type: R
//
//   2024-01-25 * (SAL010) Salary              the transactions in date order (equal dates in
//       assets:bank:1 Bank Current  2150.00   record order)
//       nominal:100 Salary  -2150.00
//
// Each entry not marked for deletion becomes one transaction: its date, "*" (cleared) when REC
// is above 0 (as the Outstanding report counts: REC 0 or less is outstanding), the reference as
// the code, the details as the description; the first posting goes to the entry's account with
// NETRECD minus NETPAID, the second to its nominal account with the opposite amount. A debit is
// positive, so each account's balance is the program's own with its sign: received minus paid
// for a book or ledger account (as Account Balances shows it), paid minus received for a nominal
// account (as the Nominal Ledger Summary shows it).
//
// Account names: "KIND:NUMBER NAME", the name from the names table (the first record naming the
// number that is not marked for deletion; the number alone when none does or the number is 0).
//   accounts  ACC_NO 0-99 assets:bank, 100-499 assets:receivable, 500-999 liabilities:payable,
//             any other number equity:unclassified
//   cashbook  CB_NO assets:bank
//   nominal   nominal:NUMBER NAME, whatever its balance, so that a nominal keeps its name from
//             one export to the next; its type is R (revenue) when its balance over the journal
//             is a credit (more received than paid), X (expense) otherwise
// Text is converted from code page 437 to UTF-8; control bytes become blanks. What the readers
// would take otherwise is written so that both read it back: a reference holding ")" (which
// would end the code) goes into a "ref:" tag instead of the code; details holding ";" (which
// ends hledger's description) are written with "," for it and kept whole in a "details:" tag; a
// description that would read as a status mark or a code gets an empty code "()" before it. In
// account names ":" becomes "-" (it would start a sub-account), a run of blanks one blank (two
// end the name) and a no-break space a blank (hledger reads it as one).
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

struct JournalOptions {
    // The commodity of every amount: "" none, a code of letters (GBP, written after the
    // amount), or one currency symbol (£, written before it).
    std::string commodity;
    // Only the entries dated within it, as if the others were not in the table (an entry
    // without a date of the calendar is in no period): each nominal account's type then
    // follows its balance over the period, and the heading says which period.
    std::optional<Period> period;
};

// Whether text may be the journal's commodity: 1 to 10 ASCII letters, or one currency symbol
// (a character of Unicode's category Sc).
bool valid_journal_commodity(const std::string& text);

// Writes the journal of the program's books in the current directory (program null: the one
// whose entries table is here) to out, and to warnings one line about entries with a blank or
// impossible date, if any. 0; 1 with *error set; kExitInUse (2) when a program has them open.
int export_journal(const books::ProgramSchema* program, const JournalOptions& options,
                   std::ostream& out, std::ostream& warnings, std::string* error);

// True for an 8-character CCYYMMDD date of a real day (years 0001 to 9999).
bool valid_stored_date(const char* date);

}  // namespace homebooks

// `homebooks reconcile accounts|cashbook --book N STATEMENT [--rules RULES] --month M
// [--closing AMOUNT] [--days D] [--add-missing] [--dry-run]`: a bank statement (read as the
// import reads it: statement.h, the rules for a CSV's layout; "-" reads standard input) set
// against book N (a bank or cash book 1-99 of accounts, a cashbook 1-9).
//
// Each line pairs with at most one entry of the book, not marked for deletion, that is
// outstanding (REC 0 or less) or already marked with month M, of the same amount on the same
// side, dated within D days (reconcile_match.h says which is preferred). Each entry newly paired
// gets REC M; a line paired with an entry already of month M (the same statement run before) is
// said to be already reconciled, and nothing is written for it. With --add-missing the lines
// paired with no entry are added as entries (the nominal from the rules, as the import adds
// them) with REC M. The marks and the new entries are written as one unit through the table
// layer (record_batch.h), so that a stop anywhere leaves all of them or none.
//
// Said on out: the pairs, the lines not in the book, the outstanding entries dated up to the
// statement's last date that it did not clear, with their totals, and the book's cleared
// balance (received minus paid over its entries with REC above 0, after the marking) beside the
// statement's closing balance (--closing, or the statement's own: a CSV's balance column, OFX
// LEDGERBAL). --dry-run says the same and changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "books/table_set.h"

namespace homebooks {

struct ReconcileRequest {
    const books::ProgramSchema* program = nullptr;
    int book = 0;
    std::string statement_path;      // "-" for standard input
    std::string rules_path;          // empty: none (enough for OFX and QIF without --add-missing)
    int month = 0;                   // 1 to 12
    std::optional<int64_t> closing;  // cents; the statement's own when not given
    int days = 7;
    bool add_missing = false;
    bool dry_run = false;
};

inline constexpr int kDefaultReconcileDays = 7;
inline constexpr int kMostReconcileDays = 366;
// The exit status of a reconcile whose cleared balance is not the statement's closing balance.
inline constexpr int kExitBalancesDiffer = 3;

// Runs the reconcile, its report to out. 0 when the balances agree, kExitBalancesDiffer (3)
// when they do not; 1 with *error set (bad input, a failed write: nothing changed); kExitInUse
// (2) when a program has the books open.
int reconcile_statement(const ReconcileRequest& request, std::ostream& out, std::string* error);

// The command line after "reconcile": its options read into a request and run, errors on
// standard error. The exit status as reconcile_statement's.
int run_reconcile(const std::vector<std::string>& args);

}  // namespace homebooks

// One line per group (book or nominal account) over every entry, in the order of its index:
// the walk shared by the summaries and by the passes of the trial balance, whose lines are
// written from the groups' sums where a pass in record order stands for the walk (group_sums.h). A
// line is begun (the group's number and name on the next row) at the first entry of the walk and at
// each change of number; before a new line begins, the one before is completed, counted, and the
// page checked, so that a page ends between whole lines only. The last line is completed and
// counted as the walk is told (last_line), but never checked: what follows the walk does that.
//
// A line is completed in one of two ways: a summary's three amounts (the group's first and
// second sums in the side's order and its balance), or a trial balance's one amount, the
// balance in the debit column when it is above zero, its opposite in the credit column when
// that is above zero, nothing when it is zero.
#pragma once

#include "reports/group_sums.h"
#include "reports/report_lines.h"

namespace reports {

// The debit and credit column totals of a trial balance.
struct DebitCredit {
    Cents debit = 0;
    Cents credit = 0;
};

// The totals block under a trial balance: the debit total at debit_col and the credit total 10
// columns on, between a rule and a closing rule of their width (the closing one not counted).
TotalsBlock debit_credit_totals(int debit_col);

enum class LineEnd { kThreeAmounts, kDebitOrCredit };

// Whether the walk counts its last line: not (what follows counts the lines it writes), always
// (also when no entry began a line: the empty line completed still counts), or when it began
// one.
enum class LastLine { kUncounted, kCounted, kCountedWhenBegun };

struct GroupLines {
    const books::EntriesRefs& entries;
    // Its groups, which also give the side: the balance of a summary line, or what is a debit
    // in a trial balance (a book's receipts, a nominal account's payments).
    GroupBy group;
    void (*begin_line)();  // begins a line on the next row: the group's number and name
    LineEnd end;
    // kThreeAmounts: the columns of the two sums and the balance; kDebitOrCredit: the debit
    // and the credit column (the third unused).
    std::array<int, 3> cols;
    DebitCredit* sides = nullptr;  // kDebitOrCredit: where the amounts are added
    LastLine last_line = LastLine::kUncounted;
    // The groups' sums when a pass over the entries found them before (for several groupings at
    // once, group_sums.h); null: found here by a pass of their own, or walked.
    const GroupSums* sums = nullptr;
};

// What the walk did: whether the table and its index opened (nothing is written when not),
// how many lines it began, and kStopped when a page check ended the report.
struct GroupLinesResult {
    bool walked;
    int lines;
    Flow flow;
};
// The group's sums are the report's account totals, its entries added to the report totals.
GroupLinesResult group_lines(Report& report, const GroupLines& lines);

}  // namespace reports

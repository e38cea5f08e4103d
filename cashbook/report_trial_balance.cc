// Trial Balance: the balance of every nominal account, then of every cashbook, each in the
// debit or the credit column, with the two column totals. Every entry counts twice, in its
// nominal account (a payment is a debit) and in its cashbook (a receipt is a debit), so the
// totals agree.
#include "cashbook/refs.h"
#include "cashbook/report_program.h"
#include "cashbook/reports.h"
#include "reports/group_lines.h"
#include "toolkit/window_output.h"

namespace cashbook {

namespace {

using reports::Flow;
using reports::Report;

// A pass of one line per group, each balance in the debit or the credit column.
// Its sums are the groups' when a pass found them, else the pass walks.
reports::GroupLines balance_pass(reports::GroupBy group, void (*begin_line)(),
                                 reports::DebitCredit* sides, reports::LastLine last_line,
                                 const reports::GroupSums* sums) {
    return {
        .entries = refs().entries,
        .group = group,
        .begin_line = begin_line,
        .end = reports::LineEnd::kDebitOrCredit,
        .cols = {22, 32, 0},
        .sides = sides,
        .last_line = last_line,
        .sums = sums,
    };
}

// The title, the column headings and an empty row above the first nominal line.
const char* const kTrialBalanceHeading[] = {
    " Trial Balance ",
    "NLNO DETAILS          ---dr---  ---cr---  ",
    "---- ---------------  --------- --------- ",
    "",
};

Flow trial_balance_body(Report& report) {
    const CashbookRefs& r = refs();
    // Without the entries table or its indexes there is nothing to report: the frame only.
    if (!reports::grouped_entries_open(r.entries)) return Flow::kGoOn;
    reports::DebitCredit sides;
    report.counted_lines(1, kTrialBalanceHeading);
    // Both passes' sums from one pass over the entries where it stands for their walks.
    const reports::GroupBy groupings[] = {reports::GroupBy::kNominal, reports::GroupBy::kBook};
    const auto sums = reports::entry_sums(r.entries, groupings);
    // The last nominal line is not counted; the row of "Bank/Cash Accounts" is.
    reports::GroupLinesResult nominal = reports::group_lines(
        report, balance_pass(reports::GroupBy::kNominal, &nominal_name_line, &sides,
                             reports::LastLine::kUncounted, sums ? &(*sums)[0] : nullptr));
    if (nominal.flow == Flow::kStopped) return Flow::kStopped;
    toolkit::window_write(report.counted_row(2), 1, "Bank/Cash Accounts");
    if (report.page_check() == Flow::kStopped) return Flow::kStopped;
    // Every cashbook line is counted, the last one too, before the page check after it.
    reports::GroupLinesResult cashbooks = reports::group_lines(
        report, balance_pass(reports::GroupBy::kBook, &cashbook_name_line, &sides,
                             reports::LastLine::kCountedWhenBegun, sums ? &(*sums)[1] : nullptr));
    if (cashbooks.flow == Flow::kStopped) return Flow::kStopped;
    if (report.page_check() == Flow::kStopped) return Flow::kStopped;
    const reports::Cents figures[] = {sides.debit, sides.credit};
    return reports::write_totals(report, reports::debit_credit_totals(22), figures);
}

}  // namespace

void report_trial_balance() {
    run_cashbook_report(reports::kNarrowToRow24, &trial_balance_body);
}

}  // namespace cashbook

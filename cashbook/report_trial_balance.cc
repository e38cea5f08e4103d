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

reports::GroupLines balance_pass(int index, FieldHandle key, void (*begin_line)(),
                                 reports::Side debit_side, reports::DebitCredit* sides,
                                 reports::LastLine last_line) {
    return {
        .table = refs().entries.table,
        .index = index,
        .key = key,
        .begin_line = begin_line,
        .money = refs().entries,
        .side = debit_side,
        .end = reports::LineEnd::kDebitOrCredit,
        .cols = {22, 32, 0},
        .sides = sides,
        .last_line = last_line,
    };
}

const reports::TotalsBlock kTotals = {
    .rule = {.col = 22, .text = " --------- --------- ", .counted = true},
    .cols = {22, 32},
    .closing = {.col = 22, .text = " ========= ========= ", .counted = false},
};

Flow trial_balance_body(Report& report) {
    const CashbookRefs& r = refs();
    if (r.entries.table < 0 || r.entries.by_book < 0 || r.entries.by_nominal < 0)
        return Flow::kGoOn;
    reports::DebitCredit sides;
    report.counted_line(1, " Trial Balance ");
    report.counted_line(1, "NLNO DETAILS          ---dr---  ---cr---  ");
    report.counted_line(1, "---- ---------------  --------- --------- ");
    report.counted_line(1, "");
    // The last nominal line is not counted; the row of "Bank/Cash Accounts" is.
    reports::GroupLinesResult nominal = reports::group_lines(
        report,
        balance_pass(r.entries.by_nominal, r.entries.nominal, &nominal_name_line,
                     reports::Side::kPaidLessReceived, &sides, reports::LastLine::kUncounted));
    if (nominal.flow == Flow::kStopped) return Flow::kStopped;
    toolkit::window_write(report.counted_row(2), 1, "Bank/Cash Accounts");
    if (report.page_check() == Flow::kStopped) return Flow::kStopped;
    // Every cashbook line is counted, the last one too, before the page check after it.
    reports::GroupLinesResult cashbooks = reports::group_lines(
        report, balance_pass(r.entries.by_book, r.entries.book, &cashbook_name_line,
                             reports::Side::kReceivedLessPaid, &sides,
                             reports::LastLine::kCountedWhenBegun));
    if (cashbooks.flow == Flow::kStopped) return Flow::kStopped;
    if (report.page_check() == Flow::kStopped) return Flow::kStopped;
    const reports::Cents figures[] = {sides.debit, sides.credit};
    return reports::write_totals(report, kTotals, figures);
}

}  // namespace

void report_trial_balance() {
    run_cashbook_report(kNarrowWindow, &trial_balance_body);
}

}  // namespace cashbook

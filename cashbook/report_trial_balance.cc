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

reports::DebitCredit& sides() {
    static reports::DebitCredit totals;
    return totals;
}

reports::GroupLines balance_pass(int index, FieldHandle key, void (*begin_line)(),
                                 reports::Side debit_side) {
    return {refs().entries.table,
            index,
            key,
            begin_line,
            refs().entries,
            debit_side,
            reports::LineEnd::kDebitOrCredit,
            {22, 32, 0},
            &sides()};
}

Flow trial_balance_body() {
    const CashbookRefs& r = refs();
    reports::ReportState& s = reports::report_state();
    if (r.entries.table < 0 || r.entries.by_book < 0 || r.entries.by_nominal < 0)
        return Flow::kGoOn;
    reports::counted_line(1, " Trial Balance ");
    reports::counted_line(1, "NLNO DETAILS          ---dr---  ---cr---  ");
    reports::counted_line(1, "---- ---------------  --------- --------- ");
    reports::counted_line(1, "");
    reports::GroupLinesResult nominal =
        reports::group_lines(balance_pass(r.entries.by_nominal, r.entries.nominal,
                                          &nominal_name_line, reports::Side::kPaidLessReceived));
    if (nominal.flow == Flow::kStopped) return Flow::kStopped;
    ++s.line_count;
    toolkit::window_write(reports::this_row() + 2, 1, "Bank/Cash Accounts");
    if (reports::page_check() == Flow::kStopped) return Flow::kStopped;
    reports::GroupLinesResult cashbooks = reports::group_lines(balance_pass(
        r.entries.by_book, r.entries.book, &cashbook_name_line, reports::Side::kReceivedLessPaid));
    if (cashbooks.flow == Flow::kStopped) return Flow::kStopped;
    // Every cashbook line is counted, the last one too, before the page check after it.
    if (cashbooks.lines > 0) ++s.line_count;
    if (reports::page_check() == Flow::kStopped) return Flow::kStopped;
    reports::counted_line(22, " --------- --------- ");
    int row = reports::next_row();
    reports::counted_line(1, "Totals");
    reports::write_money(row, 22, sides().debit);
    reports::write_money(row, reports::this_col(), sides().credit);
    toolkit::window_write(reports::next_row(), 22, " ========= ========= ");
    return Flow::kGoOn;
}

}  // namespace

void report_trial_balance() {
    reports::reset_report_state();
    sides() = reports::DebitCredit{};
    run_cashbook_report({1, 0, 24, 79}, &trial_balance_body);
}

}  // namespace cashbook

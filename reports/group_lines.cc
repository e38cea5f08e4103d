#include "reports/group_lines.h"

namespace reports {

namespace {

// Completes the line on the row; with no entries at all, a summary's zeros on the current row.
void complete_group_line(RunningTotals& totals, const GroupLines& lines, int row) {
    if (lines.end == LineEnd::kThreeAmounts) {
        write_money(row, lines.cols[0], first_of(lines.side, totals.acc_recd, totals.acc_paid));
        write_money(row, lines.cols[1], second_of(lines.side, totals.acc_recd, totals.acc_paid));
        write_money(row, lines.cols[2], balance_of(lines.side, totals.acc_recd, totals.acc_paid));
    } else {
        // Sums in whole cents: above zero means at least one cent, the 0.001 rule.
        Cents balance = balance_of(lines.side, totals.acc_recd, totals.acc_paid);
        if (balance > 0) {
            write_money(row, lines.cols[0], balance);
            lines.sides->debit += balance;
        } else if (-balance > 0) {
            write_money(row, lines.cols[1], -balance);
            lines.sides->credit += -balance;
        }
    }
    totals.clear_account();
}

bool last_line_counts(LastLine last_line, int begun) {
    return last_line == LastLine::kCounted ||
           (last_line == LastLine::kCountedWhenBegun && begun > 0);
}

}  // namespace

GroupLinesResult group_lines(Report& report, const GroupLines& lines) {
    if (!select_ordered(lines.table, lines.index)) return {false, 0, Flow::kGoOn};
    RunningTotals& totals = report.totals;
    totals.clear_account();
    int begun = 0;
    int previous = 0;
    for (int position = table_top(); walk_on(position); position = table_skip(1)) {
        const int current = field_int(lines.key);
        if (begun == 0) {
            lines.begin_line();
            ++begun;
        } else if (current != previous) {
            complete_group_line(totals, lines, report.counted_this_row());
            if (report.page_check() == Flow::kStopped) return {true, begun, Flow::kStopped};
            lines.begin_line();
            ++begun;
        }
        totals.add_entry(lines.money);
        previous = current;
    }
    const bool counted = last_line_counts(lines.last_line, begun);
    complete_group_line(totals, lines, counted ? report.counted_this_row() : this_row());
    return {true, begun, Flow::kGoOn};
}

}  // namespace reports

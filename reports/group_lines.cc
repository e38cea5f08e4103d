/*
 * Walks a table in index order and turns each run of entries with the same number into one line of
 * sums. Entries add up in the shared report state; when cur_acc differs from prev_acc,
 * complete_group_line writes the sums and zeroes them before the entry that brought the change is
 * added. Equal numbers must stand together in the index, or one group gets several lines.
 */
#include "reports/group_lines.h"

namespace reports {

namespace {

// Completes the current line; with no entries at all, a summary's zeros on the current row.
void complete_group_line(const GroupLines& lines) {
    ReportState& s = report_state();
    int row = this_row();
    if (lines.end == LineEnd::kThreeAmounts) {
        write_money(row, lines.cols[0], first_of(lines.side, s.acc_recd, s.acc_paid));
        write_money(row, lines.cols[1], second_of(lines.side, s.acc_recd, s.acc_paid));
        write_money(row, lines.cols[2], balance_of(lines.side, s.acc_recd, s.acc_paid));
    } else {
        // Sums in whole cents: above zero means at least one cent, the 0.001 rule.
        Cents balance = balance_of(lines.side, s.acc_recd, s.acc_paid);
        if (balance > 0) {
            write_money(row, lines.cols[0], balance);
            lines.sides->debit += balance;
        } else if (-balance > 0) {
            // A balance of -250 puts 2.50 in this column and adds 250 to credit, so both side
            // totals grow by positive amounts.
            write_money(row, lines.cols[1], -balance);
            lines.sides->credit += -balance;
        }
    }
    s.acc_recd = s.acc_paid = 0;
}

}  // namespace

GroupLinesResult group_lines(const GroupLines& lines) {
    if (!select_ordered(lines.table, lines.index)) return {false, 0, Flow::kGoOn};
    ReportState& s = report_state();
    s.acc_recd = s.acc_paid = 0;
    int begun = 0;
    for (int position = table_top(); walk_on(position); position = table_skip(1)) {
        s.cur_acc = field_int(lines.key);
        first_count_raise();
        // The first entry is told by begun, since prev_acc may still hold a number from an earlier
        // walk.
        if (begun == 0) {
            lines.begin_line();
            ++begun;
        } else if (s.cur_acc != s.prev_acc) {
            complete_group_line(lines);
            ++s.line_count;
            if (page_check() == Flow::kStopped) return {true, begun, Flow::kStopped};
            lines.begin_line();
            ++begun;
        }
        totals_add_entry(lines.money);
        s.prev_acc = s.cur_acc;
    }
    complete_group_line(lines);
    return {true, begun, Flow::kGoOn};
}

}  // namespace reports

/*
 * Writes one line for each group of entries, either from sums gathered beforehand or by walking
 * the entries in index order. Both ways work through the report's running totals: the account part
 * holds the group whose line is open, and completing that line writes the part and clears it. A
 * line therefore gets its amounts only when the next group begins or the entries end. The path
 * from sums keeps the walk's order of steps and its final table position, so that callers find the
 * same state after either.
 */
#include "reports/group_lines.h"

namespace reports {

namespace {

// Completes the line on the row; with no entries at all, a summary's zeros on the current row.
void complete_group_line(RunningTotals& totals, const GroupLines& lines, int row) {
    const Side side = side_of(lines.group);
    if (lines.end == LineEnd::kThreeAmounts) {
        write_money(row, lines.cols[0], first_of(side, totals.acc_recd, totals.acc_paid));
        write_money(row, lines.cols[1], second_of(side, totals.acc_recd, totals.acc_paid));
        write_money(row, lines.cols[2], balance_of(side, totals.acc_recd, totals.acc_paid));
    } else {
        // Sums in whole cents: above zero means at least one cent, the 0.001 rule.
        Cents balance = balance_of(side, totals.acc_recd, totals.acc_paid);
        // The sides pointer must be set for this kind of line. A balance of -3000 cents is written
        // as 3000 cents in the second column and adds 3000 to the credit total.
        if (balance > 0) {
            write_money(row, lines.cols[0], balance);
            lines.sides->debit += balance;
        } else if (-balance > 0) {
            write_money(row, lines.cols[1], -balance);
            lines.sides->credit += -balance;
        }
    }
    // Only the group's part is cleared: the next group starts from zero while the report totals go
    // on growing.
    totals.clear_account();
}

bool last_line_counts(LastLine last_line, int begun) {
    return last_line == LastLine::kCounted ||
           (last_line == LastLine::kCountedWhenBegun && begun > 0);
}

// The lines from the groups' sums, in the order and with the page checks of the walk: each group
// is begun on one of its entries, as the walk begins it on its first.
GroupLinesResult lines_from_sums(Report& report, const GroupLines& lines, const GroupSums& groups) {
    RunningTotals& totals = report.totals;
    totals.clear_account();
    int begun = 0;
    for (const GroupSum& group : groups) {
        // The new group's entry becomes current before the old line is completed, as in the walk,
        // so a stop at the page check leaves the table in the same group.
        enter_group(group);
        if (begun > 0) {
            complete_group_line(totals, lines, report.counted_this_row());
            if (report.page_check() == Flow::kStopped) return {true, begun, Flow::kStopped};
        }
        lines.begin_line();
        ++begun;
        totals.add(group.received, group.paid);
    }
    leave_after_every_group();
    // Asking for the counted row is what counts it, so that call is made just when the last line
    // is to count.
    const bool counted = last_line_counts(lines.last_line, begun);
    complete_group_line(totals, lines, counted ? report.counted_this_row() : this_row());
    return {true, begun, Flow::kGoOn};
}

}  // namespace

// With a debit_col of 50 the credit total starts at column 60, and the 21 characters of the rules
// reach one column past it.
TotalsBlock debit_credit_totals(int debit_col) {
    return {
        .rule = {.col = debit_col, .text = " --------- --------- ", .counted = true},
        .cols = {debit_col, debit_col + kMoneyWidth},
        .closing = {.col = debit_col, .text = " ========= ========= ", .counted = false},
    };
}

GroupLinesResult group_lines(Report& report, const GroupLines& lines) {
    const books::EntriesRefs& entries = lines.entries;
    if (!select_ordered(entries.table, group_index(entries, lines.group))) {
        return {false, 0, Flow::kGoOn};
    }
    if (lines.sums != nullptr) return lines_from_sums(report, lines, *lines.sums);
    const GroupBy groupings[] = {lines.group};
    // One grouping is asked for, so the first element is the whole result. Without a result the
    // walk below does the work.
    if (const auto sums = entry_sums(entries, groupings)) {
        return lines_from_sums(report, lines, sums->front());
    }
    const FieldHandle key = group_key(entries, lines.group);
    RunningTotals& totals = report.totals;
    totals.clear_account();
    int begun = 0;
    // This 0 is not compared until a line has begun, so a group numbered 0 gets its line too.
    int previous = 0;
    for (int position = table_top(); walk_on(position); position = table_skip(1)) {
        const int current = field_int(key);
        if (begun == 0) {
            lines.begin_line();
            ++begun;
        } else if (current != previous) {
            // For the numbers 3, 3, 5 the line of 3 is completed when 5 is read, and the line of 5
            // after the loop.
            complete_group_line(totals, lines, report.counted_this_row());
            if (report.page_check() == Flow::kStopped) return {true, begun, Flow::kStopped};
            lines.begin_line();
            ++begun;
        }
        // Added only after the line before is completed and cleared, or the first entry of a group
        // would count in its predecessor.
        totals.add_entry(entries);
        previous = current;
    }
    const bool counted = last_line_counts(lines.last_line, begun);
    complete_group_line(totals, lines, counted ? report.counted_this_row() : this_row());
    return {true, begun, Flow::kGoOn};
}

}  // namespace reports

#include "reports/report_lines.h"

#include "toolkit/window_output.h"

namespace reports {

Cents balance_of(Side side, Cents received, Cents paid) {
    return side == Side::kReceivedLessPaid ? received - paid : paid - received;
}

Cents first_of(Side side, Cents received, Cents paid) {
    return side == Side::kReceivedLessPaid ? received : paid;
}

Cents second_of(Side side, Cents received, Cents paid) {
    return side == Side::kReceivedLessPaid ? paid : received;
}

void totals_add_entry(EntryMoney money) {
    totals_add(field_cents(money.received), field_cents(money.paid));
}

void write_cells(int row, std::span<const LineCell> cells, EntryMoney money, Side side) {
    const ReportState& s = report_state();
    for (const LineCell& cell : cells) {
        int col = cell.place.at_column ? cell.place.n : this_col() + cell.place.n;
        switch (cell.kind) {
            case CellKind::kField:
                write_field(row, col, cell.field);
                break;
            case CellKind::kDate:
                write_date(row, col, cell.field, cell.picture, cell.width);
                break;
            case CellKind::kReceived:
                write_money(row, col, field_cents(money.received));
                break;
            case CellKind::kPaid:
                write_money(row, col, field_cents(money.paid));
                break;
            case CellKind::kBalance:
                write_money(row, col, balance_of(side, s.acc_recd, s.acc_paid));
                break;
        }
    }
}

void counted_line(int col, const char* text) {
    toolkit::window_write(next_row(), col, text);
    ++report_state().line_count;
}

void write_totals(const TotalsBlock& block, Side side) {
    ReportState& s = report_state();
    counted_line(block.rule_col, block.rule);
    int row = next_row();
    counted_line(1, "Totals");
    write_money(row, block.cols[0], first_of(side, s.tot_recd, s.tot_paid));
    write_money(row, block.cols[1], second_of(side, s.tot_recd, s.tot_paid));
    write_money(row, block.cols[2], balance_of(side, s.tot_recd, s.tot_paid));
    if (block.amounts_counted) ++s.line_count;
    toolkit::window_write(next_row(), block.closing_col, block.closing);
}

bool select_ordered(int table, int index) {
    if (table < 0 || index < 0) return false;
    if (table_select(table) < 0) return false;
    return index_select(index) >= 0;
}

bool walk_on(int result) {
    return result >= 0 && result != kMoveAtEnd;
}

}  // namespace reports

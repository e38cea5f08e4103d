#include "reports/report_lines.h"

#include <cstdint>
#include <cstring>
#include <string>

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

Cents stored_cents(FieldHandle field) {
    const char* text = field_ptr(field);
    int length = field_len(field);
    if (!text || length <= 0) return field_cents(field);
    int at = 0;
    while (at < length && text[at] == ' ') ++at;
    if (at == length) return 0;
    bool negative = text[at] == '-';
    if (negative) ++at;
    Cents units = 0;
    int digits = 0;
    while (at < length && text[at] >= '0' && text[at] <= '9') {
        units = units * 10 + (text[at++] - '0');
        ++digits;
    }
    // Anything but "digits.dd" to the field's end goes the general way.
    if (digits == 0 || at + 3 != length || text[at] != '.') return field_cents(field);
    char tens = text[at + 1];
    char ones = text[at + 2];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return field_cents(field);
    Cents cents = units * 100 + (tens - '0') * 10 + (ones - '0');
    return negative ? -cents : cents;
}

void reset_report_state() {
    ReportState& s = report_state();
    s.acc_recd = s.acc_paid = s.tot_recd = s.tot_paid = 0;
    s.line_count = 1;
    s.prev_acc = 0;
    s.first_count = 0;
}

void totals_add_entry(EntryMoney money) {
    totals_add(stored_cents(money.received), stored_cents(money.paid));
}

namespace {

// The text of one cell, appended to the line.
void append_cell(std::string& line, const LineCell& cell, EntryMoney money, Side side) {
    const ReportState& s = report_state();
    char amount[kMoneyWidth];
    switch (cell.kind) {
        case CellKind::kField:
            line.append(printed_field_text(cell.field));
            return;
        case CellKind::kDate: {
            const char* bytes = field_ptr(cell.field);
            char stored[9] = "        ";
            if (bytes) std::memcpy(stored, bytes, 8);
            const char* shown = date_format(stored, cell.picture);
            size_t length = shown ? std::strlen(shown) : 0;
            size_t width = static_cast<size_t>(cell.width);
            line.append(shown ? shown : "", length < width ? length : width);
            if (length < width) line.append(width - length, ' ');
            return;
        }
        case CellKind::kReceived:
            money_text(stored_cents(money.received), amount);
            break;
        case CellKind::kPaid:
            money_text(stored_cents(money.paid), amount);
            break;
        case CellKind::kBalance:
            money_text(balance_of(side, s.acc_recd, s.acc_paid), amount);
            break;
    }
    line.append(amount, sizeof amount);
}

}  // namespace

// The cells are laid out in one line of text (the gaps as blanks, which is what the stream
// writes between two texts) and written at once: one write per line, not one per cell.
void write_cells(int row, std::span<const LineCell> cells, EntryMoney money, Side side) {
    static std::string line;
    line.clear();
    int start = -1;
    for (const LineCell& cell : cells) {
        int end = start < 0 ? this_col() : start + static_cast<int>(line.size());
        int col = cell.place.at_column ? cell.place.n : end + cell.place.n;
        if (start >= 0 && col < end) {
            // A cell placed back over the line: write what was laid out, start again there.
            write_clean(row, start, line);
            line.clear();
            start = -1;
        }
        if (start < 0) {
            start = col;
        } else {
            line.append(static_cast<size_t>(col - end), ' ');
        }
        append_cell(line, cell, money, side);
    }
    if (start >= 0) write_clean(row, start, line);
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

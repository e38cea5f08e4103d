#include "reports/report_lines.h"

#include <cstring>
#include <string>

#include "reports/line_plan.h"
#include "reports/printer_job.h"
#include "toolkit/dos_handle.h"
#include "toolkit/window_output.h"

namespace reports {

// With 500 received and 200 paid this gives 300 from the cashbook side and -300 from the nominal
// side.
Cents balance_of(Side side, Cents received, Cents paid) {
    return side == Side::kReceivedLessPaid ? received - paid : paid - received;
}

// Must stay paired with second_of: on either side, the first less the second equals balance_of.
Cents first_of(Side side, Cents received, Cents paid) {
    return side == Side::kReceivedLessPaid ? received : paid;
}

Cents second_of(Side side, Cents received, Cents paid) {
    return side == Side::kReceivedLessPaid ? paid : received;
}

std::array<Cents, 3> report_figures(Side side, const RunningTotals& totals) {
    return {first_of(side, totals.tot_recd, totals.tot_paid),
            second_of(side, totals.tot_recd, totals.tot_paid),
            balance_of(side, totals.tot_recd, totals.tot_paid)};
}

Side side_of(GroupBy group) {
    return group == GroupBy::kBook ? Side::kReceivedLessPaid : Side::kPaidLessReceived;
}

int group_index(const books::EntriesRefs& entries, GroupBy group) {
    return group == GroupBy::kBook ? entries.by_book : entries.by_nominal;
}

FieldHandle group_key(const books::EntriesRefs& entries, GroupBy group) {
    return group == GroupBy::kBook ? entries.book : entries.nominal;
}

namespace {

// The text of one cell, appended to the line.
void append_cell(std::string& line, const LineCell& cell, const books::EntryFields& money,
                 Side side, const RunningTotals& totals) {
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
            money_text(balance_of(side, totals.acc_recd, totals.acc_paid), amount);
            break;
    }
    line.append(amount, sizeof amount);
}

void write_rule(Report& report, const TotalsRule& rule) {
    if (rule.counted) {
        toolkit::window_write(report.counted_row(rule.rows_down), rule.col, rule.text);
    } else {
        toolkit::window_write(this_row() + rule.rows_down, rule.col, rule.text);
    }
}

// A line laid out: on the printer straight into the buffer its bytes collect in, else written.
void write_laid_out(int row, int col, const char* text, int n) {
    std::string* buffer = printer_job_buffer();
    if (buffer != nullptr && toolkit::window_output_handle(-2) == toolkit::kHandlePrinter &&
        toolkit::window_stream_bytes(row, col, text, n, *buffer)) {
        printer_job_gathered();
        return;
    }
    toolkit::window_write_len(row, col, text, n);
}

}  // namespace

// The cells are laid out in one line of text (the gaps as blanks, which is what the stream
// writes between two texts) and written at once: one write per line, not one per cell. The
// report's plan lays it out from the record's bytes; a line it cannot lay out is made here cell
// by cell, written in pieces where a cell goes back over the line.
void write_cells(Report& report, int row, std::span<const LineCell> cells,
                 const books::EntryFields& money, Side side, const EntryAmounts* amounts) {
    write_cells(report, row, report.line_plans().plan(cells, money), side, amounts);
}

void write_cells(Report& report, int row, LinePlan& plan, Side side, const EntryAmounts* amounts) {
    const RunningTotals& totals = report.totals;
    char laid_out[LinePlans::kLineRoom + 8];
    int start = -1;
    const int n = LinePlans::lay_out(plan, amounts, side, totals, this_col(), laid_out, &start);
    if (n >= 0) {
        if (start >= 0) write_laid_out(row, start, laid_out, n);
        return;
    }
    const std::span<const LineCell> cells = LinePlans::cells_of(plan);
    const books::EntryFields& money = LinePlans::money_of(plan);
    static std::string line;
    line.clear();
    start = -1;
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
        append_cell(line, cell, money, side, totals);
    }
    if (start >= 0) write_clean(row, start, line);
}

Flow write_totals(Report& report, const TotalsBlock& block, std::span<const Cents> figures) {
    write_rule(report, block.rule);
    report.counted_line(1, block.label);
    const int row = block.amounts_counted ? report.counted_this_row() : this_row();
    for (size_t n = 0; n < figures.size() && n < block.cols.size(); ++n) {
        write_money(row, block.cols[n], figures[n]);
    }
    if (block.page_check_before_closing && report.page_check() == Flow::kStopped) {
        return Flow::kStopped;
    }
    write_rule(report, block.closing);
    return Flow::kGoOn;
}

bool grouped_entries_open(const books::EntriesRefs& entries) {
    return entries.table >= 0 && entries.by_book >= 0 && entries.by_nominal >= 0;
}

bool select_ordered(int table, int index) {
    // Tested before anything is selected, so an unopened handle leaves the current selection
    // alone.
    if (table < 0 || index < 0) return false;
    if (table_select(table) < 0) return false;
    return index_select(index) >= 0;
}

bool walk_on(int result) {
    // The end has its own result code, so testing for failure alone would not stop a walk there.
    return result >= 0 && result != kMoveAtEnd;
}

}  // namespace reports

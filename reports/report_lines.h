// What the reports' bodies are made of, given as data: a line of cells (a field, a date, an
// entry's amount or its group's running balance, each at a column or a number of blanks after
// the one before), the side from which a group's balance is taken, the totals block under a
// listing, counted heading lines, and the walk over a table in the order of one index.
#pragma once

#include <span>

#include "reports/report_frame.h"

namespace reports {

// Where a cell goes: at a column of the report window, or a number of blanks after the current
// output column.
struct Place {
    bool at_column;
    int n;
};
constexpr Place at(int col) {
    return {true, col};
}
constexpr Place after(int blanks) {
    return {false, blanks};
}

enum class CellKind {
    kField,     // a field's stored text at its width
    kDate,      // a date field through a picture, padded to a width
    kReceived,  // the entry's NETRECD, 10 columns with 2 decimals
    kPaid,      // the entry's NETPAID
    kBalance,   // the group's running balance (group received and paid, on the listing's side)
};

struct LineCell {
    CellKind kind;
    Place place;
    FieldHandle field = -1;         // kField, kDate
    const char* picture = nullptr;  // kDate
    int width = 0;                  // kDate
};

inline LineCell field_cell(Place place, FieldHandle field) {
    return {CellKind::kField, place, field, nullptr, 0};
}
inline LineCell date_cell(Place place, FieldHandle field, const char* picture, int width) {
    return {CellKind::kDate, place, field, picture, width};
}
inline LineCell money_cell(CellKind kind, Place place) {
    return {kind, place, -1, nullptr, 0};
}

// Which way a balance is taken: a cashbook's (received less paid) or a nominal account's (paid
// less received, payments being its debits).
enum class Side { kReceivedLessPaid, kPaidLessReceived };

// The balance of a pair of sums from the side.
Cents balance_of(Side side, Cents received, Cents paid);
// The pair in the side's column order (the side's first amount, then the other).
Cents first_of(Side side, Cents received, Cents paid);
Cents second_of(Side side, Cents received, Cents paid);

// An amount field of the current record in whole cents, read from its stored text when that is
// the plain form ("  -12.34": blanks, an optional sign, digits, a point, two digits), else
// through field_double; a blank field is 0.
Cents stored_cents(FieldHandle field);

// The state a report's walk starts from: no sums, the first line of a page, no previous group
// and no entry walked (rec_diff and the frame's settings are left as they are).
void reset_report_state();

// Adds the current entry's amounts (its received and paid fields) to the group and report totals.
void totals_add_entry(const books::EntryFields& money);

// Writes the cells in order on the row; the money cells read the current entry and the group.
void write_cells(int row, std::span<const LineCell> cells, const books::EntryFields& money,
                 Side side);

// Writes the text on the next row at the column and counts the line.
void counted_line(int col, const char* text);

// The rules and the "Totals" line under a listing or summary: a rule on the next row (counted),
// "Totals" on the next row (counted) with the report totals in the side's order at three
// columns (counted once more when amounts_counted), and a closing rule on the next row.
struct TotalsBlock {
    int rule_col;
    const char* rule;
    int cols[3];
    bool amounts_counted;
    int closing_col;
    const char* closing;
};
void write_totals(const TotalsBlock& block, Side side);

// Selects a table with an ordering index; false (nothing selected) when either did not open.
bool select_ordered(int table, int index);
// A move or seek result that lets a walk go on: on a record, neither failed nor at the end.
bool walk_on(int result);

}  // namespace reports

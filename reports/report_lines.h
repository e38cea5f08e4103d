// What the reports' bodies are made of, given as data: a line of cells (a field, a date, an
// entry's amount or its group's running balance, each at a column or a number of blanks after
// the one before), the side from which a group's balance is taken, the totals block under a
// listing, a summary or a group, and the walk over a table in the order of one index.
#pragma once

#include <array>
#include <span>

#include "reports/report.h"
#include "reports/report_text.h"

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
    return {.kind = CellKind::kField, .place = place, .field = field};
}
inline LineCell date_cell(Place place, FieldHandle field, const char* picture, int width) {
    return {.kind = CellKind::kDate,
            .place = place,
            .field = field,
            .picture = picture,
            .width = width};
}
inline LineCell money_cell(CellKind kind, Place place) {
    return {.kind = kind, .place = place};
}

// Which way a balance is taken: a cashbook's (received less paid) or a nominal account's (paid
// less received, payments being its debits).
enum class Side { kReceivedLessPaid, kPaidLessReceived };

// The balance of a pair of sums from the side.
Cents balance_of(Side side, Cents received, Cents paid);
// The pair in the side's column order (the side's first amount, then the other).
Cents first_of(Side side, Cents received, Cents paid);
Cents second_of(Side side, Cents received, Cents paid);
// The report totals in the side's order, then their balance: the figures of a totals line.
std::array<Cents, 3> report_figures(Side side, const RunningTotals& totals);

// How a walk groups the entries: by their book (an account or a cashbook, whose balance is
// received less paid) or by their nominal account (paid less received), in the order of the
// entries' index by that number.
enum class GroupBy { kBook, kNominal };
Side side_of(GroupBy group);
int group_index(const books::EntriesRefs& entries, GroupBy group);
FieldHandle group_key(const books::EntriesRefs& entries, GroupBy group);

// Writes the cells in order on the row; the money cells read the current entry (its amounts in
// `money`, or those given when the caller has just read them) and the running balance of the
// group in the report's totals. The line is laid out from the record's bytes through the
// report's plan of it (line_plan.h).
void write_cells(Report& report, int row, std::span<const LineCell> cells,
                 const books::EntryFields& money, Side side, const EntryAmounts* amounts = nullptr);
// The same through a plan the caller keeps for its walk (report.line_plans().plan(cells, money),
// line_plan.h), which spares finding it on every line.
struct LinePlan;
void write_cells(Report& report, int row, LinePlan& plan, Side side,
                 const EntryAmounts* amounts = nullptr);

// A rule of a totals block: its text at a column, rows_down rows below the current one, counted
// or not.
struct TotalsRule {
    int col;
    const char* text;
    bool counted;
    int rows_down = 1;
};

// The rule, the label on the next row at column 1 (counted) with the figures on the same row at
// their columns (the row counted once more when amounts_counted), a page check when asked, then
// the closing rule.
struct TotalsBlock {
    TotalsRule rule;
    const char* label = "Totals";
    std::array<int, 3> cols;  // the figures' columns, as many as there are figures
    bool amounts_counted = false;
    bool page_check_before_closing = false;
    TotalsRule closing;
};
// kStopped only when the page check ended the report.
Flow write_totals(Report& report, const TotalsBlock& block, std::span<const Cents> figures);

// Whether the entries table and its indexes by book and by nominal account opened.
bool grouped_entries_open(const books::EntriesRefs& entries);
// Selects a table with an ordering index; false (nothing selected) when either did not open.
bool select_ordered(int table, int index);
// A move or seek result that lets a walk go on: on a record, neither failed nor at the end.
bool walk_on(int result);

}  // namespace reports

// The monthly table as rows and columns, made from the figures (monthly_figures.h), and its two
// layouts: text (blocks of columns under each other, within a width) and CSV (one table).
//
// Columns: one per month of the period (or quarter, or year: --by), clipped to the period,
// then the total and the monthly average (the total over the months of the period). Rows:
//
//   Income                      the nominal accounts that received more than they paid over the
//     NNN Name   amounts...     period, each month's received less paid
//   Total income
//   Expenses                    the others, each month's paid less received
//   Total expenses
//   Net result                  income less expenses
//   Balances at month end       each bank or cash book: received less paid up to the column's
//     NN Name    balances...    last day, everything before the period included
//
// With a budget each group shows its budgeted nominals first, four rows each (budget, actual,
// difference = actual less budget, % of budget), then its nominals without a budget, one row
// each ("not budgeted"); the group totals and the net result are left out.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/homebooks/budget.h"
#include "tools/homebooks/monthly_figures.h"
#include "tools/homebooks/period.h"

namespace homebooks {

// What a column spans.
enum class Grouping { kMonth, kQuarter, kYear };

struct MonthlyLayout {
    std::string program;  // "accounts" or "cashbook"
    Grouping by = Grouping::kMonth;
    std::optional<Period> period;
    const Budget* budget = nullptr;  // none: the table without budgets
    std::string budget_name;         // the budget file, as given
};

struct Cell {
    enum class Kind { kEmpty, kMoney, kPercent };
    Kind kind = Kind::kEmpty;
    int64_t value = 0;  // cents, or tenths of a per cent
};

struct TableRow {
    bool text_only = false;  // a heading line of the text layout (no figures; not in the CSV)
    std::string label;       // the text layout's first columns, code page 437
    // The CSV's first four columns: income, expenses or balance; the account's number and name
    // (code page 437, without trailing blanks; a total's words in place of the name); and what
    // the figures are (actual, total, net, balance, budget, difference, percent, not budgeted).
    std::string group, number, name, figure;
    std::vector<Cell> cells;  // one a column
};

struct MonthlyTable {
    std::vector<std::string> title;        // the text layout's lines above the table
    std::vector<std::string> text_labels;  // "Jan 2024", ..., "Total", "Average"
    std::vector<std::string> csv_labels;   // "2024-01", ..., "total", "average"
    std::vector<TableRow> rows;
};

// The width of a row's label in the text layout, and of each column.
constexpr int kLabelWidth = 20;
constexpr int kColumnWidth = 10;

MonthlyTable build_monthly_table(const MonthlyFigures& figures, const MonthlyLayout& layout);

// The text layout: the title (broken into lines within the width), then the columns in blocks
// of as many as the width holds (at least one), each block under the one before with every row,
// in UTF-8, lines ending in LF.
void write_monthly_text(const MonthlyTable& table, int width, std::ostream& out);
// RFC 4180: a header row (group, number, name, figure, then the columns), then a row for each
// row of figures, UTF-8, rows ending in CR LF.
void write_monthly_csv(const MonthlyTable& table, std::ostream& out);

}  // namespace homebooks

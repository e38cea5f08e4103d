/*
 * Gathers a folder's monthly figures through a BooksVisit, lays them out as one monthly table and
 * turns rows of that table into charts. read_figures has to fill a SectionFigures first;
 * make_chart then works from that table alone and reads nothing more from the books. The charts
 * find their data by a row's group and figure and by column position: the months come first, the
 * total follows them, and month_columns marks the boundary.
 */
#include "tools/homebooks/web_charts.h"

#include "tools/homebooks/monthly_figures.h"
#include "tools/homebooks/web_html.h"

namespace homebooks {

namespace {

// Each name here is also a branch in make_chart and the id of the chart built there, so a new kind
// has to be added in all three places.
constexpr ChartKind kCharts[] = {
    {"income-expenses", "the income against the expenses of each month"},
    {"balances", "each bank or cash book's balance at the end of each month"},
    {"expense-shares", "each expense heading's share of the expenses of the period"},
};

std::vector<std::string> month_labels(const MonthlyTable& table) {
    return {table.csv_labels.begin(),
            table.csv_labels.begin() + static_cast<ptrdiff_t>(month_columns(table))};
}

// Gives one value for each month column whatever the row holds: with a null row, or where the row
// has too few cells, the values stay zero. A series is therefore as long as the labels from
// month_labels.
std::vector<reports::Cents> month_values(const MonthlyTable& table, const TableRow* row) {
    std::vector<reports::Cents> values(month_columns(table), 0);
    if (row == nullptr) return values;
    for (size_t i = 0; i < values.size() && i < row->cells.size(); ++i)
        values[i] = row->cells[i].value;
    return values;
}

Chart income_expenses_chart(const SectionFigures& figures) {
    const MonthlyTable& table = figures.table;
    return {.kind = Chart::Kind::kBars,
            .id = "income-expenses",
            .title = "Income and expenses of each month",
            .x_label = "Month",
            .y_label = "Amount",
            .categories = month_labels(table),
            .series = {{"Income", month_values(table, find_row(table, "income", "total"))},
                       {"Expenses", month_values(table, find_row(table, "expenses", "total"))}}};
}

Chart balances_chart(const SectionFigures& figures) {
    const MonthlyTable& table = figures.table;
    Chart chart{.kind = Chart::Kind::kLines,
                .id = "balances",
                .title = "Balance of each book at the end of each month",
                .x_label = "Month end",
                .y_label = "Balance",
                .categories = month_labels(table),
                .series = {}};
    for (const TableRow& row : table.rows) {
        if (row.text_only || row.group != "balance") continue;
        chart.series.push_back({numbered_name(row.number, row.name), month_values(table, &row)});
    }
    return chart;
}

// Each expense heading's total over the period (the table's total column).
Chart expense_shares_chart(const SectionFigures& figures) {
    const MonthlyTable& table = figures.table;
    Chart chart{.kind = Chart::Kind::kShares,
                .id = "expense-shares",
                .title = "Share of each expense heading",
                .x_label = "Expense heading",
                .y_label = "Expenses",
                .categories = {},
                .series = {{"Expenses", {}}}};
    // The first column past the months is the total: with 14 labels month_columns gives 12, and
    // cells[12] is the total over the period.
    const size_t total = month_columns(table);
    for (const TableRow& row : table.rows) {
        // Rows without a heading number are left out, and of the numbered ones only these two
        // figures count, so other figures in the same group do not enter the shares. The size test
        // keeps cells[total] inside the row.
        if (row.text_only || row.group != "expenses" || row.number.empty() ||
            (row.figure != "actual" && row.figure != "not budgeted") || row.cells.size() <= total)
            continue;
        chart.categories.push_back(numbered_name(row.number, row.name));
        chart.series[0].values.push_back(row.cells[total].value);
    }
    return chart;
}

}  // namespace

// For 20240315 the period runs from 20230301 to 20240315, so it touches thirteen calendar months,
// the last only up to today.
Period twelve_months_to(int today) {
    const std::string day = std::to_string(today);
    const int month = month_number(day.c_str());
    return {.from = first_day(month - 12), .to = day};
}

int read_figures(BooksVisit& visit, const std::optional<Period>& period, const BudgetFile* budget,
                 SectionFigures* figures, std::string* error) {
    const books::ProgramSchema& program = *visit.section().program;
    std::vector<int> budgeted;
    if (budget != nullptr) {
        for (const auto& entry : budget->budget.by_nominal) budgeted.push_back(entry.first);
    }
    MonthlyFigures gathered;
    GatherResult result = GatherResult::kGathered;
    const int status = visit.on_books(
        [&](const books::BookRefs& refs) {
            // The program is recognised by the address of its schema, so the section must point at
            // the object accounts_schema() returns, not at a copy.
            result = gather_figures(refs, &program == &books::accounts_schema(), period, budgeted,
                                    &gathered);
        },
        error);
    // Tested before result, which would still read kGathered if the work had never run.
    if (status != 0) return status;
    if (result == GatherResult::kTooManyMonths) {
        *error = "the period spans more months than a table holds (" + std::to_string(kMostMonths) +
                 "): choose a shorter one";
        return 1;
    }
    figures->period = period;
    figures->table =
        build_monthly_table(gathered, {.program = program.program,
                                       .by = Grouping::kMonth,
                                       .period = period,
                                       .budget = budget != nullptr ? &budget->budget : nullptr,
                                       .budget_name = budget != nullptr ? budget->name : ""});
    return 0;
}

// Fewer than two labels count as no months, which keeps the unsigned subtraction from wrapping
// round to a huge size.
size_t month_columns(const MonthlyTable& table) {
    return table.csv_labels.size() >= 2 ? table.csv_labels.size() - 2 : 0;
}

// The first match wins. The pointer goes into table.rows, so it holds only while the table lives
// and its rows stay unchanged.
const TableRow* find_row(const MonthlyTable& table, const std::string& group,
                         const std::string& figure) {
    for (const TableRow& row : table.rows) {
        if (!row.text_only && row.group == group && row.figure == figure) return &row;
    }
    return nullptr;
}

std::span<const ChartKind> chart_kinds() {
    return kCharts;
}

bool make_chart(const std::string& name, const SectionFigures& figures, Chart* chart) {
    if (name == "income-expenses") {
        *chart = income_expenses_chart(figures);
    } else if (name == "balances") {
        *chart = balances_chart(figures);
    } else if (name == "expense-shares") {
        *chart = expense_shares_chart(figures);
    } else {
        return false;
    }
    return true;
}

std::string numbered_name(const std::string& number, const std::string& stored_name) {
    const std::string name = stored_to_utf8(stored_name);
    return name.empty() ? number : number + " " + name;
}

}  // namespace homebooks

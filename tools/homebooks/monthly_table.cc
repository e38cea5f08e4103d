/*
 * Turns the gathered figures into rows of cells, without formatting any amount for output. The
 * months of the period are first cut into columns, and the labels are written in the same pass, so
 * labels and cells share one order: the columns, then total, then average. The nominals are then
 * split into two groups by their sums over the whole period, with one sign per group, and the
 * books follow as running balances. Rows are appended in display order, so the order of the calls
 * in make() is the order of the table.
 */
#include "tools/homebooks/monthly_table.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace homebooks {

namespace {

// Indexed by month number % 12, so January must stay at 0.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A column: the months of the period it spans, counted from the period's first month.
struct Column {
    // An offset into the monthly vectors, not a month number: with a period starting in February,
    // March has offset 1.
    int first = 0;
    int months = 0;
};

// Month numbers run on across years, so plain division gives each quarter or year its own number:
// January 2024 is 24288, in quarter 8096 and year 2024, while December 2023 is 24287, in quarter
// 8095.
int group_of(Grouping by, int month) {
    if (by == Grouping::kQuarter) return month / 3;
    if (by == Grouping::kYear) return month / 12;
    return month;
}

// Labels come from the column's first month within the period, so a quarter or year clipped by the
// period still carries its full name. The year is kept to four digits, which holds the longest
// label, such as "Jan 2024", within a column's width.
void add_column_labels(Grouping by, int month, MonthlyTable* table) {
    const int year = month / 12;
    char text[32];
    char csv[32];
    if (by == Grouping::kMonth) {
        std::snprintf(text, sizeof text, "%s %04d", kMonths[month % 12], year % 10000);
        std::snprintf(csv, sizeof csv, "%04d-%02d", year % 10000, month % 12 + 1);
    } else if (by == Grouping::kQuarter) {
        std::snprintf(text, sizeof text, "Q%d %04d", month % 12 / 3 + 1, year % 10000);
        std::snprintf(csv, sizeof csv, "%04d-Q%d", year % 10000, month % 12 / 3 + 1);
    } else {
        std::snprintf(text, sizeof text, "%04d", year % 10000);
        std::snprintf(csv, sizeof csv, "%04d", year % 10000);
    }
    table->text_labels.push_back(text);
    table->csv_labels.push_back(csv);
}

// Opens a column wherever the group number changes from the month before, and otherwise lengthens
// the last one. February to April 2024 by quarter gives {0, 2} labelled Q1 2024 and {2, 1}
// labelled Q2 2024. The columns therefore cover every month of the period once, without gaps,
// which the totals rely on.
std::vector<Column> columns_of(const MonthlyFigures& f, Grouping by, MonthlyTable* table) {
    std::vector<Column> columns;
    for (int month = f.first_month; month <= f.last_month; ++month) {
        if (columns.empty() || group_of(by, month) != group_of(by, month - 1)) {
            columns.push_back({month - f.first_month, 0});
            add_column_labels(by, month, table);
        }
        ++columns.back().months;
    }
    // These two have labels but no Column, so each row with figures must end with two cells more
    // than there are columns.
    table->text_labels.insert(table->text_labels.end(), {"Total", "Average"});
    table->csv_labels.insert(table->csv_labels.end(), {"total", "average"});
    return columns;
}

Cell money(Cents cents) {
    return {Cell::Kind::kMoney, cents};
}

// A whole number divided by a positive one, to the nearest (halves away from zero).
int64_t divided(int64_t total, int64_t by) {
    // A divisor of zero or less gives 0 instead of a division.
    if (by <= 0) return 0;
    int64_t q = total / by;
    const int64_t r = total % by;
    // Division drops the fraction towards zero, so the remainder decides whether to go one further
    // from zero: -5 by 2 gives q = -2 and r = -1, and since 1 * 2 >= 2 the result is -3.
    if ((r < 0 ? -r : r) * 2 >= by) q += total < 0 ? -1 : 1;
    return q;
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A figure for each month of the period.
using Monthly = std::vector<Cents>;

// A row of money: each column's sum of its months, the total, the monthly average.
std::vector<Cell> money_cells(const Monthly& months, const std::vector<Column>& columns) {
    // The average divides by the months of the period, not by the number of columns, so it stays
    // the same whatever the grouping. Months of 100, 200 and 400 cents total 700, and 700 / 3 is
    // rounded to 233.
    std::vector<Cell> cells;
    Cents total = 0;
    for (const Column& c : columns) {
        Cents sum = 0;
        for (int m = c.first; m < c.first + c.months; ++m) sum += months[size_t(m)];
        cells.push_back(money(sum));
        total += sum;
    }
    cells.push_back(money(total));
    cells.push_back(money(divided(total, static_cast<int64_t>(months.size()))));
    return cells;
}

// Builds one table. It keeps references to the figures, the layout and the table, so all three
// must outlive it. Constructing it already writes the column labels into the table, so a table
// must be given to one maker only.
class TableMaker {
  public:
    TableMaker(const MonthlyFigures& f, const MonthlyLayout& layout, MonthlyTable* table)
        : f_(f), layout_(layout), table_(*table), columns_(columns_of(f, layout.by, table)) {}

    void make() {
        title();
        // With no months the table keeps its title and has no rows, which the text layout takes as
        // the sign to stop after the title.
        if (f_.months() <= 0) return;
        std::vector<int> income, expenses;
        for (int nominal : nominals()) {
            (is_income(nominal) ? income : expenses).push_back(nominal);
        }
        const Monthly income_total = group("Income", "income", income, 1);
        const Monthly expenses_total = group("Expenses", "expenses", expenses, -1);
        // Each group's total already carries its own sign, with expenses positive, so the net is a
        // plain subtraction. With a budget the group totals are computed but not shown.
        if (layout_.budget == nullptr) {
            Monthly net(size_t(f_.months()));
            for (size_t m = 0; m < net.size(); ++m) net[m] = income_total[m] - expenses_total[m];
            add({false, "Net result", "net", "", "Net result", "net", money_cells(net, columns_)});
        }
        balances();
    }

  private:
    void title() {
        const char* span = layout_.by == Grouping::kMonth     ? "month by month"
                           : layout_.by == Grouping::kQuarter ? "quarter by quarter"
                                                              : "year by year";
        std::string line = "The " + layout_.program + " books " + span;
        if (layout_.budget != nullptr) line += ", against the budget in " + layout_.budget_name;
        table_.title.push_back(line);
        // A period given is shown in its own words; without one the dates are those of the first
        // and last month found, widened to whole months.
        if (layout_.period) {
            table_.title.push_back("Period " + layout_.period->text());
        } else if (f_.months() > 0) {
            table_.title.push_back("All entries, " + iso_date(first_day(f_.first_month)) + " to " +
                                   iso_date(last_day(f_.last_month)));
        }
        if (f_.months() <= 0) table_.title.push_back("No entries in the period.");
    }

    // The nominal accounts used in the period, and with a budget the budgeted ones too.
    std::vector<int> nominals() const {
        // A nominal found in both places is listed once. The budget's extra numbers are appended
        // at the end, so the sort is needed to bring the whole list into ascending order.
        std::vector<int> numbers;
        for (const auto& entry : f_.nominals) numbers.push_back(entry.first);
        if (layout_.budget != nullptr) {
            for (const auto& entry : layout_.budget->by_nominal) {
                if (!f_.nominals.count(entry.first)) numbers.push_back(entry.first);
            }
        }
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    // A nominal that is only in the budget has no entries and gets zero sums.
    Sums period_sums(int nominal) const {
        Sums total;
        auto found = f_.nominals.find(nominal);
        if (found == f_.nominals.end()) return total;
        for (const Sums& s : found->second) {
            total.received += s.received;
            total.paid += s.paid;
        }
        return total;
    }

    // Decided once over the whole period, so a nominal stays in one group even if single months go
    // the other way. Equal sums count as expenses, and so does a budgeted nominal without entries,
    // as 0 > 0 is false.
    bool is_income(int nominal) const {
        const Sums total = period_sums(nominal);
        return total.received > total.paid;
    }

    // The nominal's figure each month: received less paid (sign 1) or paid less received (-1).
    Monthly figures_of(int nominal, int sign) const {
        // Starts as zeros, which is the answer for a nominal without entries. A month against the
        // group's direction comes out negative: an expense that received 3000 and paid 1000 gives
        // -2000.
        Monthly months(size_t(f_.months()));
        auto found = f_.nominals.find(nominal);
        if (found == f_.nominals.end()) return months;
        for (size_t m = 0; m < months.size(); ++m) {
            const Sums& s = found->second[m];
            months[m] = sign * (s.received - s.paid);
        }
        return months;
    }

    // A number without a name gives an empty string, so its row still appears, with the number
    // alone.
    std::string name_of(const std::map<int, std::string>& names, int number) const {
        auto found = names.find(number);
        return found == names.end() ? "" : found->second;
    }

    std::string label_of(int number, const std::string& name) const {
        char text[64];
        // Three digits, a blank, 15 characters of name and a blank make the 20 of kLabelWidth;
        // names are padded or cut to fit.
        std::snprintf(text, sizeof text, "%3d %-15.15s ", number, name.c_str());
        return text;
    }

    void add(TableRow row) { table_.rows.push_back(std::move(row)); }
    // Headings have no cells, so code that walks the rows must test text_only before it indexes
    // them.
    void heading(const std::string& text) { add({true, text, "", "", "", "", {}}); }

    // A group's rows; the sum of its nominals' figures each month.
    Monthly group(const char* title, const char* group, const std::vector<int>& nominals,
                  int sign) {
        heading(title);
        Monthly total(size_t(f_.months()));
        std::vector<int> not_budgeted;
        for (int nominal : nominals) {
            const Monthly months = figures_of(nominal, sign);
            for (size_t m = 0; m < total.size(); ++m) total[m] += months[m];
            const BudgetLine* line = budget_of(nominal);
            // budget_of gives null both without a budget and for a nominal missing from it, so the
            // budget itself is tested too. Nominals missing from it are held back and written
            // after the budgeted ones, under their own heading.
            if (layout_.budget != nullptr && line == nullptr) {
                not_budgeted.push_back(nominal);
            } else if (line != nullptr) {
                budget_rows(nominal, group, *line, months);
            } else {
                nominal_row(nominal, group, "actual", months);
            }
        }
        if (layout_.budget == nullptr) {
            const std::string words = std::string("Total ") + group;
            add({false, words, group, "", words, "total", money_cells(total, columns_)});
        } else if (!not_budgeted.empty()) {
            heading(" Not budgeted");
            for (int nominal : not_budgeted) {
                nominal_row(nominal, group, "not budgeted", figures_of(nominal, sign));
            }
        }
        return total;
    }

    const BudgetLine* budget_of(int nominal) const {
        if (layout_.budget == nullptr) return nullptr;
        auto found = layout_.budget->by_nominal.find(nominal);
        return found == layout_.budget->by_nominal.end() ? nullptr : &found->second;
    }

    void nominal_row(int nominal, const char* group, const char* figure, const Monthly& months) {
        const std::string name = name_of(f_.nominal_names, nominal);
        add({false, label_of(nominal, name), group, std::to_string(nominal), trimmed(name), figure,
             money_cells(months, columns_)});
    }

    void budget_rows(int nominal, const char* group, const BudgetLine& line,
                     const Monthly& months) {
        const std::string name = name_of(f_.nominal_names, nominal);
        heading(label_of(nominal, name));
        // Both vectors hold the columns, then the total, then the average, so the same index means
        // the same column in the loop below.
        std::vector<Cell> budget, actual = money_cells(months, columns_);
        for (const Column& c : columns_)
            budget.push_back(money(budget_for(line, c.first, c.months)));
        // Asked of budget_for for the whole period instead of being added up from the column
        // cells.
        const Cents total = budget_for(line, 0, f_.months());
        budget.push_back(money(total));
        budget.push_back(money(divided(total, f_.months())));
        std::vector<Cell> difference, percent;
        for (size_t i = 0; i < budget.size(); ++i) {
            // Both sides carry the group's sign, so a positive difference means more received for
            // income but more spent for expenses.
            difference.push_back(money(actual[i].value - budget[i].value));
            // The average column has no percentage of its own: it is the total's.
            const bool has_percent = budget[i].value != 0 && i + 1 < budget.size();
            // The factor 1000 gives tenths of a per cent: an actual of 4500 against a budget of
            // 6000 gives 750, that is 75.0%. A zero budget leaves the cell empty.
            percent.push_back(has_percent ? Cell{Cell::Kind::kPercent,
                                                 divided(actual[i].value * 1000, budget[i].value)}
                                          : Cell{});
        }
        const std::string number = std::to_string(nominal);
        add({false, "    budget", group, number, trimmed(name), "budget", budget});
        add({false, "    actual", group, number, trimmed(name), "actual", actual});
        add({false, "    difference", group, number, trimmed(name), "difference", difference});
        add({false, "    % of budget", group, number, trimmed(name), "percent", percent});
    }

    void balances() {
        if (f_.books.empty()) return;
        heading(layout_.by == Grouping::kMonth     ? "Balances at month end"
                : layout_.by == Grouping::kQuarter ? "Balances at quarter end"
                                                   : "Balances at year end");
        for (const auto& [book, months] : f_.books) {
            std::vector<Cell> cells;
            // Set to zero once per book and not per column, so each cell carries on from the one
            // before. Months of 10000, -2500 and 4000 show 10000, 7500 and 11500; amounts from
            // before the period are already in the first month.
            Cents balance = 0;
            for (const Column& c : columns_) {
                for (int m = c.first; m < c.first + c.months; ++m) balance += months[size_t(m)];
                cells.push_back(money(balance));
            }
            // The two empty cells keep the row as long as the label list, by which the text layout
            // indexes the cells.
            cells.resize(cells.size() + 2);  // no total, no average
            const std::string name = name_of(f_.book_names, book);
            add({false, label_of(book, name), "balance", std::to_string(book), trimmed(name),
                 "balance", cells});
        }
    }

    const MonthlyFigures& f_;
    const MonthlyLayout& layout_;
    MonthlyTable& table_;
    std::vector<Column> columns_;
};

}  // namespace

MonthlyTable build_monthly_table(const MonthlyFigures& figures, const MonthlyLayout& layout) {
    MonthlyTable table;
    // The maker lives only for this statement, and the table returned holds its own strings and
    // cells, with no references to the figures.
    TableMaker(figures, layout, &table).make();
    return table;
}

}  // namespace homebooks

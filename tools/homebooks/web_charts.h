// The figures of a folder of books over a period as the web view's overview, Months page and
// charts show them, and `homebooks chart` draws them: the monthly table of `homebooks report
// monthly` (tools/homebooks/monthly_table.h, its figures gathered as that command gathers them),
// and the charts made from its rows, by name.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/homebooks/budget.h"
#include "tools/homebooks/chart_svg.h"
#include "tools/homebooks/monthly_table.h"
#include "tools/homebooks/period.h"
#include "tools/homebooks/web_books.h"

namespace homebooks {

// The twelve months up to today: from the first day of the month a year before today's to
// today (CCYYMMDD).
Period twelve_months_to(int today);

// A budget file as `homebooks serve --budget FILE` read it.
struct BudgetFile {
    Budget budget;
    std::string name;  // as given
};

struct SectionFigures {
    std::optional<Period> period;  // none: every entry
    MonthlyTable table;
};

// Reads the monthly table of the period (a month a column) from the books, against the budget
// when one is given. 0; 1 or kExitInUse with *error set.
int read_figures(BooksVisit& visit, const std::optional<Period>& period, const BudgetFile* budget,
                 SectionFigures* figures, std::string* error);

// The figures' columns that are months (without the total and the average).
size_t month_columns(const MonthlyTable& table);
// The row of that group and figure ("income" and "total"); null when the table has none.
const TableRow* find_row(const MonthlyTable& table, const std::string& group,
                         const std::string& figure);

struct ChartKind {
    const char* name;         // as `homebooks chart` and the address take it
    const char* description;  // for the help
};
std::span<const ChartKind> chart_kinds();
// The chart of that name; false when there is none such.
bool make_chart(const std::string& name, const SectionFigures& figures, Chart* chart);

// "1 Bank Current": a number and a name as the table holds it (code page 437), for a page.
std::string numbered_name(const std::string& number, const std::string& stored_name);

}  // namespace homebooks

// The overview of a folder of books over a period (the twelve months to today unless the
// address names one): its income, expenses and net result, each book's balance at the period's
// end and at the end of each of its months, and the charts of them, all from the monthly table
// of `homebooks report monthly`.
#include "tools/homebooks/monthly_figures.h"
#include "tools/homebooks/web_charts.h"
#include "tools/homebooks/web_pages.h"

namespace homebooks {

namespace {

reports::Cents total_of(const MonthlyTable& table, const char* group, const char* figure) {
    const TableRow* row = find_row(table, group, figure);
    const size_t total = month_columns(table);
    return row != nullptr && row->cells.size() > total ? row->cells[total].value : 0;
}

std::string summary(const MonthlyTable& table) {
    const reports::Cents income = total_of(table, "income", "total");
    const reports::Cents expenses = total_of(table, "expenses", "total");
    return "<dl class=\"summary\"><div><dt>Income</dt><dd class=\"money\">" + money_text(income) +
           "</dd></div><div><dt>Expenses</dt><dd class=\"money\">" + money_text(expenses) +
           "</dd></div><div><dt>Net result</dt><dd class=\"money\">" +
           money_text(total_of(table, "net", "net")) + "</dd></div></dl>";
}

// Whether the month of a "CCYY-MM" label has ended by the period's last day.
bool month_ended(const std::string& label, const Period& period) {
    if (period.to.empty() || label.size() != 7) return true;
    const std::string first = label.substr(0, 4) + label.substr(5, 2) + "01";
    return last_day(month_number(first.c_str())) <= period.to;
}

// Each book's balance at the period's end, then at the end of each month of it that has
// ended, the latest first.
std::string balances_table(const MonthlyTable& table, const Period& period) {
    const size_t months = month_columns(table);
    std::string html =
        "<div class=\"scroll\"><table class=\"figures balances\"><caption>Balance of each book "
        "at the end of the period and of each month</caption><thead><tr><th "
        "scope=\"col\">Book</th><th scope=\"col\" class=\"money\">" +
        (period.to.empty() ? std::string("At the end") : "On " + iso_date(period.to)) + "</th>";
    std::vector<size_t> ended;
    for (size_t m = months; m > 0; --m) {
        if (month_ended(table.csv_labels[m - 1], period)) ended.push_back(m - 1);
    }
    for (size_t m : ended) {
        html += "<th scope=\"col\" class=\"money\">" + html_escape(table.csv_labels[m]) + "</th>";
    }
    html += "</tr></thead><tbody>";
    for (const TableRow& row : table.rows) {
        if (row.text_only || row.group != "balance" || row.cells.size() < months || months == 0)
            continue;
        html += "<tr><th scope=\"row\">" + html_escape(numbered_name(row.number, row.name)) +
                "</th><td class=\"money end\">" + money_text(row.cells[months - 1].value) + "</td>";
        for (size_t m : ended)
            html += "<td class=\"money\">" + money_text(row.cells[m].value) + "</td>";
        html += "</tr>";
    }
    return html + "</tbody></table></div>";
}

}  // namespace

std::string balances_today_table(const MonthlyTable& table) {
    const size_t months = month_columns(table);
    std::string html =
        "<table class=\"figures\"><thead><tr><th scope=\"col\">Book</th>"
        "<th scope=\"col\" class=\"money\">Balance today</th></tr></thead><tbody>";
    for (const TableRow& row : table.rows) {
        if (row.text_only || row.group != "balance" || months == 0 || row.cells.size() < months)
            continue;
        html += "<tr><th scope=\"row\">" + html_escape(numbered_name(row.number, row.name)) +
                "</th><td class=\"money\">" + money_text(row.cells[months - 1].value) +
                "</td></tr>";
    }
    return html + "</tbody></table>";
}

WebAnswer overview_page(const SectionPage& page) {
    WebAnswer answer;
    std::optional<Period> asked;
    if (!only_period(page, &asked, &answer)) return answer;
    const Period period = asked ? *asked : twelve_months_to(page.today);
    SectionFigures figures;
    if (!page_figures(page, period, nullptr, &figures, &answer)) return answer;
    std::string html = "<p class=\"lead\">The " + html_escape(page.section().program->program) +
                       " books of the folder " + html_escape(page.section().name) + ": " +
                       html_escape(period.text()) + (asked ? "" : ", the twelve months to today") +
                       ".</p>";
    html += period_selector(page, "/", "The last 12 months");
    if (month_columns(figures.table) == 0) {
        html += "<p>No entries in this period.</p>";
    } else {
        html += summary(figures.table) + balances_table(figures.table, period);
    }
    for (const ChartKind& kind : chart_kinds()) {
        Chart chart;
        if (make_chart(kind.name, figures, &chart)) html += chart_figure(page, chart);
    }
    return html_answer(200, page_html(page.frame("Overview: " + page.section().name, ""), html));
}

}  // namespace homebooks

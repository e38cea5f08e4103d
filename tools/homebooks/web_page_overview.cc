// The overview of a folder of books: each book's balance today and at the end of each of the
// last twelve months, and the charts of them.
#include "tools/homebooks/web_charts.h"
#include "tools/homebooks/web_pages.h"

namespace homebooks {

namespace {

std::string balances_table(const SectionFigures& figures) {
    std::string html =
        "<div class=\"scroll\"><table class=\"figures balances\"><caption>Balance of each book "
        "today and at the end of each month</caption><thead><tr><th scope=\"col\">Book</th>"
        "<th scope=\"col\" class=\"money\">Today</th>";
    for (auto month = figures.span.months.rbegin(); month != figures.span.months.rend(); ++month) {
        html += "<th scope=\"col\" class=\"money\">" + month_label(*month) + "</th>";
    }
    html += "</tr></thead><tbody>";
    for (const BookBalance& book : figures.balances) {
        html += "<tr><th scope=\"row\">" + html_escape(book_label(figures.names, book.number)) +
                "</th><td class=\"money today\">" + money_text(book.on_day) + "</td>";
        for (auto end = book.month_ends.rbegin(); end != book.month_ends.rend(); ++end) {
            html += "<td class=\"money\">" + money_text(*end) + "</td>";
        }
        html += "</tr>";
    }
    return html + "</tbody></table></div>";
}

}  // namespace

WebAnswer overview_page(const SectionPage& page) {
    WebAnswer answer;
    if (unknown_parameter(page.request, {}, &answer)) return answer;
    BooksVisit visit(page.section());
    if (visit.state() != BooksState::kReadable) return books_unavailable(page, visit);
    SectionFigures figures;
    std::string error;
    if (read_figures(visit, twelve_months_to(page.today), &figures, &error) != 0) {
        return plain_answer(500, error);
    }
    std::string html = "<p class=\"lead\">The " + html_escape(page.section().program->program) +
                       " books of the folder " + html_escape(page.section().name) + ", on " +
                       date_text(std::to_string(page.today)) + ".</p>";
    if (figures.balances.empty()) {
        html += "<p>No book has an entry yet.</p>";
    } else {
        html += balances_table(figures);
    }
    Chart chart;
    if (make_chart("balances", figures, &chart)) html += chart_figure(page, chart);
    return html_answer(200, page_html(page.frame("Overview: " + page.section().name, ""), html));
}

}  // namespace homebooks

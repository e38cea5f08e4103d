// The Months page: the monthly table of `homebooks report monthly` (against the budget of
// `homebooks serve --budget FILE` when one was given), over the period of the address or every
// entry.
#include "tools/homebooks/web_charts.h"
#include "tools/homebooks/web_pages.h"

namespace homebooks {

namespace {

// Drops the blanks in front of a cell's text, so "   12.50" gives "12.50". Text of blanks alone
// has no first character to cut at and gives an empty string, since substr from npos would throw.
std::string trimmed_cell(const Cell& cell) {
    const std::string text = column_text(cell);
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

std::string monthly_html(const MonthlyTable& table) {
    std::string html;
    for (const std::string& line : table.title) {
        html += "<p class=\"lead\">" + html_escape(stored_to_utf8(line)) + "</p>";
    }
    // The title lines stand alone when there are no rows, instead of above an empty table.
    if (table.rows.empty()) return html;
    html +=
        "<div class=\"scroll\"><table class=\"monthly\"><thead><tr><th scope=\"col\">Account</th>";
    for (const std::string& label : table.text_labels) {
        html += "<th scope=\"col\" class=\"money\">" + html_escape(label) + "</th>";
    }
    html += "</tr></thead><tbody>";
    // One more than the labels, for the Account column: 13 labels make a heading row span 14
    // columns.
    const std::string columns = std::to_string(table.text_labels.size() + 1);
    for (const TableRow& row : table.rows) {
        if (row.text_only) {
            html += "<tr class=\"heading\"><th scope=\"rowgroup\" colspan=\"" + columns + "\">" +
                    html_escape(stored_to_utf8(row.label)) + "</th></tr>";
            continue;
        }
        const bool total = row.figure == "total" || row.figure == "net";
        html += total ? "<tr class=\"total\">" : "<tr>";
        html += "<th scope=\"row\">" + html_escape(stored_to_utf8(row.label)) + "</th>";
        for (const Cell& cell : row.cells) {
            html += "<td class=\"money\">" + trimmed_cell(cell) + "</td>";
        }
        html += "</tr>";
    }
    return html + "</tbody></table></div>";
}

}  // namespace

WebAnswer months_page(const SectionPage& page) {
    WebAnswer answer;
    std::optional<Period> period;
    SectionFigures figures;
    // The order matters: only_period fills the period that page_figures reads, and the || stops at
    // the first failure, whose answer is returned. Without a period in the address it stays unset,
    // which asks for every entry. The budget is null unless the page was given one.
    if (!only_period(page, &period, &answer) ||
        !page_figures(page, period, page.budget, &figures, &answer)) {
        return answer;
    }
    std::string html = period_selector(page, "/months", "All entries");
    html += monthly_html(figures.table);
    return html_answer(200,
                       page_html(page.frame("Months: " + page.section().name, "/months"), html));
}

}  // namespace homebooks

// The Charts page, each chart at its own address, and a chart as every page shows it.
#include "tools/homebooks/web_charts.h"
#include "tools/homebooks/web_pages.h"

namespace homebooks {

std::string chart_figure(const SectionPage& page, const Chart& chart) {
    return "<figure class=\"chart\">" + chart_svg(chart) + "<figcaption><a href=\"" +
           html_escape(page.base() + "/charts/" + chart.id + ".svg" + period_query(page)) + "\">" +
           html_escape(chart.title) +
           ": the chart alone (SVG)</a></figcaption><details><summary>"
           "The figures</summary>" +
           chart_table_html(chart) + "</details></figure>";
}

namespace {

// The charts' figures for the page, over the period of the address or the twelve months to
// today: false with *answer set when they cannot be read.
bool figures_for(const SectionPage& page, SectionFigures* figures, WebAnswer* answer) {
    std::optional<Period> asked;
    return only_period(page, &asked, answer) &&
           page_figures(page, asked ? *asked : twelve_months_to(page.today), nullptr, figures,
                        answer);
}

}  // namespace

WebAnswer charts_page(const SectionPage& page) {
    WebAnswer answer;
    SectionFigures figures;
    if (!figures_for(page, &figures, &answer)) return answer;
    std::string html = "<p class=\"lead\">" +
                       html_escape(figures.period ? figures.period->text() : "Every entry") +
                       ".</p>" + period_selector(page, "/charts", "The last 12 months");
    for (const ChartKind& kind : chart_kinds()) {
        Chart chart;
        if (make_chart(kind.name, figures, &chart)) html += chart_figure(page, chart);
    }
    return html_answer(200,
                       page_html(page.frame("Charts: " + page.section().name, "/charts"), html));
}

WebAnswer chart_file(const SectionPage& page, const std::string& name) {
    WebAnswer answer;
    SectionFigures figures;
    Chart chart;
    // The name is checked first: an unknown chart needs no visit of the books.
    if (!make_chart(name, figures, &chart)) return plain_answer(404, "There is no such chart.");
    if (!figures_for(page, &figures, &answer)) return answer;
    make_chart(name, figures, &chart);
    answer.type = "image/svg+xml";
    answer.body = chart_svg(chart);
    return answer;
}

}  // namespace homebooks

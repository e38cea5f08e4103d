#include "tools/homebooks/web_charts.h"

#include "tools/homebooks/web_html.h"

namespace homebooks {

namespace {

constexpr ChartKind kCharts[] = {
    {"balances", "each book's balance at the end of each month"},
};

std::string numbered_label(const std::map<int, std::string>& names, int number) {
    auto found = names.find(number);
    std::string label = std::to_string(number);
    if (found != names.end() && !stored_to_utf8(found->second).empty()) {
        label += ' ';
        label += stored_to_utf8(found->second);
    }
    return label;
}

Chart balances_chart(const SectionFigures& figures) {
    Chart chart{.kind = Chart::Kind::kLines,
                .id = "balances",
                .title = "Balance of each book at the end of each month",
                .x_label = "Month end",
                .y_label = "Balance",
                .categories = {},
                .series = {}};
    for (int month : figures.span.months) chart.categories.push_back(month_label(month));
    for (const BookBalance& book : figures.balances) {
        chart.series.push_back({book_label(figures.names, book.number), book.month_ends});
    }
    return chart;
}

}  // namespace

FigureSpan twelve_months_to(int today) {
    return {.months = months_ending(today / 100, 12), .today = today};
}

int read_figures(BooksVisit& visit, const FigureSpan& span, SectionFigures* figures,
                 std::string* error) {
    figures->span = span;
    if (visit.names(&figures->names, error) != 0) return 1;
    BalanceCounter balances(*visit.section().program, span.months, span.today);
    const int result = visit.entries(
        [&](EntriesTable& table) {
            table.walk([&](const EntryView& entry) { balances.add(entry); });
        },
        error);
    figures->balances = balances.balances();
    return result;
}

std::span<const ChartKind> chart_kinds() {
    return kCharts;
}

bool make_chart(const std::string& name, const SectionFigures& figures, Chart* chart) {
    if (name == "balances") {
        *chart = balances_chart(figures);
        return true;
    }
    return false;
}

std::string book_label(const BookNames& names, int number) {
    return numbered_label(names.books, number);
}

std::string nominal_label(const BookNames& names, int number) {
    return numbered_label(names.nominals, number);
}

}  // namespace homebooks

// Charts of the books drawn as SVG, by the web view's pages and by `homebooks chart`: lines over
// months (each book's balance), bars over months (income against expenses) and the shares of a
// whole (each expense heading's part of the expenses). Every chart carries its title, labelled
// axes with money written as the programs print it, and a text alternative (the SVG's own
// <title> and <desc>, and the same figures as an HTML table for the pages). The SVG uses
// presentation attributes only (no style sheet, no script), so that it draws the same inside a
// page under a strict Content-Security-Policy and as a file of its own.
#pragma once

#include <string>
#include <vector>

#include "reports/report.h"

namespace homebooks {

struct ChartSeries {
    std::string name;
    std::vector<reports::Cents> values;  // one for each category
};

struct Chart {
    enum class Kind {
        kLines,   // a line for each series over the categories
        kBars,    // the series' bars side by side at each category
        kShares,  // one series: each category's bar as its part of their sum (above 0 only)
    };
    Kind kind = Kind::kLines;
    std::string id;  // a word naming the chart, unique on a page ("balances")
    std::string title;
    std::string x_label;  // what the categories are ("Month end", "Expense heading")
    std::string y_label;  // what the figures are ("Balance", "Amount")
    std::vector<std::string> categories;
    std::vector<ChartSeries> series;
};

// The chart as a whole SVG document (an <svg> element with its namespace, 720 wide).
std::string chart_svg(const Chart& chart);
// The chart's figures as an HTML table (its text alternative on a page).
std::string chart_table_html(const Chart& chart);
// The text alternative in a sentence or two: what the chart shows and its figures.
std::string chart_description(const Chart& chart);

}  // namespace homebooks

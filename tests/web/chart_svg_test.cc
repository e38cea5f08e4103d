// The SVG charts: a title, labelled axes with money as the programs write it, a text
// alternative with the figures, names escaped, shares as parts of their sum, and a chart with
// nothing to draw that says so.
#include "tools/homebooks/chart_svg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using homebooks::Chart;

// Amounts are whole hundredths: 125050 is 1250.50 and 5 is 0.05. The names hold characters that
// markup must escape, and one amount is negative so that the axis has to reach below zero.
Chart two_books() {
    return {
        .kind = Chart::Kind::kLines,
        .id = "balances",
        .title = "Balances",
        .x_label = "Month end",
        .y_label = "Balance",
        .categories = {"2024-01", "2024-02", "2024-03"},
        .series = {{"1 Bank <Current>", {125050, -3010, 2000000}}, {"2 Cash & Co", {0, 5, 99}}}};
}

TEST(ChartSvg, CarriesItsTitleAxesAndATextAlternative) {
    const std::string svg = homebooks::chart_svg(two_books());
    // rfind from position 0 can match only at the very start, so this tests how the text begins.
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    // The ids are made from the chart's id, which keeps charts with different ids apart on one
    // page.
    EXPECT_NE(svg.find("aria-labelledby=\"chart-balances-title chart-balances-desc\""),
              std::string::npos);
    EXPECT_NE(svg.find("<title id=\"chart-balances-title\">Balances</title>"), std::string::npos);
    EXPECT_NE(svg.find(">Month end</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Balance</text>"), std::string::npos);
    // The figures' axis in round amounts written as the programs write money.
    EXPECT_NE(svg.find(">0.00</text>"), std::string::npos);
    EXPECT_NE(svg.find(">20000.00</text>"), std::string::npos);
    // The lowest amount is only -30.10, but the axis goes down to the round amount below it.
    EXPECT_NE(svg.find(">-5000.00</text>"), std::string::npos);
    // The description is plain text, so the names stand in it unescaped; escaping belongs to the
    // markup, as the next test checks.
    const std::string desc = homebooks::chart_description(two_books());
    EXPECT_EQ(desc,
              "Balances, Balance at each Month end from 2024-01 to 2024-03. 1 Bank <Current>: "
              "2024-01 1250.50, 2024-02 -30.10, 2024-03 20000.00; 2 Cash & Co: 2024-01 0.00, "
              "2024-02 0.05, 2024-03 0.99.");
    // No style sheet, no script: it draws alike inside a page and as a file of its own.
    EXPECT_EQ(svg.find("<style"), std::string::npos);
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    EXPECT_EQ(svg.find("style="), std::string::npos);
}

TEST(ChartSvg, EscapesTheNames) {
    for (const std::string& text :
         {homebooks::chart_svg(two_books()), homebooks::chart_table_html(two_books())}) {
        EXPECT_EQ(text.find("<Current>"), std::string::npos);
        EXPECT_EQ(text.find("Cash & Co"), std::string::npos);
        // The escaped names must be present too, or output that simply dropped them would pass.
        EXPECT_NE(text.find("1 Bank &lt;Current&gt;"), std::string::npos);
        EXPECT_NE(text.find("2 Cash &amp; Co"), std::string::npos);
    }
}

TEST(ChartSvg, SharesArePartsOfTheirSumLargestFirst) {
    // Only amounts above zero count: 3000 and 1000 make 4000, so the shares are 75.0% and 25.0%.
    // The refund of -500 is not taken off the sum, and the zero gets no share.
    const Chart shares{.kind = Chart::Kind::kShares,
                       .id = "shares",
                       .title = "Shares",
                       .x_label = "Expense heading",
                       .y_label = "Expenses",
                       .categories = {"10 Food", "11 Fuel", "12 Refund", "13 Gas"},
                       .series = {{"Expenses", {3000, 1000, -500, 0}}}};
    EXPECT_EQ(homebooks::chart_description(shares),
              "Shares, Expenses by Expense heading: 10 Food 30.00 (75.0%), 11 Fuel 10.00 (25.0%); "
              "40.00 in all.");
    const std::string svg = homebooks::chart_svg(shares);
    EXPECT_LT(svg.find("10 Food"), svg.find("11 Fuel"));
    EXPECT_NE(svg.find(">30.00 (75.0%)</text>"), std::string::npos);
    // Searched together with its closing tag, so it is the drawn label that must be missing.
    EXPECT_EQ(svg.find("12 Refund</text>"), std::string::npos);
    const std::string table = homebooks::chart_table_html(shares);
    EXPECT_NE(table.find("<td class=\"money\">75.0%</td>"), std::string::npos);
}

TEST(ChartSvg, AChartWithNothingToDrawSaysSo) {
    Chart empty = two_books();
    // The series keep their three amounts while no categories are left; the chart must go by the
    // categories and draw nothing.
    empty.categories.clear();
    EXPECT_NE(homebooks::chart_svg(empty).find("No figures for this period."), std::string::npos);
    // The amounts add up to zero, so no share of the sum can be worked out, although there is a
    // category.
    Chart none{.kind = Chart::Kind::kShares,
               .id = "s",
               .title = "S",
               .x_label = "",
               .y_label = "",
               .categories = {"10 Food"},
               .series = {{"Expenses", {0}}}};
    EXPECT_NE(homebooks::chart_svg(none).find("No figures for this period."), std::string::npos);
}

}  // namespace

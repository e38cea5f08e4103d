/*
 * Turns a Chart into an SVG picture, an HTML table or a plain sentence, building each as a string
 * and keeping nothing between calls. Line and bar charts share one path: scale_of fits the money
 * axis, the plot width is split into an equal slot for each category, and legend, axes and body
 * are appended in painting order. Shares charts take another: shares_of picks and sorts the
 * headings, and their number sets the picture's height. The picture, table and sentence of a
 * shares chart all go through shares_of, so they agree on order and total. The sentence is also
 * embedded in the SVG as its description.
 */
#include "tools/homebooks/chart_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/homebooks/web_html.h"

namespace homebooks {

namespace {

constexpr int kWidth = 720;
constexpr int kPlotHeight = 360;
// The plot area of lines and bars inside the picture.
constexpr double kLeft = 84, kRight = kWidth - 20, kTop = 64, kBottom = kPlotHeight - 76;
// The shares: a row to a heading, the name on the left, the figure after the bar.
constexpr int kShareRow = 26;
// The longest bar ends at kShareRight, which leaves 170 units to its right for the amount and
// percentage.
constexpr double kShareLeft = 140, kShareRight = kWidth - 170;

// Colours told apart in print and by most colour-blind readers (the "tableau" set).
constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                    "#9467bd", "#8c564b", "#e377c2", "#17becf"};

// The colours start again after the eighth series, so a ninth looks like the first.
const char* colour(size_t series) {
    return kColours[series % (sizeof kColours / sizeof kColours[0])];
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The text is escaped here, but extra goes into the tag as it stands: it must be ready-made
// attributes that begin with a space.
std::string text_at(double x, double y, const std::string& text, const char* anchor,
                    const std::string& extra = "") {
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\"" +
           extra + ">" + html_escape(text) + "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, const char* stroke) {
    return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) +
           "\" y2=\"" + number(y2) + "\" stroke=\"" + stroke + "\"/>\n";
}

// The figures' axis: from `low` to `high` in steps of a round amount (1, 2 or 5 times a power
// of ten, at least 1.00), taking in zero and every figure.
struct Scale {
    double low = 0;
    double high = 100;
    double step = 100;
};

// Worked in cents. Figures from -30000 to 120000 give a range of 150000 and a rough step of 30000,
// which is 3 times 10000 and so becomes 50000; the axis then runs from -50000 to 150000. Starting
// both ends at 0 keeps the zero line on the axis even when all figures have the same sign.
Scale scale_of(const Chart& chart) {
    double low = 0, high = 0;
    for (const ChartSeries& series : chart.series) {
        for (reports::Cents value : series.values) {
            low = std::min(low, static_cast<double>(value));
            high = std::max(high, static_cast<double>(value));
        }
    }
    // The floor of 100 keeps the logarithm below away from zero when all figures are 0.
    const double range = std::max(high - low, 100.0);
    const double rough = range / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double multiple = rough / power;
    double step = power * (multiple <= 1 ? 1 : multiple <= 2 ? 2 : multiple <= 5 ? 5 : 10);
    // A small range could give a step below 1.00: a range of 150 cents gives 50, raised here to
    // 100.
    step = std::max(step, 100.0);
    return {
        .low = std::floor(low / step) * step, .high = std::ceil(high / step) * step, .step = step};
}

// SVG's y grows downwards, so the fraction is taken off kBottom: low lands at 284 and high at 64.
// On an axis from -50000 to 150000, zero is a quarter of the way up, at 229.
double y_of(const Scale& scale, double cents) {
    return kBottom - (cents - scale.low) / (scale.high - scale.low) * (kBottom - kTop);
}

// Leaves the <svg> element open; the caller appends the body and the closing tag. The ids built
// from chart.id tie the title and description to aria-labelledby, and it is written unescaped, so
// it must be a plain word. The white background comes before anything visible because later
// elements paint over earlier ones.
std::string svg_open(const Chart& chart, int height) {
    const std::string id = "chart-" + chart.id;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                      std::to_string(kWidth) + " " + std::to_string(height) + "\" width=\"" +
                      std::to_string(kWidth) + "\" height=\"" + std::to_string(height) +
                      "\" role=\"img\" aria-labelledby=\"" + id + "-title " + id +
                      "-desc\" class=\"chart\" font-family=\"sans-serif\" font-size=\"12\" "
                      "fill=\"#222222\">\n";
    svg += "<title id=\"" + id + "-title\">" + html_escape(chart.title) + "</title>\n";
    svg += "<desc id=\"" + id + "-desc\">" + html_escape(chart_description(chart)) + "</desc>\n";
    svg += "<rect width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(height) +
           "\" fill=\"#ffffff\"/>\n";
    svg +=
        text_at(kWidth / 2.0, 24, chart.title, "middle", " font-size=\"16\" font-weight=\"bold\"");
    return svg;
}

// The legend: a swatch and the name of each series, in a row under the title.
std::string legend(const Chart& chart) {
    std::string svg;
    double x = kLeft;
    for (size_t i = 0; i < chart.series.size(); ++i) {
        svg += "<rect x=\"" + number(x) + "\" y=\"36\" width=\"12\" height=\"12\" fill=\"" +
               colour(i) + "\"/>\n";
        svg += text_at(x + 16, 46, chart.series[i].name, "start");
        // The width of the name is estimated at 7 units a byte, as nothing here can measure text.
        // The 28 covers the 16 from swatch to name and a gap of 12, so a seven-letter name moves
        // the next swatch 77 along.
        x += 28 + 7.0 * static_cast<double>(chart.series[i].name.size());
    }
    return svg;
}

// The axes, the figures' grid and both axes' labels.
std::string axes(const Chart& chart, const Scale& scale, double slot) {
    std::string svg;
    // The half step of slack makes sure rounding in the repeated addition cannot drop the top
    // tick.
    for (double tick = scale.low; tick <= scale.high + scale.step / 2; tick += scale.step) {
        const double y = y_of(scale, tick);
        svg += line(kLeft, y, kRight, y, tick == 0 ? "#666666" : "#dddddd");
        svg += text_at(kLeft - 6, y + 4,
                       money_text(static_cast<reports::Cents>(std::llround(tick))), "end");
    }
    svg += line(kLeft, kTop, kLeft, kBottom, "#666666");
    // Every category's name, or every few where they would run into each other.
    const size_t every = std::max<size_t>(1, static_cast<size_t>(std::ceil(56.0 / slot)));
    for (size_t i = 0; i < chart.categories.size(); i += every) {
        const double x = kLeft + slot * (static_cast<double>(i) + 0.5);
        svg += text_at(x, kBottom + 18, chart.categories[i], "middle");
    }
    svg += text_at((kLeft + kRight) / 2, kPlotHeight - 30, chart.x_label, "middle",
                   " font-weight=\"bold\"");
    // After the quarter turn, x runs up the picture and y runs across it. The x of -174 therefore
    // centres the label at height 174, the middle of the plot, and the y of 16 puts it near the
    // left edge.
    svg += "<text transform=\"rotate(-90)\" x=\"" + number(-(kTop + kBottom) / 2) +
           "\" y=\"16\" text-anchor=\"middle\" font-weight=\"bold\">" + html_escape(chart.y_label) +
           "</text>\n";
    return svg;
}

// Placed inside a circle or rect, this <title> is what browsers show as a tooltip. Both indexes
// must be in range; the callers' loops stop at the shorter of values and categories.
std::string point_title(const Chart& chart, size_t series, size_t i) {
    return "<title>" +
           html_escape(chart.series[series].name + ", " + chart.categories[i] + ": " +
                       money_text(chart.series[series].values[i])) +
           "</title>";
}

// Each point sits in the middle of its category's slot. The circles are gathered apart and written
// after their polyline so that they paint on top of it. A series with fewer values than categories
// simply ends early.
std::string lines_body(const Chart& chart, const Scale& scale, double slot) {
    std::string svg;
    for (size_t s = 0; s < chart.series.size(); ++s) {
        const ChartSeries& series = chart.series[s];
        std::string points;
        std::string marks;
        for (size_t i = 0; i < series.values.size() && i < chart.categories.size(); ++i) {
            const double x = kLeft + slot * (static_cast<double>(i) + 0.5);
            const double y = y_of(scale, static_cast<double>(series.values[i]));
            points += number(x) + "," + number(y) + " ";
            marks += "<circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"3\" fill=\"" +
                     colour(s) + "\">" + point_title(chart, s, i) + "</circle>\n";
        }
        svg += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + std::string(colour(s)) +
               "\" points=\"" + points + "\"/>\n" + marks;
    }
    return svg;
}

std::string bars_body(const Chart& chart, const Scale& scale, double slot) {
    std::string svg;
    // The bars of one category share 80% of its slot, leaving a tenth free on either side. With
    // twelve categories and two series, each bar is about 20.5 wide.
    const double width = slot * 0.8 / static_cast<double>(std::max<size_t>(1, chart.series.size()));
    const double zero = y_of(scale, 0);
    for (size_t s = 0; s < chart.series.size(); ++s) {
        const ChartSeries& series = chart.series[s];
        for (size_t i = 0; i < series.values.size() && i < chart.categories.size(); ++i) {
            const double x =
                kLeft + slot * (static_cast<double>(i) + 0.1) + width * static_cast<double>(s);
            const double y = y_of(scale, static_cast<double>(series.values[i]));
            // A rect needs its upper edge and a height that is not negative. Taking the smaller y
            // and the absolute difference lets a negative figure hang down from the zero line.
            svg += "<rect x=\"" + number(x) + "\" y=\"" + number(std::min(y, zero)) +
                   "\" width=\"" + number(width) + "\" height=\"" + number(std::abs(zero - y)) +
                   "\" fill=\"" + colour(s) + "\">" + point_title(chart, s, i) + "</rect>\n";
        }
    }
    return svg;
}

// The headings of a shares chart with a figure above 0, largest first, and their sum.
struct Shares {
    std::vector<size_t> order;
    reports::Cents total = 0;
};

// Uses the first series alone. Figures of 0 or less are left out of the total as well as the
// order, so 300, -100 and 100 make a total of 400 with shares of 75.0% and 25.0%. The stable sort
// keeps equal figures in category order.
Shares shares_of(const Chart& chart) {
    Shares shares;
    if (chart.series.empty()) return shares;
    const std::vector<reports::Cents>& values = chart.series[0].values;
    for (size_t i = 0; i < values.size() && i < chart.categories.size(); ++i) {
        if (values[i] <= 0) continue;
        shares.order.push_back(i);
        shares.total += values[i];
    }
    std::stable_sort(shares.order.begin(), shares.order.end(),
                     [&](size_t a, size_t b) { return values[a] > values[b]; });
    return shares;
}

// Each share is rounded by itself, so a column need not add up to 100.0%: three equal parts show
// 33.3% each.
std::string percent_text(reports::Cents part, reports::Cents whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%",
                  whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
    return text;
}

// Five headings give 60 + 130 + 40 = 230. An empty chart counts as one row, giving 126, which
// leaves room for the message chart_svg writes at 90.
int shares_height(const Shares& shares) {
    return 60 + kShareRow * static_cast<int>(std::max<size_t>(1, shares.order.size())) + 40;
}

// Reads series[0] unchecked, so call it only when shares.order has entries, which proves there is
// a first series. Bars are scaled to the largest figure, not the total: the top one fills all 410
// units, while the percentages beside them are of the total.
std::string shares_body(const Chart& chart, const Shares& shares) {
    std::string svg;
    const std::vector<reports::Cents>& values = chart.series[0].values;
    const reports::Cents largest = shares.order.empty() ? 1 : values[shares.order[0]];
    double y = 56;
    for (size_t i : shares.order) {
        const double length = (kShareRight - kShareLeft) * static_cast<double>(values[i]) /
                              static_cast<double>(largest);
        svg += text_at(kShareLeft - 8, y + 15, chart.categories[i], "end");
        // A bar is at least 1 unit wide so that a tiny heading still shows: 1.00 beside 1000.00
        // would come to 0.4.
        svg += "<rect x=\"" + number(kShareLeft) + "\" y=\"" + number(y + 3) + "\" width=\"" +
               number(std::max(length, 1.0)) + "\" height=\"18\" fill=\"" + colour(0) + "\">" +
               point_title(chart, 0, i) + "</rect>\n";
        svg += text_at(kShareLeft + length + 6, y + 15,
                       money_text(values[i]) + " (" + percent_text(values[i], shares.total) + ")",
                       "start");
        y += kShareRow;
    }
    // Drawn after the rows because y has by now reached the bottom of the last one.
    svg += line(kShareLeft, 56, kShareLeft, y, "#666666");
    svg += text_at(kShareLeft - 8, 48, chart.x_label, "end", " font-weight=\"bold\"");
    svg +=
        text_at(kShareLeft, y + 24, chart.y_label + " (of " + money_text(shares.total) + " in all)",
                "start", " font-weight=\"bold\"");
    return svg;
}

const char* kNothing = "No figures for this period.";

}  // namespace

std::string chart_svg(const Chart& chart) {
    if (chart.kind == Chart::Kind::kShares) {
        const Shares shares = shares_of(chart);
        // The height depends on the number of rows, so the shares are worked out before the
        // picture is opened.
        const int height = shares_height(shares);
        std::string svg = svg_open(chart, height);
        if (shares.order.empty()) {
            svg += text_at(kWidth / 2.0, 90, kNothing, "middle");
        } else {
            svg += shares_body(chart, shares);
        }
        return svg + "</svg>\n";
    }
    std::string svg = svg_open(chart, kPlotHeight);
    // Must come before the slot width, which divides by the number of categories.
    if (chart.categories.empty() || chart.series.empty()) {
        svg += text_at(kWidth / 2.0, kPlotHeight / 2.0, kNothing, "middle");
        return svg + "</svg>\n";
    }
    const Scale scale = scale_of(chart);
    const double slot = (kRight - kLeft) / static_cast<double>(chart.categories.size());
    // The axes go in before the body so that the grid lies behind the lines or bars.
    svg += legend(chart) + axes(chart, scale, slot);
    svg += chart.kind == Chart::Kind::kLines ? lines_body(chart, scale, slot)
                                             : bars_body(chart, scale, slot);
    return svg + "</svg>\n";
}

std::string chart_table_html(const Chart& chart) {
    std::string html = "<table class=\"figures\"><caption>" + html_escape(chart.title) +
                       "</caption><thead><tr><th scope=\"col\">" + html_escape(chart.x_label) +
                       "</th>";
    // The header row is still open here: a shares chart adds an amount and a share column, the
    // other kinds a column for each series. With no figures the table keeps its header and has an
    // empty body.
    if (chart.kind == Chart::Kind::kShares) {
        html += "<th scope=\"col\" class=\"money\">" + html_escape(chart.y_label) +
                "</th><th scope=\"col\" class=\"money\">Share</th></tr></thead><tbody>";
        const Shares shares = shares_of(chart);
        for (size_t i : shares.order) {
            const reports::Cents value = chart.series[0].values[i];
            html += "<tr><th scope=\"row\">" + html_escape(chart.categories[i]) +
                    "</th><td class=\"money\">" + money_text(value) + "</td><td class=\"money\">" +
                    percent_text(value, shares.total) + "</td></tr>";
        }
        return html + "</tbody></table>";
    }
    for (const ChartSeries& series : chart.series) {
        html += "<th scope=\"col\" class=\"money\">" + html_escape(series.name) + "</th>";
    }
    html += "</tr></thead><tbody>";
    for (size_t i = 0; i < chart.categories.size(); ++i) {
        html += "<tr><th scope=\"row\">" + html_escape(chart.categories[i]) + "</th>";
        for (const ChartSeries& series : chart.series) {
            // A series that is too short gets an empty cell, which keeps the later columns under
            // their headings.
            html += "<td class=\"money\">" +
                    (i < series.values.size() ? money_text(series.values[i]) : std::string()) +
                    "</td>";
        }
        html += "</tr>";
    }
    return html + "</tbody></table>";
}

// The result is plain text, not markup, so it has to be escaped before it goes into a page, as
// svg_open does.
std::string chart_description(const Chart& chart) {
    if (chart.kind == Chart::Kind::kShares) {
        const Shares shares = shares_of(chart);
        if (shares.order.empty()) return chart.title + ": " + kNothing;
        std::string text = chart.title + ", " + chart.y_label + " by " + chart.x_label + ": ";
        for (size_t n = 0; n < shares.order.size(); ++n) {
            const size_t i = shares.order[n];
            if (n > 0) text += ", ";
            text += chart.categories[i] + " " + money_text(chart.series[0].values[i]) + " (" +
                    percent_text(chart.series[0].values[i], shares.total) + ")";
        }
        return text + "; " + money_text(shares.total) + " in all.";
    }
    // Also guards front() and back() below, which need at least one category.
    if (chart.categories.empty() || chart.series.empty()) return chart.title + ": " + kNothing;
    std::string text = chart.title + ", " + chart.y_label + " at each " + chart.x_label + " from " +
                       chart.categories.front() + " to " + chart.categories.back() + ". ";
    for (size_t s = 0; s < chart.series.size(); ++s) {
        const ChartSeries& series = chart.series[s];
        if (s > 0) text += "; ";
        text += series.name + ":";
        // Stops at the shorter of values and categories, as the drawings do, so the sentence names
        // the same points as the picture.
        for (size_t i = 0; i < series.values.size() && i < chart.categories.size(); ++i) {
            text += (i > 0 ? ", " : " ") + chart.categories[i] + " " + money_text(series.values[i]);
        }
    }
    return text + ".";
}

}  // namespace homebooks

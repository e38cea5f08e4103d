// The period of the pages of figures: ?period=P in the address, read as --period reads it, and
// the selector that sets it.
#include <string>

#include "tools/homebooks/web_pages.h"

namespace homebooks {

namespace {

// In calendar order, since period_selector takes the name of month m from index m - 1.
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The year the selector offers: the one the period ends in (or starts in), else today's.
int year_in_view(const SectionPage& page) {
    const std::string* text = page.request.find("period");
    Period period;
    std::string error;
    // The error is dropped here: text that cannot be read only means that today's year is offered.
    if (text != nullptr && parse_period(*text, &period, &error)) {
        const std::string& day = !period.to.empty() ? period.to : period.from;
        // Eight digits with the year first, so 20240630 gives 2024. With both ends of the period
        // empty the size is not 8 and today's year is used.
        if (day.size() == 8) return std::stoi(day.substr(0, 4));
    }
    // The date is one number, so 20240615 / 10000 is 2024.
    return page.today / 10000;
}

}  // namespace

// True means go on: *period is set when the address gives one and left as it was when it does not.
// False means *answer holds the 400 to send. An empty value counts as no period, which is what the
// form sends when its field is cleared.
bool period_parameter(const SectionPage& page, std::optional<Period>* period, WebAnswer* answer) {
    const std::string* text = page.request.find("period");
    if (text == nullptr || text->empty()) return true;
    Period read;
    std::string error;
    if (!parse_period(*text, &read, &error)) {
        *answer = plain_answer(400, "period: " + error);
        return false;
    }
    *period = read;
    return true;
}

// Both checks write to *answer, and the first that fails ends the test, so the caller gets the
// answer of that one.
bool only_period(const SectionPage& page, std::optional<Period>* period, WebAnswer* answer) {
    return !unknown_parameter(page.request, {"period"}, answer) &&
           period_parameter(page, period, answer);
}

bool page_figures(const SectionPage& page, const std::optional<Period>& period,
                  const BudgetFile* budget, SectionFigures* figures, WebAnswer* answer) {
    BooksVisit visit(page.section());
    if (visit.state() == BooksState::kReadable) {
        std::string error;
        const int result = read_figures(visit, period, budget, figures, &error);
        if (result == 0) return true;
        // Books that the visit found readable can still turn out to be in use when the figures are
        // read. That is noted on the visit and shares the answer for unavailable books below;
        // other failures become a 500 with the reader's message.
        if (result != kExitInUse) {
            *answer = plain_answer(500, error);
            return false;
        }
        visit.mark_in_use();
    }
    *answer = books_unavailable(page, visit);
    return false;
}

std::string period_query(const SectionPage& page) {
    const std::string* text = page.request.find("period");
    if (text == nullptr || text->empty()) return "";
    // The request holds decoded text, so it is encoded again: a "&" in the value would otherwise
    // begin another parameter.
    return "?period=" + url_encode(*text);
}

std::string period_selector(const SectionPage& page, std::string_view path,
                            const char* without_period) {
    const std::string action = page.base() + std::string(path);
    const std::string* given = page.request.find("period");
    const std::string current = given != nullptr ? *given : "";
    std::string html = "<form class=\"period\" method=\"get\" action=\"" + html_escape(action) +
                       "\"><label>Period <input name=\"period\" value=\"" + html_escape(current) +
                       "\" placeholder=\"2024, 2024-Q1, 2024-03 or 2024-01-01..2024-06-30\" "
                       "maxlength=\"40\"></label> <button type=\"submit\">Show</button></form>";
    // The current link is found by comparing text, not days: ?period=2024-Q1 marks Q1, but the
    // same quarter written as two dates marks no link. An empty period gives the bare path, which
    // is current when the address names no period.
    auto link = [&](const std::string& period, const std::string& text) {
        const bool is_current = period == current;
        std::string href = action;
        if (!period.empty()) href += "?period=" + url_encode(period);
        return "<a href=\"" + html_escape(href) + "\"" +
               (is_current ? std::string(" aria-current=\"true\"") : std::string()) + ">" +
               html_escape(text) + "</a> ";
    };
    const int year = year_in_view(page);
    const std::string y = std::to_string(year);
    html += "<p class=\"periods\">" + link("", without_period) + "| ";
    html += link(std::to_string(year - 1), std::to_string(year - 1));
    html += link(y, y);
    // The following year is offered only up to today's: with today in 2024, a view of 2022 offers
    // 2021, 2022 and 2023, while a view of 2024 ends at 2024.
    if (year < page.today / 10000) html += link(std::to_string(year + 1), std::to_string(year + 1));
    html += "| ";
    for (const char* quarter : {"Q1", "Q2", "Q3", "Q4"}) html += link(y + "-" + quarter, quarter);
    html += "| ";
    for (int m = 1; m <= 12; ++m) {
        // The month takes two digits: m = 3 gives 2024-03 and m = 10 gives 2024-10.
        html += link(y + (m < 10 ? "-0" : "-") + std::to_string(m), kMonthNames[m - 1]);
    }
    return html + "</p>";
}

}  // namespace homebooks

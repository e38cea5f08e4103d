// What the pages of the web view share inside the site (tools/homebooks/web_site.cc routes to
// them): the section a page belongs to, the frame of its layout, the answers every page may
// give (400, 404, 503), and each page's own function (web_page_*.cc).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/homebooks/chart_svg.h"
#include "tools/homebooks/open_failure.h"
#include "tools/homebooks/period.h"
#include "tools/homebooks/web_books.h"
#include "tools/homebooks/web_charts.h"
#include "tools/homebooks/web_html.h"
#include "tools/homebooks/web_site.h"

namespace homebooks {

// The seconds after which a page the books could not be read for reloads itself.
constexpr int kReloadSeconds = 5;

// A page of one section, as its function is given it.
struct SectionPage {
    const std::vector<BookSection>& sections;
    size_t index = 0;
    const WebRequest& request;
    int today = 0;                       // CCYYMMDD
    const BudgetFile* budget = nullptr;  // the Months page's

    const BookSection& section() const { return sections[index]; }
    // "/b/N": the start of every address of the section.
    std::string base() const;
    // The layout's frame: the section's links, the page's own (named by its address after the
    // base: "", "/entries", ...) marked as the current one.
    PageFrame frame(const std::string& title, std::string_view current) const;
};

// Each book's balance at the end of the table's last month (the day its period ends).
std::string balances_today_table(const MonthlyTable& table);

WebAnswer html_answer(int status, std::string body);
// 400 or 404 with a plain message.
WebAnswer plain_answer(int status, const std::string& message);
// 503: the books cannot be read now (in use, or waiting for the program's repair).
WebAnswer books_unavailable(const SectionPage& page, const BooksVisit& visit);
// 400 naming the first parameter that is not one of the names given.
// False when every parameter is one of them.
bool unknown_parameter(const WebRequest& request, std::initializer_list<std::string_view> known,
                       WebAnswer* answer);
// A whole number from low to high in the parameter's value; false with *answer set to 400
// otherwise. An absent parameter leaves *value as it is.
bool number_parameter(const WebRequest& request, std::string_view name, int low, int high,
                      int* value, WebAnswer* answer);

// A chart as the pages show it: the SVG in the page, a link to it alone, its figures as a table.
std::string chart_figure(const SectionPage& page, const Chart& chart);

// The period of ?period=P; absent, *period is left as it is. False with *answer set to 400 when
// P is not a period.
bool period_parameter(const SectionPage& page, std::optional<Period>* period, WebAnswer* answer);
// The period selector of a page (its address after the section's, "/months"): a field for any
// period and links to the year in view, its quarters and months, the years beside it, and the
// page without a period (its own default, in the words given).
std::string period_selector(const SectionPage& page, std::string_view path,
                            const char* without_period);
// For a page that takes only ?period=P: false with *answer set (400) for any other parameter or
// a P that is not a period.
bool only_period(const SectionPage& page, std::optional<Period>* period, WebAnswer* answer);
// The monthly table of the period for the page, read in a visit of its books: false with
// *answer set when they cannot be read (503 while a program has them open or they need
// repair, 500 when reading them fails).
bool page_figures(const SectionPage& page, const std::optional<Period>& period,
                  const BudgetFile* budget, SectionFigures* figures, WebAnswer* answer);
// "?period=..." for the period given in the address (empty when none was).
std::string period_query(const SectionPage& page);

WebAnswer overview_page(const SectionPage& page);
WebAnswer months_page(const SectionPage& page);
WebAnswer entries_page(const SectionPage& page);
WebAnswer reports_page(const SectionPage& page);
WebAnswer report_page(const SectionPage& page, const std::string& name);
WebAnswer report_text(const SectionPage& page, const std::string& name);
WebAnswer charts_page(const SectionPage& page);
WebAnswer chart_file(const SectionPage& page, const std::string& name);

// The site's own files.
extern const char* const kStyleSheet;
extern const char* const kIcon;

}  // namespace homebooks

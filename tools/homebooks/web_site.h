// The pages of the web view (`homebooks serve`), apart from HTTP: a request's path and query in,
// an answer (status, type, body) out. tools/homebooks/web_server.h carries them over HTTP and
// keeps the gate (the token, the Host header, the limits); everything here may assume a request
// that passed it.
//
// The site has a section for each folder of books, /b/N/ (N counting from 0; no address names
// a file or a folder), with the same pages in each:
//
//   /b/N/                   the overview: the period's income, expenses and net, each book's
//                           balance at its end and at each month's, and their charts
//   /b/N/months             the monthly table (with the budget of serve --budget)
//   /b/N/entries            the register of the entries, with its filters and pages
//   /b/N/reports            the program's reports; /b/N/reports/NAME one of them as printed,
//                           /b/N/reports/NAME.txt its text to download
//   /b/N/charts             every chart; /b/N/charts/NAME.svg one of them alone
//   /                       the overview of the one folder, or the list of folders
//   /style.css, /icon.svg   the style sheet and the icon (no figures of the books)
//
// Every page of figures takes ?period=P (as --period takes it: 2024, 2024-Q1, 2024-03,
// 2024-01-01..2024-06-30), which its links keep. A parameter the page does not take, or a value
// it cannot read, is answered 400 with a plain message. Pages are drawn while the books are read
// (web_books.h): while a program has them open the answer is 503, a page that says so and reloads
// itself every few seconds.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/homebooks/web_books.h"

namespace homebooks {

struct WebRequest {
    std::string path;                                        // percent-decoded
    std::vector<std::pair<std::string, std::string>> query;  // decoded, in their order

    // The value of the first parameter of that name; null when there is none.
    const std::string* find(std::string_view name) const;
};

struct WebAnswer {
    int status = 200;
    std::string type = "text/html; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Set for a body too big to hold (a report of a million entries): it is made while it is
    // sent, piece by piece through write, which returns false once the client has gone.
    std::function<void(const std::function<bool(std::string_view)>& write)> stream;
};

// Where the day the pages count as today comes from.
using DayClock = int (*)();  // CCYYMMDD

struct BudgetFile;

class WebSite {
  public:
    // The Months page shows the budget when one is given (it must outlive the site).
    WebSite(std::vector<BookSection> sections, DayClock today, const BudgetFile* budget = nullptr);

    WebAnswer answer(const WebRequest& request) const;
    // Whether the path is one of the files of the site itself, which show nothing of the books
    // (the style sheet, the icon).
    static bool is_site_file(std::string_view path);

    const std::vector<BookSection>& sections() const { return sections_; }

  private:
    std::vector<BookSection> sections_;
    DayClock today_;
    const BudgetFile* budget_;
};

// Today by the clock of the reports' heading: HOMEBOOKS_CLOCK when it is set (for tests), the
// system's local date otherwise.
int today_by_clock();

}  // namespace homebooks

/*
 * Maps a parsed request to an answer by comparing its path with fixed tables. WebSite::answer
 * deals with the site's own files first, then with the list of folders; for any other path it
 * finds the section number and passes the remainder, with a SectionPage describing the request, to
 * section_answer, which picks the page function. The remaining functions are shared helpers that
 * build frames and answers and check parameters. The two parameter checks fill in *answer on
 * refusal but signal it oppositely: unknown_parameter returns true, number_parameter false.
 */
#include "tools/homebooks/web_site.h"

#include <ctime>

#include "tools/homebooks/web_charts.h"
#include "tools/homebooks/web_pages.h"

namespace homebooks {

namespace {

struct PageRoute {
    const char* path;  // after /b/N
    WebAnswer (*page)(const SectionPage&);
};

// Compared with the whole remainder, so /b/0 and /b/0/ both reach the overview, while /b/0/months/
// matches no row and ends as 404.
constexpr PageRoute kPages[] = {
    {"", &overview_page},        {"/", &overview_page},       {"/months", &months_page},
    {"/entries", &entries_page}, {"/reports", &reports_page}, {"/charts", &charts_page},
};

// Pages named by what follows their folder: /reports/NAME, /reports/NAME.txt, /charts/NAME.svg.
struct NamedRoute {
    const char* folder;
    const char* ending;  // "" for the page itself
    WebAnswer (*page)(const SectionPage&, const std::string&);
};

constexpr NamedRoute kNamedPages[] = {
    {"/reports/", ".txt", &report_text},
    {"/reports/", "", &report_page},
    {"/charts/", ".svg", &chart_file},
};

// The size is compared first because size() is unsigned: a text shorter than the ending would wrap
// the subtraction and make substr throw.
bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The section number of a path "/b/N..." and what follows it; false for any other path.
bool split_section(std::string_view path, size_t sections, size_t* index, std::string_view* rest) {
    if (path.substr(0, 3) != "/b/") return false;
    size_t at = 3, value = 0;
    // Reads at most five digits (positions 3 to 7), so value cannot overflow. A sixth digit is
    // left unread and fails the check for '/' below.
    while (at < path.size() && at < 8 && path[at] >= '0' && path[at] <= '9') {
        value = value * 10 + static_cast<size_t>(path[at] - '0');
        ++at;
    }
    // A leading zero is refused unless it is the whole number, so each section has one spelling:
    // /b/0 passes, /b/00 and /b/01 do not. With two sections, /b/1/months gives index 1 and rest
    // "/months", and /b/2 is refused. The outputs are written only on success, and rest points
    // into path, which must outlive it.
    if (at == 3 || value >= sections || (at > 4 && path[3] == '0')) return false;
    if (at < path.size() && path[at] != '/') return false;
    *index = value;
    *rest = path.substr(at);
    return true;
}

WebAnswer section_answer(const SectionPage& page, std::string_view rest) {
    for (const PageRoute& route : kPages) {
        if (rest == route.path) return route.page(page);
    }
    // For "/reports/x.txt" the name's length is 14 - 9 - 4 = 1. The subtraction cannot wrap
    // because no ending in the table can overlap its folder's closing slash; a new row must keep
    // that true.
    for (const NamedRoute& route : kNamedPages) {
        const std::string_view folder = route.folder;
        if (rest.substr(0, folder.size()) != folder || !ends_with(rest, route.ending)) continue;
        std::string name(rest.substr(
            folder.size(), rest.size() - folder.size() - std::string_view(route.ending).size()));
        if (name.empty() || name.find('/') != std::string::npos) continue;
        // An empty ending matches every name, so the plain page declines names with a dot;
        // /reports/x.pdf then gets 404 instead of reaching report_page.
        if (std::string_view(route.ending).empty() && name.find('.') != std::string::npos) continue;
        return route.page(page, name);
    }
    return plain_answer(404, "There is no such page.");
}

// With several folders, the first page lists them with their books' balances.
WebAnswer folders_page(const std::vector<BookSection>& sections, const WebRequest& request,
                       int today) {
    WebAnswer answer;
    if (unknown_parameter(request, {}, &answer)) return answer;
    std::string html = "<p>The books of " + std::to_string(sections.size()) +
                       " folders. Choose one for its pages.</p>";
    for (size_t i = 0; i < sections.size(); ++i) {
        const BookSection& section = sections[i];
        const std::string base = "/b/" + std::to_string(i);
        html += "<section><h2><a href=\"" + base + "/\">" + html_escape(section.name) + "</a> (" +
                html_escape(section.program->program) + ")</h2>";
        // Each folder gets its own visit, which ends with its turn of the loop. A folder that
        // cannot be read shows its problem in its own section and the others are still listed, so
        // the page's status stays 200.
        BooksVisit visit(section);
        SectionFigures figures;
        std::string error;
        if (visit.state() != BooksState::kReadable) {
            html += "<p class=\"problem\">" + html_escape(visit.problem()) + "</p>";
        } else if (read_figures(visit, twelve_months_to(today), nullptr, &figures, &error) != 0) {
            html += "<p class=\"problem\">" + html_escape(error) + "</p>";
        } else {
            html += balances_today_table(figures.table);
        }
        html += "</section>";
    }
    PageFrame frame{.title = "The books", .sections = {}, .pages = {}, .refresh_seconds = 0};
    for (size_t i = 0; i < sections.size(); ++i) {
        frame.sections.push_back({"/b/" + std::to_string(i) + "/", sections[i].name, false});
    }
    return html_answer(200, page_html(frame, html));
}

}  // namespace

// The pointer refers into query, so it holds only while the request is alive and unchanged. With
// ?period=2024&period=2023 the result is 2024.
const std::string* WebRequest::find(std::string_view name) const {
    for (const auto& [key, value] : query) {
        if (key == name) return &value;
    }
    return nullptr;
}

std::string SectionPage::base() const {
    return "/b/" + std::to_string(index);
}

PageFrame SectionPage::frame(const std::string& title, std::string_view current) const {
    PageFrame frame{.title = title, .sections = {}, .pages = {}, .refresh_seconds = 0};
    // A single folder needs no links to choose between sections, so the list stays empty.
    if (sections.size() > 1) {
        for (size_t i = 0; i < sections.size(); ++i) {
            frame.sections.push_back({"/b/" + std::to_string(i) + "/",
                                      sections[i].name + " (" + sections[i].program->program + ")",
                                      i == index});
        }
    }
    constexpr std::pair<const char*, const char*> kLinks[] = {{"/", "Overview"},
                                                              {"/months", "Months"},
                                                              {"/entries", "Entries"},
                                                              {"/reports", "Reports"},
                                                              {"/charts", "Charts"}};
    // Both "/" and an empty current mark Overview; books_unavailable passes the empty one.
    for (const auto& [path, text] : kLinks) {
        const bool is_current =
            current == path || (std::string_view(path) == "/" && current.empty());
        frame.pages.push_back({base() + path, text, is_current});
    }
    return frame;
}

WebAnswer html_answer(int status, std::string body) {
    WebAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

WebAnswer plain_answer(int status, const std::string& message) {
    WebAnswer answer;
    answer.status = status;
    answer.type = "text/plain; charset=utf-8";
    answer.body = message + "\n";
    return answer;
}

// For a visit whose state is not kReadable. The frame's refresh, the sentence on the page and the
// Retry-After header all take kReloadSeconds, so they agree when it changes.
WebAnswer books_unavailable(const SectionPage& page, const BooksVisit& visit) {
    const bool in_use = visit.state() == BooksState::kInUse;
    PageFrame frame = page.frame(in_use ? "The books are open" : "The books need attention", "");
    frame.refresh_seconds = kReloadSeconds;
    std::string html = "<p class=\"problem\">" + html_escape(visit.problem()) + "</p>";
    html += "<p>This page looks again every " + std::to_string(kReloadSeconds) +
            " seconds and shows the books once they can be read.</p>";
    WebAnswer answer = html_answer(503, page_html(frame, html));
    answer.headers.push_back({"Retry-After", std::to_string(kReloadSeconds)});
    return answer;
}

// Returns true when the request must be refused, with *answer ready to send; otherwise *answer is
// untouched. The first unknown name in the request's order is the one reported, and a known name
// given twice passes.
bool unknown_parameter(const WebRequest& request, std::initializer_list<std::string_view> known,
                       WebAnswer* answer) {
    for (const auto& [key, value] : request.query) {
        bool found = false;
        for (std::string_view name : known) found = found || key == name;
        if (!found) {
            *answer = plain_answer(400, "This page takes no parameter \"" + key + "\".");
            return true;
        }
    }
    return false;
}

// An absent parameter is accepted and leaves *value alone, so the caller must set its default
// beforehand. A refusal leaves *value alone too.
bool number_parameter(const WebRequest& request, std::string_view name, int low, int high,
                      int* value, WebAnswer* answer) {
    const std::string* text = request.find(name);
    if (text == nullptr) return true;
    long number = 0;
    // Nine digits reach at most 999,999,999, which fits an int. A longer text, or the first
    // character that is not a digit, clears the flag and stops the sum, so number cannot overflow;
    // "007" is read as 7.
    bool digits = !text->empty() && text->size() <= 9;
    for (char c : *text) {
        digits = digits && c >= '0' && c <= '9';
        if (digits) number = number * 10 + (c - '0');
    }
    if (!digits || number < low || number > high) {
        *answer = plain_answer(400, "The parameter \"" + std::string(name) +
                                        "\" must be a whole number from " + std::to_string(low) +
                                        " to " + std::to_string(high) + ".");
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

WebSite::WebSite(std::vector<BookSection> sections, DayClock today, const BudgetFile* budget)
    : sections_(std::move(sections)), today_(today), budget_(budget) {}

// The same two paths are tested in answer(), so a file added to the site must be entered in both
// places.
bool WebSite::is_site_file(std::string_view path) {
    return path == "/style.css" || path == "/icon.svg";
}

WebAnswer WebSite::answer(const WebRequest& request) const {
    if (request.path == "/style.css" || request.path == "/icon.svg") {
        WebAnswer answer;
        if (unknown_parameter(request, {}, &answer)) return answer;
        answer.type = request.path == "/style.css" ? "text/css; charset=utf-8" : "image/svg+xml";
        answer.body = request.path == "/style.css" ? kStyleSheet : kIcon;
        return answer;
    }
    // The day is read once for each request, so every part of an answer counts from the same day
    // even if midnight passes meanwhile.
    const int today = today_();
    if (request.path == "/" && sections_.size() > 1) return folders_page(sections_, request, today);
    // These defaults serve "/" when there is one folder: split_section is skipped and the request
    // becomes section 0 with the remainder "/", its overview.
    size_t index = 0;
    std::string_view rest = "/";
    if (request.path != "/" && !split_section(request.path, sections_.size(), &index, &rest)) {
        return plain_answer(404, "There is no such page.");
    }
    const SectionPage page{.sections = sections_,
                           .index = index,
                           .request = request,
                           .today = today,
                           .budget = budget_};
    return section_answer(page, rest);
}

int today_by_clock() {
    if (const int pinned = pinned_day(); pinned != 0) return pinned;
    // localtime_r fills the caller's own tm, so requests answered on several threads do not share
    // a result. tm_year counts from 1900 and tm_mon from 0: 5 March 2024 comes as 124, 2 and 5 and
    // gives 20240000 + 300 + 5 = 20240305.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

}  // namespace homebooks

// The Entries page: the register of the entries with its filters (a form that sends them in the
// address) and its pages.
#include <utility>

#include "tools/homebooks/plain_text.h"
#include "tools/homebooks/report_command.h"
#include "tools/homebooks/stored_text.h"
#include "tools/homebooks/web_charts.h"
#include "tools/homebooks/web_pages.h"
#include "tools/homebooks/web_register.h"

namespace homebooks {

namespace {

// Shared by the form's maxlength and the check in read_filters, which is needed as well because an
// address can be typed without the form.
constexpr size_t kLongestText = 40;

// The filters as the address gives them (an empty field of the form is no filter).
struct EntryFilters {
    // -1 stands for any number, since 0 is a number the form may ask for; register_href and choice
    // test for 0 or above accordingly.
    int book = -1;
    int nominal = -1;
    std::string text;  // UTF-8, as typed
    bool outstanding = false;
    std::optional<Period> period;
    int page = 1;
};

// A number parameter of the form, whose empty value means "any".
bool form_number(const WebRequest& request, std::string_view name, int high, int* value,
                 WebAnswer* answer) {
    const std::string* text = request.find(name);
    // The form sends each select even when nothing is chosen, so "book=" arrives for any book.
    // number_parameter wants a whole number and must not see that empty value; *value then keeps
    // the -1 it came with.
    if (text == nullptr || text->empty()) return true;
    return number_parameter(request, name, 0, high, value, answer);
}

// Stops at the first parameter it refuses, with *answer set and *filters perhaps half filled, so
// the caller may use the filters only after true.
bool read_filters(const SectionPage& page, EntryFilters* filters, WebAnswer* answer) {
    const WebRequest& request = page.request;
    // These names must stay the same as those filters_form and register_href write, or the page's
    // own links would be refused.
    if (unknown_parameter(request, {"book", "nominal", "text", "outstanding", "period", "page"},
                          answer) ||
        !period_parameter(page, &filters->period, answer)) {
        return false;
    }
    const books::ProgramSchema& program = *page.section().program;
    const int highest = highest_range_limit(program);
    // The page number goes straight to number_parameter, as the form has no field for it: sending
    // the form leaves the page out and so starts again at page 1.
    if (!form_number(request, "book", highest, &filters->book, answer) ||
        !form_number(request, "nominal", highest, &filters->nominal, answer) ||
        !number_parameter(request, "page", 1, 99999999, &filters->page, answer)) {
        return false;
    }
    if (const std::string* text = request.find("text")) {
        if (text->size() > kLongestText) {
            *answer = plain_answer(400, "The text to find is at most " +
                                            std::to_string(kLongestText) + " characters long.");
            return false;
        }
        filters->text = trimmed(*text, " ");
    }
    if (const std::string* outstanding = request.find("outstanding")) {
        // A browser leaves an unticked checkbox out of the address, so absence means off, as does
        // an empty value.
        if (*outstanding != "1" && !outstanding->empty()) {
            *answer = plain_answer(400, "The parameter \"outstanding\" is 1 or left out.");
            return false;
        }
        filters->outstanding = *outstanding == "1";
    }
    return true;
}

// The address of the register with these filters at that page.
std::string register_href(const SectionPage& page, const EntryFilters& filters, int number) {
    // Only the filters that are set and a page past the first are written: book 1, the text "rent"
    // and page 3 give "?book=1&text=rent&page=3", while no filters at page 1 give the bare
    // "/entries". The & signs are not escaped here, so whoever puts the address into HTML must do
    // it.
    std::string query;
    auto add = [&](const char* name, const std::string& value) {
        query += query.empty() ? '?' : '&';
        query += name;
        query += '=';
        query += url_encode(value);
    };
    if (filters.book >= 0) add("book", std::to_string(filters.book));
    if (filters.nominal >= 0) add("nominal", std::to_string(filters.nominal));
    if (!filters.text.empty()) add("text", filters.text);
    if (filters.outstanding) add("outstanding", "1");
    // The period is passed on as it was typed, not rebuilt from its parsed form, and only if
    // read_filters got one from it.
    if (const std::string* period = page.request.find("period"); period && filters.period) {
        add("period", *period);
    }
    if (number > 1) add("page", std::to_string(number));
    return page.base() + "/entries" + query;
}

// "1 Bank Current": the number and the name the names table gives it.
std::string name_of(const std::map<int, std::string>& names, int number) {
    auto found = names.find(number);
    return numbered_name(std::to_string(number), found == names.end() ? "" : found->second);
}

// The label and the words for "any" go into the HTML unescaped, so callers must pass text that is
// already fit for it. The first option's empty value is what form_number reads as any; with chosen
// at -1 no option is marked, which leaves the browser on that first one.
std::string choice(const char* name, const char* label, const std::map<int, std::string>& names,
                   int chosen, const char* every) {
    std::string html = "<label>" + std::string(label) + " <select name=\"" + name +
                       "\"><option value=\"\">" + every + "</option>";
    bool listed = false;
    for (const auto& [number, stored] : names) {
        const std::string text = std::to_string(number) + " " + stored_to_utf8(stored);
        html += "<option value=\"" + std::to_string(number) + "\"" +
                (number == chosen ? " selected" : "") + ">" + html_escape(text) + "</option>";
        listed = listed || number == chosen;
    }
    // A number from the address that has no name still gets an option: book=7 with only 1 to 3
    // named adds a selected 7. Without it the form would show the first option and drop the filter
    // when sent again.
    if (chosen >= 0 && !listed) {
        html += "<option value=\"" + std::to_string(chosen) + "\" selected>" +
                std::to_string(chosen) + "</option>";
    }
    return html + "</select></label>";
}

std::string filters_form(const SectionPage& page, const EntryFilters& filters,
                         const BookNames& names) {
    std::string html =
        "<form class=\"filters\" method=\"get\" action=\"" + page.base() + "/entries\">";
    html += choice("book", "Book or account", names.books, filters.book, "every one");
    html += choice("nominal", "Nominal", names.nominals, filters.nominal, "every one");
    html +=
        "<label>Text in details or reference <input type=\"search\" name=\"text\" maxlength=\"" +
        std::to_string(kLongestText) + "\" value=\"" + html_escape(filters.text) + "\"></label>";
    const std::string* period = page.request.find("period");
    html +=
        "<label>Period <input name=\"period\" maxlength=\"40\" placeholder=\"2024-Q1\" value=\"" +
        html_escape(period != nullptr ? *period : "") + "\"></label>";
    html += std::string(
                "<label class=\"check\"><input type=\"checkbox\" name=\"outstanding\" "
                "value=\"1\"") +
            (filters.outstanding ? " checked" : "") + "> Outstanding only</label>";
    return html + "<button type=\"submit\">Show</button></form>";
}

std::string paging(const SectionPage& page, const EntryFilters& filters, const RegisterPage& rows) {
    std::string html = "<nav class=\"paging\" aria-label=\"Pages of the register\"><p>";
    auto link = [&](int number, const char* text) {
        // Targets outside the register and the page in view become plain text. On page 1 of 5,
        // First and Previous are plain, Next leads to 2 and Last to 5; with a single page all four
        // are plain.
        if (number < 1 || number > rows.pages || number == rows.page) {
            html += "<span>" + std::string(text) + "</span> ";
        } else {
            html += "<a href=\"" + html_escape(register_href(page, filters, number)) + "\">" +
                    text + "</a> ";
        }
    };
    link(1, "First");
    link(rows.page - 1, "Previous");
    html += "<strong>Page " + std::to_string(rows.page) + " of " + std::to_string(rows.pages) +
            "</strong> ";
    link(rows.page + 1, "Next");
    link(rows.pages, "Last");
    return html + "</p></nav>";
}

std::string register_table(const RegisterPage& rows, const BookNames& names) {
    std::string html =
        "<div class=\"scroll\"><table class=\"register\"><thead><tr><th scope=\"col\">Ref</th>"
        "<th scope=\"col\">Date</th><th scope=\"col\">Book</th><th scope=\"col\">Details</th>"
        "<th scope=\"col\" class=\"money\">Received</th><th scope=\"col\" "
        "class=\"money\">Paid</th><th scope=\"col\">Nominal</th><th scope=\"col\" "
        "class=\"money\">REC</th>";
    // The same flag decides this heading and the last cell of each row below, so the two must
    // change together or the columns no longer match.
    if (rows.balances) html += "<th scope=\"col\" class=\"money\">Balance</th>";
    html += "</tr></thead><tbody>";
    for (const RegisterRow& row : rows.rows) {
        html += row.deleted ? "<tr class=\"deleted\">" : "<tr>";
        html += "<td>" + html_escape(stored_to_utf8(row.reference)) + "</td>";
        html += "<td class=\"date\">" + html_escape(date_text(row.date)) + "</td>";
        html += "<td>" + html_escape(name_of(names.books, row.book)) + "</td>";
        html += "<td>" + html_escape(stored_to_utf8(row.details));
        // Said in words too, so that the mark does not rest on the row's style alone.
        if (row.deleted) html += " <small>(marked for deletion)</small>";
        html += "</td>";
        html += "<td class=\"money\">" + money_text(row.received) + "</td>";
        html += "<td class=\"money\">" + money_text(row.paid) + "</td>";
        html += "<td>" + html_escape(name_of(names.nominals, row.nominal)) + "</td>";
        html += "<td class=\"money\">" + std::to_string(row.reconciled) + "</td>";
        if (rows.balances) html += "<td class=\"money\">" + money_text(row.balance) + "</td>";
        html += "</tr>";
    }
    return html + "</tbody></table></div>";
}

}  // namespace

WebAnswer entries_page(const SectionPage& page) {
    WebAnswer answer;
    EntryFilters filters;
    // The filters are read before the books are opened, so a bad address is answered without a
    // visit.
    if (!read_filters(page, &filters, &answer)) return answer;
    BooksVisit visit(page.section());
    if (visit.state() != BooksState::kReadable) return books_unavailable(page, visit);
    BookNames names;
    std::string error;
    if (visit.names(&names, &error) != 0) return plain_answer(500, error);
    RegisterQuery query{.book = filters.book,
                        .nominal = filters.nominal,
                        .text = {},
                        .outstanding = filters.outstanding,
                        .in_period = {},
                        .page = filters.page};
    bool replaced = false;
    // The entries hold code page 437 while the form sends UTF-8, so the text is brought to the
    // stored bytes before it is searched for.
    query.text = lower_ascii(utf8_to_stored(filters.text, &replaced));
    if (filters.period) {
        // The lambda holds a reference into filters, which must therefore outlive query. contains
        // is given a pointer without a length, so the size is checked first, and a date that is
        // not eight bytes long is in no period.
        query.in_period = [&period = *filters.period](std::string_view date) {
            return date.size() == 8 && period.contains(date.data());
        };
    }
    RegisterPage rows;
    // The table is handed to the callback, so the page of rows is built there and kept in rows for
    // the HTML below.
    if (visit.entries([&](EntriesTable& table) { rows = make_register(table, query); }, &error) !=
        0) {
        return plain_answer(500, error);
    }
    std::string html = filters_form(page, filters, names);
    html += "<p class=\"lead\">" + std::to_string(rows.matched) +
            (rows.matched == 1 ? " entry" : " entries") + " in date order, " +
            std::to_string(kRowsPerPage) + " to a page.";
    if (rows.balances) {
        html +=
            " Balance: the book's balance after the entry, counting every entry of the book "
            "before it.";
    }
    html += "</p>";
    html += paging(page, filters, rows) + register_table(rows, names);
    if (rows.pages > 1) html += paging(page, filters, rows);
    return html_answer(200,
                       page_html(page.frame("Entries: " + page.section().name, "/entries"), html));
}

}  // namespace homebooks

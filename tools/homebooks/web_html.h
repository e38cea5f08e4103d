// The pieces every page of the web view is made of: text escaped for HTML, the books' stored
// text as the pages show it (money as the programs print it is message_text.h's money_text), and
// the one layout of every page (the header with the sections and their pages, the main part, the
// footer) around a page's own HTML.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reports/report.h"
#include "tools/homebooks/message_text.h"

namespace homebooks {

// The text with & < > " and ' written as character references, so that no text of the books
// or of a request can become markup.
std::string html_escape(std::string_view text);
// Stored bytes (code page 437) as UTF-8 for a page: control bytes as blanks, the trailing
// blanks dropped.
std::string stored_to_utf8(std::string_view stored);
// A stored CCYYMMDD date as CCYY-MM-DD; blanks or anything else as it is stored.
std::string date_text(std::string_view stored);

// Text for an address's query: letters, digits and "-._~" as they are, every other byte as %XX.
std::string url_encode(std::string_view text);

// A link of the header.
struct NavLink {
    std::string href;
    std::string text;
    bool current = false;
};

// What the layout puts around a page.
struct PageFrame {
    std::string title;              // the page's own heading and the window's title
    std::vector<NavLink> sections;  // one for each folder of books (none when only one)
    std::vector<NavLink> pages;     // the pages of the current section
    int refresh_seconds = 0;        // above 0: the page reloads itself that often
};

// A whole HTML document: the frame around main_html (HTML already escaped).
std::string page_html(const PageFrame& frame, const std::string& main_html);

}  // namespace homebooks

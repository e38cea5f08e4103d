/*
 * Builds the web view's pages as strings and prepares text for them. Stored code page 437 text
 * goes through stored_to_utf8 first and html_escape after it, since the converted text may still
 * hold markup characters. page_html puts the frame round a body its caller made: it escapes the
 * title and the links itself but takes the body as finished HTML.
 */
#include "tools/homebooks/web_html.h"

#include "toolkit/cp437.h"
#include "tools/homebooks/date_text.h"
#include "version.h"

namespace homebooks {

// Both kinds of quote are replaced, so the result fits in an attribute value as well as between
// tags. Apply it once only: a second pass would escape the ampersands written by the first.
std::string html_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string stored_to_utf8(std::string_view stored) {
    size_t end = stored.size();
    // The cast matters where char is signed: a letter such as é, byte 0x82, would be negative
    // there, count as below 0x20 and be cut off.
    while (end > 0 &&
           (stored[end - 1] == ' ' || static_cast<unsigned char>(stored[end - 1]) < 0x20))
        --end;
    std::string text(stored.substr(0, end));
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return toolkit::cp437_text_to_utf8(text.data(), text.size());
}

// Only eight digits are rewritten; anything else, blanks included, comes back as stored and
// unescaped.
std::string date_text(std::string_view stored) {
    if (stored.size() != 8) return std::string(stored);
    for (char c : stored) {
        if (c < '0' || c > '9') return std::string(stored);
    }
    return iso_date(std::string(stored));
}

// Encodes one piece of an address, not a whole one, since slashes and question marks are encoded
// too. It works byte by byte, so é in UTF-8 becomes %C3%A9 and a blank %20.
std::string url_encode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

namespace {

// The label goes in unescaped, so it has to be fixed text such as page_html passes. Without links
// the whole nav element is left out.
std::string nav_list(const std::vector<NavLink>& links, const char* label) {
    if (links.empty()) return "";
    std::string html = "<nav aria-label=\"" + std::string(label) + "\"><ul>";
    for (const NavLink& link : links) {
        html += "<li><a href=\"" + html_escape(link.href) + "\"";
        if (link.current) html += " aria-current=\"page\"";
        html += ">";
        html += html_escape(link.text);
        html += "</a></li>";
    }
    return html + "</ul></nav>";
}

}  // namespace

std::string page_html(const PageFrame& frame, const std::string& main_html) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
    if (frame.refresh_seconds > 0) {
        html += "<meta http-equiv=\"refresh\" content=\"" + std::to_string(frame.refresh_seconds) +
                "\">";
    }
    html += "<title>" + html_escape(frame.title) + " - homebooks</title>";
    html += "<link rel=\"stylesheet\" href=\"/style.css\"><link rel=\"icon\" href=\"/icon.svg\">";
    html += "</head><body><header>";
    html += "<p class=\"site\"><a href=\"/\">homebooks</a></p>";
    html += nav_list(frame.sections, "Books");
    html += nav_list(frame.pages, "Pages");
    html += "</header><main><h1>" + html_escape(frame.title) + "</h1>" + main_html + "</main>";
    html += "<footer>homebooks " + std::string(kHomebooksVersion) +
            ": a read-only view of the books; nothing here changes them.</footer>";
    html += "</body></html>\n";
    return html;
}

}  // namespace homebooks

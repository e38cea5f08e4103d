// Headless Chromium for the web view's browser tests: found on PATH (or HOMEBOOKS_CHROMIUM),
// started with the flags that work on a machine without a network or a display (a new empty
// profile, no background connections; --no-sandbox only when running as root), and driven over
// the DevTools protocol on a pipe (--remote-debugging-pipe): load a page, read its DOM, set the
// window's size (a phone's, with its viewport), take a screenshot, print to PDF. Also
// `chromium --dump-dom`, and the PNG reading that tells whether a screenshot shows anything.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/json_support.h"

namespace web_tests {

// The Chromium to run: HOMEBOOKS_CHROMIUM when set, else chromium (or chromium-browser) found on
// PATH; empty when there is none.
std::string find_chromium();
// The flags every run takes, for a profile in that folder.
std::vector<std::string> chromium_flags(const std::string& profile);
// What `chromium --headless --dump-dom URL` prints: the page's DOM after it has loaded.
std::string dump_dom(const std::string& chromium, const std::string& profile,
                     const std::string& url);

class Browser {
  public:
    Browser(const std::string& chromium, const std::string& profile);
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // Whether it started and opened a page.
    bool ready() const { return !session_.empty(); }
    // The page's size: desktop (mobile false) or a phone's, with its meta viewport.
    bool resize(int width, int height, bool mobile);
    // The CSS media the page is laid out for: "print", or "" for the screen.
    bool emulate_media(const std::string& media);
    // Loads the page and waits for its load event.
    bool open(const std::string& url);
    // The value of a JavaScript expression of the DevTools' own (a page's Content-Security-Policy
    // applies to the page's scripts, not to these).
    tool_tests::Json evaluate(const std::string& expression);
    // The viewport as PNG bytes, and the page printed as PDF bytes; empty on failure.
    std::string screenshot();
    std::string print_pdf();

  private:
    // Sends the command and waits for its answer (the "result"; kNull on failure or timeout).
    tool_tests::Json call(const std::string& method, const std::string& params,
                          bool in_session = true);
    // Reads one message; false at the end or after the seconds.
    bool read_message(tool_tests::Json* message, double seconds);

    pid_t pid_ = -1;
    int to_browser_ = -1;
    int from_browser_ = -1;
    int next_id_ = 1;
    std::string session_;
    std::string pending_;
    std::vector<std::string> events_;  // methods of the events seen since the last open
};

// The text as a JSON string, quoted.
std::string json_quoted(const std::string& text);
std::string base64_decoded(const std::string& text);

// A PNG read to its pixels (8-bit RGB or RGBA), as Chromium writes its screenshots.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row after row
};
bool read_png(const std::string& bytes, Picture* picture, std::string* error);

}  // namespace web_tests

// The web view in a real browser: `homebooks serve` started on demo books of both programs,
// headless Chromium loading every page. The pages' figures are the reports' (the book balances
// of Account Balances and the Cash Book Summary, the trial balance byte for byte), screenshots
// at 1280x800 and 390x844 are drawn (not blank) with no horizontal scroll at the phone's width,
// a report page prints to PDF, and SIGTERM ends the server cleanly. The screenshots and the PDF
// are kept in the build folder, web-screenshots/.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>

#include "support/files.h"
#include "web/browser_support.h"
#include "web/web_test_support.h"

namespace web_tests {
namespace {

using tool_tests::Json;

// `homebooks serve` as a process of its own, on a free port; the address it printed.
class ServeProcess {
  public:
    // Forks the server with its standard output on a pipe, then reads that pipe until the address
    // has been printed. If the pipe cannot be made, the object stays as its fields start: no
    // process, an empty address, and stop() giving -1.
    explicit ServeProcess(const std::vector<std::string>& folders) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::setenv("HOMEBOOKS_CLOCK", kClock, 1);
            // Port 0 lets the system pick a free port, so runs side by side do not clash; the port
            // is then known only from what the server prints.
            std::vector<std::string> args = {HOMEBOOKS_BIN_DIR "/homebooks", "serve", "--port",
                                             "0"};
            args.insert(args.end(), folders.begin(), folders.end());
            // argv holds pointers into the strings of args, so args must not grow or change from
            // here until execv, which needs the closing null pointer.
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent's copy of the write end is closed by now, so a read gives 0 once the server
        // has exited instead of blocking for ever. Both the loop below and the one in stop() rely
        // on that.
        out_ = out[0];
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The wait ends when "Ctrl-C" has been printed, when ten seconds are over, or when the
        // pipe closes because the server ended early.
        while (printed_.find("Ctrl-C") == std::string::npos &&
               std::chrono::steady_clock::now() < until) {
            pollfd p{.fd = out_, .events = POLLIN, .revents = 0};
            // The short poll lets the loop look at its deadline again five times a second even
            // when nothing is printed.
            if (::poll(&p, 1, 200) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) break;
            printed_.append(buffer, static_cast<size_t>(n));
        }
        take_address();
    }
    // Harmless after an explicit stop(), which leaves no process to end.
    ~ServeProcess() { stop(); }

    // The address the server printed: http://127.0.0.1:PORT/?token= and 64 hexadecimal digits.
    // (Read by hand: <regex>'s library code warns in the sanitized build.)
    void take_address() {
        const std::string start = "http://127.0.0.1:";
        const size_t at = printed_.find(start);
        if (at == std::string::npos) return;
        size_t digits = at + start.size();
        size_t end = digits;
        // The cast matters: isdigit and its like are undefined for a negative char other than EOF.
        while (end < printed_.size() && std::isdigit(static_cast<unsigned char>(printed_[end]))) {
            ++end;
        }
        const std::string token = "/?token=";
        // The port needs at least one digit and must be followed directly by the token's
        // parameter, or both addresses stay empty.
        if (end == digits || printed_.compare(end, token.size(), token) != 0) return;
        const size_t hex = end + token.size();
        size_t hex_end = hex;
        // isxdigit accepts A to F as well, so capitals are ruled out separately; the token counts
        // only in lower case.
        while (hex_end < printed_.size() &&
               std::isxdigit(static_cast<unsigned char>(printed_[hex_end])) &&
               !std::isupper(static_cast<unsigned char>(printed_[hex_end]))) {
            ++hex_end;
        }
        // A run of 63 or 65 digits is refused too. The address then stays empty, and the tests
        // fail showing what was printed.
        if (hex_end - hex != 64) return;
        address_ = printed_.substr(at, hex_end - at);
        base_ = printed_.substr(at, end - at);
    }

    // Ends it with SIGTERM: its exit status, and what it printed in all.
    int stop() {
        // A second call returns the status kept from the first, and -1 when no process was ever
        // started.
        if (pid_ <= 0) return status_;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        char buffer[4096];
        ssize_t n;
        // What the server wrote before it exited is still in the pipe, so its last words are
        // gathered here, after the wait. printed() is complete only from then on.
        while ((n = ::read(out_, buffer, sizeof buffer)) > 0)
            printed_.append(buffer, static_cast<size_t>(n));
        ::close(out_);
        // A server killed by the signal, rather than exiting by itself, gives -1 and so cannot
        // pass for a clean end with 0.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return status_;
    }
    const std::string& address() const { return address_; }  // with the token
    const std::string& base() const { return base_; }
    const std::string& printed() const { return printed_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = -1;
    std::string printed_;
    std::string address_;
    std::string base_;
};

std::string screenshot_folder() {
    const std::string folder = std::string(HOMEBOOKS_BIN_DIR) + "/../web-screenshots";
    // The folder must exist before canonical() is asked for it, since that fails on a missing
    // path; a folder already there is no error.
    std::filesystem::create_directories(folder);
    return std::filesystem::canonical(folder).string();
}

// One server and one browser serve all the tests of the suite. The window's size, the CSS media
// and the cookie therefore carry over from test to test, and a test that changes the size or the
// media puts it back at its end.
class BrowserTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The reports' headings and the pages count the same day.
        ::setenv("HOMEBOOKS_CLOCK", kClock, 1);
        work_ = new test_support::WorkFolder();
        ASSERT_TRUE(work_->enter("/tmp/homebooks_browser_"));
        accounts_ = make_demo_books("house", "accounts");
        cashbook_ = make_demo_books("tin", "cashbook");
        // The order of the folders gives the sections their numbers: /b/0/ is the accounts folder
        // and /b/1/ the cashbook one, as the paths in the tests expect.
        server_ = new ServeProcess({accounts_, cashbook_});
        chromium_ = find_chromium();
        // Without Chromium browser_ stays null; SetUp fails each test before anything uses it.
        if (chromium_.empty()) return;
        browser_ = new Browser(chromium_, work_->path() + "/profile");
        // The address with the token sets the cookie every later page is loaded with.
        if (browser_->ready()) browser_->open(server_->address());
    }
    static void TearDownTestSuite() {
        // The browser goes before the work folder is removed, because its profile lies inside.
        // Deleting a null pointer is fine, so this also holds when the set-up stopped halfway.
        delete browser_;
        delete server_;
        work_->go_back();
        work_->remove();
        delete work_;
        ::unsetenv("HOMEBOOKS_CLOCK");
    }
    void SetUp() override {
        // This check has to come first. When the suite's set-up stopped before starting the
        // server, chromium_ is empty as well, and the test ends here before the null server_ is
        // touched.
        ASSERT_FALSE(chromium_.empty())
            << "Chromium is not installed (./setup installs Debian's chromium; HOMEBOOKS_CHROMIUM "
               "names another)";
        ASSERT_FALSE(server_->address().empty()) << server_->printed();
        ASSERT_TRUE(browser_->ready()) << "Chromium did not start: " << chromium_;
    }
    // Loads the page of the address after the server's base.
    void load(const std::string& path) {
        // A failed assertion ends only this helper, not the test that called it.
        ASSERT_TRUE(browser_->open(server_->base() + path)) << path;
    }
    // For expressions whose value is a string; numbers and booleans are read from the fields of
    // evaluate()'s result.
    std::string text_of(const std::string& expression) {
        return browser_->evaluate(expression).text;
    }

    static test_support::WorkFolder* work_;
    static std::string accounts_, cashbook_, chromium_;
    static ServeProcess* server_;
    static Browser* browser_;
};

test_support::WorkFolder* BrowserTest::work_ = nullptr;
std::string BrowserTest::accounts_, BrowserTest::cashbook_, BrowserTest::chromium_;
ServeProcess* BrowserTest::server_ = nullptr;
Browser* BrowserTest::browser_ = nullptr;

// Whether a word is a figure as the reports print money: an optional minus, digits, a point
// and two digits.
bool is_money(const std::string& word) {
    const size_t point = word.find('.');
    // The point and two digits make three characters: "12.50" has size 5 and its point at 2.
    // "12.5" leaves 2 and is refused.
    if (point == std::string::npos || word.size() - point != 3) return false;
    const size_t first = word[0] == '-' ? 1 : 0;
    // At least one digit must stand before the point, so ".50" and "-.50" are no figures.
    if (point == first) return false;
    for (size_t i = first; i < word.size(); ++i) {
        // Only the first point is let through, so "1..5" fails here, as does a figure with a
        // thousands comma.
        if (i != point && !std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    }
    return true;
}

// The balance a report prints for the book: the third figure on its line.
std::string printed_balance(const std::string& report, const std::string& name) {
    for (const std::string& line : test_support::text_lines(report)) {
        // The spaces on both sides make the name match as whole words: "Cash" is not found inside
        // "Cashbook".
        if (line.find(" " + name + " ") == std::string::npos) continue;
        std::vector<std::string> figures;
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            if (is_money(word)) figures.push_back(word);
        }
        // A line that names the book but holds fewer than three figures is passed over and the
        // search goes on; with no fitting line the result is empty.
        if (figures.size() >= 3) return figures[2];
    }
    return "";
}

// The text with every CR LF as LF.
std::string with_line_feeds(std::string text) {
    // Erasing the CR leaves the LF at the same position, where the next search starts. A CR
    // without an LF after it is kept. The page's text has to be compared this way because an HTML
    // parser turns CR LF into LF.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.erase(at, 1);
    }
    return text;
}

// Finds the row whose heading is exactly the given name and returns its first cell, or an empty
// string when no row fits.
constexpr const char* kBalanceOf =
    "(() => { const rows = document.querySelectorAll('table.balances tbody tr');"
    " for (const row of rows) if (row.querySelector('th').textContent === %s)"
    "   return row.querySelector('td').textContent; return ''; })()";

std::string balance_expression(const std::string& book) {
    std::string expression = kBalanceOf;
    // A JSON string is also a JavaScript string literal, so quoting the name this way keeps any
    // quotes or backslashes in it from ending the literal.
    expression.replace(expression.find("%s"), 2, json_quoted(book));
    return expression;
}

TEST_F(BrowserTest, TheOverviewShowsTheBalancesOfTheReports) {
    struct Case {
        std::string path, folder, program, report;
        std::vector<std::pair<std::string, std::string>> books;  // the page's name, the report's
    };
    const Case cases[] = {
        {"/b/0/",
         accounts_,
         "accounts",
         "account-balances",
         {{"1 Bank Current", "Bank Current"},
          {"2 Cash", "Cash"},
          {"3 Building Soc", "Building Soc"}}},
        {"/b/1/",
         cashbook_,
         "cashbook",
         "cashbook-summary",
         {{"1 Bank Current", "Bank Current"}, {"2 Cash", "Cash"}, {"3 Savings", "Savings"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        load(c.path);
        EXPECT_EQ(
            text_of("document.title"),
            "Overview: " + std::filesystem::path(c.folder).filename().string() + " - homebooks");
        const std::string report = report_bytes(c.folder, c.program, c.report);
        for (const auto& [row, name] : c.books) {
            const std::string printed = printed_balance(report, name);
            // A missing row on the page also gives an empty string, so without this check a
            // balance missing on both sides would compare as equal.
            ASSERT_FALSE(printed.empty()) << name;
            EXPECT_EQ(text_of(balance_expression(row)), printed) << row;
        }
        // Three charts, each with its title and its text alternative.
        EXPECT_EQ(browser_->evaluate("document.querySelectorAll('figure.chart svg > title').length")
                      .number,
                  3);
        EXPECT_EQ(browser_
                      ->evaluate("[...document.querySelectorAll('figure.chart svg')].filter(s => "
                                 "s.querySelector('desc').textContent.length > 40).length")
                      .number,
                  3);
    }
}

// --dump-dom of a fresh browser (its own profile, so the token's address) shows the same page.
TEST_F(BrowserTest, TheDumpedDomOfTheOverviewHoldsItsFigures) {
    const std::string report = report_bytes(accounts_, "accounts", "account-balances");
    std::string address = server_->address();
    address.insert(address.find("/?token"), "/b/0");
    const std::string dom = dump_dom(chromium_, work_->path() + "/dump-profile", address);
    EXPECT_NE(dom.find("<h1>Overview: house</h1>"), std::string::npos) << dom.substr(0, 500);
    for (const char* book : {"Bank Current", "Cash", "Building Soc"}) {
        // The whole cell is searched for, not the bare figure, so that 5.00 is not found inside
        // 125.00.
        EXPECT_NE(dom.find("<td class=\"money end\">" + printed_balance(report, book) + "</td>"),
                  std::string::npos)
            << book;
    }
}

TEST_F(BrowserTest, TheTrialBalancePageIsTheReportByteForByte) {
    for (const auto& [section, folder, program] :
         {std::tuple{"0", accounts_, "accounts"}, std::tuple{"1", cashbook_, "cashbook"}}) {
        SCOPED_TRACE(program);
        load(std::string("/b/") + section + "/reports/trial-balance");
        // Each page end of the report is an hr on the page. The elements come in document order,
        // so joining their texts with a form feed for each hr rebuilds the report.
        const std::string shown = text_of(
            "[...document.querySelectorAll('pre.report, hr.page-end')]"
            ".map(e => e.tagName === 'HR' ? '\\f' : e.textContent).join('')");
        const std::string printed = with_line_feeds(report_bytes(folder, program, "trial-balance"));
        // Keeps two empty texts from passing as equal.
        EXPECT_FALSE(printed.empty());
        EXPECT_EQ(shown, printed);
    }
}

TEST_F(BrowserTest, TheRegisterShowsTheBookAndItsBalance) {
    load("/b/1/entries?book=2&period=2024-06");
    const double rows =
        browser_->evaluate("document.querySelectorAll('table.register tbody tr').length").number;
    // Needed for the next check, since every() is true for an empty list.
    EXPECT_GT(rows, 0);
    EXPECT_EQ(
        browser_
            ->evaluate("[...document.querySelectorAll('table.register tbody tr td:nth-child(3)')]"
                       ".every(td => td.textContent === '2 Cash')")
            .boolean,
        true);
    EXPECT_EQ(
        browser_
            ->evaluate("document.querySelector('table.register thead tr').lastChild.textContent")
            .text,
        "Balance");
}

struct Shot {
    const char* name;
    const char* path;
};

constexpr Shot kShots[] = {
    {"overview", "/b/0/?period=2024"},     {"months", "/b/1/months?period=2024-Q2"},
    {"entries", "/b/0/entries?book=1"},    {"report", "/b/1/reports/cashbook-summary"},
    {"charts", "/b/1/charts?period=2024"}, {"folders", "/"},
};

TEST_F(BrowserTest, EveryPageIsDrawnOnADesktopAndOnAPhone) {
    struct Size {
        int width, height;
        bool phone;
    };
    for (const Size& size : {Size{1280, 800, false}, Size{390, 844, true}}) {
        // The size is set before the pages are loaded, so each is laid out for it from the start.
        ASSERT_TRUE(browser_->resize(size.width, size.height, size.phone));
        for (const Shot& shot : kShots) {
            const std::string name = std::string(shot.name) + "-" + std::to_string(size.width) +
                                     "x" + std::to_string(size.height);
            SCOPED_TRACE(name);
            load(shot.path);
            const std::string png = browser_->screenshot();
            // Written before it is checked, so that a picture that fails can still be looked at.
            tool_tests::write_file(screenshot_folder() + "/" + name + ".png", png);
            Picture picture;
            std::string error;
            ASSERT_TRUE(read_png(png, &picture, &error)) << error;
            EXPECT_EQ(picture.width, size.width);
            EXPECT_EQ(picture.height, size.height);
            std::set<uint32_t> colours;
            size_t inked = 0;
            for (uint32_t pixel : picture.pixels) {
                colours.insert(pixel);
                if (pixel != 0xFFFFFF) ++inked;
            }
            // A blank page has one colour; drawn text and charts bring many shades.
            EXPECT_GT(colours.size(), 16u);
            // More than one pixel in fifty must differ from pure white: over 20480 of the 1024000
            // at 1280x800, over 6583 of the 329160 at 390x844.
            EXPECT_GT(inked, picture.pixels.size() / 50);
            if (size.phone) {
                // The document's scroll width exceeds the window's as soon as something on the
                // page sticks out sideways.
                EXPECT_LE(browser_->evaluate("document.documentElement.scrollWidth").number,
                          browser_->evaluate("window.innerWidth").number);
            }
        }
    }
    // Back to the desktop size for the tests that share this browser.
    ASSERT_TRUE(browser_->resize(1280, 800, false));
}

TEST_F(BrowserTest, AReportPagePrintsToPdf) {
    load("/b/0/reports/trial-balance");
    const std::string pdf = browser_->print_pdf();
    tool_tests::write_file(screenshot_folder() + "/trial-balance.pdf", pdf);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_GT(pdf.size(), 2000u);
    // The navigation is for the screen only: on paper the page holds the report, a page end
    // starting a new sheet.
    const char* nav = "getComputedStyle(document.querySelector('header nav')).display";
    // Seeing "block" on the screen first shows that "none" below comes from the print rules and
    // not from a navigation that is hidden anyway.
    EXPECT_EQ(browser_->evaluate(nav).text, "block");
    ASSERT_TRUE(browser_->emulate_media("print"));
    EXPECT_EQ(browser_->evaluate(nav).text, "none");
    EXPECT_EQ(
        browser_->evaluate("getComputedStyle(document.querySelector('hr.page-end')).breakAfter")
            .text,
        "page");
    // Back to the screen's media for the tests that follow.
    ASSERT_TRUE(browser_->emulate_media(""));
}

// Outside the BrowserTest fixture, so it needs no Chromium, and it has a server of its own that it
// can end.
TEST(ServeProcessTest, SigtermEndsTheServerCleanly) {
    test_support::WorkFolder work;
    ASSERT_TRUE(work.enter("/tmp/homebooks_serve_"));
    const std::string folder = make_demo_books("books", "cashbook");
    ServeProcess server({folder});
    ASSERT_FALSE(server.address().empty()) << server.printed();
    EXPECT_EQ(status_of(get(std::stoi(server.base().substr(17)), "/")), 403);
    EXPECT_EQ(server.stop(), 0);
    // Must come after stop(), which reads the rest of the output.
    EXPECT_NE(server.printed().find("homebooks serve: stopped"), std::string::npos)
        << server.printed();
    work.go_back();
    work.remove();
}

}  // namespace
}  // namespace web_tests

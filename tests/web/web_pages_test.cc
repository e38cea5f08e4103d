// The web view's pages on demo books, in-process: their figures against the programs' reports,
// the register's filters, pages and balances, the report pages' bytes, bad parameters, the books
// open in a program (503, and the program waiting for a visit), books that need repair, text
// from the tables escaped, and no byte of the books written by a crawl of every page.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tables/file.h"
#include "tools/homebooks/web_charts.h"
#include "tools/homebooks/web_register.h"
#include "web/web_test_support.h"

namespace web_tests {
namespace {

using homebooks::WebAnswer;
using homebooks::WebSite;

// The site takes today's date through a function pointer. A constant one keeps pages asked for
// without a period the same on whatever day the tests run.
int pinned_today() {
    return kToday;
}

// Each test gets two freshly made folders of demo books, so a test may damage or lock them without
// touching the next one. Most tests work straight on the site object, with no socket.
class PagesTest : public WebTest {
  protected:
    // The base class goes first: it sets HOMEBOOKS_CLOCK, which has to be in place before
    // make_demo_books runs the program.
    void SetUp() override {
        WebTest::SetUp();
        accounts_ = make_demo_books("house", "accounts");
        cashbook_ = make_demo_books("tin", "cashbook");
    }
    // The order of the sections gives the numbers in the addresses: accounts_ is /b/0 and
    // cashbook_ is /b/1. Swapping them breaks nearly every address in these tests.
    WebSite site() const {
        return WebSite({section_of(accounts_, "accounts"), section_of(cashbook_, "cashbook")},
                       &pinned_today);
    }
    // Builds a new site for each request, so nothing a WebSite object holds can carry over from
    // one answer to the next. A test that changes the books sees the change in its next answer.
    WebAnswer answer(const std::string& address) const {
        return site().answer(request_of(address));
    }
    // For addresses that must succeed. The status check is an EXPECT, so on a failure the test
    // goes on with the body of the error answer; body_of also collects a body that comes as a
    // stream.
    std::string page(const std::string& address) const {
        const WebAnswer got = answer(address);
        EXPECT_EQ(got.status, 200) << address << ": " << got.body;
        return body_of(got);
    }
    std::string accounts_;
    std::string cashbook_;
};

// The figure of a row of a report: the first money after the label on its line.
std::string report_figure(const std::string& report, const std::string& label, int column) {
    // Two decimals are required, so book numbers and other whole numbers on the line are not taken
    // for money.
    const std::regex money(R"(-?\d+\.\d\d)");
    for (const std::string& line : test_support::text_lines(report)) {
        if (line.find(label) == std::string::npos) continue;
        auto found = std::sregex_iterator(line.begin(), line.end(), money);
        // The column counts from 0 along the whole line: with "10.00 4.00 6.00", column 2 steps
        // twice and gives 6.00. A line that has the label but too few figures is passed over and
        // the search goes on to the next line.
        for (int i = 0; i < column && found != std::sregex_iterator(); ++i) ++found;
        if (found != std::sregex_iterator()) return found->str();
    }
    return "";
}

// The first figure after the book's name in the overview's table of balances.
std::string overview_balance(const std::string& html, const std::string& book) {
    // The table is found first so that the same name elsewhere on the page cannot match. The name
    // is sought with the ">" before it and "</th>" after it, which makes it the whole heading: "2
    // Cash" does not match "12 Cash".
    const size_t table = html.find("<table class=\"figures balances\"");
    const size_t row = html.find(">" + book + "</th>", table);
    if (table == std::string::npos || row == std::string::npos) return "";
    // Takes the text between the end of the cell's opening tag and the next "<", so a cell holding
    // 12.50 gives "12.50".
    const size_t cell = html.find("<td class=\"money end\">", row);
    const size_t start = html.find('>', cell) + 1;
    return html.substr(start, html.find('<', start) - start);
}

// The expected figures are read from the printed reports, not written here as constants, so the
// test compares two outputs over the same books and does not depend on the amounts in the demo
// data.
TEST_F(PagesTest, TheOverviewShowsTheBalancesTheReportsPrint) {
    struct Book {
        const char* row;   // as the overview names it
        const char* name;  // as the report does
    };
    const std::string balances = report_bytes(accounts_, "accounts", "account-balances");
    const std::string house = page("/b/0/?period=2024");
    for (const Book& book : {Book{"1 Bank Current", "Bank Current"}, Book{"2 Cash", "Cash"},
                             Book{"3 Building Soc", "Building Soc"}}) {
        SCOPED_TRACE(book.row);
        const std::string balance = report_figure(balances, book.name, 2);
        // Both helpers return an empty string when they find nothing. Without this check, a label
        // missing from the report and a row missing from the page would compare as equal.
        ASSERT_FALSE(balance.empty());
        EXPECT_EQ(overview_balance(house, book.row), balance);
    }
    // The twelve months to the pinned day hold all of 2024: the same balances.
    const std::string summary = report_bytes(cashbook_, "cashbook", "cashbook-summary");
    const std::string tin = page("/b/1/");
    for (const Book& book : {Book{"1 Bank Current", "Bank Current"}, Book{"2 Cash", "Cash"},
                             Book{"3 Savings", "Savings"}}) {
        SCOPED_TRACE(book.row);
        EXPECT_EQ(overview_balance(tin, book.row), report_figure(summary, book.name, 2));
    }
    for (const char* chart :
         {"Balance of each book at the end of each month", "Income and expenses of each month",
          "Share of each expense heading"}) {
        EXPECT_NE(tin.find(std::string("<title id=\"chart-")), std::string::npos);
        EXPECT_NE(tin.find(chart), std::string::npos) << chart;
    }
}

// The quarter is checked at both ends: January and March must have a heading, and April, the first
// month past the end, must not.
TEST_F(PagesTest, TheMonthsPageIsTheMonthlyTable) {
    const std::string months = page("/b/0/months?period=2024-Q1");
    EXPECT_NE(months.find("Period 2024-01-01 to 2024-03-31"), std::string::npos);
    EXPECT_NE(months.find(">Jan 2024</th>"), std::string::npos);
    EXPECT_NE(months.find(">Mar 2024</th>"), std::string::npos);
    EXPECT_EQ(months.find(">Apr 2024</th>"), std::string::npos);
    EXPECT_NE(months.find("Total income"), std::string::npos);
    EXPECT_NE(months.find("Net result"), std::string::npos);
}

// A report page holds the bytes `homebooks report` prints, a page each, CR LF read as LF.
TEST_F(PagesTest, AReportPageHoldsTheReportAsPrinted) {
    // The number in each tuple is the section's place in site(), and has to change with it.
    for (const auto& [folder, program, section] :
         {std::tuple{accounts_, "accounts", 0}, std::tuple{cashbook_, "cashbook", 1}}) {
        for (const char* report : {"trial-balance", "by-reference", "names"}) {
            SCOPED_TRACE(std::string(program) + " " + report);
            std::string printed = report_bytes(folder, program, report);
            // The program prints CR LF and the page holds LF, so line ends are made the same
            // before comparing. The text answer below gets the same treatment.
            printed = std::regex_replace(printed, std::regex("\r\n"), "\n");
            const std::string base = "/b/" + std::to_string(section) + "/reports/" + report;
            // report_text_of_page gives a form feed for each page rule, so a page break lost or
            // put in the wrong place fails here too, not only changed text.
            EXPECT_EQ(report_text_of_page(page(base)), printed);
            const WebAnswer text = answer(base + ".txt");
            EXPECT_EQ(text.type, "text/plain; charset=utf-8");
            EXPECT_EQ(std::regex_replace(body_of(text), std::regex("\r\n"), "\n"), printed);
        }
    }
    EXPECT_EQ(answer("/b/0/reports/outstanding").status, 404);  // a cashbook report only
}

// The program is run directly here because report_bytes takes no period.
TEST_F(PagesTest, AReportOverAPeriodIsTheReportWithThatPeriod) {
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(accounts_);
    const tool_tests::RunResult printed =
        tool_tests::run_homebooks({"report", "accounts", "nominal-summary", "--period", "2024-Q2"});
    // The folder is put back before the ASSERT below. A failed ASSERT returns from the test at
    // once and would otherwise leave the whole process in the books' folder.
    std::filesystem::current_path(here);
    ASSERT_EQ(printed.exit_code, 0);
    EXPECT_EQ(report_text_of_page(page("/b/0/reports/nominal-summary?period=2024-Q2")),
              std::regex_replace(printed.out, std::regex("\r\n"), "\n"));
}

// The rows of a register page: the text of each <tr> of its body.
std::vector<std::string> register_rows(const std::string& html) {
    // Each string starts at "<tr" and stops before "</tr>", with the tags inside still in place
    // for cells_of to split. The search restarts at at + 1, as starting at the last match would
    // find the same row forever. Rows past the end of the table's body are left out.
    std::vector<std::string> rows;
    const size_t body = html.find("<tbody>", html.find("<table class=\"register\""));
    const size_t end = html.find("</tbody>", body);
    size_t at = body;
    while ((at = html.find("<tr", at + 1)) != std::string::npos && at < end) {
        rows.push_back(html.substr(at, html.find("</tr>", at) - at));
    }
    return rows;
}

// Gives the text of the cells in order, with inner tags removed, so a linked name reads the same
// as a plain one. Entities stay escaped. The tests below rely on these places: 1 is the date, 2
// the book, 6 the nominal and 8 the balance.
std::vector<std::string> cells_of(const std::string& row) {
    std::vector<std::string> cells;
    size_t at = 0;
    while ((at = row.find("<td", at)) != std::string::npos) {
        const size_t start = row.find('>', at) + 1;
        const size_t end = row.find("</td>", start);
        cells.push_back(
            std::regex_replace(row.substr(start, end - start), std::regex("<[^>]*>"), ""));
        at = end;
    }
    return cells;
}

// Goes through the order and size of a page first, then one filter at a time, checking each row
// shown against the filter.
TEST_F(PagesTest, TheRegisterFiltersAndPagesTheEntriesInDateOrder) {
    const std::string first = page("/b/0/entries");
    const std::vector<std::string> rows = register_rows(first);
    // The demo books hold more than a page of entries, so the first page must be full at 100 rows.
    ASSERT_EQ(rows.size(), 100u);
    // Dates are written year first, so comparing them as text gives their order: "2024-03-09" is
    // less than "2024-03-10". The empty string is less than them all and lets the first row pass;
    // equal dates are allowed.
    std::string last_date;
    for (const std::string& row : rows) {
        const std::string date = cells_of(row)[1];
        EXPECT_LE(last_date, date);
        last_date = date;
    }
    EXPECT_NE(first.find("Page 1 of"), std::string::npos);

    // One book: its balance after the last entry of its last page is the report's balance.
    const std::string book = page("/b/0/entries?book=1");
    // The match points into the string it was made from, so "book" has to stay alive and unchanged
    // for as long as "pages" is read.
    const std::smatch pages = [&] {
        std::smatch m;
        std::regex_search(book, m, std::regex("Page 1 of (\\d+)"));
        return m;
    }();
    ASSERT_FALSE(pages.empty());
    // The page count becomes the page asked for: "Page 1 of 4" leads to page=4.
    const std::string last = page("/b/0/entries?book=1&page=" + pages[1].str());
    const std::vector<std::string> last_rows = register_rows(last);
    ASSERT_FALSE(last_rows.empty());
    const std::vector<std::string> cells = cells_of(last_rows.back());
    // An ASSERT, because the balance is read from cells[8] next and a shorter row would be read
    // past its end.
    ASSERT_EQ(cells.size(), 9u);
    const std::string balances = report_bytes(accounts_, "accounts", "account-balances");
    EXPECT_EQ(cells[8], report_figure(balances, "Bank Current", 2));
    for (const std::string& row : register_rows(book))
        EXPECT_EQ(cells_of(row)[2], "1 Bank Current");

    // The filter may only leave rows whose cell 7 is zero or less. A cell without a number makes
    // std::stoi throw, which fails the test as well.
    for (const std::string& row : register_rows(page("/b/0/entries?outstanding=1"))) {
        EXPECT_LE(std::stoi(cells_of(row)[7]), 0) << row;
    }
    // The odd capitals check that the search ignores case: the rows found hold "Salary".
    const std::vector<std::string> salary = register_rows(page("/b/0/entries?text=SaLaRy"));
    // The loop below would pass on an empty list, so there must be at least one row.
    ASSERT_FALSE(salary.empty());
    for (const std::string& row : salary) {
        const std::vector<std::string> c = cells_of(row);
        // The text may be found in either cell 0 or cell 3, so the two are joined before looking.
        EXPECT_NE((c[0] + c[3]).find("Salary"), std::string::npos) << row;
    }
    for (const std::string& row : register_rows(page("/b/0/entries?period=2024-03"))) {
        EXPECT_EQ(cells_of(row)[1].substr(0, 7), "2024-03") << row;
    }
    // The space after the number matters: "1 " accepts nominal 1 but not 10 or 12, which a
    // comparison of the first digit alone would let through.
    for (const std::string& row : register_rows(page("/b/1/entries?nominal=1"))) {
        EXPECT_EQ(cells_of(row)[6].substr(0, 2), "1 ") << row;
    }
}

// The balance after each row counts every entry of the book before it, whatever the other
// filters leave out.
TEST_F(PagesTest, TheRunningBalanceCountsTheEntriesTheFiltersLeaveOut) {
    // Both lists cover the same book and month, so their rows can be compared. Suppose a book gets
    // 100.00, pays 30.00 and gets 50.00: if the text filter leaves only the last entry, its row
    // must still show 120.00, not 50.00.
    const std::vector<std::string> all = register_rows(page("/b/0/entries?book=1&period=2024-03"));
    const std::vector<std::string> some =
        register_rows(page("/b/0/entries?book=1&period=2024-03&text=salary"));
    ASSERT_FALSE(some.empty());
    for (const std::string& row : some) {
        const std::vector<std::string> cells = cells_of(row);
        // Without this flag, a filtered row that matches nothing in the full list would pass with
        // no balance compared.
        bool found = false;
        for (const std::string& full : all) {
            const std::vector<std::string> other = cells_of(full);
            // The pages give no single key for an entry, so a row is recognised by cells 0, 1 and
            // 3 together.
            if (other[0] == cells[0] && other[1] == cells[1] && other[3] == cells[3]) {
                EXPECT_EQ(other[8], cells[8]);
                found = true;
            }
        }
        EXPECT_TRUE(found) << row;
    }
}

// "said" is only a part of the expected message, sought anywhere in the body, so the rest of the
// wording can change freely.
struct BadParameter {
    const char* address;
    const char* said;
};

// The limit on a book depends on the program: 100 is refused for the cashbook, while accounts goes
// up to 999. The long text has 41 characters, one over the limit, and the long page number does
// not fit in 32 bits. The periods fail in different ways: a month 13, a quarter 5, an end before
// its start and a word that is no period.
const BadParameter kBadParameters[] = {
    {"/b/0/entries?book=abc", "\"book\" must be a whole number from 0 to 999"},
    {"/b/1/entries?book=100", "\"book\" must be a whole number from 0 to 99"},
    {"/b/0/entries?book=-1", "\"book\" must be a whole number"},
    {"/b/0/entries?page=0", "\"page\" must be a whole number from 1"},
    {"/b/0/entries?page=99999999999", "\"page\" must be a whole number"},
    {"/b/0/entries?outstanding=yes", "\"outstanding\" is 1 or left out"},
    {"/b/0/entries?text=12345678901234567890123456789012345678901", "at most 40 characters"},
    {"/b/0/entries?colour=red", "no parameter \"colour\""},
    {"/b/0/?period=2024-13", "period: "},
    {"/b/0/months?period=2024-Q5", "period: "},
    {"/b/0/reports/trial-balance?period=2025..2024", "period: "},
    {"/b/0/charts/balances.svg?period=x", "period: "},
    {"/style.css?x=1", "no parameter \"x\""},
};

// Joins the demo books of PagesTest to a value for each test, which TEST_P reads through
// GetParam().
class BadParameterTest : public PagesTest, public ::testing::WithParamInterface<BadParameter> {};

// The message is read from got.body and not through body_of, so the test also requires that the
// error is not sent as a stream.
TEST_P(BadParameterTest, IsAnswered400WithAPlainMessage) {
    const WebAnswer got = answer(GetParam().address);
    EXPECT_EQ(got.status, 400);
    EXPECT_EQ(got.type, "text/plain; charset=utf-8");
    EXPECT_NE(got.body.find(GetParam().said), std::string::npos) << got.body;
}

INSTANTIATE_TEST_SUITE_P(Addresses, BadParameterTest, ::testing::ValuesIn(kBadParameters));

// /b/2/ is one past the last section, and "00" and "0x" check that a section's number is matched
// exactly. request_of does not resolve "..", so the site gets that path as written. The names of
// the tables are real files in the folders, yet have no address.
TEST_F(PagesTest, AddressesThatAreNoPageAre404) {
    for (const char* address :
         {"/b/2/", "/b/00/", "/b/0x/", "/b/0/nothing", "/b/0/reports/x.txt", "/b/0/charts/pie.svg",
          "/b/0/reports/../../etc/passwd", "/HOMEACC2.DBF", "/b/0/HOMEACC2.DBF"}) {
        EXPECT_EQ(answer(address).status, 404) << address;
    }
    // Shows that the highest section does answer, so the 404 for /b/2/ comes from its number.
    EXPECT_EQ(answer("/b/1/").status, 200);
}

// Text from the tables is shown as text: a name or details holding markup is escaped.
TEST_F(PagesTest, TextFromTheTablesIsEscaped) {
    const std::string names = accounts_ + "/HOME33.DBF";
    std::string bytes = tool_tests::read_file(names);
    const size_t at = bytes.find("Bank Current   ");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 15, "<script>alert(");
    bytes[at + 14] = '1';
    tool_tests::write_file(names, bytes);
    const std::string entries = accounts_ + "/HOMEACC2.DBF";
    std::string records = tool_tests::read_file(entries);
    const size_t salary = records.find("Salary         ");
    ASSERT_NE(salary, std::string::npos);
    // The new text is 15 bytes long like the one it replaces, padded with spaces, so the records
    // after it keep their places. It holds the five characters that HTML needs escaped.
    records.replace(salary, 15, "<b>\"&'x</b>    ");
    tool_tests::write_file(entries, records);

    for (const char* address :
         {"/b/0/", "/b/0/entries", "/b/0/entries?book=1", "/b/0/months", "/b/0/charts",
          "/b/0/charts/balances.svg", "/", "/b/0/reports/names"}) {
        SCOPED_TRACE(address);
        const std::string html = page(address);
        // These pages are expected to hold no script whatever, so any found would have come from
        // the table.
        EXPECT_EQ(html.find("<script"), std::string::npos);
        EXPECT_EQ(html.find("<b>\""), std::string::npos);
    }
    // The checks above would also pass if the text were dropped from the page. These two require
    // it to be there in its escaped form.
    EXPECT_NE(page("/b/0/entries?book=1").find("&lt;script&gt;alert(1"), std::string::npos);
    EXPECT_NE(page("/b/0/entries").find("&lt;b&gt;&quot;&amp;&#39;x&lt;/b&gt;"), std::string::npos);
}

// While a program holds the books' lock, every page of figures is 503 and says so, reloading
// itself; the style sheet is still served.
TEST_F(PagesTest, BooksOpenInAProgramAre503) {
    // The test plays the program's part by opening the table itself and holding its lock, with no
    // second process needed.
    int error = 0;
    std::unique_ptr<tables::File> held = tables::posix_file_system().open(
        cashbook_ + "/HOMECB.DBF", tables::OpenMode::kReadWrite, &error);
    ASSERT_TRUE(held);
    ASSERT_EQ(held->lock(false), 0);
    // The addresses of plain text and of drawings are here too: while the books are locked, they
    // get the same reloading page as the others.
    for (const char* address :
         {"/b/1/", "/b/1/months", "/b/1/entries", "/b/1/reports/trial-balance",
          "/b/1/reports/trial-balance.txt", "/b/1/charts", "/b/1/charts/balances.svg"}) {
        SCOPED_TRACE(address);
        const WebAnswer got = answer(address);
        EXPECT_EQ(got.status, 503);
        EXPECT_NE(got.body.find("The books are open in cashbook: close it to see them here."),
                  std::string::npos);
        EXPECT_NE(got.body.find("<meta http-equiv=\"refresh\" content=\"5\">"), std::string::npos);
    }
    EXPECT_EQ(answer("/b/0/").status, 200);  // the other folder's books are free
    EXPECT_EQ(answer("/style.css").status, 200);
    held->unlock();
    // The very next visit after the unlock must succeed, so the busy state may not be remembered.
    EXPECT_EQ(answer("/b/1/").status, 200);
}

// A visit holds the tables' locks shared while it reads: a program asking for its lock then
// waits, and has it once the visit is over.
TEST_F(PagesTest, AProgramWaitsForAVisitOnlyWhileItReads) {
    int error = 0;
    std::unique_ptr<tables::File> program = tables::posix_file_system().open(
        accounts_ + "/HOMEACC2.DBF", tables::OpenMode::kReadWrite, &error);
    ASSERT_TRUE(program);
    // Neither of the results expected from lock(), 0 when it is granted and 1 when another holds
    // it, so a callback that never runs cannot pass the check below.
    int during = -1;
    {
        // The visit keeps a reference to its section: the section outlives it.
        const auto section = section_of(accounts_, "accounts");
        // The visit lives only in this block. Its end gives up the locks, which the second call of
        // lock() after the block depends on.
        homebooks::BooksVisit visit(section);
        ASSERT_EQ(visit.state(), homebooks::BooksState::kReadable);
        std::string failure;
        // The lock is asked for inside the callback, the only moment when the visit is sure to be
        // reading.
        EXPECT_EQ(visit.entries([&](homebooks::EntriesTable&) { during = program->lock(false); },
                                &failure),
                  0)
            << failure;
    }
    EXPECT_EQ(during, 1);  // held by the visit
    EXPECT_EQ(program->lock(false), 0);
    program->unlock();
}

// "damage" is a plain function pointer, so the lambdas in the table can capture nothing and get
// the folder as an argument.
struct RepairCase {
    const char* name;
    void (*damage)(const std::string& folder);
    const char* said;
};

// Each case leaves the folder as an interrupted program might. For the pack, the mere presence of
// an empty file is enough.
const RepairCase kRepairs[] = {
    {"PackPending",
     [](const std::string& folder) { tool_tests::write_file(folder + "/HOMEACC2.CP$", ""); },
     "an interrupted pack of HOMEACC2 is pending: start the program to finish it"},
    {"IndexNotClosedCleanly",
     [](const std::string& folder) {
         std::string ndx = tool_tests::read_file(folder + "/HACC3.NDX");
         // Four bytes replace four, so the rest of the index stays where it was.
         ndx.replace(8, 4, "OPEN");
         tool_tests::write_file(folder + "/HACC3.NDX", ndx);
     },
     "HACC3.NDX: not closed cleanly (the program rebuilds it when it starts): run homebooks "
     "reindex, then try again"},
};

class RepairTest : public PagesTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(RepairTest, BooksThatNeedRepairGetAPageSayingWhatToDo) {
    GetParam().damage(accounts_);
    // Taken after the damage: what must stay unchanged is the damaged state. The site reports the
    // trouble and leaves the repair to the program.
    const auto before = folder_files(accounts_);
    for (const char* address : {"/b/0/", "/b/0/entries", "/b/0/reports/names"}) {
        const WebAnswer got = answer(address);
        EXPECT_EQ(got.status, 503) << address;
        EXPECT_NE(got.body.find(GetParam().said), std::string::npos) << got.body;
        EXPECT_NE(got.body.find("The books need attention"), std::string::npos);
    }
    EXPECT_EQ(folder_files(accounts_), before);
}

// The case's name becomes the end of the test's name, so it has to be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Books, RepairTest, ::testing::ValuesIn(kRepairs),
                         [](const auto& info) { return std::string(info.param.name); });

// Every page and filter, and every report, as text and as a page: not a byte of either folder
// changes.
TEST_F(PagesTest, ACrawlOfEveryPageWritesNoByte) {
    // The copies hold names as well as bytes, so a file created or removed by a visit shows up
    // like a changed one.
    const auto accounts_before = folder_files(accounts_);
    const auto cashbook_before = folder_files(cashbook_);
    std::vector<std::string> addresses = {"/", "/style.css", "/icon.svg"};
    for (const std::string section : {"/b/0", "/b/1"}) {
        for (const std::string page : {"/", "/months", "/charts", "/reports"}) {
            // One of each form a period can take: none, a year, a quarter, a month, a range of
            // dates and a range with an open start.
            for (const std::string period :
                 {"", "?period=2024", "?period=2024-Q3", "?period=2024-05",
                  "?period=2024-02-01..2024-04-30", "?period=..2024-06"}) {
                addresses.push_back(section + page + period);
            }
        }
        // The last query sets several filters at once, so their combination is visited as well.
        for (const std::string query :
             {"", "?book=1", "?book=2&page=2", "?nominal=20", "?text=gas", "?outstanding=1",
              "?period=2024-Q4", "?book=1&text=e&outstanding=1&period=2024&page=1"}) {
            addresses.push_back(section + "/entries" + query);
        }
        // The charts come from the site's own list, as the reports do below, so one added there
        // joins the crawl without a change here.
        for (const homebooks::ChartKind& chart : homebooks::chart_kinds()) {
            addresses.push_back(section + "/charts/" + chart.name + ".svg");
        }
    }
    for (const auto& [section, program] :
         {std::pair{"/b/0", "accounts"}, std::pair{"/b/1", "cashbook"}}) {
        for (const homebooks::ReportEntry& report :
             homebooks::reports_of(*books::find_program(program))) {
            addresses.push_back(std::string(section) + "/reports/" + report.name);
            addresses.push_back(std::string(section) + "/reports/" + report.name +
                                ".txt?period=2024-Q1");
        }
    }
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        const WebAnswer got = answer(address);
        EXPECT_EQ(got.status, 200) << got.body;
        // body_of has to run for every answer, as a streamed page does its work only while its
        // pieces are being taken.
        EXPECT_FALSE(body_of(got).empty());
    }
    EXPECT_EQ(folder_files(accounts_), accounts_before);
    EXPECT_EQ(folder_files(cashbook_), cashbook_before);
}

// The chart of `homebooks chart` is the chart of the page.
TEST_F(PagesTest, TheChartCommandWritesTheChartOfThePage) {
    // The chart command is given no program or folder: it finds the books in the current folder,
    // so both runs come before the folder is put back.
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(cashbook_);
    const tool_tests::RunResult drawn =
        tool_tests::run_homebooks({"chart", "expense-shares", "--period", "2024-Q2"});
    const tool_tests::RunResult unknown = tool_tests::run_homebooks({"chart", "pie"});
    std::filesystem::current_path(here);
    EXPECT_EQ(drawn.exit_code, 0) << drawn.err;
    // Compared byte for byte, with the same period on both sides.
    EXPECT_EQ(drawn.out, page("/b/1/charts/expense-shares.svg?period=2024-Q2"));
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_NE(unknown.err.find("there is no chart \"pie\""), std::string::npos);
}

}  // namespace
}  // namespace web_tests

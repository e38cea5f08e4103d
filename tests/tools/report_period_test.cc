// `homebooks report ... --period P`: every report of both programs, given a period, prints what
// it prints over books that hold only the entries dated within it (entries before, after and
// without a date of the calendar left out, everything else the same), with one line more that
// names the period: after the date-and-time line of the heading, or at the top of a report
// without one. The line counts on its page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/table_set.h"
#include "support/report_capture.h"
#include "tools/homebooks/report_command.h"
#include "tools/period_books_support.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

using test_support::spelled;

struct PeriodCase {
    const char* period;
    std::vector<std::string> args;  // given to both runs
};

// Where the period line goes: after the heading's date-and-time line, or first.
std::string with_period_line(const std::string& printed, const std::string& period_text) {
    const std::string line = "\r\n Period " + period_text;
    const std::string heading = "\r\n Date & Time ";
    size_t at = 0;
    if (printed.rfind(heading, 0) == 0) at = printed.find("\r\n", heading.size());
    std::string expected = printed;
    expected.insert(at == std::string::npos ? 0 : at, line);
    return expected;
}

class ReportPeriodTest : public TempDirTest {};

TEST_F(ReportPeriodTest, EveryReportPrintsWhatBooksOfThePeriodAlonePrint) {
    const PeriodCase cases[] = {
        {"2024-03-01..2024-03-10", {"--page", "99"}},
        {"2024-03-02..2024-03-15", {"--page", "99", "--from", "2", "--to", "3"}},
    };
    for (const char* program : {"accounts", "cashbook"}) {
        TearDown();
        SetUp();
        init_demo_with_undated(program);
        for (const PeriodCase& c : cases) {
            const homebooks::Period period = period_of(c.period);
            copy_keeping_only(program, "inside", period);
            for (const homebooks::ReportEntry& report :
                 homebooks::reports_of(*books::find_program(program))) {
                SCOPED_TRACE(std::string(program) + " " + report.name + " " + c.period);
                std::vector<std::string> args = {"report", program, report.name};
                args.insert(args.end(), c.args.begin(), c.args.end());
                RunResult inside = run_homebooks_in("inside", args);
                ASSERT_EQ(inside.exit_code, 0) << inside.err;
                args.insert(args.end(), {"--period", c.period});
                RunResult given = run_homebooks_in(".", args);
                EXPECT_EQ(given.exit_code, 0) << given.err;
                EXPECT_EQ(given.err, "");
                EXPECT_EQ(spelled(given.out), spelled(with_period_line(inside.out, period.text())));
            }
        }
    }
}

// A period that leaves entries on both sides and in the middle of an index's run of equal keys
// changes what a report prints (the comparison above would pass for a filter that does nothing
// if the period held every entry).
TEST_F(ReportPeriodTest, APeriodLeavesEntriesOut) {
    init_demo_with_undated("accounts");
    RunResult whole = run_homebooks_in(".", {"report", "accounts", "by-reference"});
    RunResult march = run_homebooks_in(
        ".", {"report", "accounts", "by-reference", "--period", "2024-03-01..2024-03-10"});
    EXPECT_NE(whole.out.find("SAL010"), std::string::npos);
    EXPECT_NE(whole.out.find("NODATE"), std::string::npos);
    EXPECT_EQ(march.out.find("SAL010"), std::string::npos);
    EXPECT_EQ(march.out.find("NODATE"), std::string::npos);
    EXPECT_NE(march.out.find("ATM030"), std::string::npos);
}

// The period line is one of the page's lines: the first page of a report with a heading holds
// as many lines as without the period line, one entry fewer.
TEST_F(ReportPeriodTest, ThePeriodLineCountsOnItsPage) {
    init_demo_with_undated("accounts");
    copy_keeping_only("accounts", "inside", period_of("2024-Q2"));
    const std::vector<std::string> args = {"report", "accounts", "nominal-analysis", "--page",
                                           "20"};
    RunResult inside = run_homebooks_in("inside", args);
    std::vector<std::string> with_period = args;
    with_period.insert(with_period.end(), {"--period", "2024-Q2"});
    RunResult given = run_homebooks_in(".", with_period);
    auto first_page = [](const std::string& text) { return text.substr(0, text.find('\f')); };
    auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    ASSERT_NE(inside.out.find('\f'), std::string::npos);
    EXPECT_EQ(lines(first_page(given.out)), lines(first_page(inside.out)));
    EXPECT_NE(first_page(given.out).find(" Period 2024-04-01 to 2024-06-30\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace tool_tests

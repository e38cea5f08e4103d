// The report's own line count: which writers count, the header blocks counted as a whole, the
// page check at the page length on both destinations, and the running totals in cents.
#include "reports/report.h"
#include "reports/report_lines.h"
#include "reports/report_text.h"
#include "reports_fixture.h"
#include "support/report_capture.h"
#include "toolkit/keys.h"
#include "toolkit/window_output.h"

namespace reports_test {
namespace {

using reports::Flow;
using reports::HeaderPlace;
using reports::Report;
using test_support::printed;
using test_support::spelled;

class ReportCountingTest : public ReportsTest {
  protected:
    void SetUp() override {
        ReportsTest::SetUp();
        settings.reptype = reports::kToPrinter;
        settings.page = 60;
    }
};

// Each writer's effect on the count, from the 1 a report begins with (no heading here).
TEST_F(ReportCountingTest, CountedWritersRaiseTheCountAndUncountedOnesDoNot) {
    struct Step {
        const char* name;
        void (*write)(Report& report);
        int count_after;
    };
    static const char* const kTwo[] = {"first", "second"};
    const Step steps[] = {
        {"counted line", [](Report& r) { r.counted_line(1, "counted"); }, 2},
        {"uncounted line", [](Report& r) { r.uncounted_line(1, "uncounted"); }, 2},
        {"counted row", [](Report& r) { toolkit::window_write(r.counted_row(), 1, "in pieces"); },
         3},
        {"plain write on the next row",
         [](Report&) { toolkit::window_write(reports::next_row(), 1, "plain"); }, 3},
        {"the same row counted again",
         [](Report& r) { toolkit::window_write(r.counted_this_row(), 20, "again"); }, 4},
        {"counted lines", [](Report& r) { r.counted_lines(1, kTwo); }, 6},
        {"counted row two below",
         [](Report& r) { toolkit::window_write(r.counted_row(2), 1, "below"); }, 7},
        {"a header following on the page",
         [](Report& r) { r.count_header(7, HeaderPlace::kFollowsOnPage); }, 14},
        {"a header beginning its page",
         [](Report& r) { r.count_header(12, HeaderPlace::kBeginsPage); }, 12},
        {"a prompt", [](Report& r) { (void)r.prompt_key("Key?", reports::QuitKeys::kIgnored); },
         12},
    };
    settings.reptype = 2;  // the screen without prompts: the prompt is the only key read
    keys({'q'});
    std::vector<int> counts;
    run(
        [&](Report& report) {
            EXPECT_EQ(report.line_count(), 1);
            for (const Step& step : steps) {
                step.write(report);
                counts.push_back(report.line_count());
            }
            return Flow::kGoOn;
        },
        reports::Heading::kNone);
    ASSERT_EQ(counts.size(), std::size(steps));
    for (size_t n = 0; n < counts.size(); ++n) {
        EXPECT_EQ(counts[n], steps[n].count_after) << steps[n].name;
    }
    EXPECT_EQ(screen.keys_read(), 1);
}

// The writers write where they say: a counted row is the next row, the same row stays.
TEST_F(ReportCountingTest, CountedRowsAreTheRowsTheySay) {
    run(
        [](Report& report) {
            toolkit::window_write(report.counted_row(), 1, "A");
            toolkit::window_write(report.counted_this_row(), 5, "B");
            toolkit::window_write(report.counted_row(2), 1, "C");
            report.uncounted_line(3, "D");
            return Flow::kGoOn;
        },
        reports::Heading::kNone);
    EXPECT_EQ(spelled(printed()), spelled("\r\n A   B\r\n\r\n C\r\n   D\f"));
}

// The heading counts as 4 lines; with a page of 6, the second counted line after it (count 6)
// still fits, the third (7) ends the page, and the count begins again at 1.
TEST_F(ReportCountingTest, ThePageCheckFiresWhenTheCountExceedsThePageLength) {
    settings.page = 6;
    std::vector<int> counts;
    run([&](Report& report) {
        counts.push_back(report.line_count());
        for (const char* text : {"one", "two", "three", "four"}) {
            report.counted_line(1, text);
            const bool full = report.page_full();
            if (report.page_check() == Flow::kStopped) return Flow::kStopped;
            counts.push_back(full ? -report.line_count() : report.line_count());
        }
        return Flow::kGoOn;
    });
    // A negative figure: the page was full and ended, the count after it.
    EXPECT_EQ(counts, (std::vector<int>{4, 5, 6, -1, 2}));
    EXPECT_EQ(spelled(printed()),
              spelled(std::string(kHeading) + "\r\n one\r\n two\r\n three\f\r\n four\f"));
}

// Uncounted lines never end a page, however many.
TEST_F(ReportCountingTest, UncountedLinesNeverEndAPage) {
    settings.page = 2;
    run(
        [](Report& report) {
            for (int n = 0; n < 5; ++n) {
                report.uncounted_line(1, "x");
                if (report.page_check() == Flow::kStopped) return Flow::kStopped;
            }
            return Flow::kGoOn;
        },
        reports::Heading::kNone);
    EXPECT_EQ(spelled(printed()), spelled("\r\n x\r\n x\r\n x\r\n x\r\n x\f"));
}

// On the screen a full page is the prompt, which is not counted: the count after it is 1.
TEST_F(ReportCountingTest, OnTheScreenAFullPageIsAnUncountedPrompt) {
    settings.reptype = reports::kToScreenWithPrompts;
    settings.page = 1;
    keys({toolkit::kKeyEnter, toolkit::kKeyEnter});
    int after_prompt = 0;
    run(
        [&](Report& report) {
            report.counted_line(1, "one");
            if (report.page_check() == Flow::kStopped) return Flow::kStopped;
            after_prompt = report.line_count();
            return Flow::kGoOn;
        },
        reports::Heading::kNone);
    EXPECT_EQ(after_prompt, 1);
    EXPECT_TRUE(screen_has("More(Q quits)"));
    EXPECT_EQ(screen.keys_read(), 2);  // the prompt and the end
}

// A header that begins its page sets the count, whatever came before; one that follows on the
// page adds to it, so that a later page check still falls where the lines reach the length.
TEST_F(ReportCountingTest, AHeaderFollowingOnThePageLetsTheCheckFall) {
    settings.page = 10;
    std::vector<bool> ended;
    run(
        [&](Report& report) {
            for (HeaderPlace place : {HeaderPlace::kBeginsPage, HeaderPlace::kFollowsOnPage}) {
                report.count_header(7, place);
                report.counted_line(1, "entry");
                ended.push_back(report.page_full());
                if (report.page_check() == Flow::kStopped) return Flow::kStopped;
            }
            return Flow::kGoOn;
        },
        reports::Heading::kNone);
    EXPECT_EQ(ended, (std::vector<bool>{false, true}));  // 8, then 8 + 7 + 1 = 16
}

// Sums in whole cents: a thousand entries of 0.10 received and 0.07 paid add to exactly 100.00
// and 70.00; the account's pair clears without touching the report's.
TEST_F(ReportCountingTest, TheTotalsSumInCents) {
    std::vector<test_support::TextRecord> entries(1000, {{"NETRECD", "0.10"}, {"NETPAID", "0.07"}});
    entries.push_back({{"NETRECD", "-12.34"}});
    add_records("HOMEACC2", entries);
    open_books();
    reports::RunningTotals totals;
    ASSERT_TRUE(reports::select_ordered(refs.entries.table, refs.entries.by_reference));
    int walked = 0;
    for (int position = table_top(); reports::walk_on(position); position = table_skip(1)) {
        totals.add_entry(refs.entries);
        if (++walked == 500) {
            EXPECT_EQ(totals.acc_recd, 5000);
            totals.clear_account();
        }
    }
    EXPECT_EQ(walked, 1001);
    EXPECT_EQ(totals.tot_recd, 10000 - 1234);
    EXPECT_EQ(totals.tot_paid, 7000);
    EXPECT_EQ(totals.acc_recd, 5000 - 1234);
    EXPECT_EQ(totals.acc_paid, 3500);
    totals.add(1, -1);
    EXPECT_EQ(totals.tot_recd, 10000 - 1234 + 1);
    EXPECT_EQ(totals.acc_paid, 3499);
    totals.clear();
    EXPECT_EQ(totals.tot_recd + totals.tot_paid + totals.acc_recd + totals.acc_paid, 0);
}

}  // namespace
}  // namespace reports_test

// The shared report frame on its own: a small body of counted lines run through report_run with
// settings and texts given as data, to the in-memory console and a captured printer stream.
#include "reports/report_frame.h"

#include <fstream>
#include <sstream>

#include "reports/report_text.h"
#include "reports_fixture.h"
#include "support/report_capture.h"
#include "toolkit/keys.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace reports_test {
namespace {

using reports::Flow;
using test_support::printed;
using test_support::spelled;

class ReportFrameTest : public ReportsTest {
  protected:
    // Five counted lines, each followed by a page check; a stop ends the body, which then finds
    // the report ended once and for all.
    Flow five_lines(reports::Report& report) {
        for (int n = 1; n <= 5; ++n) {
            report.counted_line(1, ("line " + std::to_string(n)).c_str());
            ++lines_written;
            if (report.page_check() == Flow::kStopped) {
                ended_twice = !report.ended() || report.end() != Flow::kStopped;
                return Flow::kStopped;
            }
        }
        return Flow::kGoOn;
    }
    void run_report() {
        run([this](reports::Report& report) { return five_lines(report); });
    }

    int lines_written = 0;
    bool ended_twice = false;
};

struct PrinterCase {
    const char* name;
    int page;
    const char* body;  // what follows the heading
};

class ReportFramePrinterTest : public ReportFrameTest,
                               public ::testing::WithParamInterface<PrinterCase> {};

// The heading with the pinned clock, page ends at a small page length and at 0, and never a
// form feed on an empty page (the end right after a page end adds none).
TEST_P(ReportFramePrinterTest, PrintsHeadingAndLinesWithAFormFeedPerPage) {
    settings.reptype = reports::kToPrinter;
    settings.page = GetParam().page;
    run_report();
    EXPECT_EQ(spelled(printed()), spelled(std::string(kHeading) + GetParam().body));
    EXPECT_EQ(reviews, 1);
    EXPECT_EQ(screen.keys_read(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ReportFramePrinterTest,
    ::testing::Values(
        PrinterCase{"Page5", 5, "\r\n line 1\r\n line 2\f\r\n line 3\r\n line 4\r\n line 5\f"},
        PrinterCase{"Page0", 0,
                    "\r\n line 1\f\r\n line 2\f\r\n line 3\f\r\n line 4\f\r\n line 5\f"},
        PrinterCase{"LongPage", 60, "\r\n line 1\r\n line 2\r\n line 3\r\n line 4\r\n line 5\f"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportFrameTest, PrinterWaitTextStaysOnTheScreen) {
    settings.reptype = reports::kToPrinter;
    settings.page = 60;
    run_report();
    EXPECT_NE(screen.row_text(11).find("Printing..."), std::string::npos) << screen.screen();
}

TEST_F(ReportFrameTest, QuitInThePaperBoxEndsWithOneFormFeedAndNoMoreLines) {
    settings.reptype = reports::kToPrinter;
    settings.page = 5;
    settings.pause = 1;
    int boxes = 0;
    count_screens_with("Paper?", &boxes);
    keys({'q'});
    run_report();
    EXPECT_EQ(spelled(printed()), spelled(std::string(kHeading) + "\r\n line 1\r\n line 2\f"));
    EXPECT_EQ(lines_written, 2);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(screen.keys_read(), 1);
}

TEST_F(ReportFrameTest, AnyOtherKeyInThePaperBoxGoesOn) {
    settings.reptype = reports::kToPrinter;
    settings.page = 5;
    settings.pause = 1;
    keys({toolkit::kKeyEnter});
    run_report();
    EXPECT_EQ(lines_written, 5);
    EXPECT_EQ(screen.keys_read(), 1);
}

TEST_F(ReportFrameTest, QuitAtTheScreenPromptAsksForOneMoreKeyAndStops) {
    settings.reptype = reports::kToScreenWithPrompts;
    settings.page = 5;
    int ends = 0;
    count_screens_with("End", &ends);
    keys({'Q', 'x', 'y'});
    run_report();
    EXPECT_EQ(lines_written, 2);
    EXPECT_EQ(screen.keys_read(), 2);  // q at the prompt, then one key at "End "
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(screen_has("More(Q quits)"));
    EXPECT_FALSE(screen_has("line 3"));
    EXPECT_TRUE(printed().empty());
}

TEST_F(ReportFrameTest, OtherKeysAtTheScreenPromptGoOnToTheEnd) {
    settings.reptype = reports::kToScreenWithPrompts;
    settings.page = 0;
    keys({'a', 'b', 'c', 'd', 'e', 'f'});
    run_report();
    EXPECT_EQ(lines_written, 5);
    EXPECT_EQ(screen.keys_read(), 6);  // five prompts and the end
}

TEST_F(ReportFrameTest, ReportType2HasNoPromptsAtAll) {
    settings.reptype = 2;
    settings.page = 0;
    run_report();
    EXPECT_EQ(lines_written, 5);
    EXPECT_EQ(screen.keys_read(), 0);
    EXPECT_FALSE(screen_has("More(Q quits)"));
    EXPECT_FALSE(screen_has("End "));
    EXPECT_TRUE(printed().empty());
}

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each report reaches the spooler as its own job, ended by the report's end.
TEST_F(ReportFrameTest, EachReportIsOnePrinterJob) {
    toolkit::set_dos_writer(nullptr);
    setenv("HOMEBOOKS_PRINTER", "|(cat; echo '<end of job>') >> jobs.txt", 1);
    settings.reptype = reports::kToPrinter;
    settings.page = 60;
    run_report();
    std::string after_first = read_whole("jobs.txt");
    run_report();
    unsetenv("HOMEBOOKS_PRINTER");
    std::string job = std::string(kHeading) +
                      "\r\n line 1\r\n line 2\r\n line 3\r\n line 4\r\n line 5\f<end of job>\n";
    EXPECT_EQ(spelled(after_first), spelled(job));
    EXPECT_EQ(spelled(read_whole("jobs.txt")), spelled(job + job));
}

TEST_F(ReportFrameTest, AFailedPrinterJobIsSaidOnce) {
    toolkit::set_dos_writer(nullptr);
    setenv("HOMEBOOKS_PRINTER", "/no-such-folder-here/printer.txt", 1);
    settings.reptype = reports::kToPrinter;
    settings.page = 0;
    int boxes = 0;
    count_screens_with("The printer did not take the report.", &boxes);
    keys({toolkit::kKeyEnter});
    run_report();
    unsetenv("HOMEBOOKS_PRINTER");
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(screen.keys_read(), 1);
    EXPECT_EQ(lines_written, 5);
}

// A stop deep inside the body: the report has ended, the body returned at once, and neither the
// body nor the frame can end it again.
TEST_F(ReportFrameTest, TheEndRunsOnceWhenTheBodyStops) {
    settings.reptype = reports::kToScreenWithPrompts;
    settings.page = 5;
    int ends = 0;
    count_screens_with("End", &ends);
    keys({'q', toolkit::kKeyEnter, toolkit::kKeyEnter});
    run_report();
    EXPECT_EQ(lines_written, 2);
    EXPECT_FALSE(ended_twice);
    EXPECT_EQ(screen.keys_read(), 2);
    EXPECT_EQ(ends, 1);
}

// Printer bytes gather in blocks, but whatever the report wrote has reached the printer before
// the paper-change box asks the user.
TEST_F(ReportFrameTest, EverythingWrittenIsPrintedBeforeThePaperBoxAsks) {
    settings.reptype = reports::kToPrinter;
    settings.page = 5;
    settings.pause = 1;
    std::string at_box;
    screen.set_on_read([&] {
        if (screen_has("Paper?")) at_box = printed();
    });
    keys({toolkit::kKeyEnter});
    run_report();
    EXPECT_EQ(spelled(at_box), spelled(std::string(kHeading) + "\r\n line 1\r\n line 2"));
}

// A process that ends in the middle of a printed report still prints what the report wrote.
TEST_F(ReportFrameTest, AProcessEndingInAPrintedReportStillPrintsWhatItWrote) {
    toolkit::set_dos_writer(nullptr);
    setenv("HOMEBOOKS_PRINTER", "ended.txt", 1);
    settings.reptype = reports::kToPrinter;
    settings.page = 60;
    EXPECT_EXIT(run([this](reports::Report& report) -> Flow {
                    (void)five_lines(report);
                    std::exit(1);
                }),
                ::testing::ExitedWithCode(1), "");
    unsetenv("HOMEBOOKS_PRINTER");
    EXPECT_EQ(
        spelled(read_whole("ended.txt")),
        spelled(std::string(kHeading) + "\r\n line 1\r\n line 2\r\n line 3\r\n line 4\r\n line 5"));
}

// An unattended run: no review, the printer whatever the record says, no paper-change box, and
// the page length given in place of the record's.
TEST_F(ReportFrameTest, AnUnattendedRunPrintsWithItsOwnPageLengthAndNeverAsks) {
    settings.reptype = reports::kToScreenWithPrompts;
    settings.page = 60;
    settings.pause = 1;
    const reports::UnattendedRun unattended{.page = 5, .period_line = ""};
    reports::set_unattended_run(&unattended);
    run_report();
    reports::set_unattended_run(nullptr);
    EXPECT_EQ(spelled(printed()),
              spelled(std::string(kHeading) +
                      "\r\n line 1\r\n line 2\f\r\n line 3\r\n line 4\r\n line 5\f"));
    EXPECT_EQ(reviews, 0);
    EXPECT_EQ(screen.keys_read(), 0);
}

}  // namespace
}  // namespace reports_test

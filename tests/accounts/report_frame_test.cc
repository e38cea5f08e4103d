// The shared report frame on its own: a small body of counted lines run through report_run with
// settings and texts given as data, to the in-memory console and a captured printer stream.
#include "reports/report_frame.h"

#include <fstream>
#include <sstream>

#include "accounts/accounts_fixture.h"
#include "books/screen_lines.h"
#include "reports/report_text.h"
#include "support/report_capture.h"
#include "toolkit/keys.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace {

using reports::Flow;
using test_support::printed;
using test_support::spelled;

// Texts other than either program's, to show that the frame writes what it is given.
const reports::ReportTexts kTexts = {
    .printer_wait = "Printing...",
    .page_prompt = "More(Q quits)",
    .pause_title = "Paper?",
    .pause_line = "Go on or Q",
    .end_prompt = "End ",
    .printer_failed_title = "Printer failed",
    .printer_failed_line = "The printer did not take the report.",
};

reports::ReportSettings& test_settings() {
    static reports::ReportSettings settings;
    return settings;
}

int& reviews() {
    static int count = 0;
    return count;
}

void count_review() {
    ++reviews();
}

reports::ReportSettings give_settings() {
    return test_settings();
}

const reports::ReportProgram kProgram = {
    .texts = &kTexts, .review = &count_review, .read_settings = &give_settings};

int& lines_written() {
    static int count = 0;
    return count;
}

// Whether the report ended by the last run could be ended again (it must not be).
bool& ended_twice() {
    static bool twice = false;
    return twice;
}

// Five counted lines, each followed by a page check; a stop ends the body, which then finds the
// report ended once and for all.
Flow five_lines(reports::Report& report) {
    for (int n = 1; n <= 5; ++n) {
        report.counted_line(1, ("line " + std::to_string(n)).c_str());
        ++lines_written();
        if (report.page_check() == Flow::kStopped) {
            ended_twice() = !report.ended() || report.end() != Flow::kStopped;
            return Flow::kStopped;
        }
    }
    return Flow::kGoOn;
}

class ReportFrameTest : public accounts_test::AccountsTest {
  protected:
    void SetUp() override {
        AccountsTest::SetUp();
        reports::report_frame_reset();
        tables::set_clock(&test_support::pinned_clock);
        toolkit::set_dos_writer(&test_support::capture_printer);
        printed().clear();
        test_settings() = reports::ReportSettings{};
        test_settings().yourn = "A & B Henderson";
        reviews() = 0;
        lines_written() = 0;
        ended_twice() = false;
    }
    void TearDown() override {
        toolkit::set_dos_writer(nullptr);
        tables::set_clock(nullptr);
        toolkit::dos_handles_reset();
        AccountsTest::TearDown();
    }
    static constexpr reports::ReportWindow kWindow = {
        .top = 1, .left = 0, .bottom = 24, .right = 79};
    void run_report() {
        reports::report_run(kProgram, kWindow, reports::Heading::kDateAndName, &five_lines);
    }
    // How many key waits showed a text somewhere on the screen.
    void count_screens_with(const std::string& text, int* count) {
        screen.set_on_read([this, text, count] {
            if (screen_has(text)) ++*count;
        });
    }
};

const char kHeading[] = "\r\n Date & Time 24/12/26    09:05:07\r\n A & B Henderson";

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
    test_settings().reptype = reports::kToPrinter;
    test_settings().page = GetParam().page;
    run_report();
    EXPECT_EQ(spelled(printed()), spelled(std::string(kHeading) + GetParam().body));
    EXPECT_EQ(reviews(), 1);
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
    test_settings().reptype = reports::kToPrinter;
    test_settings().page = 60;
    run_report();
    EXPECT_NE(row(11).find("Printing..."), std::string::npos) << screen.screen();
}

TEST_F(ReportFrameTest, QuitInThePaperBoxEndsWithOneFormFeedAndNoMoreLines) {
    test_settings().reptype = reports::kToPrinter;
    test_settings().page = 5;
    test_settings().pause = 1;
    int boxes = 0;
    count_screens_with("Paper?", &boxes);
    keys({'q'});
    run_report();
    EXPECT_EQ(spelled(printed()), spelled(std::string(kHeading) + "\r\n line 1\r\n line 2\f"));
    EXPECT_EQ(lines_written(), 2);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(screen.keys_read(), 1);
}

TEST_F(ReportFrameTest, AnyOtherKeyInThePaperBoxGoesOn) {
    test_settings().reptype = reports::kToPrinter;
    test_settings().page = 5;
    test_settings().pause = 1;
    keys({toolkit::kKeyEnter});
    run_report();
    EXPECT_EQ(lines_written(), 5);
    EXPECT_EQ(screen.keys_read(), 1);
}

TEST_F(ReportFrameTest, QuitAtTheScreenPromptAsksForOneMoreKeyAndStops) {
    test_settings().reptype = reports::kToScreenWithPrompts;
    test_settings().page = 5;
    int ends = 0;
    count_screens_with("End", &ends);
    keys({'Q', 'x', 'y'});
    run_report();
    EXPECT_EQ(lines_written(), 2);
    EXPECT_EQ(screen.keys_read(), 2);  // q at the prompt, then one key at "End "
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(screen_has("More(Q quits)"));
    EXPECT_FALSE(screen_has("line 3"));
    EXPECT_TRUE(printed().empty());
}

TEST_F(ReportFrameTest, OtherKeysAtTheScreenPromptGoOnToTheEnd) {
    test_settings().reptype = reports::kToScreenWithPrompts;
    test_settings().page = 0;
    keys({'a', 'b', 'c', 'd', 'e', 'f'});
    run_report();
    EXPECT_EQ(lines_written(), 5);
    EXPECT_EQ(screen.keys_read(), 6);  // five prompts and the end
}

TEST_F(ReportFrameTest, ReportType2HasNoPromptsAtAll) {
    test_settings().reptype = 2;
    test_settings().page = 0;
    run_report();
    EXPECT_EQ(lines_written(), 5);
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

// Each report reaches the spooler as its own job, ended by report_end.
TEST_F(ReportFrameTest, EachReportIsOnePrinterJob) {
    toolkit::set_dos_writer(nullptr);
    setenv("HOMEBOOKS_PRINTER", "|(cat; echo '<end of job>') >> jobs.txt", 1);
    test_settings().reptype = reports::kToPrinter;
    test_settings().page = 60;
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
    test_settings().reptype = reports::kToPrinter;
    test_settings().page = 0;
    int boxes = 0;
    count_screens_with("The printer did not take the report.", &boxes);
    keys({toolkit::kKeyEnter});
    run_report();
    unsetenv("HOMEBOOKS_PRINTER");
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(screen.keys_read(), 1);
    EXPECT_EQ(lines_written(), 5);
}

// A stop deep inside the body: the report has ended, the body returned at once, and neither the
// body nor the frame can end it again.
TEST_F(ReportFrameTest, ReportEndRunsOnceWhenTheBodyStops) {
    test_settings().reptype = reports::kToScreenWithPrompts;
    test_settings().page = 5;
    int ends = 0;
    count_screens_with("End", &ends);
    keys({'q', toolkit::kKeyEnter, toolkit::kKeyEnter});
    run_report();
    EXPECT_EQ(lines_written(), 2);
    EXPECT_FALSE(ended_twice());
    EXPECT_EQ(screen.keys_read(), 2);
    EXPECT_EQ(ends, 1);
}

}  // namespace

namespace {

// The screens' date-and-time line reads the same clock as the report heading.
TEST_F(ReportFrameTest, ScreensDateAndTimeLineReadsThePinnedClock) {
    int window = toolkit::window_define(0, 0, 24, 79);
    toolkit::window_activate(window);
    books::date_time_line();
    EXPECT_EQ(screen.row_text(0).substr(0, 30), " Date & Time 24/12/26 09:05:07");
}

}  // namespace

namespace {

// The printed text of one write at the start of a new row of a window routed to the printer.
class FrameWritesTest : public ReportFrameTest {
  protected:
    void SetUp() override {
        ReportFrameTest::SetUp();
        open_printer_window();
    }
    // Again after adding records, which resets the toolkit (its windows and the writer).
    void open_printer_window() {
        toolkit::set_dos_writer(&test_support::capture_printer);
        window = toolkit::window_define(1, 0, 24, 79);
        toolkit::window_output_handle(toolkit::kHandlePrinter);
    }
    template <typename Write>
    std::string written(Write write) {
        printed().clear();
        write(reports::next_row());
        return printed();
    }
    int window = -1;
};

// Sums are kept in cents and written from them: the same text the window's own writer gives
// the figure as a double (width 10, 2 decimals), the sign before the first digit, a negative
// zero without one, all stars when the digits and the sign do not fit.
TEST_F(FrameWritesTest, MoneyFromCentsReadsAsTheWindowsDoubleWriterWritesIt) {
    struct Case {
        reports::Cents cents;
        const char* text;
    };
    const Case cases[] = {
        {0, "      0.00"},          {5, "      0.05"},          {-5, "     -0.05"},
        {-100, "     -1.00"},       {123456, "   1234.56"},     {-4020, "    -40.20"},
        {999999999, "9999999.99"},  {1000000000, "**********"}, {-99999999, "-999999.99"},
        {-100000000, "**********"}, {-999999999, "**********"},
    };
    for (const Case& c : cases) {
        std::string ours = written([&](int row) { reports::write_money(row, 0, c.cents); });
        std::string windows = written([&](int row) {
            toolkit::window_write_double(row, 0, static_cast<double>(c.cents) / 100.0, 10, 2);
        });
        EXPECT_EQ(ours, std::string("\r\n") + c.text) << c.cents;
        EXPECT_EQ(ours, windows) << c.cents;
    }
}

// A stored date through one picture and then another, and a new date in the same field: each
// write shows the date it is given through the picture it is given.
TEST_F(FrameWritesTest, DatesThroughEachPictureInTurn) {
    add_records("HOMEACC2", {{{"DATE", "20261203"}}});
    table_init();
    table_use("HOMEACC2");
    table_go(1);
    open_printer_window();
    FieldHandle date = f4ref("DATE");
    auto shown = [&](const char* picture, int width) {
        return written([&](int row) { reports::write_date(row, 0, date, picture, width); });
    };
    EXPECT_EQ(shown("DD MMM YY", 9), "\r\n03 Dec 26");
    EXPECT_EQ(shown("DD/MM/YY", 8), "\r\n03/12/26");
    EXPECT_EQ(shown("YY/MM/DD", 8), "\r\n26/12/03");
    EXPECT_EQ(shown("DD MMM YY", 9), "\r\n03 Dec 26");
    field_assign_str(date, "20270115");
    EXPECT_EQ(shown("DD MMM YY", 9), "\r\n15 Jan 27");
    field_assign_str(date, "        ");
    EXPECT_EQ(shown("DD/MM/YY", 8), "\r\n  /  /  ");
    table_close_all();
}

// Printer bytes gather in blocks, but whatever the report wrote has reached the printer before
// the paper-change box asks the user.
TEST_F(ReportFrameTest, EverythingWrittenIsPrintedBeforeThePaperBoxAsks) {
    test_settings().reptype = reports::kToPrinter;
    test_settings().page = 5;
    test_settings().pause = 1;
    std::string at_box;
    screen.set_on_read([&] {
        if (screen_has("Paper?")) at_box = printed();
    });
    keys({toolkit::kKeyEnter});
    run_report();
    EXPECT_EQ(spelled(at_box), spelled(std::string(kHeading) + "\r\n line 1\r\n line 2"));
}

}  // namespace

namespace {

Flow five_lines_then_the_process_ends(reports::Report& report) {
    (void)five_lines(report);
    std::exit(1);
}

// A process that ends in the middle of a printed report still prints what the report wrote.
TEST_F(ReportFrameTest, AProcessEndingInAPrintedReportStillPrintsWhatItWrote) {
    toolkit::set_dos_writer(nullptr);
    setenv("HOMEBOOKS_PRINTER", "ended.txt", 1);
    test_settings().reptype = reports::kToPrinter;
    test_settings().page = 60;
    EXPECT_EXIT(reports::report_run(kProgram, kWindow, reports::Heading::kDateAndName,
                                    &five_lines_then_the_process_ends),
                ::testing::ExitedWithCode(1), "");
    unsetenv("HOMEBOOKS_PRINTER");
    EXPECT_EQ(
        spelled(read_whole("ended.txt")),
        spelled(std::string(kHeading) + "\r\n line 1\r\n line 2\r\n line 3\r\n line 4\r\n line 5"));
}

}  // namespace

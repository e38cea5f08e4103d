// The cashbook's reports in the shared frame: the three destinations, the texts of the
// printer's wait line, the prompts and the paper-change box, the settings read after the
// options review (also without an options record 1), the reports menu's background window
// freed by the review, one printer job per report, a failed job said once, and hundreds of
// reports in a row leaving no window, menu item or entry field behind.
#include <fstream>
#include <sstream>

#include "cashbook/menus.h"
#include "cashbook/report_program.h"
#include "cashbook/reports.h"
#include "support/cashbook_report_books.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace {

using cashbook_test::joined;
using test_support::cashbook_heading;
using test_support::printed;
using test_support::shown;
using test_support::spelled;

class CashbookFrameTest : public test_support::CashbookReportTest {
  protected:
    void TearDown() override {
        cashbook::reports_menu_windows() = books::MenuWindows{};
        CashbookReportTest::TearDown();
    }
    // How many key waits showed a text somewhere on the screen.
    void count_screens_with(const std::string& text, int* count) {
        screen.set_on_read([this, text, count] {
            if (screen_has(text)) ++*count;
        });
    }
};

struct Destination {
    const char* name;
    const char* reptype;
    bool printed;
    bool end_prompt;
    int keys;  // read by the report, the review's X included
};

class DestinationTest : public CashbookFrameTest,
                        public ::testing::WithParamInterface<Destination> {};

const std::string kEmptyNames = joined(
    {"  Names Under Name Order.", " =========================", "  Names           CBNO ANALYSIS",
     " ================ ==== ========", "", "  Names          CBNO ANALYSIS",
     " ---------------------------------"});

TEST_P(DestinationTest, TheReportGoesWhereTheReportTypeSays) {
    options({{"REPTYPE", GetParam().reptype}});
    int waits = 0;
    count_screens_with("Output to Printer.. Please wait...", &waits);
    run_report(&cashbook::report_names_list, {toolkit::kKeyEnter});
    std::string body = cashbook_heading() + kEmptyNames;
    if (GetParam().printed) {
        EXPECT_EQ(spelled(printed()), spelled(body + "\f"));
        EXPECT_TRUE(shown().empty());
        // Row 10 of the names list's window, which begins on the screen's row 0; it stays on
        // the screen while the report prints.
        EXPECT_NE(screen.row_text(10).find("Output to Printer.. Please wait..."),
                  std::string::npos);
    } else {
        EXPECT_TRUE(printed().empty());
        std::string end = GetParam().end_prompt ? joined({" Press return "}) : "";
        EXPECT_EQ(spelled(shown()), spelled(body + end));
        EXPECT_EQ(waits, 0);
    }
    EXPECT_EQ(screen.keys_read(), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Types, DestinationTest,
                         ::testing::Values(Destination{"ScreenWithPrompts", "0", false, true, 2},
                                           Destination{"Printer", "1", true, false, 1},
                                           Destination{"ScreenWithoutPrompts", "2", false, false,
                                                       1},
                                           Destination{"AnyOtherType", "7", false, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no record under the key 1 the seek stops at the next greater one, whose settings apply.
TEST_F(CashbookFrameTest, WithoutOptionRecordOneTheNextRecordsSettingsApply) {
    options({{"OPTION", "2"}});
    run_report(&cashbook::report_names_list);
    EXPECT_EQ(spelled(printed()), spelled(cashbook_heading() + kEmptyNames + "\f"));
}

// The review is the options screen's edit view.
TEST_F(CashbookFrameTest, TheReviewShowsTheCashbookOptionsEditView) {
    options();
    int reviews = 0;
    count_screens_with("NB USE THIS SCREEN TO SETUP YOUR REPORT REQUIREMENTS", &reviews);
    run_report(&cashbook::report_names_list);
    EXPECT_EQ(reviews, 1);
}

// The review frees the reports menu's background window before its own screen.
TEST_F(CashbookFrameTest, TheReviewFreesTheReportsMenuBackground) {
    options();
    start();
    int background = toolkit::window_define(1, 1, 22, 78);
    toolkit::window_activate(background);
    int windows = toolkit::toolkit_state().windows.live_count();
    cashbook::reports_menu_windows().background = background;
    keys({'X'});
    toolkit::set_dos_writer(&test_support::capture_printer_and_screen);
    cashbook::report_names_list();
    stop();
    EXPECT_EQ(cashbook::reports_menu_windows().background, -1);
    EXPECT_EQ(toolkit::toolkit_state().windows.live_count(), windows - 1);
}

TEST_F(CashbookFrameTest, AnyKeyButQInThePaperBoxGoesOn) {
    add_records("HOME3", {{{"ALLNAMES", "A"}}, {{"ALLNAMES", "B"}}});
    options({{"PAGE", "8"}, {"PAUSE", "1"}});
    int boxes = 0;
    count_screens_with("Press a key to continue.... If printing change your paper!", &boxes);
    run_report(&cashbook::report_names_list, {toolkit::kKeyEnter});
    EXPECT_EQ(boxes, 1);
    // A fills the page (line count 9 over 8): the box, then the form feed, then B.
    EXPECT_NE(printed().find(" A" + cashbook_test::blanks(24) + "\f\r\n B"), std::string::npos)
        << spelled(printed());
}

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each report reaches the spooler as its own job, ended by the report's end.
TEST_F(CashbookFrameTest, EachReportIsOnePrinterJob) {
    options();
    setenv("HOMEBOOKS_PRINTER", "|(cat; echo '<end of job>') >> jobs.txt", 1);
    start();
    keys({'X', 'X'});
    cashbook::report_names_list();
    std::string after_first = read_whole("jobs.txt");
    cashbook::report_trial_balance();
    stop();
    unsetenv("HOMEBOOKS_PRINTER");
    std::string names_job = cashbook_heading() + kEmptyNames + "\f<end of job>\n";
    EXPECT_EQ(spelled(after_first), spelled(names_job));
    std::string jobs = read_whole("jobs.txt");
    ASSERT_GT(jobs.size(), after_first.size());
    std::string second = jobs.substr(after_first.size());
    EXPECT_EQ(second.rfind(cashbook_heading() + joined({"  Trial Balance "}), 0), 0u)
        << spelled(jobs);
    EXPECT_EQ(second.find("<end of job>"), second.size() - 13) << spelled(jobs);
    EXPECT_EQ(second.find('\f'), second.size() - 14) << spelled(jobs);
}

TEST_F(CashbookFrameTest, AFailedPrinterJobIsSaidOnce) {
    options();
    setenv("HOMEBOOKS_PRINTER", "/no-such-folder-here/printer.txt", 1);
    int boxes = 0;
    count_screens_with("The report could not be printed", &boxes);
    start();
    keys({'X', toolkit::kKeyEnter});
    cashbook::report_names_list();
    stop();
    unsetenv("HOMEBOOKS_PRINTER");
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(screen.keys_read(), 2);
}

// Seven hundred reports, all eight in turn, each to the screen without prompts: no window,
// menu item or entry field is left behind (a leak would end in error 920).
TEST_F(CashbookFrameTest, SevenHundredReportsInARowLeaveNothingBehind) {
    add_records("HOME3", {{{"ALLNAMES", "Bank"}, {"CASHB_NO", "1"}, {"NOMINAL_NO", "10"}}});
    add_records("HOMECB", {{{"REF", "R1"}, {"CB_NO", "1"}, {"NL_NO", "10"}, {"NETRECD", "5"}}});
    options({{"REPTYPE", "2"}, {"FROM_ACC", "0"}, {"TO_ACC", "99"}});
    void (*const all[])() = {
        &cashbook::report_by_number,        &cashbook::report_cashbook_summary,
        &cashbook::report_nominal_analysis, &cashbook::report_nominal_summary,
        &cashbook::report_by_reference,     &cashbook::report_trial_balance,
        &cashbook::report_names_list,       &cashbook::report_outstanding,
    };
    start();
    toolkit::set_dos_writer(&test_support::capture_printer_and_screen);
    const toolkit::ToolkitState& state = toolkit::toolkit_state();
    int windows = state.windows.live_count();
    int items = state.items.live_count();
    int fields = state.fields.live_count();
    for (int n = 0; n < 700; ++n) {
        keys({'X'});
        all[n % 8]();
    }
    stop();
    EXPECT_EQ(state.windows.live_count(), windows);
    EXPECT_EQ(state.items.live_count(), items);
    EXPECT_EQ(state.fields.live_count(), fields);
    EXPECT_EQ(screen.keys_read(), 700);
    EXPECT_FALSE(screen_has("Error Number:"));
}

}  // namespace

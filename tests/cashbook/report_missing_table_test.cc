// The cashbook's reports over books whose entries or names table (or one of their indexes) did
// not open: a report whose walk needs the missing file writes its frame and ends with one form
// feed; the others run, with the not-found texts where a name would be.
#include <cstdio>

#include "cashbook/reports.h"
#include "support/cashbook_report_books.h"

namespace {

using test_support::cashbook_heading;
using test_support::printed;
using test_support::shown;
using test_support::spelled;

struct MissingCase {
    const char* file;
    const char* report_name;
    void (*report)();
    bool body_runs;
};

class MissingTableTest : public test_support::CashbookReportTest,
                         public ::testing::WithParamInterface<MissingCase> {
  protected:
    // Runs the report with every key given through the underflow: a blank for each error
    // display, otherwise the next key of the script. Counts the error screens of the start-up
    // and of the report apart.
    void run_answering_errors(void (*report)(), const std::vector<int>& script, size_t* used) {
        int* counter = &start_errors;
        screen.set_underflow([&]() -> int {
            if (screen.screen().find("Error Number:") != std::string::npos) {
                ++*counter;
                return ' ';
            }
            return *used < script.size() ? script[(*used)++] : toolkit::kKeyEsc;
        });
        start();
        counter = &report_errors;
        toolkit::set_dos_writer(&test_support::capture_printer_and_screen);
        report();
        stop();
    }
    int start_errors = 0;
    int report_errors = 0;
};

TEST_P(MissingTableTest, ReportEndsWithItsFrameOrRunsWithoutTheFile) {
    // The name reads like the entry's figure, so that "5.00" shows whichever body ran.
    add_records("HOME3", {{{"ALLNAMES", "5.00"}, {"CASHB_NO", "1"}}});
    add_records("HOMECB",
                {{{"REF", "R1"}, {"CB_NO", "1"}, {"NL_NO", "10"}, {"NETRECD", "5"}, {"REC", "0"}}});
    options({{"FROM_ACC", "0"}, {"TO_ACC", "99"}});
    ASSERT_EQ(std::remove(GetParam().file), 0);
    size_t used = 0;
    run_answering_errors(GetParam().report, {'X'}, &used);
    EXPECT_EQ(used, 1u);
    EXPECT_GT(start_errors, 0);
    EXPECT_LT(report_errors, 3);  // at most a look-up's, never once per walked record
    if (GetParam().body_runs) {
        EXPECT_NE(printed().find("5.00"), std::string::npos) << spelled(printed());
        EXPECT_EQ(printed().find('\f'), printed().size() - 1) << spelled(printed());
    } else {
        EXPECT_EQ(spelled(printed()), spelled(cashbook_heading() + "\f"));
    }
}

std::vector<MissingCase> missing_cases() {
    struct Report {
        const char* name;
        void (*report)();
        const char* walks;  // the entries' indexes it walks by
    };
    const Report reports[] = {
        {"ByNumber", &cashbook::report_by_number, "3"},
        {"Outstanding", &cashbook::report_outstanding, "3"},
        {"CashbookSummary", &cashbook::report_cashbook_summary, "3"},
        {"NominalAnalysis", &cashbook::report_nominal_analysis, "4"},
        {"NominalSummary", &cashbook::report_nominal_summary, "4"},
        {"ByReference", &cashbook::report_by_reference, "2"},
        {"TrialBalance", &cashbook::report_trial_balance, "34"},
    };
    std::vector<MissingCase> cases;
    for (const Report& r : reports) {
        const std::string walks = r.walks;
        cases.push_back({"HOMECB.DBF", r.name, r.report, false});
        cases.push_back({"HOMIND2.NDX", r.name, r.report, walks.find('2') == std::string::npos});
        cases.push_back({"HOMIND3.NDX", r.name, r.report, walks.find('3') == std::string::npos});
        cases.push_back({"HOMIND4.NDX", r.name, r.report, walks.find('4') == std::string::npos});
        // Without the names the look-ups write their not-found texts; the body runs.
        cases.push_back({"HOME3.DBF", r.name, r.report, true});
    }
    for (const char* file : {"HOME3.DBF", "HOM5.NDX", "HOM6.NDX", "HOM7.NDX"}) {
        cases.push_back({file, "Names", &cashbook::report_names_list, false});
    }
    cases.push_back({"HOMECB.DBF", "Names", &cashbook::report_names_list, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, MissingTableTest, ::testing::ValuesIn(missing_cases()),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             return name + "_" + info.param.report_name;
                         });

// Without the options table the review still runs (the table is named again, which the error
// display reports, and X leaves a screen with no record), and every setting then reads as 0: the
// screen with prompts, a page of 0, no name.
TEST_F(MissingTableTest, WithoutTheOptionsTableTheReportGoesToTheScreenWithPrompts) {
    ASSERT_EQ(std::remove("HOME1.DBF"), 0);
    size_t used = 0;
    run_answering_errors(&cashbook::report_trial_balance, {'X', toolkit::kKeyEnter}, &used);
    EXPECT_GT(start_errors, 0);
    EXPECT_GT(report_errors, 0);  // the review's naming of HOME1 and its screen on no table
    EXPECT_EQ(used, 2u);          // X for the review, Enter at the first page prompt
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(shown().find("\r\n Date & Time 24/12/26    09:05:07\r\n" + std::string(16, ' ')), 0u)
        << spelled(shown());
    EXPECT_EQ(shown().rfind(" Press return "), shown().size() - 14) << spelled(shown());
}

}  // namespace

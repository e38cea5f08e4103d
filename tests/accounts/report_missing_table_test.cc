// Reports over books whose entries or names table (or an index) did not open: each writes its
// frame and ends; no walk runs on a table that is not there.
#include <cstdio>

#include "support/report_books.h"

namespace {

using test_support::printed;
using test_support::spelled;

struct MissingCase {
    const char* file;
    int menu_key;
    bool body_runs;  // the report needs neither the file nor an index of it
};

class MissingFileTest : public test_support::ReportTest {
  protected:
    // Books with one entry and one name, the file removed, then the report of the menu key with
    // every key given through the underflow: a blank for each error display, otherwise the next
    // key of the script (the reports menu, the report, X to leave the review, out again).
    void run_without(const char* file, int menu_key) {
        add_records("HOMEACC2", {{{"ACC_NO", "101"}, {"NL_NO", "10"}, {"NETRECD", "5"}}});
        // The name reads like the entry's figure, so that "5.00" shows whichever body ran.
        add_records("HOME33", {{{"ALLNAMES", "5.00"}, {"ACCOUNT", "101"}}});
        print_with({{"FROM_ACC", "0"}, {"TO_ACC", "999"}});
        ASSERT_EQ(std::remove(file), 0);
        const std::vector<int> script = {'7', toolkit::kKeyEnter, menu_key, toolkit::kKeyEnter, 'X',
                                         'Q', toolkit::kKeyEnter};
        size_t next = 0;
        screen.set_underflow([&]() -> int {
            if (screen.screen().find("Error Number:") != std::string::npos) {
                ++error_screens;
                return ' ';
            }
            return next < script.size() ? script[next++] : toolkit::kKeyEsc;
        });
        toolkit::set_dos_writer(&test_support::capture_printer);
        run();
        EXPECT_EQ(next, script.size());
    }
    int error_screens = 0;
};

class MissingTableTest : public MissingFileTest,
                         public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingTableTest, ReportEndsWithItsFrameAndOneFormFeed) {
    run_without(GetParam().file, GetParam().menu_key);
    EXPECT_GT(error_screens, 0);
    EXPECT_LT(error_screens, 20);  // reported a few times, not once per walked record for ever
    // Nothing at all (a report whose frame writes nothing: no sheet), or one page.
    if (!printed().empty()) {
        EXPECT_EQ(printed().find('\f'), printed().size() - 1) << spelled(printed());
    }
    EXPECT_EQ(printed().find("5.00") != std::string::npos, GetParam().body_runs)
        << spelled(printed());
}

std::vector<MissingCase> missing_cases() {
    std::vector<MissingCase> cases;
    // The index each entries report walks by (the trial balance both HACC3 and HACC4).
    const std::string needs_hacc3 = "12389", needs_hacc4 = "458", needs_hacc2 = "6";
    for (int key : {'1', '2', '3', '4', '5', '6', '8', '9'}) {
        cases.push_back({"HOMEACC2.DBF", key, false});
        cases.push_back({"HACC3.NDX", key, needs_hacc3.find(char(key)) == std::string::npos});
        cases.push_back({"HACC4.NDX", key, needs_hacc4.find(char(key)) == std::string::npos});
        cases.push_back({"HACC2.NDX", key, needs_hacc2.find(char(key)) == std::string::npos});
    }
    cases.push_back({"HOME33.DBF", '7', false});
    cases.push_back({"HOMEACC2.DBF", '7', true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, MissingTableTest, ::testing::ValuesIn(missing_cases()),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             return name + "_Report" + std::string(1, info.param.menu_key);
                         });

// Every report leaves its whole body out, title and column headings too, when the table or an
// index it walks did not open: only the frame is printed (for the reports that have no heading,
// nothing at all). Totals of 0.00 would read as the balances of empty books.
struct FrameOnlyCase {
    const char* file;
    int menu_key;
    bool heading;
};

class FrameOnlyTest : public MissingFileTest,
                      public ::testing::WithParamInterface<FrameOnlyCase> {};

TEST_P(FrameOnlyTest, ReportPrintsItsFrameAlone) {
    run_without(GetParam().file, GetParam().menu_key);
    std::string frame = GetParam().heading ? test_support::pinned_heading() + "\f" : "";
    EXPECT_EQ(spelled(printed()), spelled(frame));
}

const FrameOnlyCase kFrameOnlyCases[] = {
    // The statements and account histories have no heading of their own: nothing is printed.
    {"HOMEACC2.DBF", '1', false}, {"HACC3.NDX", '1', false},    {"HOMEACC2.DBF", '2', false},
    {"HACC3.NDX", '2', false},    {"HOMEACC2.DBF", '3', true},  {"HACC3.NDX", '3', true},
    {"HOMEACC2.DBF", '9', true},  {"HACC3.NDX", '9', true},     {"HACC4.NDX", '4', true},
    {"HOMEACC2.DBF", '4', true},  {"HACC4.NDX", '5', true},     {"HOMEACC2.DBF", '5', true},
    {"HACC2.NDX", '6', false},    {"HOMEACC2.DBF", '6', false}, {"HOM35.NDX", '7', false},
    {"HOM36.NDX", '7', false},    {"HOM37.NDX", '7', false},    {"HACC3.NDX", '8', true},
    {"HACC4.NDX", '8', true},
};

INSTANTIATE_TEST_SUITE_P(Files, FrameOnlyTest, ::testing::ValuesIn(kFrameOnlyCases),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             return name + "_Report" + std::string(1, info.param.menu_key);
                         });

}  // namespace

// Every report of both programs, through `homebooks report`, writes the very bytes it wrote when
// these fixtures were taken: on the demo books and on 20,000 synthetic entries, with the options
// record's page length and with 10 lines to a page. The fixtures are the reports' whole text on
// the demo books (report_bytes/*-demo-*-default.txt, compared line by line so a change shows
// where) and a SHA-256 of every output (report_bytes/sums.sha256). A change to the report code
// that is meant to change no byte must leave this test passing; one that changes a report on
// purpose takes new fixtures with it.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

const std::string kFixtures = std::string(HOMEBOOKS_SOURCE_DIR) + "/tests/tools/report_bytes/";
constexpr const char* kClock = "2025-06-30 12:00:00";

struct Books {
    const char* program;
    const char* kind;  // "demo" or "e20000"
    std::vector<std::string> init;
    std::vector<std::string> reports;
};

const std::vector<std::string> kAccountsReports = {
    "statements",   "account-history", "account-balances", "nominal-analysis", "nominal-summary",
    "by-reference", "names",           "trial-balance",    "selected-balances"};
const std::vector<std::string> kCashbookReports = {
    "by-number",       "cashbook-summary", "nominal-analysis",
    "nominal-summary", "by-reference",     "trial-balance",
    "names",           "outstanding"};

const Books kBooks[] = {
    {"accounts", "demo", {"init", "accounts", "--demo"}, kAccountsReports},
    {"accounts", "e20000", {"init", "accounts", "--entries", "20000"}, kAccountsReports},
    {"cashbook", "demo", {"init", "cashbook", "--demo"}, kCashbookReports},
    {"cashbook", "e20000", {"init", "cashbook", "--entries", "20000"}, kCashbookReports},
};

// The fixture's sums by output name ("accounts-demo-names-default").
std::map<std::string, std::string> fixture_sums() {
    std::map<std::string, std::string> sums;
    for (const std::string& line : test_support::file_lines(kFixtures + "sums.sha256")) {
        const size_t blank = line.find("  ");
        if (blank == std::string::npos) continue;
        std::string name = line.substr(blank + 2);
        if (name.size() > 4) name.resize(name.size() - 4);  // ".txt"
        sums[name] = line.substr(0, blank);
    }
    return sums;
}

std::string sha256_of(const std::string& bytes) {
    write_file("report.out", bytes);
    const std::string line = test_support::command_output("sha256sum report.out");
    return line.substr(0, line.find(' '));
}

class ReportBytesTest : public TempDirTest, public ::testing::WithParamInterface<Books> {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setenv("HOMEBOOKS_CLOCK", kClock, 1);
    }
    void TearDown() override {
        unsetenv("HOMEBOOKS_CLOCK");
        TempDirTest::TearDown();
    }
};

TEST_P(ReportBytesTest, EveryReportWritesTheBytesOfTheFixtures) {
    const Books& books = GetParam();
    const std::map<std::string, std::string> sums = fixture_sums();
    ASSERT_EQ(run_homebooks(books.init).exit_code, 0);
    for (const std::string& report : books.reports) {
        for (const bool ten_lines : {false, true}) {
            const std::string name = std::string(books.program) + "-" + books.kind + "-" + report +
                                     (ten_lines ? "-10" : "-default");
            SCOPED_TRACE(name);
            std::vector<std::string> args = {"report", books.program, report};
            if (ten_lines) args.insert(args.end(), {"--page", "10"});
            const RunResult result = run_homebooks(args);
            ASSERT_EQ(result.exit_code, 0) << result.err;
            const auto sum = sums.find(name);
            ASSERT_NE(sum, sums.end()) << "no fixture sum";
            if (std::string(books.kind) == "demo" && !ten_lines) {
                EXPECT_EQ(test_support::text_lines(result.out),
                          test_support::text_lines(read_file(kFixtures + name + ".txt")));
            }
            EXPECT_EQ(sha256_of(result.out), sum->second);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Books, ReportBytesTest, ::testing::ValuesIn(kBooks), [](const auto& info) {
    return std::string(info.param.program) + "_" + info.param.kind;
});

}  // namespace
}  // namespace tool_tests

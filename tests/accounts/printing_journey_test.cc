// Printing with no printer setting (HOMEBOOKS_PRINTER unset), in a real terminal over the
// demonstration books: with a print spooler on PATH (a stand-in `lp` that records each job it
// is given and talks on both outputs) each report is one job and nothing the spooler says reaches
// the screen; with none, the reports are appended to PRN.TXT in the books folder. Skipped where
// tmux is not installed.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "accounts/accounts_fixture.h"
#include "support/program_terminal.h"
#include "support/report_capture.h"

namespace accounts_test {
namespace {

using Terminal = test_support::ProgramTerminal;

const char kMainMenu[] = "9 Pack data awaiting deletion";
const char kReportsMenu[] = "Q Quit reports Menu";
// The names list and the trial balance, as each begins on paper.
const char kNamesHeading[] = " Names Under Name Order.";
const char kTrialBalanceHeading[] = "TRIAL BALANCE ";

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PrintingJourneyTest : public AccountsTest {
  protected:
    void SetUp() override {
        AccountsTest::SetUp();
        if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            std::filesystem::remove(entry.path());
        }
        std::string init =
            "cd " + dir_ + " && " HOMEBOOKS_BIN_DIR "/homebooks init accounts --demo >/dev/null";
        ASSERT_EQ(std::system(init.c_str()), 0);
        // Reports to the printer, without the paper-change pause.
        test_support::set_options({{"REPTYPE", "1"}, {"PAUSE", "0"}});
    }

    // Runs the program with HOMEBOOKS_PRINTER unset and PATH as given, prints the names list and
    // the trial balance, and quits; false (with the screen in the failure) when a step did not
    // come.
    void print_two_reports(const std::string& path) {
        Terminal term(dir_);
        std::string command =
            "cd " + test_support::shell_quoted(dir_) +
            " && unset HOMEBOOKS_PRINTER && PATH=" + test_support::shell_quoted(path) +
            " " HOMEBOOKS_BIN_DIR "/accounts; echo $? > exit_code; sleep 60";
        ASSERT_TRUE(term.TmuxSession::start(command)) << command;
        ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
        term.keys("7 Enter");
        ASSERT_TRUE(term.wait_for(kReportsMenu)) << term.screen();
        for (char report : {'7', '8'}) {
            term.text(std::string(1, report));
            term.keys("Enter");
            ASSERT_TRUE(term.wait_for("TO CHANGE REPORTS etc")) << term.screen();
            term.keys("X");
            ASSERT_TRUE(term.wait_gone("TO CHANGE REPORTS etc")) << term.screen();
            ASSERT_TRUE(term.wait_for(kReportsMenu)) << term.screen();
            // Neither the spooler's words nor a failure box are on the screen.
            std::string screen = term.screen();
            EXPECT_EQ(screen.find("request id"), std::string::npos) << screen;
            EXPECT_EQ(screen.find("HOMEBOOKS_PRINTER"), std::string::npos) << screen;
        }
        term.text("Q");
        term.keys("Enter");
        ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
        term.text("Q");
        term.keys("Enter");
        EXPECT_EQ(term.exit_code(), 0);
    }

    // Checks that the text holds the two reports in order, each ending with a form feed and
    // followed by the separator ("" for none).
    static void expect_two_reports(const std::string& printed, const std::string& separator) {
        size_t names = printed.find(kNamesHeading);
        size_t trial = printed.find(kTrialBalanceHeading);
        ASSERT_NE(names, std::string::npos) << printed.substr(0, 400);
        ASSERT_NE(trial, std::string::npos) << printed.substr(0, 400);
        EXPECT_LT(names, trial);
        std::string first_end = "\f" + separator;
        size_t first = printed.find(first_end, names);
        EXPECT_LT(first, trial);
        EXPECT_EQ(printed.substr(printed.size() - first_end.size()), first_end);
    }
};

TEST_F(PrintingJourneyTest, UnsetPrinterSendsEachReportToTheSpoolerAsOneJob) {
    std::string bin = dir_ + "/spooler";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    {
        std::ofstream lp(bin + "/lp");
        lp << "#!/bin/sh\n"
              "echo \"request id is office-1 (1 file(s))\"\n"
              "echo 'lp: printing' >&2\n"
              "{ echo \"<job $*>\"; cat; echo '<end of job>'; } >> "
           << dir_ << "/jobs.txt\n";
    }
    ASSERT_EQ(chmod((bin + "/lp").c_str(), 0755), 0);
    ASSERT_NO_FATAL_FAILURE(print_two_reports(bin + ":/usr/bin:/bin"));

    std::string jobs = read_whole(dir_ + "/jobs.txt");
    // Two jobs, each given to lp on its own, quietly.
    size_t first = jobs.find("<job -s>\n");
    size_t second = jobs.find("<job -s>\n", first + 1);
    ASSERT_NE(second, std::string::npos) << jobs.substr(0, 400);
    EXPECT_EQ(jobs.find("<job", second + 1), std::string::npos);
    EXPECT_NE(jobs.substr(first, second - first).find(kNamesHeading), std::string::npos);
    EXPECT_NE(jobs.substr(second).find(kTrialBalanceHeading), std::string::npos);
    expect_two_reports(jobs, "<end of job>\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/PRN.TXT"));
}

TEST_F(PrintingJourneyTest, UnsetPrinterWithoutASpoolerAppendsToPrnTxtInTheBooksFolder) {
    std::string empty = dir_ + "/no-spooler-here";
    ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
    ASSERT_NO_FATAL_FAILURE(print_two_reports(empty));
    expect_two_reports(read_whole(dir_ + "/PRN.TXT"), "");

    // A later run adds to what is there.
    std::string before = read_whole(dir_ + "/PRN.TXT");
    std::filesystem::remove(dir_ + "/exit_code");
    ASSERT_NO_FATAL_FAILURE(print_two_reports(empty));
    std::string after = read_whole(dir_ + "/PRN.TXT");
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.substr(0, before.size()), before);
}

}  // namespace
}  // namespace accounts_test

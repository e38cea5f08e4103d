// The nine reports in a real terminal over the demonstration books: each once on the screen
// (paged with Enter, one stopped with q) and each once to the printer, one job per report.
// Skipped where tmux is not installed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "accounts/accounts_fixture.h"
#include "support/program_terminal.h"
#include "support/report_capture.h"

namespace accounts_test {
namespace {

using Terminal = test_support::ProgramTerminal;

// The second Q line of the reports menu tells this screen from the others, and both runs wait for
// it before typing the next report's key.
const char kReportsMenu[] = "Q Quit reports Menu";

// Drives the built accounts program from outside, as a user would. The books, the printer file and
// the exit code all lie in dir_, so each helper works on the same folder.
class ReportJourneyTest : public AccountsTest {
  protected:
    // The demonstration books in place of the empty ones the fixture made.
    bool make_demo_books() {
        // The fixture's files must go before init writes the demonstration set. remove throws on a
        // folder that is not empty, so this counts on dir_ holding plain files.
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            std::filesystem::remove(entry.path());
        }
        // HOMEBOOKS_BIN_DIR is joined to its neighbours at compile time and so must be a string
        // literal. With && a failed cd also gives a status other than 0, and the result is false.
        std::string init =
            "cd " + dir_ + " && " HOMEBOOKS_BIN_DIR "/homebooks init accounts --demo >/dev/null";
        return std::system(init.c_str()) == 0;
    }
    bool start(Terminal& term) {
        // The subshell copies one job with cat and then adds the end mark, so every job in
        // printer.txt closes with its own mark. The program's status goes to exit_code as soon as
        // it ends, and the sleep keeps the terminal open after that.
        std::string command = "cd " + dir_ +
                              " && HOMEBOOKS_PRINTER=\"|(cat; echo '<end of job>') >> "
                              "printer.txt\" " HOMEBOOKS_BIN_DIR
                              "/accounts; echo $? > exit_code; sleep 60";
        return term.TmuxSession::start(command) && term.wait_for("9 Pack data awaiting deletion");
    }
    // Chooses a report and leaves the options review as it is.
    bool choose(Terminal& term, char report) {
        // The review must be seen and then seen to go before this returns. Were the old menu still
        // showing, page_through would take it for the finished report and return 0.
        term.text(std::string(1, report));
        term.keys("Enter");
        if (!term.wait_for("TO CHANGE REPORTS etc")) return false;
        term.keys("X");
        return term.wait_gone("TO CHANGE REPORTS etc");
    }
    // Answers every prompt with Enter until the reports menu is back; the prompts answered.
    int page_through(Terminal& term) {
        int prompts = 0;
        // The sleeps alone give a report about 30 seconds (2000 times 15 ms). After that the
        // result is -1, which fails the caller's check for more than 0 just as a report without
        // prompts does.
        for (int tries = 0; tries < 2000; ++tries) {
            std::string shown = term.screen();
            if (shown.find(kReportsMenu) != std::string::npos) return prompts;
            // This one word matches both the page prompt, "Press return(Q to Quit)", and the
            // closing "Press a key", so the closing key is counted too.
            if (shown.find("Press") != std::string::npos) {
                term.keys("Enter");
                ++prompts;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        return -1;
    }
};

TEST_F(ReportJourneyTest, EveryReportOnTheScreenAndOnThePrinter) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(make_demo_books());

    {
        Terminal term(dir_);
        ASSERT_TRUE(start(term)) << term.screen();
        term.keys("7 Enter");
        ASSERT_TRUE(term.wait_for(kReportsMenu)) << term.screen();
        // Report 4 is the one left early; the other eight are paged to their end and must each ask
        // for at least one key.
        for (char report : std::string("123456789")) {
            SCOPED_TRACE(report);
            ASSERT_TRUE(choose(term, report)) << term.screen();
            if (report == '4') {
                // Stopped at its first page prompt: q, then the closing key.
                ASSERT_TRUE(term.wait_for("Press return(Q to Quit)")) << term.screen();
                term.text("q");
                ASSERT_TRUE(term.wait_for("Press a key")) << term.screen();
                term.keys("Enter");
                ASSERT_TRUE(term.wait_for(kReportsMenu)) << term.screen();
                continue;
            }
            EXPECT_GT(page_through(term), 0) << term.screen();
        }
        term.text("Q");
        term.keys("Enter");
        ASSERT_TRUE(term.wait_for("9 Pack data awaiting deletion")) << term.screen();
        term.text("Q");
        term.keys("Enter");
        EXPECT_EQ(term.exit_code(), 0);
    }
    // The shell creates printer.txt when a job starts, so its absence shows that no screen report
    // opened the printer. It also means that the file read below holds the second run's jobs
    // alone.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/printer.txt"));

    // Without this the second exit_code check could read the status left by the first run.
    std::filesystem::remove(dir_ + "/exit_code");
    // Type 1 sends the reports to the printer. PAUSE 0 keeps the paper-change box away, which
    // matters because the loop below sends no key while a report prints.
    test_support::set_options({{"REPTYPE", "1"}, {"PAUSE", "0"}});
    {
        Terminal term(dir_);
        ASSERT_TRUE(start(term)) << term.screen();
        term.keys("7 Enter");
        ASSERT_TRUE(term.wait_for(kReportsMenu)) << term.screen();
        for (char report : std::string("123456789")) {
            SCOPED_TRACE(report);
            ASSERT_TRUE(choose(term, report)) << term.screen();
            ASSERT_TRUE(term.wait_for(kReportsMenu)) << term.screen();
        }
        term.text("Q");
        term.keys("Enter");
        ASSERT_TRUE(term.wait_for("9 Pack data awaiting deletion")) << term.screen();
        term.text("Q");
        term.keys("Enter");
        EXPECT_EQ(term.exit_code(), 0);
    }
    std::ifstream in(dir_ + "/printer.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string printed = text.str();
    // Nine jobs, in the order of the menu, each with its heading.
    const char* const headings[] = {"Statement of Account",
                                    " Account History   ",
                                    "A/c   DETAILS                 --RECD--",
                                    " Nominal Ledger Analysis",
                                    "  Nominal Ledger Summary",
                                    " Transactions Summary Under Reference code.",
                                    " Names Under Name Order.",
                                    "TRIAL BALANCE ",
                                    "SELECTED ACCOUNT BALANCES "};
    size_t job_start = 0;
    int jobs = 0;
    // Each pass cuts out the text between the previous end mark and the next one, so a job that is
    // missing or out of order fails under the heading it should have had.
    for (const char* heading : headings) {
        SCOPED_TRACE(heading);
        size_t job_end = printed.find("<end of job>\n", job_start);
        ASSERT_NE(job_end, std::string::npos);
        std::string job = printed.substr(job_start, job_end - job_start);
        EXPECT_NE(job.find(heading), std::string::npos) << job.substr(0, 400);
        EXPECT_EQ(job.back(), '\f');
        // The end mark is 12 characters and its newline makes 13, so the next job starts right
        // behind it.
        job_start = job_end + 13;
        ++jobs;
    }
    EXPECT_EQ(jobs, 9);
    // Nothing may follow the ninth mark: a tenth job or stray output would leave job_start short
    // of the end.
    EXPECT_EQ(job_start, printed.size());
}

}  // namespace
}  // namespace accounts_test

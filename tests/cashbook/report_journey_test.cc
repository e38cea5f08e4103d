// The eight reports in a real terminal over the demonstration books: each once on the screen
// (paged with Enter, one stopped with q) and each once to the printer, one job per report in
// the order of the menu. Skipped where tmux is not installed.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "cashbook/cashbook_fixture.h"
#include "support/cashbook_report_books.h"
#include "support/program_terminal.h"

namespace cashbook_test {
namespace {

using Terminal = test_support::ProgramTerminal;

const char kMainMenu[] = "8 Pack items awaiting deletion";
const char kReportsMenu[] = "Q Quit Reports Menu";
const char kReview[] = "NB USE THIS SCREEN TO SETUP YOUR REPORT REQUIREMENTS";
const char kPagePrompt[] = "Press Return( Q to Quit)";
const char kEndPrompt[] = "Press return";

// Each report by its menu key, with its title (printed; on the screen a long first page scrolls
// it away) and its column headings (printed and on the first page of the screen).
struct ReportCase {
    char key;
    const char* title;
    const char* columns;
};

const ReportCase kReports[] = {
    {'1', " Cashbook Analysed under Cashbook Number",
     "CASHREF DATE    CBNO NLNO DETAILS          --RECD-- --PAID--   BALANCE  REC"},
    {'2', " Cashbook Summary", "CBNO DETAILS          --RECD--  --PAID--   BALANCE"},
    {'3', " Cashbook Analysed under Nominal Analysis Headings",
     "CASHREF DATE    CBNO NLNO DETAILS         ---dr---  ---cr---   BALANCE  REC"},
    {'4', " Cashbook Nominal Ledger Summary", "NLNO DETAILS          ---dr---  ---cr---   BALANCE"},
    {'5', " Cashbook Summary Under Reference code.",
     "Ref    CB DATE     Net Recd Net Paid Nom Detail          REC"},
    {'6', " Trial Balance ", "Bank/Cash Accounts"},
    {'7', " Names Under Name Order.", " Names           CBNO ANALYSIS"},
    {'8', " Outstanding Cheques & Receipts",
     "------ -------- ---- ---  ---------------  -------- --------- --------- ---"},
};

// The report stopped with q at its first page prompt on the screen.
constexpr char kStoppedReport = '3';

class ReportJourneyTest : public CashbookTest {
  protected:
    // The demonstration books in place of the empty ones the fixture made.
    bool make_demo_books() {
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            std::filesystem::remove(entry.path());
        }
        std::string init =
            "cd " + dir_ + " && " HOMEBOOKS_BIN_DIR "/homebooks init cashbook --demo >/dev/null";
        return std::system(init.c_str()) == 0;
    }
    // The program with a printer command that appends each job, and its end, to printer.txt;
    // then the reports menu.
    bool start_at_reports_menu(Terminal& term) {
        std::filesystem::remove(dir_ + "/exit_code");
        bool started = term.start_command(
            "HOMEBOOKS_PRINTER=\"|(cat; echo '<end of job>') >> printer.txt\" " HOMEBOOKS_BIN_DIR
            "/cashbook");
        if (!started || !term.wait_for(kMainMenu)) return false;
        term.keys("6 Enter");
        return term.wait_for(kReportsMenu);
    }
    // Chooses a report and leaves the options review as it is.
    bool choose(Terminal& term, char report) {
        term.text(std::string(1, report));
        term.keys("Enter");
        if (!term.wait_for(kReview)) return false;
        term.keys("X");
        return term.wait_gone(kReview);
    }
    // Answers every prompt with Enter until the reports menu is back; the prompts answered.
    int page_through(Terminal& term) {
        int prompts = 0;
        for (int tries = 0; tries < 2000; ++tries) {
            std::string shown = term.screen();
            if (shown.find(kReportsMenu) != std::string::npos) return prompts;
            if (shown.find("Press") != std::string::npos) {
                term.keys("Enter");
                ++prompts;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        return -1;
    }
    // Back to the main menu and out of the program.
    void quit(Terminal& term) {
        term.text("Q");
        term.keys("Enter");
        ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
        term.text("Q");
        term.keys("Enter");
        EXPECT_EQ(term.exit_code(), 0);
    }
    std::string printed() {
        std::ifstream in(dir_ + "/printer.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ReportJourneyTest, EveryReportOnTheScreenAndOnThePrinter) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(make_demo_books());

    {
        Terminal term(dir_);
        ASSERT_TRUE(start_at_reports_menu(term)) << term.screen();
        for (const ReportCase& report : kReports) {
            SCOPED_TRACE(report.key);
            ASSERT_TRUE(choose(term, report.key)) << term.screen();
            // The first page stays until its prompt is answered.
            EXPECT_TRUE(term.wait_for(report.columns)) << term.screen();
            if (report.key == kStoppedReport) {
                ASSERT_TRUE(term.wait_for(kPagePrompt)) << term.screen();
                term.text("q");
                ASSERT_TRUE(term.wait_for(kEndPrompt)) << term.screen();
                term.keys("Enter");
                ASSERT_TRUE(term.wait_for(kReportsMenu)) << term.screen();
                continue;
            }
            EXPECT_GT(page_through(term), 0) << term.screen();
        }
        quit(term);
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/printer.txt"));

    test_support::set_cashbook_options({{"REPTYPE", "1"}, {"PAUSE", "0"}});
    {
        Terminal term(dir_);
        ASSERT_TRUE(start_at_reports_menu(term)) << term.screen();
        for (const ReportCase& report : kReports) {
            SCOPED_TRACE(report.key);
            ASSERT_TRUE(choose(term, report.key)) << term.screen();
            ASSERT_TRUE(term.wait_for(kReportsMenu)) << term.screen();
        }
        quit(term);
    }
    std::string text = printed();
    // Eight jobs in the order of the menu, each with its title and column headings and ending
    // with a form feed.
    size_t job_start = 0;
    for (const ReportCase& report : kReports) {
        SCOPED_TRACE(report.key);
        size_t job_end = text.find("<end of job>\n", job_start);
        ASSERT_NE(job_end, std::string::npos) << text.substr(job_start, 400);
        std::string job = text.substr(job_start, job_end - job_start);
        EXPECT_NE(job.find(report.title), std::string::npos) << job.substr(0, 400);
        EXPECT_NE(job.find(report.columns), std::string::npos) << job.substr(0, 400);
        ASSERT_FALSE(job.empty());
        EXPECT_EQ(job.back(), '\f');
        job_start = job_end + std::string("<end of job>\n").size();
    }
    EXPECT_EQ(job_start, text.size());
}

}  // namespace
}  // namespace cashbook_test

// A month's reconcile as a user makes it: `homebooks reconcile` with December's statement on the
// demo books, then the cashbook in a real terminal, where the reports menu's Outstanding Cheques
// & Receipts on the screen shows under cashbook 1 exactly the entries the command listed as
// outstanding. Skipped where tmux is not installed.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cashbook_fixture.h"
#include "support/files.h"
#include "support/outstanding_listing.h"
#include "support/program_terminal.h"

namespace cashbook_test {
namespace {

using Terminal = test_support::ProgramTerminal;
using test_support::shell_quoted;

const char kMainMenu[] = "8 Pack items awaiting deletion";
const char kReportsMenu[] = "Q Quit Reports Menu";
const char kReview[] = "NB USE THIS SCREEN TO SETUP YOUR REPORT REQUIREMENTS";

// The bank cleared the gas cheque three days late, the salary and the transfer to savings, and
// charged 5.00; not the plumber's cheque of November nor the cinema.
const char kStatement[] =
    "Date,Description,Amount,Reference\n"
    "23/12/2024,CHEQUE 000120,-211.05,000120\n"
    "25/12/2024,SALARY ACME LTD,2150.54,\n"
    "27/12/2024,TRANSFER TO SAVINGS,-100.00,\n"
    "31/12/2024,BANK CHARGES,-5.00,\n";

const char kRules[] =
    "date=1 format=DD/MM/YYYY description=2 amount=3 reference=4 header=yes\n"
    "match \"BANK CHARGES\" nominal 19 details \"Bank charges\"\n"
    "suspense 19\n";

class ReconcileJourneyTest : public CashbookTest {
  protected:
    bool make_demo_books() {
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            std::filesystem::remove(entry.path());
        }
        return std::system(("cd " + shell_quoted(dir_) +
                            " && " HOMEBOOKS_BIN_DIR "/homebooks init cashbook --demo >/dev/null")
                               .c_str()) == 0;
    }

    std::string reconcile() {
        std::ofstream(dir_ + "/december.csv") << kStatement;
        std::ofstream(dir_ + "/northern.rules") << kRules;
        return test_support::command_output(
            "cd " + shell_quoted(dir_) +
            " && " HOMEBOOKS_BIN_DIR
            "/homebooks reconcile cashbook --book 1 december.csv --rules northern.rules "
            "--month 12 --closing 17447.65 --add-missing");
    }
};

TEST_F(ReconcileJourneyTest, TheOutstandingReportOnTheScreenShowsWhatTheCommandListed) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(make_demo_books());
    const std::string said = reconcile();
    ASSERT_NE(said.find("book 1 reconciled to the statement: closing balance 17,447.65\n"),
              std::string::npos)
        << said;
    const std::vector<std::string> listed = test_support::listed_by_reconcile(said);
    ASSERT_EQ(listed, (std::vector<std::string>{"CHQ110 2024-11-28 Plumber -8500",
                                                "CIN120 2024-12-22 Cinema -2318"}))
        << said;

    Terminal term(dir_);
    ASSERT_TRUE(term.start(HOMEBOOKS_BIN_DIR "/cashbook"));
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
    term.keys("6 Enter");
    ASSERT_TRUE(term.wait_for(kReportsMenu)) << term.screen();
    term.text("8");
    term.keys("Enter");
    ASSERT_TRUE(term.wait_for(kReview)) << term.screen();
    term.keys("X");
    ASSERT_TRUE(term.wait_for(" Outstanding Cheques & Receipts")) << term.screen();
    // The first page holds cashbook 1 whole: its heading, its entries, the next heading.
    ASSERT_TRUE(term.wait_for("Cashbook No   2")) << term.screen();
    const std::string screen = term.screen();
    EXPECT_EQ(test_support::listed_by_outstanding(screen), listed) << screen;

    // Paged to its end and back to the main menu, then out.
    for (int tries = 0; tries < 50 && !term.shows(kReportsMenu, std::chrono::milliseconds(200));
         ++tries) {
        term.keys("Enter");
    }
    ASSERT_TRUE(term.wait_for(kReportsMenu)) << term.screen();
    term.text("Q");
    term.keys("Enter");
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
    term.text("Q");
    term.keys("Enter");
    EXPECT_EQ(term.exit_code(), 0);
}

}  // namespace
}  // namespace cashbook_test

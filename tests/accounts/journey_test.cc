// Journeys through the built accounts program in a real terminal: tmux runs it at 80 x 25 in a
// folder made by `homebooks init accounts`, keys are sent as a person would type them, and the
// files are read afterwards. Skipped where tmux is not installed.
#include <chrono>
#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "support/program_terminal.h"

namespace accounts_test {
namespace {

using Terminal = test_support::ProgramTerminal;

const char kMainMenu[] = "9 Pack data awaiting deletion";

TEST_F(AccountsTest, JourneyNamesPostingsCorrectionPackAndQuit) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    Terminal term(dir_);
    ASSERT_TRUE(term.start(HOMEBOOKS_BIN_DIR "/accounts"));
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();

    // Two names: an account and a nominal code.
    term.keys("1 Enter");
    ASSERT_TRUE(term.wait_for("Select Index to move between nominal & accounts")) << term.screen();
    term.keys("A");
    term.text("150");
    term.keys("Enter");
    term.text("Smith");
    term.keys("Enter Enter Enter Enter Enter");
    ASSERT_TRUE(term.wait_for("Smith")) << term.screen();
    term.keys("A");
    term.keys("Enter");
    term.text("400Rent");
    term.keys("Enter Enter Enter Enter Enter");
    ASSERT_TRUE(term.wait_for("Rent")) << term.screen();
    term.keys("X");
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();

    // A cash receipt from a sales account, then a payment to a purchase account.
    term.keys("3 Enter");
    ASSERT_TRUE(term.wait_for("CR Received re Account")) << term.screen();
    term.text("R1");
    term.keys("Enter");
    term.text("1");
    term.keys("Enter");
    term.text("150010224Sale");
    term.keys("Enter");
    term.text("100");
    term.keys("Enter Enter");
    ASSERT_TRUE(term.wait_for("Do you want to post entries")) << term.screen();
    term.keys("y");
    ASSERT_TRUE(term.wait_for("Do you want to post more entries")) << term.screen();
    term.keys("y");
    ASSERT_TRUE(term.wait_gone("Do you want to post more entries")) << term.screen();
    term.text("R2");
    term.keys("Enter");
    term.text("1");
    term.keys("Enter");
    term.text("520020224Coal");
    term.keys("Enter Enter");
    term.text("40");
    term.keys("Enter");
    ASSERT_TRUE(term.wait_for("Do you want to post entries")) << term.screen();
    term.keys("y");
    ASSERT_TRUE(term.wait_for("Do you want to post more entries")) << term.screen();
    term.keys("n");
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();

    // A multiple entry of two lines, added up with Esc, then posted.
    term.keys("4 Enter");
    ASSERT_TRUE(term.wait_for("Press ESC to finish & Addup Columns")) << term.screen();
    term.text("M1");
    term.keys("Enter");
    term.text("1");
    term.keys("Enter");
    term.text("030224Rent");
    term.keys("Enter Enter");
    term.text("300");
    term.keys("Enter");
    term.text("400Rates");
    term.keys("Enter Enter");
    term.text("50");
    term.keys("Enter");
    term.text("401");
    term.keys("Escape");
    ASSERT_TRUE(term.wait_for("Modify entries & press ESC to finish")) << term.screen();
    EXPECT_NE(term.screen().find("-350.00"), std::string::npos) << term.screen();
    term.keys("Space");
    ASSERT_TRUE(term.wait_gone("Modify entries & press ESC to finish")) << term.screen();
    term.keys("Escape");
    ASSERT_TRUE(term.wait_for("Do you want to post entries ?")) << term.screen();
    term.keys("y");
    ASSERT_TRUE(term.wait_for("Do you want to post more entries ?")) << term.screen();
    term.keys("n");
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();

    // Browse: the screen opens on the entry last posted (the rates, 401); mark it for deletion,
    // then step back in nominal order to the rent (400) and correct its amount to 310.
    term.keys("5 Enter");
    ASSERT_TRUE(term.wait_for("NB Single entry transations only.")) << term.screen();
    ASSERT_TRUE(term.wait_for("Rates")) << term.screen();
    term.keys("D");
    ASSERT_TRUE(term.wait_for("*M1")) << term.screen();
    term.keys("Up");
    ASSERT_TRUE(term.wait_for("Rent")) << term.screen();
    term.keys("M Enter Enter Enter Enter Enter C-y");
    term.text("310");
    term.keys("Enter Enter Enter");
    ASSERT_TRUE(term.wait_for("310.00")) << term.screen();
    term.keys("X");
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();

    // Pack, then quit.
    term.keys("9 Enter");
    ASSERT_TRUE(term.wait_for("Press a key to continue")) << term.screen();
    term.keys("Space");
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
    term.keys("Q Enter");
    EXPECT_EQ(term.exit_code(), 0);
    EXPECT_NE(term.screen().find("bye"), std::string::npos) << term.screen();

    std::vector<Row> entries = rows("HOMEACC2");
    struct Expected {
        const char *ref, *acc, *date, *details, *recd, *paid, *nl;
    };
    const std::vector<Expected> expected = {
        {"R1", "150", "20240201", "Sale", "0.00", "100.00", "880"},
        {"R1", "1", "20240201", "Sale", "100.00", "0.00", "880"},
        {"R2", "520", "20240202", "Coal", "40.00", "0.00", "881"},
        {"R2", "1", "20240202", "Coal", "0.00", "40.00", "881"},
        {"M1", "1", "20240203", "Rent", "0.00", "310.00", "400"},
    };
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].at("REF"), expected[i].ref);
        EXPECT_EQ(entries[i].at("ACC_NO"), expected[i].acc);
        EXPECT_EQ(entries[i].at("DATE"), expected[i].date);
        EXPECT_EQ(entries[i].at("DETAILS"), expected[i].details);
        EXPECT_EQ(entries[i].at("NETRECD"), expected[i].recd);
        EXPECT_EQ(entries[i].at("NETPAID"), expected[i].paid);
        EXPECT_EQ(entries[i].at("NL_NO"), expected[i].nl);
        EXPECT_EQ(entries[i].at("REC"), "0");
        EXPECT_EQ(entries[i].at("deleted"), "0");
    }
    std::vector<Row> names = rows("HOME33");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].at("ALLNAMES"), "Smith");
    EXPECT_EQ(names[0].at("ACCOUNT"), "150");
    EXPECT_EQ(names[1].at("ALLNAMES"), "Rent");
    EXPECT_EQ(names[1].at("NOMINAL_NO"), "400");
    std::string report;
    EXPECT_EQ(check(&report), 0) << report;
}

// Esc in the main menu ends at once with exit code 0 and leaves the menu's screen behind.
TEST_F(AccountsTest, JourneyEscapeLeavesTheScreen) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    Terminal term(dir_);
    ASSERT_TRUE(term.start(HOMEBOOKS_BIN_DIR "/accounts"));
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
    term.keys("Escape");
    EXPECT_EQ(term.exit_code(), 0);
    EXPECT_EQ(term.screen().find("bye"), std::string::npos) << term.screen();
}

}  // namespace
}  // namespace accounts_test

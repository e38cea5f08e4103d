// A journey through the built accounts program in a real terminal: numbers typed into the cash
// posting form over the zeros it shows are posted as typed. tmux runs the program at 80 x 25 in
// a folder made as `homebooks init accounts` makes it; the entries are read back from HOMEACC2.
// Skipped where tmux is not installed.
#include <chrono>
#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "support/program_terminal.h"

namespace accounts_test {
namespace {

using Terminal = test_support::ProgramTerminal;

const char kMainMenu[] = "9 Pack data awaiting deletion";

TEST_F(AccountsTest, JourneyAmountAndAccountTypedOverTheZerosArePostedAsTyped) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    Terminal term(dir_);
    ASSERT_TRUE(term.start(HOMEBOOKS_BIN_DIR "/accounts"));
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();

    term.keys("3 Enter");
    ASSERT_TRUE(term.wait_for("CR Received re Account")) << term.screen();
    ASSERT_TRUE(term.wait_for("    0.00")) << term.screen();
    term.text("R1");
    term.keys("Enter");
    term.text("1");  // cashbook number over "  0"
    term.keys("Enter");
    term.text("99");  // ledger account over "  0"
    term.keys("Enter");
    term.text("010224Sale");  // the date fills its field and moves on
    term.keys("Enter");
    term.text("1234");  // received over "    0.00"
    term.keys("Enter");
    ASSERT_TRUE(term.wait_for(" 1234.00")) << term.screen();
    term.keys("Enter");
    ASSERT_TRUE(term.wait_for("Do you want to post entries")) << term.screen();
    term.keys("y");
    ASSERT_TRUE(term.wait_for("Do you want to post more entries")) << term.screen();
    term.keys("n");
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
    term.keys("Q Enter");
    EXPECT_EQ(term.exit_code(), 0);

    // The ledger account's entry, then the cashbook's, on the control account of accounts below
    // 100.
    std::vector<Row> entries = rows("HOMEACC2");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].at("ACC_NO"), "99");
    EXPECT_EQ(entries[0].at("NETRECD"), "0.00");
    EXPECT_EQ(entries[0].at("NETPAID"), "1234.00");
    EXPECT_EQ(entries[1].at("ACC_NO"), "1");
    EXPECT_EQ(entries[1].at("NETRECD"), "1234.00");
    EXPECT_EQ(entries[1].at("NETPAID"), "0.00");
    for (const Row& entry : entries) {
        EXPECT_EQ(entry.at("REF"), "R1");
        EXPECT_EQ(entry.at("DATE"), "20240201");
        EXPECT_EQ(entry.at("DETAILS"), "Sale");
        EXPECT_EQ(entry.at("NL_NO"), "882");
    }
    std::string report;
    EXPECT_EQ(check(&report), 0) << report;
}

}  // namespace
}  // namespace accounts_test

// A journey through the built cashbook program in a real terminal: a sixth digit typed into the
// whole part of Amount Received rings the terminal's bell and is not taken as a decimal, and a
// point typed after the whole part goes on to the decimals. tmux runs the program at 80 x 25 in
// a folder made as `homebooks init cashbook` makes it; the bell is tmux's bell flag of the
// window, the entries are read back from HOMECB. Skipped where tmux is not installed.
#include <string>
#include <vector>

#include "cashbook_fixture.h"
#include "support/program_terminal.h"

namespace cashbook_test {
namespace {

using Terminal = test_support::ProgramTerminal;

const char kMainMenu[] = "8 Pack items awaiting deletion";
const char kBar[] = "Help   Modify   Add";

// True once the program in the pane has rung the bell (tmux keeps the flag of a window in a
// session nobody is attached to).
bool bell_rung(const Terminal& term) {
    return term.output("display -p '#{window_bell_flag}'").rfind('1', 0) == 0;
}

// Adds an entry on the entry screen, typing `amount` into Amount Received; `bell_at` is how many
// of its characters are typed before the bell is expected (none when it is the whole text).
void add_entry_with_amount(Terminal& term, const std::string& reference, const std::string& amount,
                           size_t bell_at) {
    term.keys("A");
    ASSERT_TRUE(term.wait_gone(kBar)) << term.screen();
    term.text(reference);
    term.keys("Enter");
    term.text("1011226Shop");  // the cashbook number and the date fill their fields
    term.keys("Enter");
    const std::string before = amount.substr(0, bell_at);
    term.text(before);
    ASSERT_TRUE(term.wait_for(before)) << term.screen();
    EXPECT_FALSE(bell_rung(term)) << "a bell before " << amount.substr(bell_at);
    if (bell_at < amount.size()) {
        term.text(amount.substr(bell_at));
        EXPECT_TRUE(test_support::wait_until([&] { return bell_rung(term); }))
            << "no bell at " << amount.substr(bell_at) << "\n"
            << term.screen();
    }
    term.keys("Enter Enter");  // Amount Paid stays 0.00
    term.text("10");           // the analysis number fills its field
    term.keys("Enter");
    ASSERT_TRUE(term.wait_for(kBar)) << term.screen();
}

TEST_F(CashbookTest, JourneyADigitBeyondTheWholePartRingsTheBellAndIsNotADecimal) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    Terminal term(dir_);
    ASSERT_TRUE(term.start(HOMEBOOKS_BIN_DIR "/cashbook"));
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
    term.keys("2 Enter");
    ASSERT_TRUE(term.wait_for("Cash Reference")) << term.screen();

    // The point typed in time first (no bell), then a sixth digit of the whole part (the bell).
    add_entry_with_amount(term, "R1", "12345.6", 7);
    EXPECT_TRUE(term.wait_for("12345.60")) << term.screen();
    add_entry_with_amount(term, "R2", "123456", 5);
    EXPECT_TRUE(term.wait_for("12345.00")) << term.screen();
    term.keys("X");
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
    term.keys("Q Enter");
    EXPECT_EQ(term.exit_code(), 0);

    std::vector<Row> entries = rows("HOMECB");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].at("REF"), "R1");
    EXPECT_EQ(entries[0].at("NETRECD"), "12345.60");
    EXPECT_EQ(entries[1].at("REF"), "R2");
    EXPECT_EQ(entries[1].at("NETRECD"), "12345.00");
    for (const Row& entry : entries) {
        EXPECT_EQ(entry.at("NETPAID"), "0.00");
        EXPECT_EQ(entry.at("DATE"), "20261201");
    }
    std::string report;
    EXPECT_EQ(check(&report), 0) << report;
}

}  // namespace
}  // namespace cashbook_test

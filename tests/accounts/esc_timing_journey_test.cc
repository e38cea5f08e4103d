// Esc and then a key typed quickly, in the built accounts program in a real terminal: tmux runs it
// at 80 x 25 in a folder made by `homebooks init accounts`. A form is ended with Esc and the
// question after it answered with "n" a few milliseconds later, well inside the wait for the rest
// of an escape sequence; the two must arrive as Esc and "n", not as Alt-N (which the question
// takes as yes). Skipped where tmux is not installed.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "accounts_fixture.h"
#include "support/program_terminal.h"
#include "toolkit/key_decoder.h"

namespace accounts_test {
namespace {

// How long after the Esc the next key is sent: a fast typist, or keys typed ahead.
constexpr std::chrono::milliseconds kGapAfterEsc{5};
static_assert(kGapAfterEsc.count() * 4 < toolkit::kKeySequenceWaitMs,
              "the key after the Esc must come within the sequence wait");

const char kMainMenu[] = "9 Pack data awaiting deletion";
const char kFirstQuestion[] = "Do you want to post entries";
const char kSecondQuestion[] = "Do you want to post more entries";

// The program in a tmux terminal, with Esc and a key sent apart.
class Terminal : public test_support::ProgramTerminal {
  public:
    using ProgramTerminal::ProgramTerminal;
    // Esc, then the key as a send of its own kGapAfterEsc later.
    void esc_then(const std::string& key) {
        keys("Escape");
        std::this_thread::sleep_for(kGapAfterEsc);
        keys(key);
    }
};

// Fills the cash posting form up to its details; the amounts stay 0.
void fill_post_cash_form(Terminal& term, const std::string& reference) {
    term.text(reference);
    term.keys("Enter");
    term.text("1");
    term.keys("Enter");
    term.text("150010224Zero");  // the ledger account and the date fill their fields
    term.keys("Enter");
}

TEST_F(AccountsTest, JourneyEscThenNQuicklyPostsNothing) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    size_t entries_before = rows("HOMEACC2").size();
    Terminal term(dir_);
    ASSERT_TRUE(term.start(HOMEBOOKS_BIN_DIR "/accounts"));
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
    term.keys("3 Enter");

    // Two forms, each ended with Esc and "n" just after it for the first question; the second
    // question is answered "y" (another form), then "n" (back to the main menu).
    for (const char* more : {"y", "n"}) {
        SCOPED_TRACE(more);
        ASSERT_TRUE(term.wait_for("CR Received re Account")) << term.screen();
        ASSERT_TRUE(term.wait_gone(kSecondQuestion)) << term.screen();
        fill_post_cash_form(term, more);
        ASSERT_TRUE(term.wait_for("Zero")) << term.screen();
        term.esc_then("n");
        // Read as Alt-N, the keys would only have ended the form, leaving the first question.
        ASSERT_TRUE(term.wait_for(kSecondQuestion)) << term.screen();
        EXPECT_EQ(term.screen().find(kFirstQuestion), std::string::npos) << term.screen();
        term.keys(more);
    }
    ASSERT_TRUE(term.wait_for(kMainMenu)) << term.screen();
    term.keys("Q Enter");
    EXPECT_EQ(term.exit_code(), 0);

    EXPECT_EQ(rows("HOMEACC2").size(), entries_before);
    std::string report;
    EXPECT_EQ(check(&report), 0) << report;
}

}  // namespace
}  // namespace accounts_test

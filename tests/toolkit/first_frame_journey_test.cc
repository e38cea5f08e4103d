// The first frame on a terminal that still shows the shell's output: a program started after the
// shell has filled the screen (and left the cursor in the middle of a row) shows exactly what it
// shows on a blank terminal, cell for cell and with the same renditions (of a blank, its
// background), and so again after the terminal shrinks and grows back (tmux then brings lines of
// its history back onto the screen). Run in tmux for the accounts program and the toolkit's menu
// demo, with tmux's own terminal type and with types that have no alternate screen; skipped
// without tmux.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/styled_screen.h"
#include "support/tmux_session.h"

namespace {

using test_support::shell_quoted;
using test_support::wait_until;

struct FirstFrameCase {
    const char* name;
    const char* term;  // the terminal type the program draws with; null: tmux's own
    // The shell command that starts the program in the test's folder (given).
    std::string (*command)(const std::string& dir);
    const char* shown_when_ready;
};

void PrintTo(const FirstFrameCase& c, std::ostream* out) {
    *out << c.name;
}

// Empty books, made by the first run.
std::string accounts_command(const std::string&) {
    return "(test -f HOME30.DBF || " HOMEBOOKS_BIN_DIR
           "/homebooks init accounts >/dev/null) && exec " HOMEBOOKS_BIN_DIR "/accounts";
}

std::string menudemo_command(const std::string& dir) {
    return "exec " HOMEBOOKS_BIN_DIR "/test_menudemo " + shell_quoted(dir + "/keys.log");
}

// What the shell leaves on the screen: more lines than the screen has (so that some are in the
// history too), each as wide as a row, one of them in reverse and colour, and a last line without
// its line feed.
const char kShellOutput[] =
    "i=0; while [ $i -lt 40 ]; do i=$((i+1)); "
    "printf 'trace %02d ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\\n' "
    "$i; done; printf '\\033[7;44mtrace in reverse ~~~~~~~~~~\\033[0m\\n'; printf 'trace ~~~'; ";

class FirstFrameJourneyTest : public ::testing::TestWithParam<FirstFrameCase> {
  protected:
    void SetUp() override {
        if (!test_support::tmux_installed()) GTEST_SKIP() << "no tmux";
        ASSERT_FALSE(dir_.path().empty());
    }

    // Starts the program in a fresh terminal, after the shell command `before`.
    bool start(test_support::TmuxSession& term, const std::string& before) {
        const FirstFrameCase& c = GetParam();
        std::string type = c.term ? std::string("TERM=") + c.term + "; " : "";
        std::string command =
            "cd " + shell_quoted(dir_.path()) + " && " + type + before + c.command(dir_.path());
        return term.start(command, "LC_ALL=C.UTF-8") && term.shows(c.shown_when_ready);
    }

    // What the screen shows, with its renditions.
    static std::string seen(const test_support::TmuxSession& term) {
        return test_support::visible_screen(
            test_support::parse_styled_screen(term.output("capture-pane -p -e")), 80);
    }

    // Waits until the screen has stopped changing.
    static void settled(const test_support::TmuxSession& term) {
        std::string last;
        wait_until([&] {
            std::string now = term.output("capture-pane -p -e");
            bool same = now == last;
            last = now;
            return same;
        });
    }

    // The program's first screen on a blank terminal, with its renditions and as plain text.
    void read_clean_screen() {
        test_support::TmuxSession term;
        ASSERT_TRUE(start(term, "")) << term.screen();
        settled(term);
        clean_ = seen(term);
        clean_text_ = term.screen();
    }

    test_support::TempDir dir_{"/tmp/hb-first-frame-"};
    std::string clean_, clean_text_;
};

TEST_P(FirstFrameJourneyTest, NothingOfTheShellsOutputStaysOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(read_clean_screen());
    ASSERT_EQ(clean_text_.find("trace"), std::string::npos) << clean_text_;

    test_support::TmuxSession term;
    ASSERT_TRUE(start(term, kShellOutput)) << term.screen();
    auto shows_clean_screen = [&] { return seen(term) == clean_; };
    EXPECT_TRUE(wait_until(shows_clean_screen)) << "first frame:\n"
                                                << term.screen() << "\nexpected:\n"
                                                << clean_text_;

    // Smaller than the program's screen, then back: the lines tmux brings back from its history
    // are drawn over.
    term.tmux("resize-window -x 60 -y 15");
    EXPECT_TRUE(term.shows("Screen 60 x 15")) << term.screen();
    term.tmux("resize-window -x 80 -y 25");
    EXPECT_TRUE(wait_until(shows_clean_screen)) << "after the resize:\n" << term.screen();
}

// The Linux console and vt100 have no alternate screen to leave.
INSTANTIATE_TEST_SUITE_P(
    Programs, FirstFrameJourneyTest,
    ::testing::Values(FirstFrameCase{"accounts", nullptr, &accounts_command,
                                     "9 Pack data awaiting deletion"},
                      FirstFrameCase{"accounts_vt100", "vt100", &accounts_command,
                                     "9 Pack data awaiting deletion"},
                      FirstFrameCase{"menudemo", nullptr, &menudemo_command, "Q Quit"},
                      FirstFrameCase{"menudemo_linux", "linux", &menudemo_command, "Q Quit"}),
    [](const ::testing::TestParamInfo<FirstFrameCase>& info) { return info.param.name; });

}  // namespace

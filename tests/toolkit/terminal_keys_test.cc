// The terminal console in a real terminal (tmux): keys pressed there reach read_key as their DOS
// codes, and the screen shows code page 437 box characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace {

using test_support::file_lines;
using test_support::wait_until;

class TerminalKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test_support::tmux_installed()) GTEST_SKIP() << "no tmux";
        ASSERT_FALSE(dir_.path().empty());
        log_ = dir_.path() + "/keys.log";
        std::string program = std::string(HOMEBOOKS_BIN_DIR) + "/test_keyecho";
        ASSERT_TRUE(term_.start(program + " " + log_, "LC_ALL=C.UTF-8"));
        // Keep the pane after the program ends, to see what it left on the screen.
        term_.tmux("set-option -t 0 remain-on-exit on");
        ASSERT_TRUE(wait_until([&] { return !file_lines(log_).empty(); })) << "keyecho not ready";
    }

    // Sends one key (tmux key name, or literal text with -l) and returns the code logged for it.
    int press(const std::string& keys) {
        size_t before = file_lines(log_).size();
        term_.keys("-t 0 " + keys);
        if (!wait_until([&] { return file_lines(log_).size() > before; })) return -1;
        std::vector<std::string> lines = file_lines(log_);
        return std::stoi(lines[before]);
    }

    test_support::TempDir dir_{"/tmp/hb-keyecho-"};
    test_support::TmuxSession term_;
    std::string log_;
};

TEST_F(TerminalKeysTest, KeysArriveAsDosCodesAndTheBoxIsShown) {
    struct Key {
        const char* tmux;
        int code;
    } keys[] = {
        {"Up", 0x4800},
        {"Down", 0x5000},
        {"Left", 0x4B00},
        {"Right", 0x4D00},
        {"Home", 0x4700},
        {"End", 0x4F00},
        {"PPage", 0x4900},
        {"NPage", 0x5100},
        {"IC", 0x5200},
        {"DC", 0x5300},
        {"C-Home", 0x7700},
        {"C-End", 0x7500},
        {"BTab", 0x0F00},
        {"M-x", 0x2D00},
        {"M-a", 0x1E00},
        {"Escape", 27},
        {"C-c", 3},
        {"C-s", 19},
        {"C-q", 17},
        {"C-z", 26},
        {"C-y", 25},
        {"Enter", 13},
        {"BSpace", 8},
        {"Tab", 9},
        {"-l '\xC2\xA3'", 0x9C},
        {"-l 'k'", 'k'},
    };
    for (const Key& key : keys) EXPECT_EQ(press(key.tmux), key.code) << key.tmux;

    std::string screen = term_.output("capture-pane -p -t 0");
    for (const char* glyph : {"═", "║", "╔", "╗", "╚", "╝", "Key echo", "Last key: 107", "£ ☺ ⌂"}) {
        EXPECT_NE(screen.find(glyph), std::string::npos) << glyph << "\n" << screen;
    }
    // The box body is yellow on blue (attribute 0x1E).
    std::string styled = term_.output("capture-pane -p -e -t 0");
    EXPECT_NE(styled.find("44m"), std::string::npos) << styled;

    EXPECT_EQ(press("q"), 'q');
    // The program has ended and the terminal is back with the shell: the last screen stays.
    EXPECT_TRUE(
        wait_until([&] { return term_.output("display -p -t 0 '#{pane_dead}'") == "1\n"; }));
    std::string after = term_.output("capture-pane -p -t 0");
    EXPECT_NE(after.find("╔"), std::string::npos) << after;
    EXPECT_NE(after.find("Last key: 113"), std::string::npos) << after;
}

TEST_F(TerminalKeysTest, ShrinkingAndGrowingTheTerminalRedraws) {
    auto screen = [&] { return term_.output("capture-pane -p -t 0"); };
    term_.tmux("resize-window -t 0 -x 50 -y 12");
    EXPECT_TRUE(wait_until([&] { return screen().find("Screen 50 x 12") != std::string::npos; }))
        << screen();
    EXPECT_EQ(press("Down"), 0x5000);  // still reading keys
    term_.tmux("resize-window -t 0 -x 80 -y 25");
    EXPECT_TRUE(wait_until([&] {
        std::string shown = screen();
        return shown.find("╚") != std::string::npos && shown.find("Screen") == std::string::npos;
    })) << screen();
    EXPECT_EQ(press("q"), 'q');
}

}  // namespace

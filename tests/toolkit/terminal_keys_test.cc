// The terminal console in a real terminal (tmux): keys pressed there reach read_key as their DOS
// codes, and the screen shows code page 437 box characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tmux_session.h"
#include "toolkit/keys.h"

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
        {"Up", toolkit::kKeyUp},
        {"Down", toolkit::kKeyDown},
        {"Left", toolkit::kKeyLeft},
        {"Right", toolkit::kKeyRight},
        {"Home", toolkit::kKeyHome},
        {"End", toolkit::kKeyEnd},
        {"PPage", toolkit::kKeyPgUp},
        {"NPage", toolkit::kKeyPgDn},
        {"IC", toolkit::kKeyIns},
        {"DC", toolkit::kKeyDel},
        {"C-Home", toolkit::kKeyCtrlHome},
        {"C-End", toolkit::kKeyCtrlEnd},
        {"BTab", toolkit::kKeyShiftTab},
        {"M-x", toolkit::alt_key('X')},
        {"M-a", toolkit::alt_key('A')},
        {"Escape", toolkit::kKeyEsc},
        {"C-c", toolkit::ctrl_key('C')},
        {"C-s", toolkit::ctrl_key('S')},
        {"C-q", toolkit::ctrl_key('Q')},
        {"C-z", toolkit::ctrl_key('Z')},
        {"C-y", toolkit::ctrl_key('Y')},
        {"Enter", toolkit::kKeyEnter},
        {"BSpace", toolkit::kKeyBackspace},
        {"Tab", toolkit::kKeyTab},
        {"-l '\xC2\xA3'", 0x9C},
        {"-l 'k'", 'k'},
    };
    for (const Key& key : keys) EXPECT_EQ(press(key.tmux), key.code) << key.tmux;

    std::string screen = term_.output("capture-pane -p -t 0");
    // The last key shown is 'k', as its decimal code.
    std::string last_key = "Last key: " + std::to_string('k');
    for (const char* glyph :
         {"═", "║", "╔", "╗", "╚", "╝", "Key echo", last_key.c_str(), "£ ☺ ⌂"}) {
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
    EXPECT_NE(after.find("Last key: " + std::to_string('q')), std::string::npos) << after;
}

TEST_F(TerminalKeysTest, ShrinkingAndGrowingTheTerminalRedraws) {
    auto screen = [&] { return term_.output("capture-pane -p -t 0"); };
    term_.tmux("resize-window -t 0 -x 50 -y 12");
    EXPECT_TRUE(wait_until([&] { return screen().find("Screen 50 x 12") != std::string::npos; }))
        << screen();
    EXPECT_EQ(press("Down"), toolkit::kKeyDown);  // still reading keys
    term_.tmux("resize-window -t 0 -x 80 -y 25");
    EXPECT_TRUE(wait_until([&] {
        std::string shown = screen();
        return shown.find("╚") != std::string::npos && shown.find("Screen") == std::string::npos;
    })) << screen();
    EXPECT_EQ(press("q"), 'q');
}

}  // namespace

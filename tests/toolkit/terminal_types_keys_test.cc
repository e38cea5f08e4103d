// The terminal console under each terminal type a user may have set: with TERM naming a
// terminal of 16 colours, one of 8 (the Linux console) and one without colours (vt100), the key
// echo program in tmux gets every key as its DOS code, and its screen shows the box, the colours
// or, without colours, reverse for dark on grey and bold for bright. Skipped without tmux.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/styled_screen.h"
#include "support/tmux_session.h"
#include "toolkit/keys.h"

namespace {

using test_support::CellStyle;
using test_support::file_lines;
using test_support::parse_styled_screen;
using test_support::shell_quoted;
using test_support::style_of;
using test_support::wait_until;

struct TerminalType {
    const char* term;
    CellStyle box_body;  // how the yellow-on-blue body of the box is shown
    CellStyle status;    // how the black-on-grey bottom row is shown
};

void PrintTo(const TerminalType& t, std::ostream* out) {
    *out << t.term;
}

CellStyle colours(int fg, int bg, bool bold = false) {
    CellStyle s;
    s.fg = fg;
    s.bg = bg;
    s.bold = bold;
    return s;
}

CellStyle monochrome(bool reverse, bool bold) {
    CellStyle s;
    s.reverse = reverse;
    s.bold = bold;
    return s;
}

// ANSI colour numbers: black 0, blue 4, grey 7, bright yellow 11 (yellow 3 made bold on a
// terminal of 8 colours).
const TerminalType kTerminalTypes[] = {
    {"xterm-256color", colours(11, 4), colours(0, 7)},
    {"screen-256color", colours(11, 4), colours(0, 7)},
    {"tmux-256color", colours(11, 4), colours(0, 7)},
    {"linux", colours(3, 4, true), colours(0, 7)},
    {"vt100", monochrome(false, true), monochrome(true, false)},
};

class TerminalTypesKeysTest : public ::testing::TestWithParam<TerminalType> {
  protected:
    void SetUp() override {
        if (!test_support::tmux_installed()) GTEST_SKIP() << "no tmux";
        ASSERT_FALSE(dir_.path().empty());
        log_ = dir_.path() + "/keys.log";
        std::string program = std::string(HOMEBOOKS_BIN_DIR) + "/test_keyecho";
        std::string command = "TERM=" + std::string(GetParam().term) + " exec " +
                              shell_quoted(program) + " " + shell_quoted(log_);
        ASSERT_TRUE(term_.start(command, "LC_ALL=C.UTF-8"));
        ASSERT_TRUE(wait_until([&] { return !file_lines(log_).empty(); })) << "keyecho not ready";
    }

    // Sends one key (a tmux key name) and returns the code logged for it.
    int press(const std::string& key) {
        size_t before = file_lines(log_).size();
        term_.keys(key);
        if (!wait_until([&] { return file_lines(log_).size() > before; })) return -1;
        return std::stoi(file_lines(log_)[before]);
    }

    test_support::TempDir dir_{"/tmp/hb-terminal-types-"};
    test_support::TmuxSession term_;
    std::string log_;
};

TEST_P(TerminalTypesKeysTest, EveryKeyArrivesAndTheScreenIsReadable) {
    using namespace toolkit;
    struct Key {
        const char* tmux;
        int code;
    };
    const Key keys[] = {
        {"Up", kKeyUp},
        {"Down", kKeyDown},
        {"Left", kKeyLeft},
        {"Right", kKeyRight},
        {"Home", kKeyHome},
        {"End", kKeyEnd},
        {"PPage", kKeyPgUp},
        {"NPage", kKeyPgDn},
        {"IC", kKeyIns},
        {"DC", kKeyDel},
        {"F1", function_key(1)},
        {"F2", function_key(2)},
        {"F3", function_key(3)},
        {"F4", function_key(4)},
        {"F5", function_key(5)},
        {"F6", function_key(6)},
        {"F7", function_key(7)},
        {"F8", function_key(8)},
        {"F9", function_key(9)},
        {"F10", function_key(10)},
        {"F11", function_key(11)},
        {"F12", function_key(12)},
        {"C-Home", kKeyCtrlHome},
        {"C-End", kKeyCtrlEnd},
        {"BTab", kKeyShiftTab},
        {"M-x", alt_key('X')},
        {"Escape", kKeyEsc},
        {"Enter", kKeyEnter},
        {"BSpace", kKeyBackspace},
        {"Tab", kKeyTab},
        {"C-c", ctrl_key('C')},
        {"C-y", ctrl_key('Y')},
        {"-l 'k'", 'k'},
    };
    for (const Key& key : keys) EXPECT_EQ(press(key.tmux), key.code) << key.tmux;

    std::string screen = term_.screen();
    for (const char* glyph : {"╔", "═", "╗", "║", "╚", "╝", "Key echo", "£ ☺ ⌂"}) {
        EXPECT_NE(screen.find(glyph), std::string::npos) << glyph << "\n" << screen;
    }
    auto rows = parse_styled_screen(term_.output("capture-pane -p -e"));
    std::optional<CellStyle> body = style_of(rows, "Press keys");
    std::optional<CellStyle> status = style_of(rows, "£");
    ASSERT_TRUE(body && status) << screen;
    EXPECT_EQ(*body, GetParam().box_body);
    EXPECT_EQ(*status, GetParam().status);
    EXPECT_EQ(press("q"), 'q');
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalTypesKeysTest, ::testing::ValuesIn(kTerminalTypes),
                         [](const ::testing::TestParamInfo<TerminalType>& info) {
                             std::string name = info.param.term;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace

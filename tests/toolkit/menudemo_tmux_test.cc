// The menu demo on a real terminal (tmux): box characters and title are shown, and the keys a
// user presses reach the menu as the DOS key codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/tmux_session.h"
#include "toolkit/keys.h"

namespace {

using test_support::file_lines;
using test_support::wait_until;
using namespace toolkit;

// The demo's log lines: "key 0x4800" for each key a menu receives (Up here), "menu ended 27" for
// each result of the main menu (Esc here).
std::string key_line(int key) {
    char line[16];
    std::snprintf(line, sizeof line, "key 0x%04X", static_cast<unsigned>(key));
    return line;
}
std::string ended_line(int result) {
    return "menu ended " + std::to_string(result);
}

class MenuDemoTmuxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test_support::tmux_installed()) GTEST_SKIP() << "no tmux";
        ASSERT_FALSE(dir.path().empty());
        log_path = dir.path() + "/keys.log";
        std::string binary = std::string(HOMEBOOKS_BIN_DIR) + "/test_menudemo";
        ASSERT_TRUE(term.start(binary + " " + log_path));
    }

    // Sends one key and waits until the log has grown by `lines` lines.
    void send(const char* key, size_t lines = 1) {
        size_t before = file_lines(log_path).size();
        term.keys(key);
        EXPECT_TRUE(wait_until([&] { return file_lines(log_path).size() >= before + lines; }))
            << "no key logged after " << key;
    }

    test_support::TempDir dir{"/tmp/menudemo-"};
    test_support::TmuxSession term;
    std::string log_path;
};

TEST_F(MenuDemoTmuxTest, ShowsTheBorderedMenuAndDeliversKeysAsDosCodes) {
    ASSERT_TRUE(term.shows("Brenmoor Home Accounts v2")) << term.screen();
    std::string screen = term.screen();
    for (const char* glyph :
         {"═", "│", "╒", "╕", "╘", "╛", " Brenmoor Home Accounts v2 ", "1 Names", "Q Quit"}) {
        EXPECT_NE(screen.find(glyph), std::string::npos) << glyph << " missing in\n" << screen;
    }

    send("Down");
    send("Up");
    send("Home");
    send("End");
    send("NPage");
    send("M-x");
    send("p");
    send("Enter");  // runs the pull-down bar
    EXPECT_TRUE(term.shows(" File   Help")) << term.screen();
    send("Enter");  // opens the File sub-menu
    EXPECT_TRUE(term.shows("Open")) << term.screen();
    send("Escape");     // closes the sub-menu
    send("Escape");     // closes the bar
    send("Escape", 2);  // ends the menu, which is built again
    send("C-c", 2);     // ends the program
    EXPECT_TRUE(term.ends()) << "the demo did not end";

    std::vector<std::string> expected = {
        key_line(kKeyDown),  key_line(kKeyUp),        key_line(kKeyHome),
        key_line(kKeyEnd),   key_line(kKeyPgDn),      key_line(alt_key('X')),
        key_line('p'),       key_line(kKeyEnter),     key_line(kKeyEnter),
        key_line(kKeyEsc),   key_line(kKeyEsc),       key_line(kKeyEsc),
        ended_line(kKeyEsc), key_line(ctrl_key('C')), ended_line(ctrl_key('C'))};
    EXPECT_EQ(file_lines(log_path), expected);
}

}  // namespace

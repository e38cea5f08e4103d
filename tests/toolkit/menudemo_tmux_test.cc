// The menu demo on a real terminal (tmux): box characters and title are shown, and the keys a
// user presses reach the menu as the DOS key codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string run(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class MenuDemoTmuxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
        char dir_template[] = "/tmp/menudemo-XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        dir = dir_template;
        log_path = dir + "/keys.log";
        tmux = "tmux -L hb-" + std::to_string(getpid()) + " ";
        std::string binary = std::string(HOMEBOOKS_BIN_DIR) + "/test_menudemo";
        std::string start = tmux + "new-session -d -x 80 -y 25 '" + binary + " " + log_path + "'";
        ASSERT_EQ(std::system(start.c_str()), 0);
        started = true;
    }

    void TearDown() override {
        if (started) std::system((tmux + "kill-server >/dev/null 2>&1").c_str());
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }

    std::string capture() {
        return run(tmux + "capture-pane -p");
    }

    // Waits (up to 5 seconds) until the condition holds.
    template <typename Condition>
    bool wait_for(Condition condition) {
        for (int i = 0; i < 250; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return condition();
    }

    // Sends one key and waits until the log has grown by `lines` lines.
    void send(const char* key, size_t lines = 1) {
        size_t before = read_lines(log_path).size();
        std::system((tmux + "send-keys " + key).c_str());
        EXPECT_TRUE(wait_for([&] { return read_lines(log_path).size() >= before + lines; }))
            << "no key logged after " << key;
    }

    std::string dir;
    std::string log_path;
    std::string tmux;
    bool started = false;
};

TEST_F(MenuDemoTmuxTest, ShowsTheBorderedMenuAndDeliversKeysAsDosCodes) {
    ASSERT_TRUE(wait_for([&] {
        return capture().find("Brenmoor Home Accounts v2") != std::string::npos;
    })) << capture();
    std::string screen = capture();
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
    EXPECT_TRUE(wait_for([&] { return capture().find(" File   Help") != std::string::npos; }))
        << capture();
    send("Enter");  // opens the File sub-menu
    EXPECT_TRUE(wait_for([&] { return capture().find("Open") != std::string::npos; })) << capture();
    send("Escape");     // closes the sub-menu
    send("Escape");     // closes the bar
    send("Escape", 2);  // ends the menu, which is built again
    send("C-c", 2);     // ends the program
    EXPECT_TRUE(wait_for([&] {
        return std::system((tmux + "has-session 2>/dev/null").c_str()) != 0;
    })) << "the demo did not end";

    std::vector<std::string> expected = {"key 0x5000",    "key 0x4800", "key 0x4700",  "key 0x4F00",
                                         "key 0x5100",    "key 0x2D00", "key 0x0070",  "key 0x000D",
                                         "key 0x000D",    "key 0x001B", "key 0x001B",  "key 0x001B",
                                         "menu ended 27", "key 0x0003", "menu ended 3"};
    EXPECT_EQ(read_lines(log_path), expected);
}

}  // namespace

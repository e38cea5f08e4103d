// The terminal console in a real terminal (tmux): keys pressed there reach read_key as their DOS
// codes, and the screen shows code page 437 box characters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

class TerminalKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
        char dir_template[] = "/tmp/hb-keyecho-XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        dir_ = dir_template;
        log_ = dir_ + "/keys.log";
        tmux_ = "tmux -f /dev/null -L hb-" + std::to_string(getpid()) + " ";
        std::string program = std::string(HOMEBOOKS_BIN_DIR) + "/test_keyecho";
        std::string start =
            "LC_ALL=C.UTF-8 " + tmux_ + "new-session -d -x 80 -y 25 '" + program + " " + log_ + "'";
        ASSERT_EQ(std::system(start.c_str()), 0);
        started_ = true;
        // Keep the pane after the program ends, to see what it left on the screen.
        std::system((tmux_ + "set-option -t 0 remain-on-exit on").c_str());
        ASSERT_TRUE(wait_for([&] { return !read_lines(log_).empty(); })) << "keyecho not ready";
    }

    void TearDown() override {
        if (started_) std::system((tmux_ + "kill-server >/dev/null 2>&1").c_str());
        if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    template <typename Condition>
    bool wait_for(Condition condition) {
        for (int i = 0; i < 500; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }

    // Sends one key (tmux key name, or literal text with -l) and returns the code logged for it.
    int press(const std::string& keys) {
        size_t before = read_lines(log_).size();
        std::system((tmux_ + "send-keys -t 0 " + keys).c_str());
        if (!wait_for([&] { return read_lines(log_).size() > before; })) return -1;
        std::vector<std::string> lines = read_lines(log_);
        return std::stoi(lines[before]);
    }

    std::string dir_, log_, tmux_;
    bool started_ = false;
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

    std::string screen = run(tmux_ + "capture-pane -p -t 0");
    for (const char* glyph : {"═", "║", "╔", "╗", "╚", "╝", "Key echo", "Last key: 107", "£ ☺ ⌂"}) {
        EXPECT_NE(screen.find(glyph), std::string::npos) << glyph << "\n" << screen;
    }
    // The box body is yellow on blue (attribute 0x1E).
    std::string styled = run(tmux_ + "capture-pane -p -e -t 0");
    EXPECT_NE(styled.find("44m"), std::string::npos) << styled;

    EXPECT_EQ(press("q"), 'q');
    // The program has ended and the terminal is back with the shell: the last screen stays.
    EXPECT_TRUE(wait_for([&] { return run(tmux_ + "display -p -t 0 '#{pane_dead}'") == "1\n"; }));
    std::string after = run(tmux_ + "capture-pane -p -t 0");
    EXPECT_NE(after.find("╔"), std::string::npos) << after;
    EXPECT_NE(after.find("Last key: 113"), std::string::npos) << after;
}

TEST_F(TerminalKeysTest, ShrinkingAndGrowingTheTerminalRedraws) {
    auto screen = [&] { return run(tmux_ + "capture-pane -p -t 0"); };
    std::system((tmux_ + "resize-window -t 0 -x 50 -y 12").c_str());
    EXPECT_TRUE(wait_for([&] { return screen().find("Screen 50 x 12") != std::string::npos; }))
        << screen();
    EXPECT_EQ(press("Down"), 0x5000);  // still reading keys
    std::system((tmux_ + "resize-window -t 0 -x 80 -y 25").c_str());
    EXPECT_TRUE(wait_for([&] {
        std::string shown = screen();
        return shown.find("╚") != std::string::npos && shown.find("Screen") == std::string::npos;
    })) << screen();
    EXPECT_EQ(press("q"), 'q');
}

}  // namespace

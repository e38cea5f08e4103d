// Running a program in a real terminal for a test: tmux gives it an 80 x 25 pane on a socket of
// its own (hb-<pid>, so parallel test processes never share a server), the test sends keys as a
// person would type them and reads the screen back. Header-only: every test binary and helper
// program can use it without a library of its own.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace test_support {

// What the shell command writes on its standard output.
inline std::string command_output(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The lines of a text, without a carriage return at their end.
inline std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The lines of a file; none when it is missing.
inline std::vector<std::string> file_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The text in single quotes for the shell, its own single quotes escaped.
inline std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Polls the condition until it holds or the time is up; true when it held.
template <typename Condition>
bool wait_until(Condition condition,
                std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    const std::chrono::milliseconds step(20);
    for (auto waited = std::chrono::milliseconds(0); waited < timeout; waited += step) {
        if (condition()) return true;
        std::this_thread::sleep_for(step);
    }
    return condition();
}

// A fresh folder below /tmp, removed with everything in it when the object goes.
class TempDir {
  public:
    // The prefix names the folder, e.g. "/tmp/menudemo-"; path() is empty if it could not be made.
    explicit TempDir(const std::string& prefix) {
        std::string pattern = prefix + "XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

inline bool tmux_installed() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

// One tmux server on this process's socket, holding one session; the server is killed when the
// object goes. The user's tmux configuration is never read (-f /dev/null).
class TmuxSession {
  public:
    TmuxSession() : tmux_("tmux -f /dev/null -L hb-" + std::to_string(getpid()) + " ") {}
    ~TmuxSession() {
        if (started_) tmux("kill-server");
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Starts the shell command line in a detached 80 x 25 terminal. The environment (e.g.
    // "LC_ALL=C.UTF-8") is set for the tmux server and so for the program in it.
    bool start(const std::string& command, const std::string& environment = "") {
        std::string prefix = environment.empty() ? "" : environment + " ";
        std::string start =
            prefix + tmux_ + "new-session -d -x 80 -y 25 " + shell_quoted(command) + quiet;
        started_ = std::system(start.c_str()) == 0;
        return started_;
    }

    // Runs a tmux command on this server; its exit status.
    int tmux(const std::string& args) const { return std::system((tmux_ + args + quiet).c_str()); }
    // Runs a tmux command on this server; what it prints.
    std::string output(const std::string& args) const {
        return command_output(tmux_ + args + " 2>/dev/null");
    }

    // Sends tmux key names (Enter, Escape, Down, C-y, or "-l 'text'" for literal text).
    void keys(const std::string& names) const { tmux("send-keys " + names); }
    // Sends the text as typed, character by character.
    void text(const std::string& typed) const { tmux("send-keys -l " + shell_quoted(typed)); }

    // The screen as it stands, one line a row.
    std::string screen() const { return output("capture-pane -p"); }
    // Waits until the text is on the screen.
    bool shows(const std::string& wanted,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const {
        return wait_until([&] { return screen().find(wanted) != std::string::npos; }, timeout);
    }
    // Waits until the text has left the screen.
    bool stops_showing(const std::string& unwanted,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const {
        return wait_until([&] { return screen().find(unwanted) == std::string::npos; }, timeout);
    }

    // True while the session (and so the program in it) is running.
    bool running() const { return tmux("has-session") == 0; }
    // Waits until the program has ended and taken its session with it.
    bool ends() const {
        return wait_until([&] { return !running(); });
    }

  private:
    static constexpr const char* quiet = " >/dev/null 2>&1";
    std::string tmux_;
    bool started_ = false;
};

}  // namespace test_support

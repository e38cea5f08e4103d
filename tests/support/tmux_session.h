// Running a program in a real terminal for a test: tmux gives it an 80 x 25 pane on a socket of
// its own (hb-<pid>, so parallel test processes never share a server), the test sends keys as a
// person would type them and reads the screen back. Header-only: every test binary and helper
// program can use it without a library of its own.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "files.h"

namespace test_support {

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

inline bool tmux_installed() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

// One tmux server on this process's socket, holding one session; the server is killed when the
// object goes. The user's tmux configuration is never read (-f /dev/null).
class TmuxSession {
  public:
    TmuxSession() : tmux_("tmux -f /dev/null -L hb-" + std::to_string(getpid()) + " ") {}
    ~TmuxSession() {
        if (!started_) return;
        std::string pid = output("display -p '#{pid}'");
        while (!pid.empty() && pid.back() == '\n') pid.pop_back();
        last_server_pid() = pid;
        tmux("kill-server");
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Starts the shell command line in a detached 80 x 25 terminal. The environment (e.g.
    // "LC_ALL=C.UTF-8") is set for the tmux server and so for the program in it.
    bool start(const std::string& command, const std::string& environment = "") {
        wait_for_last_server_to_go();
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
    // The server killed last by this process (its socket is this process's too), "" when none.
    static std::string& last_server_pid() {
        static std::string pid;
        return pid;
    }
    // A killed server takes a moment to go, and would take a session started on it meanwhile
    // with it: the next session waits for it to have gone.
    static void wait_for_last_server_to_go() {
        std::string& pid = last_server_pid();
        if (pid.empty()) return;
        std::string proc = "/proc/" + pid;
        wait_until([&] { return access(proc.c_str(), F_OK) != 0; });
        pid.clear();
    }

    static constexpr const char* quiet = " >/dev/null 2>&1";
    std::string tmux_;
    bool started_ = false;
};

}  // namespace test_support

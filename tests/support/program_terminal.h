// One of the built programs in a real terminal for a journey test: tmux runs it at 80 x 25 in a
// folder, and the shell there writes the program's exit code to the file exit_code in that folder
// when it ends.
#pragma once

#include <chrono>
#include <fstream>
#include <string>

#include "support/tmux_session.h"

namespace test_support {

class ProgramTerminal : public TmuxSession {
  public:
    explicit ProgramTerminal(const std::string& dir) : dir_(dir) {}

    bool start(const std::string& program) { return start_command(shell_quoted(program)); }
    // As start, with a whole shell command line (variables, arguments) in place of the program.
    bool start_command(const std::string& command_line) {
        return TmuxSession::start("cd " + shell_quoted(dir_) + " && " + command_line +
                                  "; echo $? > exit_code; sleep 60");
    }
    // Waits up to 10 seconds for the text to be on the screen (to be gone from it).
    bool wait_for(const std::string& wanted) { return shows(wanted, kPatience); }
    bool wait_gone(const std::string& unwanted) { return stops_showing(unwanted, kPatience); }
    // The program's exit code once it has ended, -1 if it did not end within 10 seconds.
    int exit_code() {
        int code = -1;
        bool ended = wait_until(
            [&] {
                std::ifstream in(dir_ + "/exit_code");
                return bool(in >> code);
            },
            kPatience);
        return ended ? code : -1;
    }

  private:
    static constexpr std::chrono::milliseconds kPatience{10000};
    std::string dir_;
};

}  // namespace test_support

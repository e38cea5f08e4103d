#include "toolkit/terminal_check.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tables/program_name.h"

namespace toolkit {

namespace {

enum class Addressing { kUnknownType, kNoCursor, kCursor };

// What the terminfo database says of the type: unknown, or whether it can place the cursor. The
// description read is given back, and the one in use before (if any) is current again.
Addressing cursor_addressing(const char* type, int fd) {
    TERMINAL* before = set_curterm(nullptr);
    int status = 0;
    Addressing result = Addressing::kUnknownType;
    if (setupterm(type, fd, &status) == OK) {
        const char* cup = tigetstr("cup");
        bool has_cup = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
        result = has_cup ? Addressing::kCursor : Addressing::kNoCursor;
    }
    TERMINAL* probe = set_curterm(before);
    if (probe != nullptr && probe != before) del_curterm(probe);
    return result;
}

std::string program() {
    return tables::program_name();
}

}  // namespace

std::string terminal_refusal(int in_fd, int out_fd, const char* term) {
    if (!isatty(in_fd)) {
        return "standard input is not a terminal: start " + program() +
               " in a terminal, its input not redirected from a file or a pipe";
    }
    if (!isatty(out_fd)) {
        return "standard output is not a terminal: start " + program() +
               " in a terminal, its output not redirected (homebooks report writes reports to "
               "files)";
    }
    if (term == nullptr || *term == '\0') {
        return "TERM is not set: set it to the terminal's type (for example "
               "TERM=xterm-256color) and start " +
               program() + " again";
    }
    // "dumb" is refused even where the terminfo database lacks it (which would draw it as xterm).
    if (std::strcmp(term, "dumb") == 0 ||
        cursor_addressing(term, out_fd) == Addressing::kNoCursor) {
        return "the terminal type \"" + std::string(term) +
               "\" cannot place the cursor: set TERM to the terminal's own type (for example "
               "TERM=xterm-256color)";
    }
    return "";
}

int refuse_unusable_terminal() {
    std::string reason = terminal_refusal(STDIN_FILENO, STDOUT_FILENO, std::getenv("TERM"));
    if (reason.empty()) return 0;
    tables::write_error_line(reason.c_str());
    return 1;
}

}  // namespace toolkit

// The check a program makes before it touches the terminal: standard input and output must be a
// terminal (here the slave side of a pseudo-terminal, or a pipe), and the terminal type must be
// set and able to place the cursor; a type the terminfo database lacks is drawn as an xterm and
// passes.
#include "toolkit/terminal_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/pseudo_terminal.h"

namespace {

using toolkit::terminal_refusal;

class TerminalCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        ASSERT_EQ(::pipe(pipe_fds), 0);
    }
    void TearDown() override {
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
    }
    test_support::Pty pty{25, 80};
    int pipe_fds[2] = {-1, -1};
};

TEST_F(TerminalCheckTest, ATerminalThatPlacesTheCursorPasses) {
    for (const char* type : {"xterm-256color", "xterm", "linux", "vt100", "screen-256color",
                             "an-emulator-nobody-knows"}) {
        EXPECT_EQ(terminal_refusal(pty.slave(), pty.slave(), type), "") << type;
    }
}

TEST_F(TerminalCheckTest, EachReasonIsNamedWithWhatToDo) {
    struct Case {
        const char* name;
        int in_fd;
        int out_fd;
        const char* term;
        const char* said;
    };
    const Case cases[] = {
        {"input from a pipe", pipe_fds[0], pty.slave(), "xterm",
         "standard input is not a terminal: start homebooks in a terminal, its input not "
         "redirected from a file or a pipe"},
        {"output to a pipe", pty.slave(), pipe_fds[1], "xterm",
         "standard output is not a terminal: start homebooks in a terminal, its output not "
         "redirected (homebooks report writes reports to files)"},
        {"TERM unset", pty.slave(), pty.slave(), nullptr,
         "TERM is not set: set it to the terminal's type (for example TERM=xterm-256color) and "
         "start homebooks again"},
        {"TERM empty", pty.slave(), pty.slave(), "",
         "TERM is not set: set it to the terminal's type (for example TERM=xterm-256color) and "
         "start homebooks again"},
        {"dumb", pty.slave(), pty.slave(), "dumb",
         "the terminal type \"dumb\" cannot place the cursor: set TERM to the terminal's own type "
         "(for example TERM=xterm-256color)"},
        // Input is asked about first: neither side a terminal names the input.
        {"neither a terminal", pipe_fds[0], pipe_fds[1], "dumb",
         "standard input is not a terminal: start homebooks in a terminal, its input not "
         "redirected from a file or a pipe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terminal_refusal(c.in_fd, c.out_fd, c.term), c.said) << c.name;
    }
}

}  // namespace

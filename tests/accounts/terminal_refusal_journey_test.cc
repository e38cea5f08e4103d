// Both built programs refuse, before they touch the terminal or a file, what they cannot be seen
// or typed to on: a terminal type that cannot place the cursor (TERM=dumb), no TERM at all, and
// standard input or output that is not a terminal. Each says why and what to do in one line on
// standard error under its own name, and exits with 1; the books and the terminal's settings are
// as they were. Under tmux (skipped where it is missing), and with plain pipes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "support/files.h"
#include "support/program_terminal.h"

namespace {

using test_support::shell_quoted;

struct Refusal {
    const char* name;
    const char* invocation;  // the shell's words around the program: "%s" is its path
    const char* reason;      // what the line says after "<program>: "
};

const Refusal kRefusals[] = {
    {"TermDumb", "TERM=dumb %s",
     "the terminal type \"dumb\" cannot place the cursor: set TERM to the terminal's own type "
     "(for example TERM=xterm-256color)"},
    {"TermUnset", "env -u TERM %s",
     "TERM is not set: set it to the terminal's type (for example TERM=xterm-256color) and start "
     "PROGRAM again"},
    {"InputFromAPipe", "echo 1 | %s",
     "standard input is not a terminal: start PROGRAM in a terminal, its input not redirected "
     "from a file or a pipe"},
    {"InputFromAFile", "%s < /dev/null",
     "standard input is not a terminal: start PROGRAM in a terminal, its input not redirected "
     "from a file or a pipe"},
    {"OutputToAFile", "%s > out.txt",
     "standard output is not a terminal: start PROGRAM in a terminal, its output not redirected "
     "(homebooks report writes reports to files)"},
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

// The reason with the program's name in place of PROGRAM.
std::string reason_of(const Refusal& refusal, const std::string& program) {
    std::string text = refusal.reason;
    for (size_t at; (at = text.find("PROGRAM")) != std::string::npos;) {
        text.replace(at, 7, program);
    }
    return text;
}

std::string invocation_of(const Refusal& refusal, const std::string& program) {
    std::string text = refusal.invocation;
    text.replace(text.find("%s"), 2, shell_quoted(HOMEBOOKS_BIN_DIR "/" + program));
    return text;
}

// A books folder made by `homebooks init`, its files read back to see that none changed.
class BooksFolder {
  public:
    explicit BooksFolder(const std::string& program) : dir_("/tmp/refusal-") {
        std::string init = "cd " + shell_quoted(dir_.path()) +
                           " && " HOMEBOOKS_BIN_DIR "/homebooks init " + program + " >/dev/null";
        made_ = !dir_.path().empty() && std::system(init.c_str()) == 0;
    }
    bool made() const { return made_; }
    const std::string& path() const { return dir_.path(); }
    std::map<std::string, std::vector<uint8_t>> books() const {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            std::string name = entry.path().filename().string();
            if (name.find(".DBF") != std::string::npos || name.find(".NDX") != std::string::npos) {
                files[name] = test_support::file_bytes(entry.path().string());
            }
        }
        return files;
    }
    std::string text_of(const std::string& name) const {
        std::string text;
        for (const std::string& line : test_support::file_lines(dir_.path() + "/" + name)) {
            text += line + "\n";
        }
        return text;
    }

  private:
    test_support::TempDir dir_;
    bool made_ = false;
};

class TerminalRefusalJourney : public ::testing::TestWithParam<std::tuple<const char*, Refusal>> {};

// In a terminal: the line, exit status 1, and the terminal's settings (stty -g) and the books
// as they were.
TEST_P(TerminalRefusalJourney, RefusesWithOneLineAndChangesNothing) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    const std::string program = std::get<0>(GetParam());
    const Refusal& refusal = std::get<1>(GetParam());
    BooksFolder folder(program);
    ASSERT_TRUE(folder.made());
    const auto before = folder.books();

    test_support::ProgramTerminal term(folder.path());
    ASSERT_TRUE(term.start_command("stty -g > stty_before; " + invocation_of(refusal, program) +
                                   " 2> stderr.txt; echo $? > status; stty -g > stty_after; "
                                   "echo done"));
    EXPECT_EQ(term.exit_code(), 0);  // of the last stty: the shell went on
    ASSERT_TRUE(term.wait_for("done")) << term.screen();
    EXPECT_EQ(folder.text_of("status"), "1\n");
    EXPECT_EQ(folder.text_of("stderr.txt"), program + ": " + reason_of(refusal, program) + "\n");
    EXPECT_EQ(folder.text_of("stty_after"), folder.text_of("stty_before"));
    EXPECT_FALSE(folder.text_of("stty_before").empty());
    EXPECT_TRUE(folder.books() == before) << "a file of the books changed";
}

INSTANTIATE_TEST_SUITE_P(Programs, TerminalRefusalJourney,
                         ::testing::Combine(::testing::Values("accounts", "cashbook"),
                                            ::testing::ValuesIn(kRefusals)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Without any terminal (as a script or a service would start it): its input and output pipes.
TEST(TerminalRefusal, WithPipesForInputAndOutputEachProgramSaysSoAndExitsWithOne) {
    for (const std::string program : {"accounts", "cashbook"}) {
        SCOPED_TRACE(program);
        BooksFolder folder(program);
        ASSERT_TRUE(folder.made());
        const auto before = folder.books();
        const std::string command = "cd " + shell_quoted(folder.path()) + " && echo q | " +
                                    HOMEBOOKS_BIN_DIR "/" + program +
                                    " 2> stderr.txt | cat > out.txt; echo ${PIPESTATUS[1]}";
        const std::string status =
            test_support::command_output("bash -c " + shell_quoted(command) + " < /dev/null");
        EXPECT_EQ(status, "1\n");
        EXPECT_EQ(folder.text_of("stderr.txt"),
                  program + ": " + reason_of(kRefusals[2], program) + "\n");
        EXPECT_EQ(folder.text_of("out.txt"), "");
        EXPECT_TRUE(folder.books() == before) << "a file of the books changed";
    }
}

}  // namespace

// The homebooks tool starts on a machine without the curses libraries: nothing it loads, directly
// or through another library, is ncurses or terminfo (only the programs, which run on a terminal,
// link the terminal console). `homebooks report` working without a terminal is
// report_command_test.cc.
#include <gtest/gtest.h>

#include <string>

#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

// What ldd lists for a program of the build: every library the loader would load for it.
std::string libraries_of(const char* program) {
    RunResult listed =
        run_program("/usr/bin/ldd", {std::string(HOMEBOOKS_BIN_DIR) + "/" + program});
    EXPECT_EQ(listed.exit_code, 0) << program << ": " << listed.err;
    // Every program of the build loads the C library: a listing without it listed nothing.
    EXPECT_NE(listed.out.find("libc.so"), std::string::npos) << program << ": " << listed.out;
    return listed.out;
}

bool names_a_terminal_library(const std::string& libraries) {
    return libraries.find("curses") != std::string::npos ||
           libraries.find("tinfo") != std::string::npos;
}

TEST(TerminalLibraries, HomebooksLoadsNoneOfThem) {
    std::string libraries = libraries_of("homebooks");
    EXPECT_FALSE(names_a_terminal_library(libraries)) << libraries;
}

// The check above looks for the names the loader gives them: the programs show them.
TEST(TerminalLibraries, TheProgramsLoadThem) {
    for (const char* program : {"accounts", "cashbook"}) {
        std::string libraries = libraries_of(program);
        EXPECT_TRUE(names_a_terminal_library(libraries)) << program << ": " << libraries;
    }
}

}  // namespace
}  // namespace tool_tests

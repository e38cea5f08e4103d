// The console made when a process installs none and names no maker (the homebooks tool, outside
// the in-memory console of its reports): nothing is shown, a timed wait for a key ends at once
// with none, and a wait for a key ends the program as a terminal that has gone away does.
#include <gtest/gtest.h>

#include <cstdlib>

#include "toolkit/console.h"
#include "toolkit/keys.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

TEST(ConsoleWithoutTerminalDeathTest, ShowsNothingAndEndsTheProgramAtAWaitForAKey) {
    EXPECT_EXIT(
        {
            set_console(nullptr);
            Console& screen = console();
            screen.buffer().cells[0][0].ch = 'x';
            screen.update();
            if (screen.read_key_within(5000) != kKeyNone) std::_Exit(3);
            key_read();
            std::_Exit(4);  // key_read returned a key
        },
        ::testing::ExitedWithCode(1), "homebooks: no terminal to read a key from");
}

}  // namespace
}  // namespace toolkit_test

// The two row-0 lines of the accounts screens.
#include "books/screen_lines.h"

#include <regex>
#include <string>

#include "accounts_fixture.h"
#include "toolkit/window.h"

namespace accounts_test {
namespace {

TEST_F(AccountsTest, DateTimeAndMemoryLinesFillTheirColumns) {
    int window = toolkit::window_define(0, 0, 24, 79);
    toolkit::window_activate(window);
    books::date_time_line();
    books::memory_line();
    std::string line = screen.row_text(0);
    EXPECT_EQ(line.substr(1, 11), "Date & Time");
    EXPECT_TRUE(std::regex_match(line.substr(13, 8), std::regex(R"(\d\d/\d\d/\d\d)"))) << line;
    EXPECT_TRUE(std::regex_match(line.substr(22, 8), std::regex(R"(\d\d:\d\d:\d\d)"))) << line;
    EXPECT_EQ(line.substr(40, 19), "Unused Memory left ");
    // A real figure, right-aligned in six columns: never asterisks, never 0 on this system.
    EXPECT_TRUE(std::regex_match(line.substr(60, 6), std::regex(R"( *[1-9]\d*)"))) << line;
}

TEST(FreeMemoryFigure, FitsSixColumns) {
    int32_t figure = books::free_memory_figure();
    EXPECT_GT(figure, 0);
    EXPECT_LE(figure, 999999);
}

}  // namespace
}  // namespace accounts_test

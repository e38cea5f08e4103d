// The two row-0 lines of the accounts screens.
#include "books/screen_lines.h"

#include <cctype>
#include <string>

#include "accounts_fixture.h"
#include "support/report_capture.h"
#include "tables/expression.h"
#include "toolkit/window.h"

namespace accounts_test {
namespace {

// Whether the text has the shape: each 9 a digit, every other character itself.
bool has_shape(const std::string& text, const std::string& shape) {
    if (text.size() != shape.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (shape[i] == '9' ? !digit : text[i] != shape[i]) return false;
    }
    return true;
}

// A whole number right-aligned in its columns: blanks, then digits not starting with 0.
bool is_right_aligned_figure(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos || text[first] == '0') return false;
    for (size_t i = first; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

TEST_F(AccountsTest, DateTimeAndMemoryLinesFillTheirColumns) {
    int window = toolkit::window_define(0, 0, 24, 79);
    toolkit::window_activate(window);
    books::date_time_line();
    books::memory_line();
    std::string line = screen.row_text(0);
    EXPECT_EQ(line.substr(1, 11), "Date & Time");
    EXPECT_TRUE(has_shape(line.substr(13, 8), "99/99/99")) << line;
    EXPECT_TRUE(has_shape(line.substr(22, 8), "99:99:99")) << line;
    EXPECT_EQ(line.substr(40, 19), "Unused Memory left ");
    // A real figure, right-aligned in six columns: never asterisks, never 0 on this system.
    EXPECT_TRUE(is_right_aligned_figure(line.substr(60, 6))) << line;
}

// The screens' date-and-time line reads the same clock as the report heading.
TEST_F(AccountsTest, DateAndTimeLineReadsThePinnedClock) {
    tables::set_clock(&test_support::pinned_clock);
    int window = toolkit::window_define(0, 0, 24, 79);
    toolkit::window_activate(window);
    books::date_time_line();
    tables::set_clock(nullptr);
    EXPECT_EQ(screen.row_text(0).substr(0, 30), " Date & Time 24/12/26 09:05:07");
}

TEST(FreeMemoryFigure, FitsSixColumns) {
    int32_t figure = books::free_memory_figure();
    EXPECT_GT(figure, 0);
    EXPECT_LE(figure, 999999);
}

}  // namespace
}  // namespace accounts_test

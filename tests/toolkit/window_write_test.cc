// Writing text onto the screen: positions, wrapping, cutting, clearing and the cursor.
#include <string>

#include "toolkit/console.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"
#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

using WindowWriteTest = ToolkitTest;

TEST_F(WindowWriteTest, HundredCharactersFromColumnSeventyWrapRoundAThreeRowWindow) {
    int w = window_define(5, 10, 7, 29);  // 3 rows of 20
    window_activate(w);
    std::string text;
    for (int i = 0; i < 100; ++i) text += static_cast<char>('A' + i / 10);  // AAAAAAAAAABBB...
    window_write(0, 70, text.c_str());
    // Column 70 folds to row 3, column 10, which wraps to row 0. The first 50 characters fill
    // row 0 from column 10, rows 1 and 2; the last 50 rows 0, 1 and 2 again from column 0.
    EXPECT_EQ(screen.picture(5, 10, 3, 20),
              "FFFFFFFFFFGGGGGGGGGG\n"
              "HHHHHHHHHHIIIIIIIIII\n"
              "JJJJJJJJJJEEEEEEEEEE");
    EXPECT_EQ(window_row(), 2);
    EXPECT_EQ(window_col(), 10);
    // Nothing outside the window was written.
    EXPECT_EQ(screen.picture(4, 0, 1, 80), "");
    EXPECT_EQ(screen.picture(8, 0, 1, 80), "");
    EXPECT_EQ(screen.char_at(5, 9), ' ');
    EXPECT_EQ(screen.char_at(5, 30), ' ');
}

TEST_F(WindowWriteTest, WritesUseTheWindowAttributeOnlyOnTheTextCells) {
    int w = window_define(0, 0, 0, 9);
    window_activate(w);
    window_attribute(0x70);
    window_write(0, 2, "ab");
    EXPECT_EQ(screen.attr_at(0, 1), 0x1E);
    EXPECT_EQ(screen.attr_at(0, 2), 0x70);
    EXPECT_EQ(screen.attr_at(0, 3), 0x70);
    EXPECT_EQ(screen.attr_at(0, 4), 0x1E);
}

TEST_F(WindowWriteTest, NegativePositionsCountAsZero) {
    int w = window_define(3, 3, 4, 9);
    window_activate(w);
    window_write(-4, -2, "x");
    EXPECT_EQ(screen.char_at(3, 3), 'x');
    EXPECT_EQ(window_col(), 1);
}

TEST_F(WindowWriteTest, CountZeroOnlyMovesTheOutputPosition) {
    int w = window_define(0, 0, 4, 9);
    window_activate(w);
    window_write_len(1, 23, "zzz", 0);
    EXPECT_EQ(window_row(), 3);
    EXPECT_EQ(window_col(), 3);
    EXPECT_EQ(screen.picture(0, 0, 5, 10), "\n\n\n\n");
}

TEST_F(WindowWriteTest, WriteLenTakesExactlyTheCount) {
    int w = window_define(0, 0, 0, 9);
    window_activate(w);
    window_write_len(0, 0, "abcdef", 3);
    EXPECT_EQ(row(0), "abc");
}

TEST_F(WindowWriteTest, TheEndOfTheScreenCutsAWriteOff) {
    // A window hanging off the bottom-right corner: cells are addressed linearly, so only
    // the last cell of the screen stops the write.
    int w = window_define(24, 78, 24, 79);
    window_height(1);
    window_activate(w);
    Window* rec = window_record(w);
    rec->width = 10;  // wider than what is left of the row
    window_write(0, 0, "abcdefghij");
    EXPECT_EQ(row(24).substr(78), "ab");
    // Nothing wrapped to the top of the screen.
    EXPECT_EQ(screen.char_at(0, 0), ' ');
}

TEST_F(WindowWriteTest, AColumnBeyondTheScreenRowContinuesOnTheNextScreenRow) {
    int w = window_define(0, 75, 1, 84);  // 10 wide, five columns beyond the screen
    window_activate(w);
    window_write(0, 0, "0123456789");
    EXPECT_EQ(row(0).substr(75), "01234");
    EXPECT_EQ(row(1).substr(0, 5), "56789");
}

TEST_F(WindowWriteTest, ClearFromARowUsesTheAttributeAndSetsThePosition) {
    int w = window_define(0, 0, 2, 4);
    window_activate(w);
    window_write(0, 0, "aaaaabbbbbccccc");
    window_attribute(0x70);
    window_clear(1);
    EXPECT_EQ(screen.picture(0, 0, 3, 5), "aaaaa\n\n");
    EXPECT_EQ(screen.attr_at(1, 0), 0x70);
    EXPECT_EQ(screen.attr_at(0, 0), 0x1E);
    EXPECT_EQ(window_row(), 1);
    EXPECT_EQ(window_col(), 0);
}

TEST_F(WindowWriteTest, ClearWholeScreenUsesAttributeSevenAndStartsTheToolkit) {
    screen.buffer().cells[10][10] = Cell{'x', 0x1E};
    window_clear(-1);
    EXPECT_TRUE(base_window_exists());
    EXPECT_EQ(toolkit_state().windows.capacity(), 10);
    EXPECT_EQ(screen.char_at(10, 10), ' ');
    EXPECT_EQ(screen.attr_at(10, 10), 7);
}

TEST_F(WindowWriteTest, CursorIsPlacedRelativeToTheWindowAndHiddenBelowTheScreen) {
    int w = window_define(3, 4, 10, 20);
    window_activate(w);
    window_cursor(2, 5);
    EXPECT_EQ(screen.cursor_row(), 5);
    EXPECT_EQ(screen.cursor_col(), 9);
    EXPECT_TRUE(screen.cursor_visible());
    window_cursor(-1, -1);
    EXPECT_EQ(screen.cursor_row(), 27);
    EXPECT_FALSE(screen.cursor_visible());
}

TEST_F(WindowWriteTest, EjectOnAScreenWindowOnlyResetsThePosition) {
    int w = window_define(0, 0, 4, 9);
    window_activate(w);
    window_write(2, 3, "x");
    window_eject();
    EXPECT_EQ(window_row(), 0);
    EXPECT_EQ(window_col(), 0);
    EXPECT_TRUE(dos_writes().empty());
    EXPECT_EQ(screen.char_at(2, 3), 'x');
}

TEST_F(WindowWriteTest, NumbersAreWrittenAtThePosition) {
    int w = window_define(0, 0, 0, 39);
    window_activate(w);
    window_write_int(0, 0, -12, 4);
    window_write_long(0, 4, 123456, 8);
    window_write_double(0, 12, 1234.5, 10, 2);
    EXPECT_EQ(row(0), " -12  123456   1234.50");
    EXPECT_EQ(window_col(), 22);
}

}  // namespace
}  // namespace toolkit_test

// A window routed to a DOS handle: positioning becomes line ends, blanks and form feeds.
#include <algorithm>
#include <string>

#include "toolkit/dos_handle.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"
#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

class WindowStreamTest : public ToolkitTest {
  protected:
    void SetUp() override {
        // The base set-up has to run first, as the window is defined on the fresh toolkit state it
        // prepares.
        ToolkitTest::SetUp();
        window_define(1, 0, 24, 79);
        // Applies to the window just defined, which is current; rows 1 to 24 and columns 0 to 79
        // make it 24 by 80.
        window_output_handle(4);
    }
};

struct PositionCase {
    const char* name;
    int first_row, first_col;    // where the first write ("a") goes
    int second_row, second_col;  // where the second write ("b") goes
    const char* bytes;           // everything written to the handle
};

// The base class already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class StreamPositionTest : public WindowStreamTest,
                           public ::testing::WithParamInterface<PositionCase> {};

TEST_P(StreamPositionTest, MovesByLineEndsBlanksAndFormFeeds) {
    const PositionCase& c = GetParam();
    window_write(c.first_row, c.first_col, "a");
    // Moving up or left cannot be done in a stream, so it costs a form feed and a count from (0,0)
    // again. A column past the width becomes rows: 165 in 80 columns is 2 line ends and 5 blanks.
    window_write(c.second_row, c.second_col, "b");
    EXPECT_EQ(dos_bytes(4), c.bytes);
}

// The first write always starts at (0, 0); "a" then leaves the position one column further on.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamPositionTest,
    ::testing::Values(
        PositionCase{"EarlierRowStartsANewPage", 7, 0, 5, 0,
                     "\r\n\r\n\r\n\r\n\r\n\r\n\r\na\f\r\n\r\n\r\n\r\n\r\nb"},
        PositionCase{"LaterColumnSameRowGivesBlanks", 2, 3, 2, 10, "\r\n\r\n   a      b"},
        PositionCase{"EarlierColumnSameRowStartsANewPage", 2, 9, 2, 4,
                     "\r\n\r\n         a\f\r\n\r\n    b"},
        PositionCase{"RightAfterThePreviousTextNeedsNothing", 0, 0, 0, 1, "ab"},
        PositionCase{"ColumnBeyondTheWidthMovesDown", 0, 0, 0, 165, "a\r\n\r\n     b"}),
    [](const ::testing::TestParamInfo<PositionCase>& info) { return info.param.name; });

TEST_F(WindowStreamTest, TheSameRowAndColumnAfterSixFromFourGivesSixBlanks) {
    // An empty text moves the position to (2,4) without writing any characters of its own; the
    // bytes of that move are then dropped, so just the 6 blanks from column 4 to 10 remain to be
    // seen.
    window_write_len(2, 4, "", 0);
    dos_writes().clear();
    window_write(2, 10, "x");
    EXPECT_EQ(dos_bytes(4), "      x");
}

TEST_F(WindowStreamTest, ALongTextBreaksAtTheWindowWidthAndGoesOnOnTheNextRow) {
    std::string text(100, 'x');
    window_write(0, 0, text.c_str());
    ASSERT_EQ(dos_writes().size(), 1u);
    EXPECT_EQ(dos_writes()[0].bytes, std::string(80, 'x') + "\r\n" + std::string(20, 'x'));
    EXPECT_EQ(window_row(), 1);
    EXPECT_EQ(window_col(), 20);
}

TEST_F(WindowStreamTest, RowsNeverWrapAndTheScreenIsNotTouched) {
    // Row 30 is reached with 30 line ends and no form feed, although it lies past the window's
    // last row.
    window_write(30, 0, "deep");  // the window has 24 rows
    EXPECT_EQ(window_row(), 30);
    std::string bytes = dos_bytes(4);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 30);
    // 25 blank rows joined by 24 line ends.
    EXPECT_EQ(screen.screen(), std::string(24, '\n'));
}

// A write's line ends, blanks and text reach the handle as one piece, however many blanks.
TEST_F(WindowStreamTest, AWritesPositioningAndTextGoOutAsOnePiece) {
    Window* w = current_window();
    // Widened in the record itself so that column 170 fits; at 80 columns it would turn into 2
    // more rows and 10 blanks.
    w->width = 200;
    window_write(2, 170, "x");
    ASSERT_EQ(dos_writes().size(), 1u);
    EXPECT_EQ(dos_writes()[0].bytes, "\r\n\r\n" + std::string(170, ' ') + "x");
}

TEST_F(WindowStreamTest, EjectWritesAFormFeedAndResetsThePosition) {
    window_write(3, 5, "x");
    dos_writes().clear();
    window_eject();
    EXPECT_EQ(dos_bytes(4), "\f");
    // Shows the reset: from the old position after "x" on row 3, going back to row 0 would have
    // given a second form feed.
    window_write(0, 2, "y");
    EXPECT_EQ(dos_bytes(4), "\f  y");
}

TEST_F(WindowStreamTest, NumbersGoToTheHandleToo) {
    // Width 10 with 2 decimals: the 5 characters of the number are padded with 5 blanks on the
    // left.
    window_write_double(0, 0, -0.5, 10, 2);
    EXPECT_EQ(dos_bytes(4), "     -0.50");
}

TEST_F(WindowStreamTest, OutputHandleReturnsThePreviousSettingAndBelowMinusOneOnlyAsks) {
    EXPECT_EQ(window_output_handle(-2), 4);
    // Still reports 4, as the -2 before it changed nothing.
    EXPECT_EQ(window_output_handle(1), 4);
    // -1 is a setting of its own, not a question, so the next call reports it back.
    EXPECT_EQ(window_output_handle(-1), 1);
    EXPECT_EQ(window_output_handle(-5), -1);
}

TEST_F(WindowStreamTest, AFailingHandleStillAdvancesThePosition) {
    // Replaces the capturing writer with one that reports failure for each write; the position
    // still ends at column 3 + 3 = 6.
    set_dos_writer([](int, const char*, size_t) { return -1; });
    window_write(2, 3, "abc");
    EXPECT_EQ(window_row(), 2);
    EXPECT_EQ(window_col(), 6);
}

}  // namespace
}  // namespace toolkit_test

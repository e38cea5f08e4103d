// The centred message box.
#include "toolkit/message_box.h"

#include "toolkit/keys.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"
#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

using MessageBoxTest = ToolkitTest;

// The frame lies outside the box's record: inner rows and columns start at 9,35, so the picture
// starts at 8,34 and is 6 + 2 rows by 11 + 2 columns. Three strings give a height of 3 + 3 = 6.
TEST_F(MessageBoxTest, OneLetterTitleAndTwoLinesGiveSixRowsByElevenColumnsAtNineThirtyFive) {
    int window_defined = -1;
    // The checks must run in the read hook, because message_box closes its window before it
    // returns. The final check on window_defined proves that the hook ran at all.
    screen.set_on_read([&] {
        // While the box waits for its key: the newest window is the box.
        window_defined = toolkit_state().top_end;
        Window* box = window_record(window_defined);
        EXPECT_EQ(box->top, 9);
        EXPECT_EQ(box->left, 35);
        EXPECT_EQ(box->height, 6);
        EXPECT_EQ(box->width, 11);
        EXPECT_EQ(screen.picture(8, 34, 8, 13),
                  "╔═════T═════╗\n"
                  "║           ║\n"
                  "║  abc      ║\n"
                  "║  defgh    ║\n"
                  "║           ║\n"
                  "║           ║\n"
                  "║           ║\n"
                  "╚═══════════╝");
        // Column 40 holds the title letter (34 + 6), column 34 the frame's corner, and 10,37 the
        // "a" of "abc", so title, frame and text each have their own attribute.
        EXPECT_EQ(screen.attr_at(8, 40), 15);
        EXPECT_EQ(screen.attr_at(8, 34), 7);
        EXPECT_EQ(screen.attr_at(10, 37), 0x1E);
        EXPECT_FALSE(screen.cursor_visible());
    });
    screen.push_key('n');
    EXPECT_EQ(message_box("T", "abc", "defgh", nullptr), 'n');
    EXPECT_GE(window_defined, 0);
}

TEST_F(MessageBoxTest, PutsBackTheScreenFreesItsWindowAndKeepsTheCurrentWindow) {
    int w = window_define(0, 0, 24, 79);
    window_activate(w);
    // 25 rows of 80 columns make 2000 characters, so the whole screen is x and a cell the box
    // failed to restore shows up below.
    std::string text(2000, 'x');
    window_write(0, 0, text.c_str());
    int capacity_before = toolkit_state().windows.live_count();
    screen.push_key(kKeyEnter);
    EXPECT_EQ(message_box(" Title ", "line", nullptr), kKeyEnter);
    EXPECT_EQ(screen.picture(0, 0, 25, 80).find_first_not_of("x\n"), std::string::npos);
    EXPECT_EQ(window_select(-1), w);
    EXPECT_EQ(toolkit_state().windows.live_count(), capacity_before);
}

TEST_F(MessageBoxTest, ATitleAloneBecomesTheLineOfAnUntitledBox) {
    screen.set_on_read([&] {
        Window* box = window_record(toolkit_state().top_end);
        EXPECT_EQ(box->height, 5);  // two strings: the empty title and the line
        EXPECT_EQ(box->width, 11);
        // The first inner row is blank and the text sits in the second; the top edge carries no
        // title because the title is the empty string.
        EXPECT_EQ(screen.picture(box->top - 1, box->left - 1, 3, 13),
                  "╔═══════════╗\n"
                  "║           ║\n"
                  "║  Alone    ║");
    });
    screen.push_key('y');
    EXPECT_EQ(message_box("Alone", nullptr), 'y');
}

// The queued key is still there afterwards, which shows that the null title is handled before a
// key is read.
TEST_F(MessageBoxTest, ANullTitleReturnsMinusOneWithoutWaiting) {
    screen.push_key('y');
    EXPECT_EQ(message_box(nullptr, "line", nullptr), -1);
    EXPECT_EQ(screen.keys_left(), 1u);
}

TEST_F(MessageBoxTest, ExtendedKeysComeBackAsScanCodeTimes256) {
    screen.push_key(kKeyPgDn);
    EXPECT_EQ(message_box("T", "x", nullptr), kKeyPgDn);
}

}  // namespace
}  // namespace toolkit_test

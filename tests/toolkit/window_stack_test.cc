// Showing, hiding, raising and closing windows: the stacking list and the images.
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"
#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

// Fills a window's inner area with one character so that tests can see what is where.
void fill(char ch) {
    // Works on whichever window is current, so a test calls it right after activating the window
    // it wants filled.
    Window* w = current_window();
    // One run without line ends, width times height long: a window of 3 rows and 10 columns gets
    // 30 characters, and window_write wraps them at the right edge to fill the rows.
    std::string text(static_cast<size_t>(w->width * w->height), ch);
    window_write(0, 0, text.c_str());
}

using WindowStackTest = ToolkitTest;

TEST_F(WindowStackTest, StartingTheToolkitMakesTheBaseWindowRefZero) {
    // Has to be asked before window_define, because that call starts the toolkit and with it the
    // base window.
    EXPECT_FALSE(base_window_exists());
    int ref = window_define(5, 5, 6, 6);
    EXPECT_TRUE(base_window_exists());
    // Ref 0 went to the base window, so the first window a program defines gets 1.
    EXPECT_EQ(ref, 1);
    Window* base = window_record(0);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->top, 0);
    EXPECT_EQ(base->height, 25);
    EXPECT_EQ(base->width, 80);
    // The base window has a record covering the 25 by 80 screen but does not count as shown.
    EXPECT_FALSE(base->shown);
    // Started by window_define: a first table of 10 records.
    EXPECT_EQ(toolkit_state().windows.capacity(), 10);
}

TEST_F(WindowStackTest, StartedByTheTableLayerTheTableHasFiveRecords) {
    toolkit_start(5);
    EXPECT_EQ(toolkit_state().windows.capacity(), 5);
    // With no other window defined, the base window is the current one; -1 asks without selecting.
    EXPECT_EQ(window_select(-1), 0);
}

TEST_F(WindowStackTest, DefineWithMinusOnesThenActivateIsOneCellAtTheOrigin) {
    int ref = window_define(-1, -1, -1, -1);
    Window* w = window_record(ref);
    // Defining keeps the -1 position as given; activation is what turns it into row 0, column 0.
    EXPECT_EQ(w->top, -1);
    EXPECT_EQ(w->left, -1);
    EXPECT_EQ(w->height, 1);
    EXPECT_EQ(w->width, 1);
    window_attribute(0x4F);
    window_activate(ref);
    EXPECT_EQ(w->top, 0);
    EXPECT_EQ(w->left, 0);
    EXPECT_EQ(w->height, 1);
    EXPECT_EQ(w->width, 1);
    EXPECT_EQ(screen.attr_at(0, 0), 0x4F);
    // The neighbours to the right and below keep attribute 7, which shows that one cell was
    // painted.
    EXPECT_EQ(screen.attr_at(0, 1), 7);
    EXPECT_EQ(screen.attr_at(1, 0), 7);
}

TEST_F(WindowStackTest, BottomBeforeTopAndRightBeforeLeftReachTheScreenEdges) {
    // Bottom 3 lies above top 20, so the height runs to the last row: 25 - 20 = 5. Right 2 lies
    // left of 70, so the width is 80 - 70 = 10.
    int ref = window_define(20, 70, 3, 2);
    EXPECT_EQ(window_record(ref)->height, 5);
    EXPECT_EQ(window_record(ref)->width, 10);
}

TEST_F(WindowStackTest, BorderedWindowAtTheOriginMovesInSoItsBorderIsOnScreen) {
    int ref = window_define(0, 0, 1, 3);
    window_border(kBorderSingle, 7);
    window_activate(ref);
    Window* w = window_record(ref);
    // The border needs a cell on each side, so activation shifts the inner area from (0,0) to
    // (1,1) and leaves its 2 by 4 size alone.
    EXPECT_EQ(w->top, 1);
    EXPECT_EQ(w->left, 1);
    EXPECT_EQ(w->height, 2);
    EXPECT_EQ(w->width, 4);
    // Five rows are asked for and the border ends on the fourth, so the blank fifth row leaves the
    // picture ending in a line end.
    EXPECT_EQ(screen.picture(0, 0, 5, 8),
              "┌────┐\n"
              "│    │\n"
              "│    │\n"
              "└────┘\n");
}

TEST_F(WindowStackTest, BorderAndCentredTitleDrawnWithTheirAttributes) {
    int ref = window_define(2, 2, 3, 11);
    window_border(kBorderDoubleTopSingleSides, 7);
    // Column -1 centres the title on the bordered rectangle: 12 columns wide less 4 characters
    // leaves 8, half of it on the left. The title starts at border column 4, which is screen
    // column 5, and ends before border column 8.
    window_title(0, -1, " Ab ", 15);
    window_activate(ref);
    EXPECT_EQ(screen.picture(1, 1, 4, 12),
              "╒═══ Ab ═══╕\n"
              "│          │\n"
              "│          │\n"
              "╘══════════╛");
    EXPECT_EQ(screen.attr_at(1, 1), 7);
    EXPECT_EQ(screen.attr_at(1, 5), 15);    // the title's leading blank
    EXPECT_EQ(screen.attr_at(2, 2), 0x1E);  // the inner area in the window attribute
    // The output position is just after the title (counted on the bordered rectangle).
    EXPECT_EQ(window_row(), 0);
    EXPECT_EQ(window_col(), 8);
}

TEST_F(WindowStackTest, TitleAtAFixedColumn) {
    int ref = window_define(2, 2, 3, 11);
    window_border(kBorderDouble, 7);
    // Column 1 counts from the border's left corner at 0, so the title replaces the first piece of
    // the top side.
    window_title(0, 1, "T", 15);
    window_activate(ref);
    EXPECT_EQ(row(1), " ╔T═════════╗");
}

TEST_F(WindowStackTest, DeactivatingTheTopWindowPutsBackWhatWasBeneath) {
    int under = window_define(0, 0, 2, 9);
    window_activate(under);
    fill('u');
    int box = window_define(1, 2, 1, 4);
    window_border(kBorderSingle, 7);
    // Asked for before activation, while the cells beneath are still uncovered. The window under
    // it keeps no image, so the characters expected back below come from this saved copy.
    window_save_beneath();
    window_activate(box);
    // The inner area is row 1, columns 2 to 4; with the border it covers rows 0 to 2 and columns 1
    // to 5, and that whole rectangle must be restored.
    EXPECT_EQ(screen.picture(0, 0, 3, 10), "u┌───┐uuuu\nu│   │uuuu\nu└───┘uuuu");
    window_deactivate(box);
    EXPECT_EQ(screen.picture(0, 0, 3, 10), "uuuuuuuuuu\nuuuuuuuuuu\nuuuuuuuuuu");
    EXPECT_EQ(window_select(-1), under);  // the top shown window is current again
}

TEST_F(WindowStackTest, DeactivatingAWindowBelowClearsItAndRedrawsKeptWindowsOnly) {
    // Three overlapping windows: a kept one, a plain one, and the one taken away (below both).
    int gone = window_define(0, 0, 0, 9);
    // Differs from the default 0x1E of the other two windows, so the attributes tell cleared cells
    // from redrawn ones.
    window_attribute(0x20);
    window_activate(gone);
    fill('g');
    int kept = window_define(0, 0, 0, 2);
    window_keep_image();
    window_activate(kept);
    fill('k');
    int plain = window_define(0, 7, 0, 9);
    window_activate(plain);
    fill('p');
    // The upper windows cover columns 0 to 2 and 7 to 9, leaving columns 3 to 6 of the lowest one
    // visible.
    EXPECT_EQ(row(0), "kkkggggppp");
    window_deactivate(gone);
    // Its area is cleared in its own attribute, then the kept window is redrawn; the plain one
    // that overlapped it is not.
    EXPECT_EQ(row(0), "kkk");
    EXPECT_EQ(screen.attr_at(0, 0), 0x1E);
    EXPECT_EQ(screen.attr_at(0, 5), 0x20);
    // Column 8 belonged to the plain window, yet now holds the cleared attribute of the window
    // taken away.
    EXPECT_EQ(screen.attr_at(0, 8), 0x20);
    // Losing its cells on the screen does not cost the plain window its place on top or as
    // current.
    EXPECT_EQ(window_select(-1), plain);
}

TEST_F(WindowStackTest, RaisingAKeptWindowRestoresItsImageAndOutputPosition) {
    int kept = window_define(0, 0, 0, 4);
    window_keep_image();
    window_activate(kept);
    window_write(0, 0, "kept");
    int cover = window_define(0, 2, 0, 6);
    window_activate(cover);
    fill('c');
    EXPECT_EQ(row(0), "keccccc");
    window_activate(kept);
    // The image is 5 columns wide, so its trailing blank overwrites column 4 while columns 5 and 6
    // still show the covering window.
    EXPECT_EQ(row(0), "kept cc");
    EXPECT_EQ(window_row(), 0);
    // This is the position after the 4 characters of "kept", not the one left by filling the
    // covering window.
    EXPECT_EQ(window_col(), 4);
}

TEST_F(WindowStackTest, ReactivatingAHiddenWindowDrawsItFresh) {
    int w = window_define(0, 0, 0, 4);
    window_keep_image();
    window_activate(w);
    window_write(0, 0, "text");
    window_deactivate(w);
    // The window is hidden by now, so this draws it blank with its position at the start, even
    // though it keeps an image. The image is used when a window still shown is raised.
    window_activate(w);
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(window_col(), 0);
}

TEST_F(WindowStackTest, ActivatingAWindowRoutedToAHandleDrawsNothing) {
    int w = window_define(0, 0, 4, 9);
    window_output_handle(1);
    window_attribute(0x40);
    window_activate(w);
    EXPECT_EQ(screen.attr_at(0, 0), 7);
    // A window routed to a handle becomes current without being marked as shown.
    EXPECT_FALSE(window_record(w)->shown);
    EXPECT_EQ(window_select(-1), w);
}

TEST_F(WindowStackTest, StackingListKeepsHiddenAtTheBottomAndTheLastActivatedOnTop) {
    // A reference to the live state, so the checks below see what the calls between them changed.
    ToolkitState& s = toolkit_state();
    int a = window_define(0, 0, 0, 0);
    int b = window_define(1, 0, 1, 0);
    window_activate(a);
    window_activate(b);
    EXPECT_EQ(s.top_end, b);
    window_activate(a);
    EXPECT_EQ(s.top_end, a);
    // Activating a window already in the list moves it to the top; prev leads towards the bottom,
    // next towards the top.
    EXPECT_EQ(s.windows[a].prev, b);
    window_deactivate(a);
    EXPECT_EQ(s.bottom_end, a);
    EXPECT_EQ(s.top_end, b);
    // Walk the list from the bottom: every window once, links consistent.
    std::vector<int> order;
    // A negative ref ends the list.
    for (int r = s.bottom_end; r >= 0; r = s.windows[r].next) {
        if (s.windows[r].next >= 0) {
            EXPECT_EQ(s.windows[s.windows[r].next].prev, r);
        }
        order.push_back(r);
    }
    // The hidden window went below the base window, ref 0, which was itself not shown.
    EXPECT_EQ(order, (std::vector<int>{a, 0, b}));
}

TEST_F(WindowStackTest, ClosingTheCurrentWindowThatIsNotOnTopMakesTheTopCurrent) {
    int a = window_define(0, 0, 0, 0);
    window_activate(a);
    int b = window_define(1, 0, 1, 0);
    window_activate(b);
    // Selecting makes the window current without raising it, so the other one stays on top.
    window_select(a);
    // -1 closes the current window.
    window_close(-1);
    EXPECT_EQ(window_select(-1), b);
    EXPECT_EQ(window_record(a), nullptr);
    // The screen is not touched by closing.
    window_close(b);
    // The closed window's default attribute is still on its cell.
    EXPECT_EQ(screen.attr_at(1, 0), 0x1E);
}

TEST_F(WindowStackTest, ClosedRefsAreReused) {
    int a = window_define(0, 0, 0, 0);
    window_close(a);
    EXPECT_EQ(window_define(0, 0, 0, 0), a);
}

TEST_F(WindowStackTest, TheBaseWindowIsNeverClosed) {
    // Needed first, since it starts the toolkit and creates the base window that the next line
    // tries to close.
    window_define(0, 0, 0, 0);
    window_close(0);
    EXPECT_TRUE(base_window_exists());
}

TEST_F(WindowStackTest, HeightChangesTheRowsAndSelectOnlyAsks) {
    int w = window_define(0, 0, 4, 9);
    EXPECT_EQ(window_height(0), 5);
    // A height above 0 is set and returned, while the 0 before it just reported the 5 rows from 0
    // to 4.
    EXPECT_EQ(window_height(2), 2);
    EXPECT_EQ(window_attribute(-1), 0x1E);
    EXPECT_EQ(window_select(-1), w);
    // Select returns the previous ref, and 0 is a real choice here: it makes the base window
    // current.
    EXPECT_EQ(window_select(0), w);
    EXPECT_EQ(window_select(-1), 0);
}

}  // namespace
}  // namespace toolkit_test

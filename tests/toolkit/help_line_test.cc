// The help line over a screen whose bottom border lies on row 24: what it covers comes back when
// the help is taken away or replaced by a shorter one, and a cell drawn over since is left alone.
#include "toolkit/help_line.h"

#include <string>

#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"
#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

const std::string kBottomBorder = "╚" + [] {
    std::string line;
    for (int i = 0; i < 79; ++i) line += "═";
    return line;
}();

class HelpLineTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // A screen of the programs: inner rows 1-23, its bottom border on row 24.
        int w = window_define(1, 0, 23, 78);
        window_border(kBorderDouble, 7);
        window_activate(w);
        before_ = screen.screen();
    }
    // The menu's length of the help shown last, as menu_activate keeps it.
    int length_ = 0;
    std::string before_;
};

TEST_F(HelpLineTest, WhatTheHelpCoversComesBackWhenItGoes) {
    ASSERT_EQ(row(24), kBottomBorder);
    help_line_show("A help text of forty characters.........", &length_);
    EXPECT_EQ(row(24), "A help text of forty characters........." + kBottomBorder.substr(40 * 3));
    EXPECT_EQ(screen.attr_at(24, 0), 0x0E);  // the window's item attribute
    // A shorter text: the border is back beyond it.
    help_line_show("Ten chars.", &length_);
    EXPECT_EQ(row(24), "Ten chars." + kBottomBorder.substr(10 * 3));
    // No help: the screen as it was, attributes included.
    help_line_show(nullptr, &length_);
    EXPECT_EQ(screen.screen(), before_);
    for (int c = 0; c < kScreenCols; ++c) EXPECT_EQ(screen.attr_at(24, c), 7) << c;
}

// The help lines of menus and of forms keep their own lengths; what lay beneath is the same.
TEST_F(HelpLineTest, TheMenuAndTheFormHelpLinesPutBackTheSameCells) {
    int menu_length = 0;
    int form_length = 0;
    help_line_show("menu help", &menu_length);
    help_line_show("form help, longer", &form_length);
    help_line_show(nullptr, &form_length);
    help_line_show(nullptr, &menu_length);
    EXPECT_EQ(screen.screen(), before_);
}

// The screen was drawn anew under the help (a new screen began, say): the help text is no
// longer there, and taking it away changes none of the new cells.
TEST_F(HelpLineTest, CellsDrawnOverSinceAreLeftAlone) {
    help_line_show("Options & setup: the report settings", &length_);
    window_clear(-1);
    int w = window_define(1, 0, 23, 78);
    window_border(kBorderDouble, 7);
    window_activate(w);
    std::string redrawn = screen.screen();
    help_line_show(nullptr, &length_);
    EXPECT_EQ(screen.screen(), redrawn);
    EXPECT_EQ(row(24), kBottomBorder);
}

}  // namespace
}  // namespace toolkit_test

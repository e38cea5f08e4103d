// The fixture of the entry form tests: a fresh toolkit on the in-memory console, the form
// module's own settings reset, the year of the century rule fixed at 2026, and one window shown
// at screen rows 5-12, columns 10-69 (no border, attribute 0x1E).
#pragma once

#include <string>

#include "toolkit/form.h"
#include "toolkit/window.h"
#include "toolkit_fixture.h"

namespace toolkit_test {

class FormTest : public ToolkitTest {
  protected:
    static constexpr int kTop = 5;
    static constexpr int kLeft = 10;

    void SetUp() override {
        ToolkitTest::SetUp();
        toolkit::form_state_reset();
        toolkit::form_set_current_year(2026);
        form_window = toolkit::window_define(kTop, kLeft, 12, 69);
        toolkit::window_activate(form_window);
    }
    void TearDown() override {
        toolkit::form_state_reset();
        ToolkitTest::TearDown();
    }

    // n characters of the screen at a position of the form window.
    std::string cells(int row, int col, int n) const {
        return screen.row_text(kTop + row)
            .substr(static_cast<size_t>(kLeft + col), static_cast<size_t>(n));
    }
    uint8_t attr(int row, int col) const { return screen.attr_at(kTop + row, kLeft + col); }
    // The hardware cursor as a position of the form window.
    int cursor_row() const { return screen.cursor_row() - kTop; }
    int cursor_col() const { return screen.cursor_col() - kLeft; }
    // Every queued key was read and none had to be made up.
    void expect_all_keys_used() const {
        EXPECT_EQ(screen.keys_left(), 0u);
        EXPECT_EQ(screen.underflows(), 0);
    }
    std::string bells() const { return dos_bytes(1); }

    int form_window = -1;
};

}  // namespace toolkit_test

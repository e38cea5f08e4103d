// The fixture of the journeys through every screen of a program's main menu in a real terminal
// (tmux, 80 x 25, over the demonstration books made by `homebooks init <program> --demo`): each
// step sends keys, waits for a text and then for the screen's edges to be right (screen_edges.h).
// Header-only; the programs' journeys give their own keys and texts.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/program_terminal.h"
#include "support/screen_edges.h"
#include "support/screen_pictures.h"

namespace test_support {

// The browse and edit screen's command bars.
inline const std::vector<std::string>& command_bars() {
    static const std::vector<std::string> bars = {kEditViewBar, kBrowseViewBar, kEntryScreenBar};
    return bars;
}

// The browse and edit screen with the bar shown: a view of one of the programs' full-width
// windows, the names' browse view away from column 0, the options' browse view of rows 1-14.
constexpr ScreenEdges kFullWidthView{.left_border = true, .bar_on_top = true, .whole_bottom = true};
constexpr ScreenEdges kRightHandView{.bar_on_top = true, .whole_bottom = true};
constexpr ScreenEdges kShortView{
    .left_border = true, .bar_on_top = true, .bottom_row = 15, .whole_bottom = true};
// A form (a help text may be on the bottom row).
constexpr ScreenEdges kFullWidthForm{.left_border = true, .title_on_top = true};
// The multiple entry form, whose window goes down to row 24.
constexpr ScreenEdges kFormToTheBottom{.left_border = true, .title_on_top = true, .bottom_row = 25};
// A menu in the middle of the screen.
constexpr ScreenEdges kMenu{};

// The edges of a view while one of its records is edited: the layout's top border has the top
// row, nothing of the bar stays beside it.
constexpr ScreenEdges editing(const ScreenEdges& view) {
    return ScreenEdges{
        .left_border = view.left_border, .title_on_top = true, .bottom_row = view.bottom_row};
}

class DrawingJourney : public ::testing::Test {
  protected:
    // Makes the demonstration books of the program and starts it on them.
    void start(const std::string& program) {
        if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
        ASSERT_FALSE(dir_.path().empty());
        std::string init = "cd " + shell_quoted(dir_.path()) +
                           " && " HOMEBOOKS_BIN_DIR "/homebooks init " + program +
                           " --demo >/dev/null";
        ASSERT_EQ(std::system(init.c_str()), 0);
        ASSERT_TRUE(term_.start(HOMEBOOKS_BIN_DIR "/" + program)) << term_.screen();
    }

    // Sends the keys (tmux key names), waits for the text, then for the screen's edges to be
    // right (the drawing may still be going on).
    void visit(const std::string& keys, const std::string& shown, const ScreenEdges& edges) {
        if (!keys.empty()) term_.keys(keys);
        ASSERT_TRUE(term_.wait_for(shown)) << "after " << keys << ": no " << shown << "\n"
                                           << term_.screen();
        const std::vector<std::string>& bars = command_bars();
        bool right = wait_until([&] { return edge_faults(term_.screen(), edges, bars).empty(); });
        EXPECT_TRUE(right) << "after " << keys << " (" << shown << "):\n"
                           << edge_faults(term_.screen(), edges, bars) << term_.screen();
    }

    // Both views of a browse and edit screen, Modify and Esc in each; ends on the edit view.
    void both_views(const std::string& edit_text, const std::string& browse_text,
                    const ScreenEdges& browse_edges) {
        visit("", edit_text, kFullWidthView);
        visit("M", "╔", editing(kFullWidthView));
        visit("Escape", kEditViewBar, kFullWidthView);
        visit("Z", browse_text, browse_edges);
        visit("M", "╔", editing(browse_edges));
        visit("Escape", kBrowseViewBar, browse_edges);
        visit("E", edit_text, kFullWidthView);
    }

    // Modify and Add on an entry screen, each left with Esc; the help text shows while the
    // first field is edited.
    void modify_and_add(const std::string& first_field_help) {
        visit("M", first_field_help, editing(kFullWidthView));
        visit("Escape", kEntryScreenBar, kFullWidthView);
        visit("A", first_field_help, editing(kFullWidthView));
        visit("Escape", kEntryScreenBar, kFullWidthView);
    }

    // The multiple entry form (open) added up with Esc, left with Esc again and posted nothing,
    // back to the main menu, which shows the text.
    void leave_multiple_entry_unposted(const std::string& main_menu_text) {
        visit("", "Press ESC to finish & Addup Columns", kFormToTheBottom);
        visit("Escape", "Modify entries & press ESC to finish", kFormToTheBottom);
        visit("Enter", "Ctrl Home Move to first Entry area", kFormToTheBottom);
        visit("Escape", "Do you want to post entries ?", kFormToTheBottom);
        visit("n", "Do you want to post more entries ?", kFormToTheBottom);
        visit("n", main_menu_text, kMenu);
    }

    // Leaves a report's options review with X and the report on the screen with Enter at each
    // of its pages, back to the reports menu, which shows the text.
    void run_report_to_its_end(const std::string& reports_menu_text) {
        term_.keys("X");
        ASSERT_TRUE(term_.wait_gone(kEditViewBar)) << term_.screen();
        const std::chrono::milliseconds page_wait{500};
        for (int page = 0; page < 20 && !term_.shows(reports_menu_text, page_wait); ++page) {
            term_.keys("Enter");
        }
        visit("", reports_menu_text, kMenu);
    }

    TempDir dir_{"/tmp/hb-drawing-journey-"};
    ProgramTerminal term_{dir_.path()};
};

}  // namespace test_support

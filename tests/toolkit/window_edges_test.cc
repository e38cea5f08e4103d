// Bordered windows that reach past the screen's edges (the full-width windows of the programs,
// moved right by one because they are defined at column 0, and those that reach the last column
// or row): what their borders and images leave on the screen. Cells beyond an edge are not drawn,
// and nothing of such a window lands on the opposite edge of the screen.
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"
#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

constexpr char kMarker = '.';
constexpr uint8_t kMarkerAttribute = 0x07;
constexpr uint8_t kBody = 0x1E;

// The window geometries of the programs' screens (window_define arguments).
struct Geometry {
    const char* name;  // the screen that has it
    int top, left, bottom, right;
};

void PrintTo(const Geometry& g, std::ostream* out) {
    *out << g.name << " " << g.top << "," << g.left << "," << g.bottom << "," << g.right;
}

const Geometry kGeometries[] = {
    {"EntryScreen", 1, 0, 23, 78},      {"BrowseView", 1, 0, 23, 79},
    {"NamesBrowseView", 1, 51, 23, 26}, {"OptionsBrowseView", 1, 0, 14, 78},
    {"MultipleEntry", 1, 0, 24, 78},
};

void fill_screen_with_markers(MemoryConsole& screen) {
    for (auto& row : screen.buffer().cells) {
        for (Cell& cell : row) cell = Cell{static_cast<uint8_t>(kMarker), kMarkerAttribute};
    }
}

// What a cell of the screen must hold after the window is drawn on a screen of markers: the
// border's character where the bordered rectangle's edge passes (a corner, a side), blanks of the
// body inside, and the marker everywhere else. The rectangle is the window's inner area grown by
// one, as it stands on the screen after activation.
char expected_cell(const Window& w, int r, int c) {
    int top = w.top - 1, left = w.left - 1;
    int bottom = w.top + w.height, right = w.left + w.width;
    if (r < top || r > bottom || c < left || c > right) return kMarker;
    const char* b = kBorderDouble;
    bool top_edge = r == top, bottom_edge = r == bottom;
    bool left_edge = c == left, right_edge = c == right;
    if (top_edge && left_edge) return b[4];
    if (top_edge && right_edge) return b[5];
    if (bottom_edge && left_edge) return b[6];
    if (bottom_edge && right_edge) return b[7];
    if (top_edge) return b[0];
    if (bottom_edge) return b[1];
    if (left_edge) return b[2];
    if (right_edge) return b[3];
    return ' ';
}

// Every cell of the screen against expected_cell; the differences as "(row,col) got x want y".
std::vector<std::string> differences(const MemoryConsole& screen, const Window& w) {
    std::vector<std::string> found;
    for (int r = 0; r < kScreenRows; ++r) {
        for (int c = 0; c < kScreenCols; ++c) {
            char want = expected_cell(w, r, c);
            char got = screen.char_at(r, c);
            if (got == want) continue;
            std::ostringstream line;
            line << "(" << r << "," << c << ") got " << cp437_glyph(static_cast<uint8_t>(got))
                 << " want " << cp437_glyph(static_cast<uint8_t>(want));
            found.push_back(line.str());
        }
    }
    return found;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class WindowEdgesTest : public ToolkitTest, public ::testing::WithParamInterface<Geometry> {
  protected:
    int define_bordered_window() {
        const Geometry& g = GetParam();
        int ref = window_define(g.top, g.left, g.bottom, g.right);
        window_border(kBorderDouble, 7);
        window_attribute(kBody);
        window_keep_image();
        return ref;
    }
};

TEST_P(WindowEdgesTest, TheBorderIsCutAtTheScreensEdgesAndNothingLandsOnTheOppositeEdge) {
    fill_screen_with_markers(screen);
    int ref = define_bordered_window();
    window_activate(ref);
    const Window& w = *window_record(ref);
    EXPECT_EQ(joined(differences(screen, w)), "") << screen.screen();
    // The inner area stays where the placement puts it: moved right by one from column 0.
    EXPECT_EQ(w.left, GetParam().left == 0 ? 1 : GetParam().left);
    EXPECT_EQ(w.top, GetParam().top);
}

// The kept image is cut like the border: raised again after other windows covered it and the
// screen around it changed, the window puts back only its own cells.
TEST_P(WindowEdgesTest, RaisingFromTheKeptImagePutsBackOnlyTheWindowsOwnCells) {
    fill_screen_with_markers(screen);
    int ref = define_bordered_window();
    window_activate(ref);
    int cover = window_define(5, 5, 6, 70);
    window_activate(cover);
    // Markers again wherever the window does not stand, as another window would draw them.
    const Window& w = *window_record(ref);
    for (int r = 0; r < kScreenRows; ++r) {
        for (int c = 0; c < kScreenCols; ++c) {
            if (expected_cell(w, r, c) == kMarker) {
                screen.buffer().cells[r][c] = Cell{static_cast<uint8_t>(kMarker), kMarkerAttribute};
            }
        }
    }
    window_activate(ref);
    EXPECT_EQ(joined(differences(screen, w)), "") << screen.screen();
}

INSTANTIATE_TEST_SUITE_P(ProgramWindows, WindowEdgesTest, ::testing::ValuesIn(kGeometries),
                         [](const ::testing::TestParamInfo<Geometry>& info) {
                             return std::string(info.param.name);
                         });

// Taken off with window_withdraw, a window leaves the screen's blanks (attribute 7) and the
// windows still shown, drawn again from their kept images, whatever was beneath it.
TEST_F(ToolkitTest, AWithdrawnWindowLeavesOnlyTheWindowsStillShown) {
    int bar = window_define(0, 0, 0, 79);
    window_keep_image();
    window_activate(bar);
    window_write(0, 1, "bar");
    int left = window_define(1, 0, 23, 50);
    window_border(kBorderDouble, 7);
    window_keep_image();
    window_activate(left);
    window_write(2, 1, "left view");
    window_activate(bar);
    window_withdraw(left);
    EXPECT_FALSE(window_record(left)->shown);
    EXPECT_EQ(screen.screen(), " bar" + std::string(24, '\n'));
    for (int r = 1; r < kScreenRows; ++r) EXPECT_EQ(screen.attr_at(r, 0), 7) << r;
    EXPECT_EQ(screen.attr_at(0, 0), 0x1E);
    EXPECT_EQ(window_select(-1), bar);
}

// A hidden window that keeps an image comes back with window_reshow as it was when it went off,
// where window_activate draws it fresh.
TEST_F(ToolkitTest, ReshowPutsAHiddenWindowBackFromItsKeptImage) {
    int w = window_define(3, 3, 3, 20);
    window_keep_image();
    window_activate(w);
    window_write(0, 0, "kept text");
    window_withdraw(w);
    EXPECT_EQ(row(3), "");
    window_reshow(w);
    EXPECT_EQ(row(3), "   kept text");
    EXPECT_TRUE(window_record(w)->shown);
    window_withdraw(w);
    window_activate(w);
    EXPECT_EQ(row(3), "");
}

}  // namespace
}  // namespace toolkit_test

// Whole-screen pictures of a program run on the in-memory console: the screen each time the
// program waited for a key, and the pieces the tests of the screens' drawing compare them with.
// Header-only.
#pragma once

#include <string>
#include <vector>

#include "toolkit/keys.h"
#include "toolkit/memory_console.h"

namespace test_support {

// The browse and edit screen's command bar: in the edit view, in the browse view, on an entry
// screen (which has no browse view).
inline constexpr char kEditViewBar[] = " Help   Modify   Add   Position   Find   Browse   Exit";
inline constexpr char kBrowseViewBar[] = " Help   Modify   Add   Position   Find   Edit     Exit";
inline constexpr char kEntryScreenBar[] = " Help   Modify   Add   Position   Find   Exit";
// A row of a screen's window at column 0 with nothing in it but the left side.
inline constexpr char kLeftSide[] = "║";

// The free-memory figure of the screens' top line changes from run to run: its six columns (one
// blank after "Unused Memory left ") read "######" in a picture.
inline std::string memory_figure_masked(std::string picture) {
    const std::string label = "Unused Memory left  ";
    size_t at = picture.find(label);
    if (at != std::string::npos && at + label.size() + 6 <= picture.size()) {
        picture.replace(at + label.size(), 6, "######");
    }
    return picture;
}

// Records the whole screen (MemoryConsole::screen, the memory figure masked) every time a key is
// read; screens()[i] is what the user saw when typing the i-th key.
class ScreenRecorder {
  public:
    explicit ScreenRecorder(toolkit::MemoryConsole& screen) : screen_(screen) {
        screen_.set_on_read([this] { screens_.push_back(memory_figure_masked(screen_.screen())); });
    }
    ~ScreenRecorder() { screen_.set_on_read(nullptr); }
    ScreenRecorder(const ScreenRecorder&) = delete;
    ScreenRecorder& operator=(const ScreenRecorder&) = delete;

    const std::vector<std::string>& screens() const { return screens_; }
    // The screen at the i-th key; "" past the last one (a failed comparison then shows it).
    std::string at(size_t i) const { return i < screens_.size() ? screens_[i] : ""; }

  private:
    toolkit::MemoryConsole& screen_;
    std::vector<std::string> screens_;
};

// Runs a program (run()) on the in-memory console with the keys: the main menu's item, Enter,
// the keys given, then X, which leaves a browse and edit screen. Returns the screens seen at each
// key.
template <typename RunProgram>
std::vector<std::string> screens_at_keys(toolkit::MemoryConsole& screen, int item,
                                         const std::vector<int>& keys, RunProgram run) {
    ScreenRecorder recorder(screen);
    screen.push_key(item);
    screen.push_key(toolkit::kKeyEnter);
    for (int key : keys) screen.push_key(key);
    screen.push_key('X');
    run();
    return recorder.screens();
}

// A whole-screen picture from its rows: the lines given, then empty rows down to row 24, joined
// as MemoryConsole::picture joins them.
inline std::string screen_picture(std::vector<std::string> rows) {
    rows.resize(toolkit::kScreenRows);
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i) text += rows[i] + (i + 1 < rows.size() ? "\n" : "");
    return text;
}

// n copies of a text (a border's run of one glyph, a window's side).
inline std::string repeated(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// The row of a picture (UTF-8) padded with blanks to the column (counted in characters).
inline std::string padded_to(std::string row, int column) {
    int columns = 0;
    for (unsigned char c : row) columns += (c & 0xC0) != 0x80;
    if (columns < column) row.append(static_cast<size_t>(column - columns), ' ');
    return row;
}

// The bottom border of a window at columns 0-78 or 0-79: moved right by one, its right end lies
// beyond the screen.
inline std::string full_width_bottom() {
    return "╚" + repeated("═", 79);
}

// The rows of a window's picture: the rows given, the side down to the row above bottom_row,
// then the bottom row.
inline std::vector<std::string> framed(std::vector<std::string> rows, int bottom_row,
                                       const std::string& side, const std::string& bottom) {
    while (static_cast<int>(rows.size()) < bottom_row) rows.push_back(side);
    rows.push_back(bottom);
    return rows;
}

// A row of a picture (0-24); "" when there is no such row.
inline std::string picture_row(const std::string& picture, int row) {
    size_t start = 0;
    for (int r = 0; r < row; ++r) {
        start = picture.find('\n', start);
        if (start == std::string::npos) return "";
        ++start;
    }
    size_t end = picture.find('\n', start);
    return picture.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace test_support

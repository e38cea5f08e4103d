// Cells and rectangles of the screen on the console's text buffer.
#include "toolkit/screen_cells.h"

#include <algorithm>

#include "toolkit/console.h"

namespace toolkit {

namespace {

constexpr int kScreenCells = kScreenRows * kScreenCols;

// Takes a linear index, so the row and column come from dividing by the row length; an index
// before or past the screen is dropped.
void put_cell(int index, uint8_t ch, uint8_t attribute) {
    if (index < 0 || index >= kScreenCells) return;
    Cell& cell = console().buffer().cells[index / kScreenCols][index % kScreenCols];
    cell.ch = ch;
    cell.attr = attribute;
}

}  // namespace

bool screen_has_cell(int row, int col) {
    return row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols;
}

void screen_put_cell(int row, int col, char ch, uint8_t attribute) {
    if (!screen_has_cell(row, col)) return;
    Cell& cell = console().buffer().cells[row][col];
    cell.ch = static_cast<uint8_t>(ch);
    cell.attr = attribute;
}

void screen_put(int row, int col, const char* text, int n, uint8_t attribute) {
    int index = row * kScreenCols + col;
    // With 80 columns, four characters from row 0, column 78 have indexes 78 to 81 and end in
    // columns 0 and 1 of row 1. The count alone ends the text: a zero byte is written like any
    // other, so n must not exceed what text holds.
    for (int i = 0; i < n && index + i < kScreenCells; ++i) {
        put_cell(index + i, static_cast<uint8_t>(text[i]), attribute);
    }
}

void screen_fill(int top, int left, int height, int width, uint8_t attribute) {
    // Like the video BIOS scroll: the rectangle is cut to the screen.
    int first_row = std::max(top, 0);
    // Last row and column are inclusive: top -2 with height 5 fills rows 0 to 2, and a height of 0
    // or less fills none.
    int last_row = std::min(top + height - 1, kScreenRows - 1);
    int first_col = std::max(left, 0);
    int last_col = std::min(left + width - 1, kScreenCols - 1);
    TextBuffer& buffer = console().buffer();
    for (int r = first_row; r <= last_row; ++r) {
        for (int c = first_col; c <= last_col; ++c) buffer.cells[r][c] = Cell{' ', attribute};
    }
}

void screen_save(int top, int left, int height, int width, std::vector<Cell>& image) {
    TextBuffer& buffer = console().buffer();
    // Negative sizes count as 0, as the conversion to size_t would otherwise make them huge.
    size_t needed = static_cast<size_t>(std::max(height, 0)) * std::max(width, 0);
    // Never shrinks, so a reused image may hold old cells past this rectangle.
    if (image.size() < needed) image.resize(needed, Cell{0, 0});
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            if (!screen_has_cell(top + r, left + c)) continue;
            image[static_cast<size_t>(r) * width + c] = buffer.cells[top + r][left + c];
        }
    }
}

void screen_restore(int top, int left, int height, int width, const std::vector<Cell>& image) {
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            // Rows lie width cells apart, so the width must be the one used to save: at width 10,
            // row 2, column 3 is cell 23.
            size_t at = static_cast<size_t>(r) * width + c;
            // Indexes only rise, so the first one past the image ends the copy; an empty image
            // restores nothing.
            if (at >= image.size()) return;
            if (!screen_has_cell(top + r, left + c)) continue;
            console().buffer().cells[top + r][left + c] = image[at];
        }
    }
}

}  // namespace toolkit

// Key echo: runs the terminal console, draws a double-bordered box with a title, and appends the
// code of every key read to the log file named by its argument, one decimal number a line ("ready"
// first, once the screen is up). "q" ends it. Used by the tmux test of the terminal console.
#include <cstdio>

#include "toolkit/console.h"
#include "toolkit/terminal_console.h"

namespace {

void put(toolkit::TextBuffer& b, int row, int col, const char* text, uint8_t attr) {
    for (int i = 0; text[i] && col + i < toolkit::kScreenCols; ++i) {
        b.cells[row][col + i] = toolkit::Cell{static_cast<uint8_t>(text[i]), attr};
    }
}

// A box of double lines from (top, left) to (bottom, right), the title centred on its top line.
void draw_box(toolkit::TextBuffer& b, int top, int left, int bottom, int right, const char* title) {
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) b.cells[r][c] = toolkit::Cell{' ', 0x1E};
    }
    for (int c = left + 1; c < right; ++c) {
        b.cells[top][c] = toolkit::Cell{0xCD, 7};
        b.cells[bottom][c] = toolkit::Cell{0xCD, 7};
    }
    for (int r = top + 1; r < bottom; ++r) {
        b.cells[r][left] = toolkit::Cell{0xBA, 7};
        b.cells[r][right] = toolkit::Cell{0xBA, 7};
    }
    b.cells[top][left] = toolkit::Cell{0xC9, 7};
    b.cells[top][right] = toolkit::Cell{0xBB, 7};
    b.cells[bottom][left] = toolkit::Cell{0xC8, 7};
    b.cells[bottom][right] = toolkit::Cell{0xBC, 7};
    int length = 0;
    while (title[length]) ++length;
    put(b, top, left + (right - left + 1 - length) / 2, title, 15);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s LOG\n", argv[0]);
        return 2;
    }
    std::FILE* log = std::fopen(argv[1], "w");
    if (!log) return 2;
    toolkit::set_console_maker(&toolkit::make_default_terminal_console);
    toolkit::Console& screen = toolkit::console();
    toolkit::TextBuffer& b = screen.buffer();
    draw_box(b, 5, 20, 12, 59, " Key echo ");
    put(b, 7, 23, "Press keys; q ends.", 0x1E);
    put(b, 24, 0, "\x9C \x01 \x7F", 0x70);
    b.cursor_row = 9;
    b.cursor_col = 23;
    screen.update();
    std::fputs("ready\n", log);
    std::fflush(log);
    for (;;) {
        int key = screen.read_key();
        char shown[32];
        std::snprintf(shown, sizeof shown, "Last key: %-6d", key);
        put(b, 9, 23, shown, 0x1E);
        screen.update();
        std::fprintf(log, "%d\n", key);
        std::fflush(log);
        if (key == 'q') break;
    }
    screen.restore();
    std::fclose(log);
    return 0;
}

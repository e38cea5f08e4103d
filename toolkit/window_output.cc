// Writing into windows: onto the text buffer, or as a character stream to a DOS handle.
//
// On the screen a write wraps at the window's right edge to the next row and from below the last
// row back to the top row (nothing scrolls). Cells are addressed linearly in the text buffer, so
// only the end of the screen cuts a write off.
//
// On a DOS handle the window is a stream with a remembered position (row, col): moving to a
// later position writes line ends and blanks, moving to an earlier one starts a new page with a
// form feed. The window's top, left and height play no part there and rows never wrap.
#include "toolkit/window_output.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "toolkit/console.h"
#include "toolkit/dos_handle.h"
#include "toolkit/number_format.h"
#include "toolkit/screen_cells.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace toolkit {

namespace {

// A column at or beyond the width moves down by whole rows.
void fold_column(const Window& w, int& row, int& col) {
    if (row < 0) row = 0;
    if (col < 0) col = 0;
    if (w.width > 0 && col >= w.width) {
        row += col / w.width;
        col %= w.width;
    }
}

void write_screen(Window& w, int row, int col, const char* text, int n, uint8_t attribute) {
    fold_column(w, row, col);
    int width = w.width > 0 ? w.width : 1;
    int height = w.height > 0 ? w.height : 1;
    while (n > 0) {
        int run = std::min(n, width - col);
        if (row >= height) row %= height;
        screen_put(w.top + row, w.left + col, text, run, attribute);
        text += run;
        n -= run;
        col += run;
        if (col >= width) {
            col = 0;
            ++row;
        }
    }
    w.row = row;
    w.col = col;
}

void stream_out(int handle, const char* data, size_t n) {
    toolkit_dos_write(handle, data, n);
}

// Appends to out what brings the stream to (row, col): a form feed first when that lies before
// the remembered position, then line ends down to the row and blanks across to the column.
void position_stream(Window& w, int row, int col, std::string& out) {
    fold_column(w, row, col);
    if (row < w.row || (row == w.row && col < w.col)) {
        out += '\f';
        w.row = 0;
        w.col = 0;
    }
    if (w.row < row) {
        for (int rows = row - w.row; rows > 0; --rows) out += "\r\n";
        w.row = row;
        w.col = 0;
    }
    if (w.col < col) {
        out.append(static_cast<size_t>(col - w.col), ' ');
        w.col = col;
    }
}

// Appends a write's bytes, positioning and text, to out and moves the position.
void stream_bytes(Window& w, int row, int col, const char* text, int n, std::string& out) {
    fold_column(w, row, col);
    int width = w.width > 0 ? w.width : 1;
    if (n == 0) position_stream(w, row, col, out);
    while (n > 0) {
        int run = std::min(n, width - col);
        position_stream(w, row, col, out);
        out.append(text, static_cast<size_t>(run));
        w.col += run;
        text += run;
        n -= run;
        col += run;
        if (col >= width) {
            col = 0;
            ++row;
        }
    }
}

// A write's bytes, positioning and text, go to the handle as one piece, gathered in a buffer kept
// for the run (the writers of the handles never write into a window).
void write_stream(Window& w, int row, int col, const char* text, int n) {
    static std::string out;
    out.clear();
    stream_bytes(w, row, col, text, n, out);
    if (!out.empty()) stream_out(w.handle, out.data(), out.size());
}

void write_window(Window& w, int row, int col, const char* text, int n, int32_t attribute) {
    if (n < 0) n = 0;
    if (w.handle >= 0) {
        write_stream(w, row, col, text, n);
        return;
    }
    write_screen(w, row, col, text, n, static_cast<uint8_t>(attribute));
    console().update();
}

void write_string(int row, int col, const std::string& text) {
    window_write_len(row, col, text.data(), static_cast<int>(text.size()));
}

}  // namespace

void window_write_attribute(int row, int col, const char* text, int n, int32_t attribute) {
    Window* w = current_window();
    if (!w) return;
    write_window(*w, row, col, text, n, attribute);
}

void window_clear(int row) {
    if (row < 0) {
        if (!toolkit_started()) toolkit_start(10);
        screen_fill(0, 0, kScreenRows, kScreenCols, kScreenBackground);
        console().update();
        return;
    }
    Window* w = current_window();
    if (!w) return;
    if (w->handle < 0) {
        screen_fill(w->top + row, w->left, w->height - row, w->width,
                    static_cast<uint8_t>(w->attribute));
        console().update();
    }
    w->row = row;
    w->col = 0;
}

void window_clear_row(int row) {
    Window* w = current_window();
    if (!w || w->handle >= 0 || row < 0 || row >= w->height) return;
    screen_fill(w->top + row, w->left, 1, w->width, static_cast<uint8_t>(w->attribute));
    console().update();
}

void window_write(int row, int col, const char* text) {
    if (!text) return;
    window_write_len(row, col, text, static_cast<int>(std::strlen(text)));
}

void window_write_len(int row, int col, const char* text, int count) {
    Window* w = current_window();
    if (!w) return;
    write_window(*w, row, col, text, count, w->attribute);
}

void window_write_int(int row, int col, int16_t value, int width) {
    write_string(row, col, format_long(value, width));
}

void window_write_long(int row, int col, int32_t value, int width) {
    write_string(row, col, format_long(value, width));
}

void window_write_double(int row, int col, double value, int width, int decimals) {
    write_string(row, col, format_double(value, width, decimals));
}

int window_row() {
    Window* w = current_window();
    return w ? w->row : -1;
}

int window_col() {
    Window* w = current_window();
    return w ? w->col : -1;
}

void window_cursor(int row, int col) {
    Window* w = current_window();
    if (!w) return;
    TextBuffer& buffer = console().buffer();
    // A negative row or column puts the cursor 24 rows below the window's top: off the screen
    // for every window but those on row 0, which is how the system hides it.
    buffer.cursor_row = (row < 0 || col < 0) ? w->top + 24 : w->top + row;
    buffer.cursor_col = w->left + col;
    console().update();
}

int window_output_handle(int handle) {
    Window* w = current_window();
    if (!w) return -1;
    int previous = w->handle;
    if (handle >= -1) w->handle = handle;
    return previous;
}

bool window_stream_bytes(int row, int col, const char* text, int n, std::string& out) {
    Window* w = current_window();
    if (w == nullptr || w->handle < 0) return false;
    stream_bytes(*w, row, col, text, n < 0 ? 0 : n, out);
    return true;
}

void window_eject() {
    Window* w = current_window();
    if (!w) return;
    if (w->handle >= 0) stream_out(w->handle, "\f", 1);
    w->row = 0;
    w->col = 0;
}

}  // namespace toolkit

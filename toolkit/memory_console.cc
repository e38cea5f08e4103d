/*
 * Stands in for keyboard and screen. A key enters keys_ through the push functions and leaves
 * through read_key, which runs the on_read_ hook first and turns to underflow_ when the queue is
 * empty. The screen functions read buffer_, the same cells that buffer() hands out for drawing, as
 * raw bytes or UTF-8. Clearing the screen leaves the queue and the counters alone.
 */
#include "toolkit/memory_console.h"

#include <cstdio>
#include <cstdlib>

#include "toolkit/console.h"
#include "toolkit/cp437.h"
#include "toolkit/keys.h"

namespace toolkit {

namespace {

constexpr int kMostUnderflowsInARow = 10000;

}  // namespace

std::string cp437_glyph(uint8_t ch) {
    if (ch == 0) return " ";
    if (ch < 32) return "?";
    if (ch < 127) return std::string(1, static_cast<char>(ch));
    return cp437_to_utf8(ch);
}

MemoryConsole::MemoryConsole() {
    clear();
}

int MemoryConsole::read_key() {
    // Runs before the queue is looked at, so it is called on an empty queue too, and a key it
    // pushes is returned by this same call.
    if (on_read_) on_read_();
    if (!keys_.empty()) {
        int key = keys_.front();
        keys_.pop_front();
        ++keys_read_;
        underflows_in_a_row_ = 0;
        return key;
    }
    ++underflows_;
    // Only a key taken from the queue resets this count; one supplied by the callback does not.
    if (++underflows_in_a_row_ > kMostUnderflowsInARow) {
        std::fprintf(stderr, "MemoryConsole: keys asked for %d times from an empty queue\n",
                     underflows_in_a_row_);
        std::abort();
    }
    return underflow_ ? underflow_() : kKeyEsc;
}

int MemoryConsole::read_key_within(int) {
    if (keys_.empty()) return kKeyNone;
    return read_key();
}

void MemoryConsole::discard_typed_keys() {
    keys_.clear();
}

void MemoryConsole::push_keys(std::initializer_list<int> keys) {
    for (int key : keys) keys_.push_back(key);
}

void MemoryConsole::push_text(const char* text) {
    // Without the cast a byte from 0x80 up would become a negative key where char is signed.
    for (const char* p = text; *p; ++p) keys_.push_back(static_cast<unsigned char>(*p));
}

std::string MemoryConsole::row_text(int row) const {
    std::string text;
    for (int c = 0; c < kScreenCols; ++c) text += static_cast<char>(buffer_.cells[row][c].ch);
    return text;
}

std::string MemoryConsole::picture(int top, int left, int rows, int cols) const {
    std::string out;
    for (int r = top; r < top + rows && r < kScreenRows; ++r) {
        if (r > top) out += '\n';
        std::string line;
        for (int c = left; c < left + cols && c < kScreenCols; ++c) {
            line += cp437_glyph(buffer_.cells[r][c].ch);
        }
        size_t end = line.find_last_not_of(' ');
        // A row of blanks gives npos and is emptied, yet keeps its line in the picture.
        line.erase(end == std::string::npos ? 0 : end + 1);
        out += line;
    }
    return out;
}

void MemoryConsole::clear() {
    for (auto& row : buffer_.cells) {
        for (Cell& cell : row) cell = Cell{' ', 7};
    }
    buffer_.cursor_row = 0;
    buffer_.cursor_col = 0;
    buffer_.cursor_shape = CursorShape::kUnderline;
}

bool MemoryConsole::cursor_visible() const {
    return buffer_.cursor_shape != CursorShape::kHidden && buffer_.cursor_row >= 0 &&
           buffer_.cursor_row < kScreenRows && buffer_.cursor_col >= 0 &&
           buffer_.cursor_col < kScreenCols;
}

}  // namespace toolkit

// An in-memory console for tests: keys come from a queue, the screen is read back as text and
// attributes.
//
// Reading a key from an empty queue is an underflow: the console counts it and returns what the
// underflow callback returns, by default Esc (27), so that a menu or form left waiting ends
// instead of hanging the test. After 10,000 underflows in a row the console gives up: it writes a
// message to standard error and aborts, so that a loop that never ends fails the test at once.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

#include "toolkit/console.h"

namespace toolkit {

class MemoryConsole : public Console {
  public:
    MemoryConsole();

    TextBuffer& buffer() override { return buffer_; }
    void update() override { ++updates_; }
    int read_key() override;
    // A queued key, or kKeyNone at once when the queue is empty (the wait is not simulated).
    int read_key_within(int timeout_ms) override;
    // Empties the queue of keys.
    void discard_typed_keys() override;
    void bell() override { ++bells_; }
    void restore() override {
        ++restores_;
        if (on_restore_) on_restore_();
    }

    // Keys.
    void push_key(int key) { keys_.push_back(key); }
    void push_keys(std::initializer_list<int> keys);
    // Each character of the text as its own key.
    void push_text(const char* text);
    size_t keys_left() const { return keys_.size(); }
    int keys_read() const { return keys_read_; }
    int underflows() const { return underflows_; }
    // Called on an empty queue for the key to return; null restores the default (Esc).
    void set_underflow(std::function<int()> callback) { underflow_ = std::move(callback); }
    // Called before each key is taken from the queue (tests look at the screen while a menu
    // waits); null for none.
    void set_on_read(std::function<void()> callback) { on_read_ = std::move(callback); }
    // Called each time the terminal would be given back (tests look at the screen the program
    // leaves behind); null for none.
    void set_on_restore(std::function<void()> callback) { on_restore_ = std::move(callback); }

    // The screen.
    char char_at(int row, int col) const { return static_cast<char>(buffer_.cells[row][col].ch); }
    uint8_t attr_at(int row, int col) const { return buffer_.cells[row][col].attr; }
    // The 80 raw characters (code page 437) of a row.
    std::string row_text(int row) const;
    // A rectangle as UTF-8 lines joined by '\n', trailing blanks of each line removed.
    std::string picture(int top, int left, int rows, int cols) const;
    // The whole screen as picture(0, 0, 25, 80).
    std::string screen() const { return picture(0, 0, kScreenRows, kScreenCols); }
    // All blanks with attribute 7, cursor at (0, 0).
    void clear();

    int cursor_row() const { return buffer_.cursor_row; }
    int cursor_col() const { return buffer_.cursor_col; }
    CursorShape cursor_shape() const { return buffer_.cursor_shape; }
    // On the screen and not hidden by its shape.
    bool cursor_visible() const;

    int updates() const { return updates_; }
    int bells() const { return bells_; }
    int restores() const { return restores_; }

  private:
    TextBuffer buffer_;
    std::deque<int> keys_;
    std::function<int()> underflow_;
    std::function<void()> on_read_;
    std::function<void()> on_restore_;
    int keys_read_ = 0;
    int underflows_ = 0;
    int underflows_in_a_row_ = 0;
    int updates_ = 0;
    int bells_ = 0;
    int restores_ = 0;
};

// A code page 437 character as UTF-8 (control characters other than 0 show as '?').
std::string cp437_glyph(uint8_t ch);

}  // namespace toolkit

// The text buffer and the console that presents it.
//
// The toolkit draws into a 25 x 80 array of cells (a code page 437 character and an attribute
// byte), exactly as it would into a PC's text buffer. A Console shows that buffer and reads keys;
// the terminal back end (ncursesw) and the in-memory back end for tests both implement it. Nothing
// above this interface knows which one runs.
#pragma once

#include <cstdint>
#include <string>

namespace toolkit {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 7;
};

enum class CursorShape { kHidden, kUnderline, kHalfBlock };

struct TextBuffer {
    Cell cells[kScreenRows][kScreenCols];
    int cursor_row = 0;
    int cursor_col = 0;
    CursorShape cursor_shape = CursorShape::kUnderline;
};

class Console {
  public:
    virtual ~Console() = default;
    // The cells the toolkit draws into.
    virtual TextBuffer& buffer() = 0;
    // Shows what changed in the buffer since the last update (cells and cursor).
    virtual void update() = 0;
    // Waits for one key and returns its DOS key code (character code, or scan code x 256). The
    // terminal console does not return once its terminal has gone away or the program has been
    // told to stop: it ends the program (program_end_on_hangup, program_end.h).
    virtual int read_key() = 0;
    // As read_key, waiting at most timeout_ms (0 or more) for a key: kKeyNone when none came.
    virtual int read_key_within(int timeout_ms) = 0;
    // Drops every key typed and not read yet (type-ahead that must not run).
    virtual void discard_typed_keys() = 0;
    // Sounds the bell.
    virtual void bell() = 0;
    // Gives the terminal back to the shell (on exit); the buffer stays as it was.
    virtual void restore() = 0;
    // False once restore() has given the terminal back (standard output then goes to the shell
    // again); a later read_key takes the terminal back.
    virtual bool in_use() const { return true; }
};

// The console in use; the terminal back end is made on first use unless one was installed.
Console& console();
// Installs a console (tests install the in-memory one). The caller keeps ownership. Null goes
// back to the terminal console, made on its next use.
void set_console(Console* console);
// The console in use, or null while none has been installed or made (nothing is made here).
Console* console_if_made();

}  // namespace toolkit

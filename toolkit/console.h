// The text buffer and the console that presents it.
//
// The toolkit draws into a 25 x 80 array of cells (a code page 437 character and an attribute
// byte), exactly as it would into a PC's text buffer. A Console shows that buffer and reads keys;
// the terminal back end (terminal_console.h, through ncursesw) and the in-memory back end for
// tests both implement it. Nothing above this interface knows which one runs.
//
// The terminal back end is a library of its own (toolkit_terminal), linked only into the programs
// and what runs a real terminal: the toolkit itself needs no curses, so that the homebooks tool,
// which runs the programs' reports on the in-memory console, starts where ncursesw is missing. A
// program says which console is made on first use (set_console_maker); without one, a console
// with no terminal behind it is made.
#pragma once

#include <cstdint>
#include <memory>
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

// Makes the console console() uses when none is installed.
using ConsoleMaker = std::unique_ptr<Console> (*)();

// The console in use: the one installed, else the one made on first use by the maker (the
// programs' main installs make_default_terminal_console). With no maker, the console made has no
// terminal behind it: it keeps the buffer and shows nothing, a wait for a key within a time ends
// at once with none, and a wait for a key ends the program as a terminal that has gone away does
// (program_end_on_hangup, program_end.h).
Console& console();
// Says how console() makes its console on first use; null for the console without a terminal.
// Call it before anything is drawn: a console already made stays.
void set_console_maker(ConsoleMaker maker);
// Installs a console (tests install the in-memory one). The caller keeps ownership. Null goes
// back to the console made by the maker, made on its next use.
void set_console(Console* console);
// The console in use, or null while none has been installed or made (nothing is made here).
Console* console_if_made();

}  // namespace toolkit

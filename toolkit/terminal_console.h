// The console on a terminal, through ncursesw.
//
// Shows the 25 x 80 text buffer with code page 437 as Unicode and attributes as the 16 CGA
// colours (bright foreground from a 16-colour palette, or bold where the terminal has 8; blink
// as blink), or as reverse, bold and blink on a terminal without colours. Each update sends only
// the cells that differ from a copy of what the terminal shows, and places, hides and shapes the
// hardware cursor (insert: a block, or the Linux console's half block; overwrite: an underline;
// where the terminal can change its shape).
//
// Keys are read as raw bytes and decoded by decode_key: the terminal is in raw mode (Ctrl-C,
// Ctrl-S, Ctrl-Q, Ctrl-Z arrive as keys) and asked to send Alt as an Esc prefix. An Esc is taken
// with the byte after it only when both came in one read (key_decoder.h), so Esc and then a key
// are two keys, and a lone Esc arrives at once; only a sequence begun in one read waits
// kKeySequenceWaitMs at most for its rest.
//
// A terminal type the terminfo database lacks is drawn as xterm (xterm-256color where the name
// holds "256" or COLORTERM is set). A terminal smaller than 80 x 25 shows the part that fits and a
// notice on its last row; a resize redraws everything. The main screen is used (not the alternate
// one), so the last screen stays visible after the program ends; what it showed before (the
// shell's output) is drawn over by the first frame, which sends every cell, as the first frame
// after a resize does. restore() gives the terminal back (also from an exit handler): modes,
// cursor shape, Alt handling.
//
// The terminal going away and the signals that tell a program to stop end the program from its
// wait for a key, through program_end_on_hangup (program_end.h): input that has ended (end of
// file, a read error such as EIO) and SIGHUP, SIGTERM and SIGINT (sent from outside: in raw mode
// Ctrl-C is a key). The signal handlers only note the signal and wake the wait, so a signal that
// comes while the program is busy is acted on at its next wait for a key, and no key is ever made
// up for the program to go on with.
//
// Nothing of ncurses appears in this header: the rest of the toolkit never sees it. The terminal
// console is the library toolkit_terminal, the only one that links ncursesw: the two programs link
// it, and so do the tests and demos that run a terminal; the toolkit and the homebooks tool do not.
#pragma once

#include <memory>

#include "toolkit/console.h"

namespace toolkit {

class TerminalConsole : public Console {
  public:
    struct Options {
        int in_fd = 0;                // keys are read here
        int out_fd = 1;               // the screen is drawn here (its terminal modes are set)
        const char* term = nullptr;   // terminal type; null for $TERM
        bool restore_at_exit = true;  // restore from an exit handler
        // Catch SIGHUP, SIGTERM and SIGINT (those left at their default) to end the program at
        // its next key wait; false leaves the process's signals alone (a console in a test
        // process that does not end with it).
        bool stop_on_signals = true;
    };

    explicit TerminalConsole(const Options& options);
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    TextBuffer& buffer() override;
    void update() override;
    // Returns the next key. Does not return once the input has ended or a stop signal has been
    // caught (the one before this wait included): the program ends (program_end_on_hangup).
    int read_key() override;
    int read_key_within(int timeout_ms) override;
    void discard_typed_keys() override;
    void bell() override;
    void restore() override;
    bool in_use() const override;

    // False when the terminal could not be set up (it cannot place the cursor, or neither its
    // type nor the xterm fallback is known): nothing is drawn, keys are still read and decoded.
    bool has_screen() const;
    // The terminal's size as last seen.
    int terminal_rows() const;
    int terminal_cols() const;
    // Sends every cell again at the next update (after something else wrote to the terminal).
    void redraw_all();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The console of a program run for real, made by console() on first use once the program's main
// has installed it (set_console_maker): standard input and output when they are a terminal, else
// /dev/tty.
std::unique_ptr<Console> make_default_terminal_console();

}  // namespace toolkit

// The terminal console on a pseudo-terminal: what it sends for cells, attributes and the cursor,
// small and resized terminals, raw-mode keys and giving the terminal back. How it ends the program
// when the terminal goes away or a signal stops it: terminal_hangup_test.cc.
#include "toolkit/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/pseudo_terminal.h"
#include "toolkit/console.h"
#include "toolkit/keys.h"

namespace toolkit {
namespace {

using test_support::Pty;

class TerminalConsoleTest : public ::testing::Test {
  protected:
    void open_console(const char* term, int rows = kScreenRows, int cols = kScreenCols) {
        console_.reset();
        pty_ = std::make_unique<Pty>(rows, cols);
        ASSERT_TRUE(pty_->ok());
        TerminalConsole::Options options;
        options.in_fd = pty_->slave();
        options.out_fd = pty_->slave();
        options.term = term;
        options.restore_at_exit = false;
        options.stop_on_signals = false;  // the test process keeps its own signals
        console_ = std::make_unique<TerminalConsole>(options);
        ASSERT_TRUE(console_->has_screen());
        started_ = pty_->drain();
    }
    void TearDown() override { console_.reset(); }

    TextBuffer& buffer() { return console_->buffer(); }
    void put(int row, int col, const char* text, uint8_t attr) {
        for (int i = 0; text[i]; ++i) {
            buffer().cells[row][col + i] = Cell{static_cast<uint8_t>(text[i]), attr};
        }
    }
    // A double-bordered box with a title, as the toolkit draws it.
    void draw_box() {
        put(2, 10, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", 7);
        put(2, 12, "Title", 15);
        put(3, 10, "\xBA", 7);
        put(3, 19, "\xBA", 7);
        put(4, 10, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC", 7);
    }
    // What one update sends.
    std::string update() {
        console_->update();
        return pty_->drain();
    }

    std::unique_ptr<Pty> pty_;
    std::unique_ptr<TerminalConsole> console_;
    std::string started_;
};

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

TEST_F(TerminalConsoleTest, StartsOnTheMainScreenWithAltAsEscPrefix) {
    open_console("xterm-256color");
    EXPECT_TRUE(contains(started_, "\x1b[?1036h"));
    // ncurses enters the alternate screen; the console leaves it at once, so that the last
    // screen stays visible after the program.
    size_t enter = started_.rfind("\x1b[?1049h");
    size_t leave = started_.rfind("\x1b[?1049l");
    ASSERT_NE(leave, std::string::npos);
    EXPECT_TRUE(enter == std::string::npos || enter < leave);
    // Leaving it puts the cursor back where the shell had it: it is sent to the top left, where
    // ncurses believes it, before anything is drawn on the main screen.
    size_t home = started_.find("\x1b[H", leave);
    EXPECT_LT(home, started_.find("\x1b[?1036h", leave)) << started_;
}

TEST_F(TerminalConsoleTest, ShowsCodePage437AsUnicodeAndSendsOnlyChangedCells) {
    open_console("xterm-256color");
    draw_box();
    std::string first = update();
    for (const char* glyph : {"╔", "═", "╗", "║", "╚", "╝", "Title"}) {
        EXPECT_TRUE(contains(first, glyph)) << glyph;
    }
    EXPECT_EQ(update(), "");  // nothing changed: nothing sent
    put(3, 14, "\x9C", 7);
    std::string one = update();
    EXPECT_TRUE(contains(one, "£"));
    EXPECT_LT(one.size(), 24u) << one;
    // The glyph range and the house.
    put(10, 0, "\x01\x0C\x1F\x7F", 7);
    std::string glyphs = update();
    for (const char* glyph : {"☺", "♀", "▼", "⌂"}) EXPECT_TRUE(contains(glyphs, glyph)) << glyph;
}

struct AttributeCase {
    const char* term;
    uint8_t attr;
    std::set<int> sgr;  // parameters of the select-graphic-rendition sequences sent for the cell
    std::set<int> not_sent = {};  // parameters that must not be among them
};

// Every parameter of the "ESC [ ... m" sequences in the bytes.
std::set<int> sgr_parameters(const std::string& sent) {
    std::set<int> found;
    for (size_t at = sent.find("\x1b["); at != std::string::npos; at = sent.find("\x1b[", at + 1)) {
        size_t end = at + 2;
        while (end < sent.size() &&
               (std::isdigit(static_cast<unsigned char>(sent[end])) || sent[end] == ';'))
            ++end;
        if (end >= sent.size() || sent[end] != 'm') continue;
        std::string params = sent.substr(at + 2, end - at - 2);
        size_t start = 0;
        for (;;) {
            size_t semicolon = params.find(';', start);
            std::string one = params.substr(start, semicolon - start);
            if (!one.empty()) found.insert(std::stoi(one));
            if (semicolon == std::string::npos) break;
            start = semicolon + 1;
        }
    }
    return found;
}

TEST_F(TerminalConsoleTest, AttributesAsCgaColoursOrMonochrome) {
    const AttributeCase cases[] = {
        // 16 colours: bright foregrounds from the palette.
        {"xterm-256color", 0x1E, {93, 44}},  // yellow on blue
        {"xterm-256color", 0x0E, {93}},      // yellow on black
        {"xterm-256color", 0x70, {30, 47}},  // black on grey
        {"xterm-256color", 15, {97}},        // white
        {"xterm-256color", 135, {5, 37}},    // blinking grey
        {"xterm-256color", 0x14, {31, 44}},  // CGA red is ANSI 1
        // 8 colours: bright as bold.
        {"xterm", 0x1E, {33, 44, 1}},
        {"xterm", 15, {37, 1}},
        {"xterm", 135, {5}},
        // No colours, as a monochrome adapter shows them: reverse for dark on light grey, bold
        // for bright, any other background as black. The highlighted item (black on grey) is
        // then told from the panel (yellow on blue) and the other items (yellow on black) by
        // reverse and bold both.
        {"xterm-mono", 0x70, {7}, {1}},
        {"xterm-mono", 0x1E, {1}, {7}},
        {"xterm-mono", 0x0E, {1}, {7}},
        {"xterm-mono", 15, {1}, {7}},
        {"vt100", 0x70, {7}, {1}},
        {"vt100", 0x1E, {1}, {7}},
    };
    for (const AttributeCase& c : cases) {
        open_console(c.term);
        put(5, 5, "Q", c.attr);
        std::string sent = update();
        std::set<int> found = sgr_parameters(sent);
        for (int parameter : c.sgr) {
            EXPECT_TRUE(found.count(parameter))
                << c.term << " attr " << int(c.attr) << " SGR " << parameter;
        }
        for (int parameter : c.not_sent) {
            EXPECT_FALSE(found.count(parameter))
                << c.term << " attr " << int(c.attr) << " SGR " << parameter;
        }
        EXPECT_TRUE(contains(sent, "Q"));
    }
    // Grey on black is the terminal's plain rendition: no colour sequence for it.
    open_console("xterm-256color");
    put(5, 5, "Q", 7);
    std::set<int> plain = sgr_parameters(update());
    EXPECT_FALSE(plain.count(5) || plain.count(1) || plain.count(7) || plain.count(44));
}

// A type the terminfo database lacks is drawn as an xterm, with 256 colours where its name says
// so: the screen is shown, not left blank.
TEST_F(TerminalConsoleTest, AnUnknownTerminalTypeIsDrawnAsAnXterm) {
    const AttributeCase cases[] = {
        {"no-such-terminal-256color", 0x1E, {93, 44}},  // 16 colours: bright from the palette
        {"no-such-terminal", 0x1E, {33, 44, 1}},        // 8 colours: bright as bold
    };
    const char* colorterm = std::getenv("COLORTERM");
    std::string kept = colorterm ? colorterm : "";
    unsetenv("COLORTERM");
    for (const AttributeCase& c : cases) {
        open_console(c.term);
        put(5, 5, "Q", c.attr);
        std::string sent = update();
        EXPECT_TRUE(contains(sent, "Q")) << c.term;
        std::set<int> found = sgr_parameters(sent);
        for (int parameter : c.sgr)
            EXPECT_TRUE(found.count(parameter)) << c.term << " " << parameter;
    }
    if (colorterm) setenv("COLORTERM", kept.c_str(), 1);
}

TEST_F(TerminalConsoleTest, CursorIsPlacedHiddenShapedAndRestored) {
    open_console("xterm-256color");
    buffer().cursor_row = 5;
    buffer().cursor_col = 10;
    buffer().cursor_shape = CursorShape::kUnderline;
    std::string placed = update();
    EXPECT_TRUE(contains(placed, "\x1b[6;11H")) << placed;
    EXPECT_TRUE(contains(placed, "\x1b[3 q"));  // underline
    buffer().cursor_shape = CursorShape::kHalfBlock;
    EXPECT_TRUE(contains(update(), "\x1b[1 q"));  // block for insert
    buffer().cursor_row = 29;                     // below the screen: hidden
    EXPECT_TRUE(contains(update(), "\x1b[?25l"));
    buffer().cursor_row = 6;
    EXPECT_TRUE(contains(update(), "\x1b[?25h"));
    console_->restore();
    std::string restored = pty_->drain();
    EXPECT_TRUE(contains(restored, "\x1b[0 q"));  // the terminal's own shape
    EXPECT_TRUE(contains(restored, "\x1b[?1036l"));
    EXPECT_FALSE(console_->in_use());
    // The main screen is kept: no switch back to it that would restore an old screen.
    EXPECT_FALSE(contains(restored, "\x1b[?1049l"));
    EXPECT_EQ(update(), "");  // nothing is drawn once the terminal is given back
}

// vt100 has no capability that hides the cursor: it is hidden with the DEC private mode its
// emulators understand, and shown again when placed and when the terminal is given back. (Where
// it waits meanwhile, the tmux journey of the terminal types reads.)
TEST_F(TerminalConsoleTest, CursorIsHiddenOnATerminalWithoutTheCapability) {
    open_console("vt100");
    buffer().cursor_row = 18;
    buffer().cursor_col = 56;
    put(5, 5, "Q", 7);
    update();
    buffer().cursor_row = 29;  // below the screen: hidden
    EXPECT_TRUE(contains(update(), "\x1b[?25l"));
    buffer().cursor_row = 6;
    EXPECT_TRUE(contains(update(), "\x1b[?25h"));
    buffer().cursor_row = 29;
    update();
    console_->restore();
    EXPECT_TRUE(contains(pty_->drain(), "\x1b[?25h"));
}

TEST_F(TerminalConsoleTest, RawModeWhileInUseAndTheShellsModesAfterRestore) {
    struct termios before;
    Pty probe(1, 1);  // the modes a fresh terminal has
    ASSERT_EQ(tcgetattr(probe.slave(), &before), 0);
    open_console("xterm-256color");
    struct termios during;
    ASSERT_EQ(tcgetattr(pty_->slave(), &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(during.c_iflag & (IXON | ICRNL), 0u);
    console_->restore();
    struct termios after;
    ASSERT_EQ(tcgetattr(pty_->slave(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST(TerminalConsoleExit, ExitWithoutRestoreStillGivesTheTerminalBack) {
    // A fatal exit path: the process ends through exit() with the console in use.
    Pty pty(kScreenRows, kScreenCols);
    ASSERT_TRUE(pty.ok());
    struct termios before;
    ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TerminalConsole::Options options;
        options.in_fd = pty.slave();
        options.out_fd = pty.slave();
        options.term = "xterm-256color";
        options.restore_at_exit = true;
        TerminalConsole* console = new TerminalConsole(options);  // never destroyed
        console->buffer().cells[0][0] = Cell{'Z', 7};
        console->update();
        std::exit(1);
    }
    std::string sent;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) sent += pty.drain();
    sent += pty.drain();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(contains(sent, "\x1b[?1036h"));
    EXPECT_TRUE(contains(sent, "\x1b[?1036l"));
    struct termios after;
    ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST_F(TerminalConsoleTest, ControlKeysAndSequencesArriveAsKeys) {
    open_console("xterm-256color");
    ASSERT_TRUE(pty_->type("\x03\x13\x11\x1a\x19\x16\x1b[A\x1bx\x1b[1;5H\r\x7f\xc2\xa3"));
    const int expected[] = {ctrl_key('C'), ctrl_key('S'), ctrl_key('Q'), ctrl_key('Z'),
                            ctrl_key('Y'), ctrl_key('V'), kKeyUp,        alt_key('X'),
                            kKeyCtrlHome,  kKeyEnter,     kKeyBackspace, 0x9C};
    for (int key : expected) EXPECT_EQ(console_->read_key(), key);
    // A lone Esc arrives once nothing follows it.
    ASSERT_TRUE(pty_->type("\x1b"));
    EXPECT_EQ(console_->read_key(), kKeyEsc);
}

// Esc pressed and then a key arrive as two writes of the terminal. The Esc is read alone before
// the key is sent (the test waits for the console to have taken it), so the key comes while a
// console that glued an Esc to what follows it would still be waiting: Esc and the key must come
// out, not an Alt-key or a cursor key. An Alt-key, Esc and letter in one write, stays an Alt-key.
TEST_F(TerminalConsoleTest, EscThenAKeyInALaterWriteAreTwoKeys) {
    open_console("xterm-256color");
    for (std::string later : {"n", "[A"}) {
        ASSERT_TRUE(pty_->type("\x1b"));
        ASSERT_TRUE(pty_->wait_for_unread(1));
        std::vector<int> keys;
        std::thread reader([&] {
            do {
                keys.push_back(console_->read_key());
            } while (keys.back() != kKeyEnter);
        });
        bool taken = pty_->wait_for_unread(0);
        EXPECT_TRUE(pty_->type(later + "\r"));  // Enter ends the reading
        reader.join();
        ASSERT_TRUE(taken);
        std::vector<int> expected = {kKeyEsc};
        for (char c : later) expected.push_back(c);
        expected.push_back(kKeyEnter);
        EXPECT_EQ(keys, expected) << later;
    }
    ASSERT_TRUE(pty_->type("\x1bn"));
    EXPECT_EQ(console_->read_key(), alt_key('N'));
}

// A typed character that code page 437 lacks cannot be stored: it rings the bell, as a character
// a field does not allow, and the next key arrives as usual.
TEST_F(TerminalConsoleTest, ACharacterOutsideCodePage437RingsTheBell) {
    open_console("xterm-256color");
    update();
    ASSERT_TRUE(pty_->type("\xe2\x82\xack"));
    EXPECT_EQ(console_->read_key(), 'k');
    EXPECT_TRUE(contains(pty_->drain(), "\a"));
}

TEST_F(TerminalConsoleTest, SmallTerminalShowsWhatFitsAndANotice) {
    for (auto [rows, cols] :
         {std::pair{20, 60}, std::pair{1, 1}, std::pair{3, 10}, std::pair{30, 40}}) {
        open_console("xterm-256color", rows, cols);
        draw_box();
        put(24, 70, "corner", 0x70);
        buffer().cursor_row = 24;
        buffer().cursor_col = 79;
        std::string sent = update();
        EXPECT_EQ(console_->terminal_rows(), rows);
        EXPECT_EQ(console_->terminal_cols(), cols);
        if (cols >= 20) {
            EXPECT_TRUE(
                contains(sent, "Screen " + std::to_string(cols) + " x " + std::to_string(rows)))
                << sent;
        }
        EXPECT_FALSE(contains(sent, "corner"));  // outside the terminal
    }
}

TEST_F(TerminalConsoleTest, ResizeRedrawsEverything) {
    open_console("xterm-256color", 20, 60);
    draw_box();
    EXPECT_TRUE(contains(update(), "Screen 60 x 20"));
    pty_->resize(25, 80);
    raise(SIGWINCH);
    std::string redrawn = update();
    EXPECT_EQ(console_->terminal_rows(), 25);
    EXPECT_EQ(console_->terminal_cols(), 80);
    EXPECT_TRUE(contains(redrawn, "Title"));  // drawn again though unchanged
    EXPECT_TRUE(contains(redrawn, "╔"));
    EXPECT_FALSE(contains(redrawn, "Screen"));
}

}  // namespace
}  // namespace toolkit

#include "toolkit/terminal_console.h"

// The only file of the toolkit that includes ncurses.
#include <fcntl.h>
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "toolkit/console.h"
#include "toolkit/cp437.h"
#include "toolkit/key_decoder.h"
#include "toolkit/keys.h"
#include "toolkit/program_end.h"

// From <term.h>, whose capability macros (bell, lines, columns, ...) would clash with names here.
extern "C" {
struct term;
int setupterm(const char* term, int fd, int* status);
struct term* set_curterm(struct term* terminal);
int del_curterm(struct term* terminal);
}

namespace toolkit {

namespace {

constexpr uint32_t kUnknownCell = 0xFFFFFFFF;

// The signals that tell the program to stop: the terminal hung up, a request to terminate, an
// interrupt sent from outside (in raw mode Ctrl-C is a key, not a signal).
struct StopSignal {
    int number;
    const char* name;
};
constexpr StopSignal kStopSignals[] = {
    {SIGHUP, "SIGHUP"}, {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};

// Process-wide: the resize flag set by the SIGWINCH handler; the stop signal caught and the pipe
// its handler writes a byte to, so that a key wait wakes however the signal falls; and the console
// the exit handler restores.
struct TerminalState {
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t stop_signal = 0;  // 0 until one of kStopSignals is caught
    int wake_read_fd = -1;
    int wake_write_fd = -1;
    bool winch_handler_installed = false;
    bool stop_handlers_installed = false;
    bool exit_handler_registered = false;
    TerminalConsole* live = nullptr;
};

TerminalState& terminal_state() {
    static TerminalState s;
    return s;
}

void on_sigwinch(int) {
    terminal_state().resized = 1;
}

// Only notes the signal and wakes the key wait: the program ends from there (or from its next key
// wait when it is busy), never in the middle of what it is doing.
void on_stop_signal(int signal_number) {
    int saved_errno = errno;
    TerminalState& s = terminal_state();
    s.stop_signal = signal_number;
    if (s.wake_write_fd >= 0) {
        char byte = 0;
        ssize_t written = ::write(s.wake_write_fd, &byte, 1);
        (void)written;  // a full pipe already wakes the wait
    }
    errno = saved_errno;
}

void restore_live_console_at_exit() {
    if (TerminalConsole* live = terminal_state().live) live->restore();
}

// Installs the resize handler unless the program has one of its own. Done before newterm, so
// that ncurses keeps to it instead of installing its own (which only works through getch).
void install_winch_handler() {
    TerminalState& s = terminal_state();
    if (s.winch_handler_installed) return;
    struct sigaction old_action;
    if (sigaction(SIGWINCH, nullptr, &old_action) != 0) return;
    if (old_action.sa_handler != SIG_DFL) return;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_sigwinch;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a waiting poll returns so the screen is redrawn
    sigaction(SIGWINCH, &action, nullptr);
    s.winch_handler_installed = true;
}

// Installs the stop handler for each stop signal the process leaves at its default (one it
// ignores, as under nohup, stays ignored; one it handles itself stays its own). Done before
// newterm, so that ncurses keeps to these instead of installing its own SIGINT and SIGTERM
// handlers, which would end the process without closing its tables.
void install_stop_handlers() {
    TerminalState& s = terminal_state();
    if (s.stop_handlers_installed) return;
    s.stop_handlers_installed = true;
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
        s.wake_read_fd = wake[0];
        s.wake_write_fd = wake[1];
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (const StopSignal& stop : kStopSignals) sigaddset(&action.sa_mask, stop.number);
    // Busy work (a write, a pack) goes on undisturbed; the wake pipe ends a waiting poll.
    action.sa_flags = SA_RESTART;
    for (const StopSignal& stop : kStopSignals) {
        struct sigaction old_action;
        if (sigaction(stop.number, nullptr, &old_action) != 0) continue;
        if (old_action.sa_handler != SIG_DFL) continue;
        sigaction(stop.number, &action, nullptr);
    }
}

// Why the program stops, for its last line on standard error.
std::string stop_reason(int signal_number) {
    if (signal_number == SIGHUP) return "the terminal went away (hang-up signal SIGHUP)";
    const char* name = "?";
    for (const StopSignal& stop : kStopSignals) {
        if (stop.number == signal_number) name = stop.name;
    }
    return "stopped by signal " + std::to_string(signal_number) + " (" + name + ")";
}

// Whether the terminfo database knows the terminal type. Asked of setupterm, and the description
// it read given back, because a newterm that fails keeps memory it took.
bool terminal_type_known(const char* term, int fd) {
    struct term* before = set_curterm(nullptr);
    int status = 0;
    bool known = setupterm(term, fd, &status) == OK;
    struct term* probe = set_curterm(before);
    if (known && probe) del_curterm(probe);
    return known;
}

// The type to draw with when the terminfo database does not know the one named: an xterm with
// 256 colours where the name or COLORTERM says the terminal has them, else the plain xterm.
const char* fallback_terminal_type(const char* term) {
    const char* colorterm = std::getenv("COLORTERM");
    bool many_colours = std::strstr(term, "256") || (colorterm && *colorterm);
    return many_colours ? "xterm-256color" : "xterm";
}

// Wide characters need a UTF-8 character type; the user's locale first, else C.UTF-8.
bool select_utf8_ctype() {
    auto is_utf8 = [] {
        const char* codeset = nl_langinfo(CODESET);
        return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    };
    std::setlocale(LC_CTYPE, "");
    if (is_utf8()) return true;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") && is_utf8()) return true;
    std::setlocale(LC_CTYPE, "C");
    return false;
}

void write_all(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
}

void write_all(int fd, const std::string& text) {
    write_all(fd, text.data(), text.size());
}

// A terminfo string capability, or null where the terminal lacks it.
const char* capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
    return value;
}

bool starts_with(const char* text, const char* prefix) {
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

long long now_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// What a code page 437 character looks like on a terminal that cannot show Unicode.
wchar_t ascii_fallback(uint8_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return ch;
    switch (ch) {
        case 0xC4:
        case 0xCD:
            return '-';
        case 0xB3:
        case 0xBA:
            return '|';
        case 0xDA:
        case 0xBF:
        case 0xC0:
        case 0xD9:
        case 0xC9:
        case 0xBB:
        case 0xC8:
        case 0xBC:
        case 0xD5:
        case 0xB8:
        case 0xD4:
        case 0xBE:
        case 0xC5:
        case 0xCE:
        case 0xC3:
        case 0xB4:
        case 0xC2:
        case 0xC1:
            return '+';
        case 0x00:
        case 0xFF:
            return ' ';
        case 0x9C:
            return 'L';
        default:
            return ch >= 0xB0 && ch <= 0xDF ? '#' : '?';
    }
}

// CGA colour number (blue = 1, red = 4) to the terminal's (ANSI: red = 1, blue = 4).
short ansi_colour(int cga) {
    static constexpr short kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return static_cast<short>(kAnsi[cga & 7] + (cga & 8));
}

enum class ColourMode { kMonochrome, kEight, kSixteen };
enum class ShapeStyle { kNone, kTerminfo, kDecscusr, kLinux };

// The CGA background of the menus' bar and of fields being edited (0x70).
constexpr int kLightGrey = 7;

}  // namespace

struct TerminalConsole::Impl {
    Options options;
    TextBuffer buffer;
    SCREEN* screen = nullptr;
    FILE* out_file = nullptr;
    FILE* in_file = nullptr;
    bool restored = false;
    bool utf8 = false;
    ColourMode colours = ColourMode::kMonochrome;
    ShapeStyle shape_style = ShapeStyle::kNone;
    wchar_t glyphs[256];

    // What the terminal shows: each cell as ch | attr << 8, kUnknownCell to send it again.
    uint32_t shown[kScreenRows][kScreenCols];
    int rows = 0, cols = 0;  // the terminal's size
    int shown_cursor_row = -1, shown_cursor_col = -1;
    int cursor_visibility = -1;  // as last sent to the terminal: 0 hidden, 1 shown, -1 unknown
    bool full_redraw = true;     // the terminal was cleared: every cell and the notice again
    CursorShape shape_sent = CursorShape::kHidden;  // kHidden: none sent yet
    bool can_hide_cursor = true;  // the terminal type has the capability that hides it

    KeyInput input;  // bytes read but not yet decoded

    void set_up();
    void set_up_colours();
    void choose_shape_style();
    void forget_shown();
    void handle_resize();
    int visible_rows() const;
    int visible_cols() const;
    bool too_small() const { return rows < kScreenRows || cols < kScreenCols; }
    void draw_notice();
    void draw_cell(int r, int c, Cell cell);
    void style(uint8_t attr, attr_t* attrs, short* pair) const;
    short pair_number(int fg, int bg) const;
    void update();
    void set_cursor_visibility(bool visible);
    void send_cursor_shape(CursorShape shape);
    void send_default_cursor_shape();
    void resume();
    void restore();
    enum class Wait { kReady, kTimedOut, kStopped };
    int next_key(TerminalConsole& owner, int timeout_ms);
    Wait wait_for_input(int timeout_ms);
    ssize_t read_input();
    void end_if_stopped();
    [[noreturn]] void end_on_lost_input();
};

void TerminalConsole::Impl::set_up() {
    for (auto& row : buffer.cells) {
        for (Cell& cell : row) cell = Cell{' ', 7};
    }
    install_winch_handler();
    if (options.stop_on_signals) install_stop_handlers();
    utf8 = select_utf8_ctype();
    // newterm takes stdio streams; duplicates keep the caller's descriptors untouched by fclose.
    int out_fd = dup(options.out_fd);
    int in_fd = dup(options.in_fd);
    if (out_fd >= 0) out_file = fdopen(out_fd, "w");
    if (in_fd >= 0) in_file = fdopen(in_fd, "r");
    if (!out_file || !in_file) return;
    const char* term = options.term ? options.term : std::getenv("TERM");
    if (!term || !*term) return;
    // A type the terminfo database lacks (a newer emulator's own name, or one set for another
    // machine) is drawn as an xterm, which nearly every terminal emulator understands.
    if (!terminal_type_known(term, options.out_fd)) term = fallback_terminal_type(term);
    screen = newterm(term, out_file, in_file);
    if (!screen) return;
    set_term(screen);
    if (!capability("cup")) {
        // A terminal that cannot place the cursor (dumb, a printing terminal) cannot show the
        // screen: keys are still read.
        delscreen(screen);
        screen = nullptr;
        return;
    }
    raw();
    noecho();
    nonl();
    typeahead(-1);  // draw even while keys wait: the copy of the screen must stay true
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);  // escape sequences are decoded here, from the raw bytes
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    set_up_colours();
    choose_shape_style();
    can_hide_cursor = capability("civis") != nullptr;
    for (int ch = 0; ch < 256; ++ch) {
        wchar_t wc = utf8 ? static_cast<wchar_t>(cp437_to_unicode(static_cast<uint8_t>(ch)))
                          : ascii_fallback(static_cast<uint8_t>(ch));
        if (ch == 0 || (utf8 && wcwidth(wc) != 1)) wc = ch == 0 ? L' ' : L'?';
        glyphs[ch] = wc;
    }
    rows = LINES;
    cols = COLS;
    // ncurses switches to the alternate screen at the first refresh; going straight back to the
    // main screen keeps the last screen visible after the program ends.
    doupdate();
    if (const char* leave_alternate = capability("rmcup")) {
        write_all(options.out_fd, leave_alternate, std::strlen(leave_alternate));
        // Leaving the alternate screen puts the cursor back where the shell left it, while
        // ncurses believes it at the top left, where its refresh ended.
        if (const char* home = capability("home")) {
            write_all(options.out_fd, home, std::strlen(home));
        } else if (const char* move = capability("cup")) {
            write_all(options.out_fd, tiparm(move, 0, 0));
        }
    }
    // Alt as an Esc prefix (xterm's metaSendsEscape).
    write_all(options.out_fd, "\x1b[?1036h");
    // The main screen still holds what the shell showed, while ncurses believes it blank (it
    // cleared the alternate one): the first frame sends every cell, so that only the buffer is
    // seen.
    clearok(curscr, TRUE);
    forget_shown();
}

void TerminalConsole::Impl::set_up_colours() {
    colours = ColourMode::kMonochrome;
    if (!has_colors() || start_color() != OK) return;
    if (COLORS >= 16 && COLOR_PAIRS >= 16 * 8) {
        colours = ColourMode::kSixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8) {
        colours = ColourMode::kEight;
    } else {
        return;
    }
    // Pair 0 is grey on black, the attribute 7 of most cells.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    int foregrounds = colours == ColourMode::kSixteen ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < foregrounds; ++fg) {
            short pair = pair_number(fg, bg);
            if (pair != 0) init_pair(pair, ansi_colour(fg), ansi_colour(bg));
        }
    }
}

// Pairs are numbered bg x foregrounds + fg, except that grey on black (7) and black on black
// (0) trade places: pair 0 is fixed to the default colours.
short TerminalConsole::Impl::pair_number(int fg, int bg) const {
    int foregrounds = colours == ColourMode::kSixteen ? 16 : 8;
    int n = bg * foregrounds + fg;
    if (n == 7) return 0;
    if (n == 0) return 7;
    return static_cast<short>(n);
}

void TerminalConsole::Impl::choose_shape_style() {
    const char* term = termname();
    if (capability("Ss")) {
        shape_style = ShapeStyle::kTerminfo;
    } else if (starts_with(term, "linux")) {
        shape_style = ShapeStyle::kLinux;
    } else {
        static const char* const kDecscusrTerminals[] = {
            "xterm",     "screen", "tmux", "rxvt", "vte",     "gnome", "konsole",
            "alacritty", "kitty",  "foot", "st-",  "wezterm", "iterm",
        };
        for (const char* prefix : kDecscusrTerminals) {
            if (starts_with(term, prefix)) shape_style = ShapeStyle::kDecscusr;
        }
    }
}

void TerminalConsole::Impl::forget_shown() {
    for (auto& row : shown) {
        for (uint32_t& cell : row) cell = kUnknownCell;
    }
    shown_cursor_row = shown_cursor_col = -1;
    cursor_visibility = -1;
    full_redraw = true;
}

int TerminalConsole::Impl::visible_rows() const {
    int r = too_small() ? rows - 1 : rows;
    if (r > kScreenRows) r = kScreenRows;
    return r < 0 ? 0 : r;
}

int TerminalConsole::Impl::visible_cols() const {
    return cols < kScreenCols ? cols : kScreenCols;
}

void TerminalConsole::Impl::handle_resize() {
    terminal_state().resized = 0;
    struct winsize size;
    if (ioctl(options.out_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resize_term(size.ws_row, size.ws_col);
    }
    rows = LINES;
    cols = COLS;
    erase();
    clearok(curscr, TRUE);
    forget_shown();
}

void TerminalConsole::Impl::draw_notice() {
    if (!too_small() || rows < 1) return;
    char text[96];
    std::snprintf(text, sizeof text, " Screen %d x %d: 80 x 25 needed ", cols, rows);
    wattrset(stdscr, A_REVERSE);
    mvwaddnstr(stdscr, rows - 1, 0, text, cols);
    wattrset(stdscr, A_NORMAL);
    wclrtoeol(stdscr);
}

void TerminalConsole::Impl::style(uint8_t attr, attr_t* attrs, short* pair) const {
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x07;
    bool blink = (attr & 0x80) != 0;
    *attrs = blink ? A_BLINK : A_NORMAL;
    switch (colours) {
        case ColourMode::kSixteen:
            *pair = pair_number(fg, bg);
            break;
        case ColourMode::kEight:
            *pair = pair_number(fg & 7, bg);
            if (fg & 8) *attrs |= A_BOLD;
            break;
        case ColourMode::kMonochrome:
            // As a monochrome adapter shows the colour attributes: dark on light grey (the 0x70
            // of the menus' bar and the fields being edited) in reverse, a bright foreground in
            // bold, every other background as black. So the highlighted item, reversed, stands
            // out of a plain panel (yellow on blue) and from the other items, bold on black.
            *pair = 0;
            if (bg == kLightGrey) *attrs |= A_REVERSE;
            if (fg & 8) *attrs |= A_BOLD;
            break;
    }
}

void TerminalConsole::Impl::draw_cell(int r, int c, Cell cell) {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    style(cell.attr, &attrs, &pair);
    wchar_t text[2] = {glyphs[cell.ch], 0};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvwadd_wch(stdscr, r, c, &cc);
}

void TerminalConsole::Impl::update() {
    if (!screen || restored) return;
    if (terminal_state().resized) handle_resize();
    bool full = full_redraw;
    full_redraw = false;
    if (full) draw_notice();
    int vr = visible_rows();
    int vc = visible_cols();
    bool changed = full;
    for (int r = 0; r < vr; ++r) {
        for (int c = 0; c < vc; ++c) {
            Cell cell = buffer.cells[r][c];
            uint32_t value = cell.ch | static_cast<uint32_t>(cell.attr) << 8;
            if (shown[r][c] == value) continue;
            draw_cell(r, c, cell);
            shown[r][c] = value;
            changed = true;
        }
    }
    int row = buffer.cursor_row;
    int col = buffer.cursor_col;
    bool visible =
        buffer.cursor_shape != CursorShape::kHidden && row >= 0 && row < vr && col >= 0 && col < vc;
    if (visible && (row != shown_cursor_row || col != shown_cursor_col)) changed = true;
    // Where a terminal cannot be told to hide it, the cursor waits in the bottom-right corner,
    // out of the way of the screens, rather than wherever the drawing ended.
    bool park = !visible && !can_hide_cursor && vr > 0 && vc > 0;
    if (park && cursor_visibility != 0) changed = true;
    if (changed) {
        if (visible) {
            wmove(stdscr, row, col);
            shown_cursor_row = row;
            shown_cursor_col = col;
        } else {
            if (park) wmove(stdscr, vr - 1, vc - 1);
            shown_cursor_row = shown_cursor_col = -2;  // drawing moved it
        }
        wnoutrefresh(stdscr);
        doupdate();
    }
    if (static_cast<int>(visible) != cursor_visibility) {
        set_cursor_visibility(visible);
        cursor_visibility = visible ? 1 : 0;
    }
    if (visible) send_cursor_shape(buffer.cursor_shape);
}

// A terminal type without the capabilities that hide and show the cursor (vt100) gets the
// DEC private mode that every emulator of it understands and a real VT100 ignores; update leaves
// the cursor of such a terminal in the bottom-right corner while it is hidden.
void TerminalConsole::Impl::set_cursor_visibility(bool visible) {
    if (curs_set(visible ? 1 : 0) != ERR) return;
    write_all(options.out_fd, visible ? "\x1b[?25h" : "\x1b[?25l");
}

void TerminalConsole::Impl::send_cursor_shape(CursorShape shape) {
    if (shape == shape_sent) return;
    shape_sent = shape;
    bool insert = shape == CursorShape::kHalfBlock;
    switch (shape_style) {
        case ShapeStyle::kNone:
            break;
        case ShapeStyle::kTerminfo:
            write_all(options.out_fd, tiparm(capability("Ss"), insert ? 1 : 3));
            break;
        case ShapeStyle::kDecscusr:
            // Blinking block for insert, blinking underline for overwrite.
            write_all(options.out_fd, insert ? "\x1b[1 q" : "\x1b[3 q");
            break;
        case ShapeStyle::kLinux:
            // The console's own sizes: lower half, underline.
            write_all(options.out_fd, insert ? "\x1b[?4c" : "\x1b[?2c");
            break;
    }
}

void TerminalConsole::Impl::send_default_cursor_shape() {
    if (shape_sent == CursorShape::kHidden) return;  // never changed
    shape_sent = CursorShape::kHidden;
    switch (shape_style) {
        case ShapeStyle::kNone:
            break;
        case ShapeStyle::kTerminfo:
            write_all(options.out_fd, tiparm(capability("Ss"), 0));
            break;
        case ShapeStyle::kDecscusr:
            write_all(options.out_fd, "\x1b[0 q");
            break;
        case ShapeStyle::kLinux:
            write_all(options.out_fd, "\x1b[?0c");
            break;
    }
}

void TerminalConsole::Impl::restore() {
    if (restored) return;
    if (!screen) {
        restored = true;
        return;
    }
    if (isendwin()) {
        // ncurses has ended the screen itself (its SIGTERM handler): drawing now would take the
        // terminal back; only undo what it does not know of.
        send_default_cursor_shape();
        write_all(options.out_fd, "\x1b[?1036l");
        restored = true;
        return;
    }
    update();
    // Leave the cursor where the program put it, or at the start of the last row, so that what
    // the shell writes next does not land in the middle of the last screen.
    int row = buffer.cursor_row;
    int col = buffer.cursor_col;
    if (row < 0 || row >= visible_rows() || col < 0 || col >= visible_cols()) {
        row = (rows < kScreenRows ? rows : kScreenRows) - 1;
        col = 0;
    }
    wmove(stdscr, row < 0 ? 0 : row, col);
    wnoutrefresh(stdscr);
    doupdate();
    set_cursor_visibility(true);
    send_default_cursor_shape();
    write_all(options.out_fd, "\x1b[?1036l");
    if (const char* normal = capability("sgr0"))
        write_all(options.out_fd, normal, std::strlen(normal));
    reset_shell_mode();
    restored = true;
}

void TerminalConsole::Impl::resume() {
    if (!restored) return;
    restored = false;
    if (!screen) return;
    reset_prog_mode();
    write_all(options.out_fd, "\x1b[?1036h");
    clearok(curscr, TRUE);
    forget_shown();
}

// Waits for bytes (or the end of the input) on the terminal, at most timeout_ms (-1: no limit).
// kStopped when a stop signal has been caught, before or during the wait.
TerminalConsole::Impl::Wait TerminalConsole::Impl::wait_for_input(int timeout_ms) {
    TerminalState& s = terminal_state();
    long long deadline = timeout_ms < 0 ? 0 : now_ms() + timeout_ms;
    for (;;) {
        if (s.stop_signal) return Wait::kStopped;
        // A negative descriptor (no wake pipe) is left out by poll.
        struct pollfd fds[2] = {{options.in_fd, POLLIN, 0}, {s.wake_read_fd, POLLIN, 0}};
        int wait = timeout_ms < 0 ? -1 : static_cast<int>(deadline - now_ms());
        if (timeout_ms >= 0 && wait < 0) wait = 0;
        int ready = poll(fds, 2, wait);
        if (s.stop_signal) return Wait::kStopped;
        if (ready > 0 && fds[0].revents != 0) return Wait::kReady;
        if (ready == 0) return Wait::kTimedOut;
        if (ready < 0 && errno != EINTR) return Wait::kReady;  // let read() report the error
        if (s.resized) update();
    }
}

// Adds what the terminal has sent to the bytes waiting to be decoded; read()'s result.
ssize_t TerminalConsole::Impl::read_input() {
    ssize_t got = ::read(options.in_fd, input.space(), input.space_left());
    if (got > 0) input.add_read(static_cast<size_t>(got));
    return got;
}

// Ends the program from its key wait once a stop signal has been caught.
void TerminalConsole::Impl::end_if_stopped() {
    if (int caught = terminal_state().stop_signal) {
        program_end_on_hangup(stop_reason(caught).c_str());
    }
}

// The input has ended (end of file, or a read error such as EIO once the terminal has hung up):
// no key will come, and none is made up in its place; bytes of an unfinished sequence are
// dropped.
void TerminalConsole::Impl::end_on_lost_input() {
    program_end_on_hangup("the terminal went away (its input ended)");
}

TerminalConsole::TerminalConsole(const Options& options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    impl_->set_up();
    TerminalState& s = terminal_state();
    if (options.restore_at_exit) {
        s.live = this;
        if (!s.exit_handler_registered) {
            std::atexit(restore_live_console_at_exit);
            s.exit_handler_registered = true;
        }
    }
}

TerminalConsole::~TerminalConsole() {
    if (impl_->screen) set_term(impl_->screen);
    impl_->restore();
    if (terminal_state().live == this) terminal_state().live = nullptr;
    if (impl_->screen) delscreen(impl_->screen);
    if (impl_->out_file) std::fclose(impl_->out_file);
    if (impl_->in_file) std::fclose(impl_->in_file);
}

TextBuffer& TerminalConsole::buffer() {
    return impl_->buffer;
}

void TerminalConsole::update() {
    if (impl_->screen) set_term(impl_->screen);
    impl_->update();
}

int TerminalConsole::read_key() {
    return impl_->next_key(*this, -1);
}

int TerminalConsole::read_key_within(int timeout_ms) {
    return impl_->next_key(*this, timeout_ms < 0 ? 0 : timeout_ms);
}

void TerminalConsole::discard_typed_keys() {
    Impl& m = *impl_;
    tcflush(m.options.in_fd, TCIFLUSH);
    // What was read already but not decoded goes too.
    m.input.clear();
}

// The next key; with timeout_ms 0 or more, kKeyNone once that long has passed without one.
int TerminalConsole::Impl::next_key(TerminalConsole& owner, int timeout_ms) {
    Impl& m = *this;
    if (m.screen) set_term(m.screen);
    // A stop signal caught while the program was busy is acted on here, before any key.
    m.end_if_stopped();
    m.resume();
    m.update();
    const long long deadline = timeout_ms < 0 ? 0 : now_ms() + timeout_ms;
    for (;;) {
        m.end_if_stopped();
        if (!m.input.empty()) {
            // Only a begun sequence waits here; an Esc that ended its read is decided at once.
            DecodeResult r = m.input.next(true);
            if (r.status == DecodeStatus::kNeedMore) {
                Impl::Wait waited = m.wait_for_input(kKeySequenceWaitMs);
                if (waited == Impl::Wait::kStopped) continue;
                if (waited == Impl::Wait::kTimedOut) r = m.input.next(false);
            }
            if (r.status != DecodeStatus::kNeedMore) {
                if (r.status == DecodeStatus::kKey) return r.key;
                if (r.status == DecodeStatus::kRefused) owner.bell();
                continue;
            }
        } else {
            int wait = -1;
            if (timeout_ms >= 0) {
                wait = static_cast<int>(deadline - now_ms());
                if (wait < 0) wait = 0;
            }
            Impl::Wait waited = m.wait_for_input(wait);
            if (waited == Impl::Wait::kStopped) continue;
            if (waited == Impl::Wait::kTimedOut) return kKeyNone;
        }
        // Bytes are waiting (or the input has ended).
        // A full buffer (a long paste): decode what is there first; no sequence is that long.
        if (m.input.full()) continue;
        ssize_t got = m.read_input();
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) m.end_on_lost_input();
        if (terminal_state().resized) m.update();
    }
}

void TerminalConsole::bell() {
    if (impl_->screen && !impl_->restored) {
        set_term(impl_->screen);
        beep();
    } else {
        write_all(impl_->options.out_fd, "\a");
    }
}

void TerminalConsole::restore() {
    if (impl_->screen) set_term(impl_->screen);
    impl_->restore();
}

bool TerminalConsole::in_use() const {
    return !impl_->restored;
}

bool TerminalConsole::has_screen() const {
    return impl_->screen != nullptr;
}

int TerminalConsole::terminal_rows() const {
    return impl_->rows;
}

int TerminalConsole::terminal_cols() const {
    return impl_->cols;
}

void TerminalConsole::redraw_all() {
    if (!impl_->screen) return;
    set_term(impl_->screen);
    clearok(curscr, TRUE);
    impl_->forget_shown();
}

std::unique_ptr<Console> make_default_terminal_console() {
    TerminalConsole::Options options;
    if (!isatty(options.out_fd) || !isatty(options.in_fd)) {
        int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
        if (tty >= 0) {
            if (!isatty(options.out_fd)) options.out_fd = tty;
            if (!isatty(options.in_fd)) options.in_fd = tty;
        }
    }
    return std::make_unique<TerminalConsole>(options);
}

}  // namespace toolkit

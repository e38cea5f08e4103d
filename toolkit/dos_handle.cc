#include "toolkit/dos_handle.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "tables/process_state.h"
#include "toolkit/console.h"
#include "toolkit/cp437.h"
#include "toolkit/toolkit_state.h"

namespace toolkit {

namespace {

struct DosHandleState {
    FILE* job = nullptr;  // the open printer job: a file, or a pipe to a command or the spooler
    bool job_is_pipe = false;
    bool job_failed = false;        // the job could not be started or a write to it failed
    bool spooler_searched = false;  // PATH searched for the spooler
    std::string spooler;            // the command giving a job to the spooler; empty: none
    bool exit_handler_registered = false;
};

DosHandleState& dos_state() {
    static DosHandleState s;
    return s;
}

int write_fd(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    return 0;
}

// ---- handle 1 on the text buffer ----

void scroll_up(TextBuffer& b) {
    std::memmove(&b.cells[0][0], &b.cells[1][0], sizeof(Cell) * kScreenCols * (kScreenRows - 1));
    for (Cell& cell : b.cells[kScreenRows - 1]) cell = Cell{' ', 7};
}

void line_feed(TextBuffer& b, int* row) {
    if (*row < kScreenRows - 1) {
        ++*row;
    } else {
        scroll_up(b);
    }
}

void put_char(TextBuffer& b, int* row, int* col, uint8_t ch) {
    b.cells[*row][*col] = Cell{ch, 7};
    if (++*col == kScreenCols) {
        *col = 0;
        line_feed(b, row);
    }
}

void console_stream_write(Console& screen, const char* data, size_t n) {
    TextBuffer& b = screen.buffer();
    // The cursor may have been put off the screen to hide it: the stream starts at the nearest
    // cell.
    int row = b.cursor_row < 0 ? 0 : b.cursor_row >= kScreenRows ? kScreenRows - 1 : b.cursor_row;
    int col = b.cursor_col < 0 ? 0 : b.cursor_col >= kScreenCols ? kScreenCols - 1 : b.cursor_col;
    for (size_t i = 0; i < n; ++i) {
        uint8_t ch = static_cast<uint8_t>(data[i]);
        switch (ch) {
            case '\r':
                col = 0;
                break;
            case '\n':
                line_feed(b, &row);
                break;
            case '\b':
                if (col > 0) --col;
                break;
            case '\a':
                screen.bell();
                break;
            case '\t':
                do {
                    put_char(b, &row, &col, ' ');
                } while (col % 8 != 0);
                break;
            default:
                put_char(b, &row, &col, ch);
                break;
        }
    }
    b.cursor_row = row;
    b.cursor_col = col;
    // No screen update here: a report writes many small pieces; key_read updates the screen
    // before every key wait, which is when the user must see them.
}

// ---- handle 4, the printer ----

// Whether PATH holds the program as an executable file, as the shell looks it up.
bool program_on_path(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    for (;;) {
        size_t end = dirs.find(':', start);
        std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string program = (dir.empty() ? std::string(".") : dir) + "/" + name;  // empty: "."
        struct stat info;
        if (stat(program.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(program.c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

// The shell command that gives a job to the print spooler: System V's lp (CUPS), or the BSD lpr
// where only that is installed; empty when there is none. The spooler's own messages go to
// /dev/null.
std::string find_spooler_command() {
    if (program_on_path("lp")) return "exec lp -s >/dev/null 2>&1";
    if (program_on_path("lpr")) return "exec lpr >/dev/null 2>&1";
    return "";
}

// A write to a pipe whose reader has gone must fail, not kill the process.
struct IgnoreBrokenPipe {
    struct sigaction old_action;
    IgnoreBrokenPipe() {
        struct sigaction ignore;
        std::memset(&ignore, 0, sizeof ignore);
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &old_action);
    }
    ~IgnoreBrokenPipe() { sigaction(SIGPIPE, &old_action, nullptr); }
};

void end_job_at_exit() {
    printer_end_job();
}

bool printer_start_job(DosHandleState& s) {
    if (!s.exit_handler_registered) {
        std::atexit(end_job_at_exit);
        s.exit_handler_registered = true;
    }
    const char* setting = std::getenv("HOMEBOOKS_PRINTER");
    std::string command;
    if (setting && setting[0] == '|') {
        // The shell's own output goes to /dev/null first; the command's redirections then apply.
        command = std::string("exec >/dev/null 2>&1\n") + (setting + 1);
    } else if (setting && setting[0]) {
        s.job = std::fopen(setting, "ab");
    } else {
        if (!s.spooler_searched) {
            s.spooler = find_spooler_command();
            s.spooler_searched = true;
        }
        if (!s.spooler.empty()) {
            command = s.spooler;
        } else {
            s.job = std::fopen("PRN.TXT", "ab");
        }
    }
    if (!command.empty()) {
        std::fflush(nullptr);  // the child must not inherit unwritten stdio buffers
        s.job = popen(command.c_str(), "w");
        s.job_is_pipe = s.job != nullptr;
    }
    return s.job != nullptr;
}

// Writes into the job's stdio buffer; dos_flush and the end of the job send it on. A job that
// failed once takes nothing more until it is ended, so a missing spooler is tried once a job.
int printer_write(const char* data, size_t n) {
    DosHandleState& s = dos_state();
    if (s.job_failed) return -1;
    if (!s.job && !printer_start_job(s)) {
        s.job_failed = true;
        return -1;
    }
    // Most report text is plain ASCII, which is the same in UTF-8: it goes out as it is.
    bool ascii = true;
    for (size_t i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(data[i]) < 0x80;
    std::string converted;
    if (!ascii) converted = cp437_text_to_utf8(data, n);
    const char* bytes = ascii ? data : converted.data();
    size_t size = ascii ? n : converted.size();
    // Only a pipe can raise SIGPIPE; a file job spares the two system calls of the guard.
    std::optional<IgnoreBrokenPipe> guard;
    if (s.job_is_pipe) guard.emplace();
    if (std::fwrite(bytes, 1, size, s.job) != size) {
        s.job_failed = true;
        return -1;
    }
    return static_cast<int>(n);
}

}  // namespace

int dos_write(int handle, const char* data, size_t n) {
    if (n == 0) return 0;
    switch (handle) {
        case kHandleStdErr:
            return write_fd(2, cp437_text_to_utf8(data, n)) == 0 ? static_cast<int>(n) : -1;
        case kHandleStdOut: {
            Console* screen = console_if_made();
            if (screen && screen->in_use()) {
                console_stream_write(*screen, data, n);
                return static_cast<int>(n);
            }
            std::fflush(stdout);  // keep order with anything written through stdio
            return write_fd(1, cp437_text_to_utf8(data, n)) == 0 ? static_cast<int>(n) : -1;
        }
        case kHandlePrinter:
            return printer_write(data, n);
        default:
            return -1;
    }
}

int printer_end_job() {
    DosHandleState& s = dos_state();
    bool ok = !s.job_failed;
    if (s.job) {
        IgnoreBrokenPipe guard;
        if (s.job_is_pipe) {
            // The command's exit status tells whether it took the job.
            int status = pclose(s.job);
            ok = ok && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        } else {
            ok = std::fclose(s.job) == 0 && ok;
        }
    }
    s.job = nullptr;
    s.job_is_pipe = false;
    s.job_failed = false;
    return ok ? 0 : -1;
}

void dos_flush() {
    DosHandleState& s = dos_state();
    if (!s.job) return;
    IgnoreBrokenPipe guard;
    if (std::fflush(s.job) != 0) s.job_failed = true;
}

void dos_handles_reset() {
    printer_end_job();
    dos_state().spooler_searched = false;
}

DosWriter set_dos_writer(DosWriter writer) {
    ToolkitState& s = toolkit_state();
    DosWriter previous = s.dos_writer ? s.dos_writer : &dos_write;
    s.dos_writer = writer;
    return previous;
}

DosWriter installed_dos_writer() {
    DosWriter writer = toolkit_state().dos_writer;
    return writer ? writer : &dos_write;
}

int toolkit_dos_write(int handle, const char* data, size_t n) {
    DosWriter writer = toolkit_state().dos_writer;
    return writer ? writer(handle, data, n) : dos_write(handle, data, n);
}

}  // namespace toolkit

namespace {
const bool kStateResetRegistered = tables::register_state_reset(&toolkit::dos_handles_reset);
}  // namespace

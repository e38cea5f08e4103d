// The error display: the report is drawn on the base window, which covers the whole screen.
//
//   row 1, col 10   "Error Number:" and the number right-aligned in 7 columns
//   row 3, col 10   the number's text from the error table (when it has one)
//   next rows       the caller's extra lines, one per row (one too long for the screen goes on
//                   as many rows as it needs, cut at blanks)
//   two rows down   "Press a key ..." with the cursor after it
#include "toolkit/error_display.h"

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <string>

#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/file.h"
#include "tables/process_state.h"
#include "tables/program_name.h"
#include "toolkit/console.h"
#include "toolkit/dos_handle.h"
#include "toolkit/keys.h"
#include "toolkit/program_end.h"
#include "toolkit/screen_cells.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace toolkit {

namespace {

constexpr int kReportColumn = 10;

// A line too long for the screen from the report's column on, cut at its last blanks that fit
// (or at the edge when it has none); each piece goes on a row of its own.
std::vector<std::string> screen_rows_of(const char* line) {
    constexpr size_t kRoom = size_t(kScreenCols - kReportColumn);
    std::vector<std::string> rows;
    std::string rest = line;
    while (rest.size() > kRoom) {
        size_t cut = rest.rfind(' ', kRoom);
        if (cut == std::string::npos || cut == 0) cut = kRoom;
        rows.push_back(rest.substr(0, cut));
        rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
    }
    rows.push_back(rest);
    return rows;
}

int show_report(int number, const std::vector<const char*>& lines) {
    if (!base_window_exists()) {
        std::string no_window = std::string(tables::program_name()) +
                                ": Error Number: " + std::to_string(tables::kErrorNoErrorWindow) +
                                ", No Error Window\n";
        toolkit_dos_write(kHandleStdErr, no_window.data(), no_window.size());
        std::exit(1);
    }
    int remembered = window_select(-1);
    window_activate(0);
    window_clear(0);
    window_write(1, kReportColumn, "Error Number:");
    window_write_long(window_row(), window_col(), number, 7);
    window_write_len(2, kReportColumn, "", 0);
    if (const char* text = tables::error_text(number)) {
        window_write(window_row() + 1, kReportColumn, text);
    }
    for (const char* line : lines) {
        for (const std::string& row : screen_rows_of(line)) {
            window_write(window_row() + 1, kReportColumn, row.c_str());
        }
    }
    window_write(window_row() + 2, kReportColumn, "Press a key ...");
    window_cursor(window_row(), window_col());
    int key = key_read();
    window_cursor(-1, -1);
    if (error_is_fatal(number)) fatal_exit(1);
    window_deactivate(0);
    window_select(remembered);
    return key;
}

int report_for_tables(int number, const std::vector<std::string>& lines) {
    return error_report(number, lines);
}

// The table layer starts the toolkit with the smaller first window table.
void start_from_tables() {
    toolkit_start(5);
}

constexpr int kWaitRow = 12;
// How long a second copy waits between two tries for a locked table.
constexpr std::chrono::milliseconds kRetryInterval{1000};

// Where the cursor was before the wait notice hid it: put back when the lock is taken.
struct WaitNoticeState {
    bool cursor_hidden = false;
    int cursor_row = 0;
    int cursor_col = 0;
};

WaitNoticeState& wait_notice_state() {
    static WaitNoticeState state;
    return state;
}

void wait_notice_state_reset() {
    wait_notice_state() = WaitNoticeState{};
}

// No cursor stands on the screen while it only says that the program waits.
void hide_cursor_while_waiting(bool waiting) {
    WaitNoticeState& s = wait_notice_state();
    TextBuffer& b = console().buffer();
    if (waiting && !s.cursor_hidden) {
        s = WaitNoticeState{true, b.cursor_row, b.cursor_col};
        b.cursor_row = b.cursor_col = -1;
    } else if (!waiting && s.cursor_hidden) {
        b.cursor_row = s.cursor_row;
        b.cursor_col = s.cursor_col;
        s.cursor_hidden = false;
    }
}

// While another program holds a table's lock, one line in the middle of the screen says so, so
// that a second copy does not look hung; the line goes again when the lock is taken, and so does
// whatever was typed meanwhile: keys meant for a screen the user could not see must not run.
void wait_notice_on_screen(const std::string& file_name, bool waiting) {
    screen_fill(kWaitRow, 0, 1, kScreenCols, 7);
    hide_cursor_while_waiting(waiting);
    if (!waiting) console().discard_typed_keys();
    if (waiting) {
        std::string text =
            "Waiting for " + file_name + ": another program is using it ... Esc gives up";
        int n = static_cast<int>(text.size()) < kScreenCols ? static_cast<int>(text.size())
                                                            : kScreenCols;
        screen_put(kWaitRow, (kScreenCols - n) / 2, text.c_str(), n, 0x0E);
    }
    console().update();
}

// Between two tries for a locked table, one retry interval of reading keys: Esc or Ctrl-C gives up
// waiting and ends the program, any other key is dropped. A console that cannot wait (the tests'
// in-memory one) answers at once; the file system's own retry pause then passes the interval.
void pause_reading_keys(const std::string& file_name) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + kRetryInterval;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) return;
        int key = console().read_key_within(static_cast<int>(left.count()));
        if (key == kKeyEsc || key == ctrl_key('C')) {
            // The waiting line goes before the terminal is given back, so that the one-line
            // message after it stands alone.
            screen_fill(kWaitRow, 0, 1, kScreenCols, 7);
            console().update();
            program_end_gave_up_waiting(file_name);
        }
        if (key == kKeyNone) {
            if (Clock::now() < end) tables::file_system().sleep_retry();
            return;
        }
    }
}

}  // namespace

bool error_is_fatal(int number) {
    return number == tables::kErrorOutOfMemory || number == tables::kErrorMemoryAllocation ||
           number == tables::kErrorOverwrittenMemory;
}

int error_report(int number, ...) {
    std::vector<const char*> lines;
    va_list args;
    va_start(args, number);
    while (const char* line = va_arg(args, const char*)) lines.push_back(line);
    va_end(args);
    return show_report(number, lines);
}

int error_report(int number, const std::vector<std::string>& lines) {
    std::vector<const char*> texts;
    texts.reserve(lines.size());
    for (const std::string& line : lines) texts.push_back(line.c_str());
    return show_report(number, texts);
}

void toolkit_attach_to_tables() {
    tables::set_error_reporter(&report_for_tables);
    tables::set_start_hook(&start_from_tables);
    tables::set_wait_notice(&wait_notice_on_screen);
    tables::set_wait_pause(&pause_reading_keys);
    // A table file cut short under a mapping ends the program from its SIGBUS handler: the
    // terminal is given back first. The fault always comes from a table-layer access, never
    // from inside the terminal code.
    tables::set_fatal_signal_hook([] { console().restore(); });
}

}  // namespace toolkit

namespace {
const bool kWaitNoticeResetRegistered =
    tables::register_state_reset(&toolkit::wait_notice_state_reset);
}  // namespace

// What the terminal console costs: bytes sent to the terminal and CPU time for moving a menu bar
// by one item, for redrawing the full screen and for showing and removing a message box.
//
// The terminal console draws into a file (counted by its size) for TERM=xterm-256color at
// 80 x 25, and reads its keys from a pipe filled beforehand. The menu and the message box are
// the toolkit's own (menu_activate, message_box). Goals: a bar move sends the two changed items
// and a cursor movement (a few hundred bytes at most); no key costs more than 1 ms of CPU.
//
// Usage: toolkit_bench [moves]   (default 200 bar moves)
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "books/menu_shell.h"
#include "toolkit/console.h"
#include "toolkit/menu.h"
#include "toolkit/message_box.h"
#include "toolkit/terminal_console.h"

namespace {

using namespace toolkit;

double cpu_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long file_size(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The cost of one key: from the return of one read_key to the next call (the work the key
// caused, drawing included).
struct KeyCost {
    long bytes;
    double cpu_ms;
};

// Forwards to the terminal console and measures the work done between two key reads.
class MeasuringConsole : public Console {
  public:
    MeasuringConsole(TerminalConsole& terminal, int out_fd)
        : terminal_(terminal), out_fd_(out_fd) {}

    TextBuffer& buffer() override { return terminal_.buffer(); }
    void update() override { terminal_.update(); }
    int read_key() override {
        // The update before waiting belongs to the key before.
        terminal_.update();
        if (measuring_) costs.push_back({file_size(out_fd_) - bytes_, cpu_ms() - cpu_});
        int key = terminal_.read_key();
        start();
        return key;
    }
    int read_key_within(int timeout_ms) override { return terminal_.read_key_within(timeout_ms); }
    void discard_typed_keys() override { terminal_.discard_typed_keys(); }
    void bell() override { terminal_.bell(); }
    void restore() override { terminal_.restore(); }

    void start() {
        measuring_ = true;
        bytes_ = file_size(out_fd_);
        cpu_ = cpu_ms();
    }
    KeyCost since_start() const { return {file_size(out_fd_) - bytes_, cpu_ms() - cpu_}; }

    std::vector<KeyCost> costs;

  private:
    TerminalConsole& terminal_;
    int out_fd_;
    bool measuring_ = false;
    long bytes_ = 0;
    double cpu_ = 0;
};

void report(const char* what, const std::vector<KeyCost>& costs) {
    if (costs.empty()) return;
    long most_bytes = 0, total_bytes = 0;
    double most_cpu = 0, total_cpu = 0;
    for (const KeyCost& c : costs) {
        most_bytes = std::max(most_bytes, c.bytes);
        total_bytes += c.bytes;
        most_cpu = std::max(most_cpu, c.cpu_ms);
        total_cpu += c.cpu_ms;
    }
    double n = static_cast<double>(costs.size());
    std::printf("%-34s %5zu x  bytes avg %7.1f max %6ld   CPU ms avg %.4f max %.4f\n", what,
                costs.size(), total_bytes / n, most_bytes, total_cpu / n, most_cpu);
}

int nothing(int) {
    return kMenuGoOn;
}

// The programs' main menu: a bordered pop-up of items over a background window.
const char kBackupReminder[] =
    "......................Remember to make a backup copy of your data today!";

const books::MenuLine kMainLines[] = {
    {"Use cursor keys and press enter ", books::LineKind::kLabel, 0, nullptr, nullptr},
    {"", books::LineKind::kLabel, 0, nullptr, nullptr},
    {"1 Names                           ", books::LineKind::kScreen, '1', nullptr, nullptr},
    {"2 Enter Accounts                  ", books::LineKind::kScreen, '2', nullptr, nullptr},
    {"3 Post Cash to Ledgers            ", books::LineKind::kScreen, '3', nullptr, nullptr},
    {"4 Multiple Entry Analysis         ", books::LineKind::kScreen, '4', nullptr, nullptr},
    {"5 Reports                         ", books::LineKind::kScreen, '5', nullptr, nullptr},
    {"6 Options                         ", books::LineKind::kScreen, '6', nullptr, nullptr},
    {"7 Reindex                         ", books::LineKind::kScreen, '7', nullptr, nullptr},
    {"8 Pack                            ", books::LineKind::kScreen, '8', nullptr, nullptr},
    {"Q Quit                            ", books::LineKind::kScreen, 'Q', kBackupReminder, nullptr},
};
const books::MenuLayout kMainMenu{" Brenmoor Home Accounts v2 ", {1, 1, 22, 78}, 2, 20, kMainLines};

// A screen with something in every cell, different each time.
void fill_screen(TextBuffer& b, int round) {
    for (int r = 0; r < kScreenRows; ++r) {
        for (int c = 0; c < kScreenCols; ++c) {
            int n = r * kScreenCols + c + round;
            static const uint8_t kAttrs[] = {7, 15, 0x0E, 0x1E, 0x70, 135};
            b.cells[r][c] =
                Cell{static_cast<uint8_t>(n % 3 == 0 ? 0xCD : 'A' + n % 26), kAttrs[(n / 7) % 6]};
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int moves = argc > 1 ? std::atoi(argv[1]) : 200;
    if (moves < 1) moves = 1;
    char out_path[] = "/tmp/toolkit-bench-XXXXXX";
    int out_fd = mkstemp(out_path);
    int keys[2];
    if (out_fd < 0 || pipe(keys) != 0) return 1;
    unlink(out_path);
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);

    // Keys: Down for every bar move, Esc to leave the menu, any key for the message box.
    std::string input;
    for (int i = 0; i < moves; ++i) input += "\x1b[B";
    input += "\x1b";
    if (write(keys[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return 1;

    TerminalConsole::Options options;
    options.in_fd = keys[0];
    options.out_fd = out_fd;
    options.term = "xterm-256color";
    options.restore_at_exit = false;
    TerminalConsole terminal(options);
    if (!terminal.has_screen()) {
        std::fprintf(stderr, "no terminal description for xterm-256color\n");
        return 1;
    }
    MeasuringConsole measuring(terminal, out_fd);
    set_console(&measuring);
    std::printf("terminal console, xterm-256color 80 x 25, output to a file\n");

    // Menu bar moves: the first key's cost includes nothing of the first drawing (measured from
    // the start of the menu below); every Down after it is one bar move.
    measuring.start();
    books::MenuWindows menu_windows;
    books::build_menu(menu_windows, kMainMenu, &nothing);
    menu_activate(menu_windows.menu);
    books::close_window(&menu_windows.menu);
    books::close_window(&menu_windows.background);
    std::vector<KeyCost> menu_costs = measuring.costs;
    std::vector<KeyCost> first(menu_costs.begin(), menu_costs.begin() + 1);
    std::vector<KeyCost> bar_moves(
        menu_costs.begin() + 1,
        menu_costs.begin() + 1 + std::min<size_t>(moves, menu_costs.size() - 1));
    report("menu drawn (first show)", first);
    report("menu bar moved by one item", bar_moves);

    // Full screen: every cell changed, and every cell sent again unchanged.
    std::vector<KeyCost> changed, resent;
    for (int round = 0; round < 50; ++round) {
        fill_screen(terminal.buffer(), round);
        measuring.start();
        terminal.update();
        changed.push_back(measuring.since_start());
        terminal.redraw_all();
        measuring.start();
        terminal.update();
        resent.push_back(measuring.since_start());
    }
    report("full screen, every cell changed", changed);
    report("full screen redrawn (resize)", resent);

    // Message box over a full screen: shown (until it waits for its key), then removed (the
    // cells beneath it put back).
    fill_screen(terminal.buffer(), 0);
    terminal.update();
    std::vector<KeyCost> shown, removed;
    for (int i = 0; i < 50; ++i) {
        if (write(keys[1], "n", 1) != 1) return 1;
        measuring.costs.clear();
        measuring.start();
        message_box(" Post entries ", "Do you want to post entries", "(any key but N posts them)",
                    nullptr);
        terminal.update();  // whatever the removal left unsent
        KeyCost after_key = measuring.since_start();
        if (!measuring.costs.empty()) shown.push_back(measuring.costs.back());
        removed.push_back(after_key);
    }
    report("message box shown", shown);
    report("message box removed", removed);
    set_console(nullptr);
    close(keys[1]);
    return 0;
}

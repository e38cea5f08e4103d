/*
 * Lets SIGINT, SIGTERM and SIGHUP either end the process at once with one line on stderr or leave
 * a number for the running command to poll. catch_stop_signals resets the shared state and
 * installs one handler, which talks to the polling functions only through atomics. The first
 * stop_requested call switches the handler from exiting to noting. stopped_line and stopped_status
 * then give the words and status the handler would have used, and release_stop_signals restores
 * the saved actions.
 */
#include "tools/homebooks/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace homebooks {

namespace {

struct CaughtSignal {
    int number;
    const char* name;
};

constexpr CaughtSignal kCaught[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
constexpr int kCaughtCount = sizeof kCaught / sizeof kCaught[0];

// Read and written inside the handler: lock-free atomics and a text set before the handlers are
// installed, at namespace scope so that no guard stands in the way.
std::atomic<int> noted_signal{0};
std::atomic<bool> deferring{false};
std::atomic<const char*> lost_text{"nothing changed"};
struct sigaction previous[kCaughtCount];
bool installed[kCaughtCount] = {};

const char* name_of(int number) {
    for (const CaughtSignal& s : kCaught) {
        if (s.number == number) return s.name;
    }
    // Reached for 0, when no signal has been noted.
    return "a signal";
}

void write_all(const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = ::write(STDERR_FILENO, text, left);
        // A failed write gives up instead of looping, so the handler still reaches its exit.
        if (n <= 0) return;
        text += n;
        left -= size_t(n);
    }
}

// Only async-signal-safe calls: write and _exit.
void on_stop_signal(int number) {
    int none = 0;
    // Only the first signal is kept: with SIGINT (2) noted, a later SIGTERM finds 2 instead of 0
    // and changes nothing.
    noted_signal.compare_exchange_strong(none, number);
    if (deferring.load()) return;
    write_all("homebooks: stopped by ");
    write_all(name_of(number));
    write_all(": ");
    write_all(lost_text.load());
    write_all("\n");
    ::_exit(128 + number);
}

}  // namespace

void catch_stop_signals(const char* what_is_lost) {
    lost_text.store(what_is_lost);
    deferring.store(false);
    noted_signal.store(0);
    for (int i = 0; i < kCaughtCount; ++i) {
        struct sigaction now = {};
        if (sigaction(kCaught[i].number, nullptr, &now) != 0) continue;
        if (kCaught[i].number == SIGHUP && now.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = on_stop_signal;
        sigemptyset(&action.sa_mask);
        // All three are blocked while the handler runs, so a second signal cannot mix its line
        // into the first one's.
        for (const CaughtSignal& s : kCaught) sigaddset(&action.sa_mask, s.number);
        installed[i] = sigaction(kCaught[i].number, &action, &previous[i]) == 0;
    }
}

bool stop_requested() {
    // Set before the load: a signal landing between the two is noted and reported by this very
    // call.
    deferring.store(true);
    return noted_signal.load() != 0;
}

int stop_signal() {
    return noted_signal.load();
}

std::string stopped_line() {
    return std::string("homebooks: stopped by ") + name_of(stop_signal()) + ": " + lost_text.load();
}

int stopped_status() {
    return 128 + stop_signal();
}

void release_stop_signals() {
    for (int i = 0; i < kCaughtCount; ++i) {
        if (installed[i]) sigaction(kCaught[i].number, &previous[i], nullptr);
        installed[i] = false;
    }
    deferring.store(false);
    noted_signal.store(0);
}

}  // namespace homebooks

#include "toolkit/program_end.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tables/error_hook.h"
#include "tables/program_name.h"
#include "tables/tables.h"
#include "toolkit/console.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace toolkit {

namespace {

// Leaves the cursor below the programs' screens and gives the terminal back. `made_only`: use
// only a console already made (at a hang-up there is no terminal worth opening a new one on).
void give_the_terminal_back(bool made_only) {
    if (window_record(0)) {
        window_select(0);
        window_cursor(23, 0);
    }
    Console* screen = made_only ? console_if_made() : &console();
    if (screen == nullptr) return;
    screen->update();
    screen->restore();
}

// Once the tables are closed after a hang-up or a stop signal, nothing of the books is left to
// save: giving the terminal back and the exit handlers may take at most this long before the
// process ends at once, so that a program whose terminal has gone never lingers.
constexpr unsigned kRestOfEndingSeconds = 5;

void end_at_once(int) {
    tables::write_error_line("the ending took too long; ended at once");
    ::_exit(1);
}

void limit_rest_of_ending() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = end_at_once;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    ::alarm(kRestOfEndingSeconds);
}

}  // namespace

void program_end(int exit_code) {
    give_the_terminal_back(false);
    std::exit(exit_code);
}

void fatal_exit(int code) {
    program_end(code);
}

void program_end_gave_up_waiting(const std::string& file_name) {
    give_the_terminal_back(true);
    std::fflush(nullptr);
    tables::write_error_line(
        ("gave up waiting for " + file_name + " (in use elsewhere); nothing changed").c_str());
    // Not std::exit: the open tables' destructors would write their files.
    std::_Exit(kExitBooksInUse);
}

void program_end_on_hangup(const char* reason) {
    // Should anything on the way out wait for a key again, the console comes back here: end
    // without a second round.
    static bool ending = false;
    if (ending) std::_Exit(1);
    ending = true;
    tables::set_error_reporter(nullptr);
    record_discard_all_changes();
    table_close_all();
    limit_rest_of_ending();
    give_the_terminal_back(true);
    std::fflush(nullptr);
    tables::write_error_line(reason);
    std::exit(1);
}

}  // namespace toolkit

#include "toolkit/console.h"

#include "tables/process_state.h"
#include "toolkit/keys.h"
#include "toolkit/terminal_console.h"

namespace toolkit {

namespace {

struct ConsoleState {
    Console* installed = nullptr;
    // The terminal console once made; it lives to the end of the process (its restore also runs
    // from an exit handler, so it is never destroyed under one).
    Console* terminal = nullptr;
};

ConsoleState& state() {
    static ConsoleState s;
    return s;
}

}  // namespace

Console& console() {
    ConsoleState& s = state();
    if (!s.installed) {
        if (!s.terminal) s.terminal = make_default_terminal_console().release();
        s.installed = s.terminal;
    }
    return *s.installed;
}

void set_console(Console* console) {
    ConsoleState& s = state();
    s.installed = console ? console : s.terminal;
}

Console* console_if_made() {
    return state().installed;
}

int key_read() {
    Console& screen = console();
    screen.update();
    return screen.read_key();
}

}  // namespace toolkit

namespace {

void reset_console() {
    toolkit::set_console(nullptr);
}

const bool kConsoleResetRegistered = tables::register_state_reset(&reset_console);

}  // namespace

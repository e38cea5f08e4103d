#include "toolkit/console.h"

#include "tables/process_state.h"
#include "toolkit/keys.h"
#include "toolkit/program_end.h"

namespace toolkit {

namespace {

// The console of a process that installed no maker (the homebooks tool, which installs the
// in-memory console for its reports): nobody is there to see the screen or to press a key.
class ConsoleWithoutTerminal : public Console {
  public:
    TextBuffer& buffer() override { return buffer_; }
    void update() override {}
    int read_key() override { program_end_on_hangup("no terminal to read a key from"); }
    int read_key_within(int) override { return kKeyNone; }
    void discard_typed_keys() override {}
    void bell() override {}
    void restore() override {}

  private:
    TextBuffer buffer_;
};

std::unique_ptr<Console> make_console_without_terminal() {
    return std::make_unique<ConsoleWithoutTerminal>();
}

struct ConsoleState {
    ConsoleMaker maker = nullptr;
    Console* installed = nullptr;
    // The console made by the maker; it lives to the end of the process (the terminal's restore
    // also runs from an exit handler, so it is never destroyed under one).
    Console* made = nullptr;
};

ConsoleState& state() {
    static ConsoleState s;
    return s;
}

}  // namespace

Console& console() {
    ConsoleState& s = state();
    if (!s.installed) {
        if (!s.made) {
            ConsoleMaker maker = s.maker ? s.maker : &make_console_without_terminal;
            s.made = maker().release();
        }
        s.installed = s.made;
    }
    return *s.installed;
}

void set_console_maker(ConsoleMaker maker) {
    state().maker = maker;
}

void set_console(Console* console) {
    ConsoleState& s = state();
    s.installed = console ? console : s.made;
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

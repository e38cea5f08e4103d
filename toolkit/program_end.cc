#include "toolkit/program_end.h"

#include <cstdlib>

#include "toolkit/console.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace toolkit {

void program_end(int exit_code) {
    if (window_record(0)) {
        window_select(0);
        window_cursor(23, 0);
    }
    Console& screen = console();
    screen.update();
    screen.restore();
    std::exit(exit_code);
}

void fatal_exit(int code) {
    program_end(code);
}

}  // namespace toolkit

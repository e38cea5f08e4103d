#include "toolkit/program_end.h"

#include <cstdlib>

#include "toolkit/console.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace toolkit {

void fatal_exit(int code) {
    if (window_record(0)) {
        window_select(0);
        window_cursor(23, 0);
    }
    Console& screen = console();
    screen.update();
    screen.restore();
    std::exit(code);
}

}  // namespace toolkit

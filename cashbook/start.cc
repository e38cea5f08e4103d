// Start-up of the cashbook program: the binding of its files, and the end.
#include "cashbook/start.h"

#include "cashbook/menus.h"
#include "cashbook/multiple_entry.h"
#include "toolkit/error_display.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace cashbook {

namespace {

// The farewell after "Q Quit": two empty lines, then "bye" on the third.
const char kFarewell[] = "\n\nbye\n";

}  // namespace

void cashbook_state_reset() {
    refs_reset();
    main_menu_windows() = books::MenuWindows{};
    reports_menu_windows() = books::MenuWindows{};
    multiple_entry_reset();
}

void cashbook_start() {
    toolkit::window_clear(-1);
    books::start_tables(program_files(), refs());
}

void refresh_index_references() {
    books::refresh_index_references(program_files(), refs());
}

CashbookEnd cashbook_run() {
    return books::run_program(&cashbook_start, &main_menu);
}

void cashbook_main() {
    toolkit::toolkit_attach_to_tables();
    books::end_program(cashbook_run(), kFarewell);
}

}  // namespace cashbook

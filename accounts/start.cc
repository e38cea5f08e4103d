// Start-up of the accounts program: the two opening passes, the references, and the end.
#include "accounts/start.h"

#include "accounts/menus.h"
#include "accounts/multiple_entry.h"
#include "accounts/post_cash.h"
#include "toolkit/error_display.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace accounts {

void accounts_state_reset() {
    refs_reset();
    // Both menu accessors return references, so these assignments replace the menus' own window
    // refs.
    main_menu_windows() = books::MenuWindows{};
    reports_menu_windows() = books::MenuWindows{};
    post_cash_reset();
    multiple_entry_reset();
}

void accounts_start() {
    // Cleared before the tables open, so that the clear cannot wipe a message about a file that
    // does not open.
    toolkit::window_clear(-1);
    books::start_tables(program_files(), refs());
}

void refresh_index_references() {
    books::refresh_index_references(program_files(), refs());
}

AccountsEnd accounts_run() {
    return books::run_program(&accounts_start, &main_menu);
}

void accounts_main() {
    toolkit::toolkit_attach_to_tables();
    // The argument is evaluated first, so the whole program has run before end_program is entered.
    books::end_program(accounts_run(), "bye\n");
}

}  // namespace accounts

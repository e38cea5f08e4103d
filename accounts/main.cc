// The accounts program: its data files are in the current directory; arguments are ignored.
#include "accounts/start.h"
#include "toolkit/terminal_console.h"

int main() {
    // The program runs on the terminal; its library, which the homebooks tool links, never names
    // it.
    toolkit::set_console_maker(&toolkit::make_default_terminal_console);
    accounts::accounts_main();
}

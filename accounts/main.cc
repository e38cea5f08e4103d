// The accounts program: its data files are in the current directory; arguments are ignored.
#include "accounts/start.h"
#include "tables/program_name.h"
#include "toolkit/terminal_check.h"
#include "toolkit/terminal_console.h"

int main() {
    // Every line on standard error begins with the program's name.
    tables::set_program_name("accounts");
    // A program that cannot be seen or typed to is refused before the terminal is touched.
    if (int refused = toolkit::refuse_unusable_terminal(); refused != 0) return refused;
    // The program runs on the terminal; its library, which the homebooks tool links, never names
    // it.
    toolkit::set_console_maker(&toolkit::make_default_terminal_console);
    accounts::accounts_main();
}

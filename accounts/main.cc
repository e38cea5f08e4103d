// The accounts program: its data files are in the current directory; arguments are ignored.
#include "accounts/start.h"

int main() {
    accounts::accounts_main();
}

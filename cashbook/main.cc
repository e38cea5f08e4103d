// The cashbook program: its data files are in the current directory; arguments are ignored.
#include "cashbook/start.h"

int main() {
    cashbook::cashbook_main();
}

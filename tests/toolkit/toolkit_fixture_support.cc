/*
 * Keeps the toolkit's DOS handle writes in one shared list, which every test starts with empty, on
 * a reset toolkit.
 */
#include "toolkit/console.h"
#include "toolkit/dos_handle.h"
#include "toolkit/toolkit_state.h"
#include "toolkit_fixture.h"

namespace toolkit_test {

std::vector<DosWrite>& dos_writes() {
    static std::vector<DosWrite> writes;
    return writes;
}

std::string dos_bytes(int handle) {
    std::string bytes;
    for (const DosWrite& write : dos_writes()) {
        if (write.handle == handle) bytes += write.bytes;
    }
    return bytes;
}

int capture_dos_write(int handle, const char* data, size_t n) {
    // Built from the length, so a NUL byte does not cut it short.
    dos_writes().push_back(DosWrite{handle, std::string(data, n)});
    return static_cast<int>(n);
}

void ToolkitTest::SetUp() {
    toolkit::toolkit_state_reset();
    toolkit::set_console(&screen);
    toolkit::set_dos_writer(&capture_dos_write);
    dos_writes().clear();
}

void ToolkitTest::TearDown() {
    toolkit::toolkit_state_reset();
    // The console dies with the fixture, so the toolkit must let go of it.
    toolkit::set_console(nullptr);
    dos_writes().clear();
}

}  // namespace toolkit_test

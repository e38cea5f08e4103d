// The fixture of the toolkit tests: a fresh toolkit state on an in-memory console, with the
// output to DOS handles captured write by write.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/console.h"
#include "toolkit/memory_console.h"

namespace toolkit_test {

struct DosWrite {
    int handle;
    std::string bytes;
};

// Every write the toolkit made to a DOS handle since the last reset.
std::vector<DosWrite>& dos_writes();
// The bytes written to one handle, joined.
std::string dos_bytes(int handle);
int capture_dos_write(int handle, const char* data, size_t n);

class ToolkitTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A screen row as UTF-8 text with trailing blanks removed.
    std::string row(int r) const { return screen.picture(r, 0, 1, toolkit::kScreenCols); }

    toolkit::MemoryConsole screen;
};

}  // namespace toolkit_test

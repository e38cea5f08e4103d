// What the tool tests share: a fresh temporary directory per test (made current, restored and
// removed afterwards), running programs of the build as subprocesses, and reading files.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/files.h"

namespace tool_tests {

struct RunResult {
    int exit_code = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs a program with the arguments in the current directory, capturing its output.
RunResult run_program(const std::string& path, const std::vector<std::string>& args);
// Runs build/bin/homebooks.
RunResult run_homebooks(const std::vector<std::string>& args);
// Runs Debian's python (never the pyenv one first on PATH) on a script of the source tree.
RunResult run_system_python(const std::string& script, const std::vector<std::string>& args);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// Every regular file of the current directory with its bytes.
std::map<std::string, std::string> snapshot_directory();

// Makes the current directory hold exactly these files with these bytes.
void put_back(const std::map<std::string, std::string>& files);
// Opens every table of the accounts set that is there with its indexes through the table layer,
// as the program's start does (telling the layer the set's tables first; then finishing a
// rewrite cut short, taking back a batch cut short, settling bytes past the count, rebuilding
// marked indexes).
void open_the_accounts_set();
// A batch of the entries of the accounts set, as one unit (record_batch.h): REC 12 for records 3,
// 8 and 21, record 7 moved to other keys (REF MOVED, NL_NO 770), and two new entries (BATCH1,
// BATCH2). The table must be selected; table_write_batch's result.
int write_change_batch();
// The entries table's records as the file holds them (its count decides); none when it does
// not open.
std::vector<std::string> entries_on_disk();

uint16_t u16_at(const std::string& bytes, size_t offset);
uint32_t u32_at(const std::string& bytes, size_t offset);

// A test running in its own new temporary directory.
class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string dir_;

  private:
    test_support::WorkFolder work_;
};

}  // namespace tool_tests

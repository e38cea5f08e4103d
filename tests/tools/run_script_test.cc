// The start script ./run on this build (HOMEBOOKS_BUILD_DIR names it; HOMEBOOKS_SKIP_BUILD keeps
// the script from building while other tests run its programs): --demo makes the first books of a
// folder the demo books and starts the program on them; a folder that already holds books is
// refused and left byte for byte as it was; wrong arguments are refused with the usage line before
// anything is done.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/program_terminal.h"
#include "tables/dbf.h"

namespace {

using test_support::shell_quoted;

const std::string kBuildDir = std::string(HOMEBOOKS_BIN_DIR) + "/..";
const std::string kRunScript = std::string(HOMEBOOKS_SOURCE_DIR) + "/run";

// The environment and the script, for a shell command line.
std::string run_command(const std::string& books, const std::string& arguments) {
    return "HOMEBOOKS_SKIP_BUILD=1 HOMEBOOKS_BUILD_DIR=" + shell_quoted(kBuildDir) +
           " HOMEBOOKS_DIR=" + shell_quoted(books) + " " + shell_quoted(kRunScript) + " " +
           arguments;
}

struct Ran {
    int exit_code = -1;
    std::string error_output;
};

// Runs the script without a terminal, its standard error kept in the folder.
Ran run_without_terminal(const std::string& folder, const std::string& books,
                         const std::string& arguments) {
    const std::string errors = folder + "/run-errors.txt";
    int status = std::system(
        (run_command(books, arguments) + " </dev/null >/dev/null 2>" + shell_quoted(errors))
            .c_str());
    Ran ran;
    ran.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (const std::string& line : test_support::file_lines(errors))
        ran.error_output += line + "\n";
    return ran;
}

std::map<std::string, std::vector<uint8_t>> folder_bytes(const std::string& folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = test_support::file_bytes(entry.path().string());
    }
    return files;
}

uint32_t entry_count(const std::string& table_path) {
    int error = 0;
    auto dbf = tables::DbfFile::open(table_path, tables::OpenMode::kReadOnly, &error);
    return dbf ? dbf->record_count() : 0;
}

// A first run: the folder missing or empty gets books (the demo's with --demo, else empty ones)
// and the program starts on them.
struct FirstRun {
    const char* name;
    const char* arguments;
    bool folder_made_first;  // an empty folder there already
    const char* main_menu;   // a line of the program's main menu
    const char* entries_table;
    bool demo_entries;  // a year of entries, or none
};

const FirstRun kFirstRuns[] = {
    {"accounts --demo, no folder", "accounts --demo", false, "9 Pack data awaiting deletion",
     "HOMEACC2.DBF", true},
    {"cashbook --demo, an empty folder", "cashbook --demo", true, "8 Pack items awaiting deletion",
     "HOMECB.DBF", true},
    {"accounts, no folder", "accounts", false, "9 Pack data awaiting deletion", "HOMEACC2.DBF",
     false},
    {"cashbook, an empty folder", "cashbook", true, "8 Pack items awaiting deletion", "HOMECB.DBF",
     false},
};

TEST(RunScript, AFirstRunMakesTheBooksAndStartsTheProgramOnThem) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    for (const FirstRun& c : kFirstRuns) {
        SCOPED_TRACE(c.name);
        test_support::TempDir dir("/tmp/hb-run-");
        ASSERT_FALSE(dir.path().empty());
        const std::string books = dir.path() + "/books";
        if (c.folder_made_first) {
            ASSERT_TRUE(std::filesystem::create_directory(books));
        }
        test_support::ProgramTerminal term(dir.path());
        ASSERT_TRUE(term.start_command(run_command(books, c.arguments)));
        ASSERT_TRUE(term.wait_for(c.main_menu)) << term.screen();
        term.keys("Escape");
        EXPECT_EQ(term.exit_code(), 0) << term.screen();
        const uint32_t entries = entry_count(books + "/" + c.entries_table);
        if (c.demo_entries) {
            EXPECT_GT(entries, 100u);  // a year of a household's books
        } else {
            EXPECT_EQ(entries, 0u);
            EXPECT_TRUE(std::filesystem::exists(books + "/" + c.entries_table));
        }
    }
}

TEST(RunScript, DemoOnAFolderHoldingBooksIsRefusedAndChangesNothing) {
    test_support::TempDir dir("/tmp/hb-run-");
    ASSERT_FALSE(dir.path().empty());
    const std::string books = dir.path() + "/books";
    ASSERT_TRUE(std::filesystem::create_directory(books));
    ASSERT_EQ(std::system(("cd " + shell_quoted(books) + " && " + HOMEBOOKS_BIN_DIR +
                           "/homebooks init accounts >/dev/null")
                              .c_str()),
              0);
    const auto before = folder_bytes(books);
    Ran ran = run_without_terminal(dir.path(), books, "accounts --demo");
    EXPECT_EQ(ran.exit_code, 1);
    EXPECT_NE(ran.error_output.find("already holds books, so no demo books were made there"),
              std::string::npos)
        << ran.error_output;
    EXPECT_NE(ran.error_output.find("HOMEBOOKS_DIR=" + books + "-demo ./run accounts --demo"),
              std::string::npos)
        << ran.error_output;
    EXPECT_EQ(folder_bytes(books), before);
}

TEST(RunScript, WrongArgumentsGetTheUsageLineAndNothingIsMade) {
    test_support::TempDir dir("/tmp/hb-run-");
    ASSERT_FALSE(dir.path().empty());
    const std::string books = dir.path() + "/books";
    for (const char* arguments : {"", "ledger", "accounts --dmeo", "cashbook --demo extra"}) {
        SCOPED_TRACE(arguments);
        Ran ran = run_without_terminal(dir.path(), books, arguments);
        EXPECT_EQ(ran.exit_code, 1);
        EXPECT_EQ(ran.error_output, "usage: ./run accounts|cashbook [--demo]\n");
        EXPECT_FALSE(std::filesystem::exists(books));
    }
}

}  // namespace

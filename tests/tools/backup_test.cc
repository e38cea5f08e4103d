// `homebooks backup` and `homebooks restore`: a backup is the books byte for byte, checked and
// said where it is; restore puts a consistent backup in place and keeps every file it puts aside;
// both refuse books a program has open, restore refuses a backup that is not consistent, and a
// restore stopped after any of its changes can be run again to the same books with nothing lost.
#include "tools/homebooks/backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "books/table_set.h"
#include "tables/fault_fs_support.h"
#include "tables/file.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// The regular files of a folder with their bytes.
Files files_in(const std::string& dir) {
    Files out;
    std::error_code ignored;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ignored)) {
        if (e.is_regular_file()) out[e.path().filename().string()] = read_file(e.path().string());
    }
    return out;
}

// The folders under backups/, by name.
std::vector<std::string> backup_folders() {
    std::vector<std::string> out;
    std::error_code ignored;
    for (const fs::directory_entry& e : fs::directory_iterator("backups", ignored)) {
        out.push_back(e.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool timestamp_name(const std::string& name, const std::string& prefix) {
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string stamp = name.substr(prefix.size());
    if (stamp.size() != 17) return false;
    for (size_t i = 0; i < stamp.size(); ++i) {
        const bool dash = i == 4 || i == 7 || i == 10;
        if (dash ? stamp[i] != '-' : !std::isdigit(static_cast<unsigned char>(stamp[i]))) {
            return false;
        }
    }
    return true;
}

class BackupTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
        books_ = snapshot_directory();
    }
    Files books_;
};

TEST_F(BackupTest, ABackupIsTheBooksByteForByteCheckedAndSaidWhere) {
    RunResult r = run_homebooks({"backup"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> folders = backup_folders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_TRUE(timestamp_name(folders[0], "")) << folders[0];
    EXPECT_EQ(files_in("backups/" + folders[0]), books_);
    EXPECT_EQ(r.out,
              "consistent: accounts (282 records)\nbacked up the accounts books (10 files) in "
              "backups/" +
                  folders[0] + "\n");
    EXPECT_EQ(snapshot_directory(), books_);

    // Into a folder named; never over a backup already there.
    r = run_homebooks({"backup", "copy"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(files_in("copy"), books_);
    r = run_homebooks({"backup", "copy"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "homebooks: copy already holds HOME30.DBF: no file was copied\n");
    EXPECT_EQ(files_in("copy"), books_);
}

TEST_F(BackupTest, DamagedBooksAreCopiedAsTheyAreAndTheCopySaidNotConsistent) {
    std::string entries = read_file("HOMEACC2.DBF");
    entries[289 + 7] = 'X';  // record 1's ACC_NO
    write_file("HOMEACC2.DBF", entries);
    RunResult r = run_homebooks({"backup", "copy"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("HOMEACC2.DBF: record 1 field ACC_NO"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the copy is not consistent, as the books were not"), std::string::npos);
    EXPECT_EQ(read_file("copy/HOMEACC2.DBF"), entries);
}

TEST_F(BackupTest, BothRefuseBooksAProgramHasOpenWithExitTwo) {
    ASSERT_EQ(run_homebooks({"backup", "copy"}).exit_code, 0);
    int e = 0;
    auto held = tables::posix_file_system().open("HOME33.DBF", tables::OpenMode::kReadWrite, &e);
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->lock(false), 0);
    RunResult backup = run_homebooks({"backup"});
    EXPECT_EQ(backup.exit_code, 2);
    EXPECT_NE(backup.err.find("HOME33.DBF: in use by another program"), std::string::npos);
    EXPECT_TRUE(backup_folders().empty());
    RunResult restore = run_homebooks({"restore", "copy"});
    EXPECT_EQ(restore.exit_code, 2);
    Files now = snapshot_directory();
    EXPECT_EQ(now, books_);
}

TEST_F(BackupTest, RestorePutsTheBackupInPlaceAndKeepsWhatWasThere) {
    ASSERT_EQ(run_homebooks({"backup", "copy"}).exit_code, 0);
    // The books change after the backup, and a pack left its backup beside them.
    write_file("bank.rules", "date=1 format=DD/MM/YYYY description=2 amount=3\nsuspense 999\n");
    write_file("statement.csv", "01/02/2024,Late line,-1.00\n");
    ASSERT_EQ(run_homebooks(
                  {"import", "accounts", "--book", "1", "statement.csv", "--rules", "bank.rules"})
                  .exit_code,
              0);
    write_file("HOMEACC2.BAK", "a pack's backup");
    const Files changed = snapshot_directory();

    RunResult r = run_homebooks({"restore", "copy"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> folders = backup_folders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_TRUE(timestamp_name(folders[0], "before-restore-")) << folders[0];
    EXPECT_EQ(r.out,
              "consistent: accounts (282 records)\nrestored the accounts books from copy; "
              "the books that were here are in backups/" +
                  folders[0] + "\n");
    Files now = snapshot_directory();
    now.erase("bank.rules");
    now.erase("statement.csv");
    EXPECT_EQ(now, books_);
    EXPECT_EQ(files_in("copy"), books_);
    Files aside = files_in("backups/" + folders[0]);
    Files moved = changed;
    moved.erase("bank.rules");
    moved.erase("statement.csv");
    EXPECT_EQ(aside, moved);
    EXPECT_EQ(run_homebooks({"check"}).exit_code, 0);
}

TEST_F(BackupTest, RestoreRefusesABackupThatIsNotConsistent) {
    ASSERT_EQ(run_homebooks({"backup", "copy"}).exit_code, 0);
    std::remove("copy/HACC3.NDX");
    RunResult r = run_homebooks({"restore", "copy"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("HACC3.NDX: missing (accounts)"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "homebooks: copy is not a consistent backup: nothing was restored\n");
    EXPECT_EQ(snapshot_directory(), books_);
    EXPECT_TRUE(backup_folders().empty());
}

// Stopped dead after each of its changes, a restore run again puts the same books in place, and
// every file that was in the books folder is still somewhere: in place or put aside.
TEST_F(BackupTest, ARestoreStoppedAnywhereRunsAgainToTheSameBooksAndLosesNoFile) {
    ASSERT_EQ(run_homebooks({"backup", "copy"}).exit_code, 0);
    write_file("HOMEACC2.BAK", "a pack's backup");
    std::string names = read_file("HOME33.DBF");
    names[300] = 'Z';
    write_file("HOME33.DBF", names);
    const Files before = snapshot_directory();
    int stops = 0;
    for (int nth = 1; nth < 1000; ++nth) {
        SCOPED_TRACE("stopped after change " + std::to_string(nth - 1));
        fs::remove_all("backups");
        put_back(before);
        tables_test::FaultFileSystem faults;
        faults.arm(tables_test::FaultOp::kAny, nth, true);
        tables::set_file_system(&faults);
        std::ostringstream out;
        std::string error;
        homebooks::restore_books("copy", out, &error);
        tables::set_file_system(nullptr);
        if (!faults.fired()) break;
        ++stops;
        error.clear();
        ASSERT_EQ(homebooks::restore_books("copy", out, &error), 0) << error;
        Files now = snapshot_directory();
        EXPECT_EQ(now, books_);
        // Every file that was here before, with its bytes, is in one of the folders put aside
        // (or, not moved by the stopped run, was put aside by the second).
        Files kept;
        for (const std::string& folder : backup_folders()) {
            for (const auto& [name, bytes] : files_in("backups/" + folder)) {
                if (bytes == before.at(name)) kept[name] = bytes;
            }
        }
        EXPECT_EQ(kept, before);
        std::error_code ignored;
        for (const auto& [name, bytes] : files_in(".")) {
            EXPECT_EQ(name.find(".RS_"), std::string::npos) << name;
        }
    }
    EXPECT_GT(stops, 10);
}

}  // namespace
}  // namespace tool_tests

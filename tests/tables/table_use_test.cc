// Opening, selecting, locking and closing tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "fault_fs_support.h"
#include "table_fixture_support.h"
#include "tables/dbf.h"
#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/table_state.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

class TableUseTest : public TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        create_table("HOMEACC2", entries_fields());
        create_table(
            "HOME3",
            {{"ALLNAMES", 'C', 15, 0, 0}, {"CB_NO", 'N', 1, 0, 0}, {"NOM_NO", 'N', 2, 0, 0}});
    }
};

int start_hook_runs = 0;
void count_start() {
    ++start_hook_runs;
}

TEST_F(TableUseTest, InitRunsTheStartHookOnce) {
    start_hook_runs = 0;
    tables::set_start_hook(count_start);
    EXPECT_EQ(table_init(), 0);
    EXPECT_EQ(table_init(), 0);
    tables::set_start_hook(nullptr);
    EXPECT_EQ(start_hook_runs, 1);
}

TEST_F(TableUseTest, UseOpensOnceAndSelects) {
    int entries = table_use("homeacc2");  // names are taken in upper case
    int names = table_use("HOME3.DBF");
    ASSERT_GE(entries, 0);
    ASSERT_GE(names, 0);
    EXPECT_NE(entries, names);
    EXPECT_EQ(table_use("HOMEACC2"), entries);  // open already: only selected
    EXPECT_EQ(table_reccount(), 0);
    EXPECT_EQ(table_select(names), entries);
    EXPECT_EQ(table_select(99), names);  // names no table: nothing changes
    EXPECT_EQ(table_select(-1), names);
    EXPECT_TRUE(errors().empty());
}

TEST_F(TableUseTest, FailedUseLeavesNoTableSelected) {
    ASSERT_GE(table_use("HOMEACC2"), 0);
    EXPECT_EQ(table_use("ABSENT"), -1);
    EXPECT_EQ(f4ref("REF"), -1);
    EXPECT_EQ(error_numbers(),
              (std::vector<int>{tables::kErrorOpeningFile, tables::kErrorNoOpenDatabase}));
    EXPECT_EQ(errors()[1].lines[0], "When Calling 'f4ref()'");
}

TEST_F(TableUseTest, UseTakesTheWholeFileLockAndUseOtherDoesNot) {
    ASSERT_GE(table_use("HOMEACC2"), 0);
    ASSERT_GE(table_use_other("HOME3"), 0);
    // Another open file description of the same file sees who holds the lock.
    int error = 0;
    auto probe =
        tables::posix_file_system().open("HOMEACC2.DBF", tables::OpenMode::kReadWrite, &error);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->lock(false), 1);
    auto probe3 =
        tables::posix_file_system().open("HOME3.DBF", tables::OpenMode::kReadWrite, &error);
    ASSERT_NE(probe3, nullptr);
    EXPECT_EQ(probe3->lock(false), 0);
    probe3->unlock();
    ASSERT_EQ(table_close_all(), 0);
    EXPECT_EQ(probe->lock(false), 0);  // released at close
}

// While another holder keeps the lock, table_use retries once per interval; it goes on as soon
// as the lock is free.
class LockHeldFileSystem : public FaultFileSystem {
  public:
    std::unique_ptr<tables::File> holder;
    void sleep_retry() override {
        FaultFileSystem::sleep_retry();
        if (sleeps() == 3) holder->unlock();
    }
};

TEST_F(TableUseTest, UseWaitsWhileAnotherHolderHasTheLock) {
    LockHeldFileSystem fs;
    int error = 0;
    fs.holder =
        tables::posix_file_system().open("HOMEACC2.DBF", tables::OpenMode::kReadWrite, &error);
    ASSERT_EQ(fs.holder->lock(false), 0);
    tables::set_file_system(&fs);
    static std::vector<std::string> notices;
    notices.clear();
    tables::set_wait_notice([](const std::string& file, bool waiting) {
        notices.push_back(file + (waiting ? " waiting" : " done"));
    });
    EXPECT_GE(table_use("HOMEACC2"), 0);
    tables::set_wait_notice(nullptr);
    EXPECT_EQ(fs.sleeps(), 3);
    EXPECT_TRUE(errors().empty());
    // The user is told once that the program waits, and told again when the wait is over.
    EXPECT_EQ(notices, (std::vector<std::string>{"HOMEACC2.DBF waiting", "HOMEACC2.DBF done"}));
}

// A table first opened without its lock takes it when table_use names it again, and keeps it
// to the end; table_use_other of an open table only selects it.
TEST_F(TableUseTest, UseOfATableOpenWithoutItsLockTakesTheLock) {
    int error = 0;
    auto probe =
        tables::posix_file_system().open("HOME3.DBF", tables::OpenMode::kReadWrite, &error);
    ASSERT_NE(probe, nullptr);
    const int names = table_use_other("HOME3");
    ASSERT_GE(names, 0);
    ASSERT_GE(table_use("HOMEACC2"), 0);
    EXPECT_EQ(table_use_other("HOME3"), names);
    EXPECT_EQ(probe->locked_elsewhere(), 0);  // only selected: still unlocked
    EXPECT_EQ(table_use("HOME3"), names);
    EXPECT_EQ(probe->locked_elsewhere(), 1);
    EXPECT_EQ(table_use("HOME3"), names);  // a third naming changes nothing
    EXPECT_EQ(table_use_other("HOME3"), names);
    EXPECT_EQ(probe->locked_elsewhere(), 1);
    EXPECT_TRUE(errors().empty());
    ASSERT_EQ(table_close_all(), 0);
    EXPECT_EQ(probe->locked_elsewhere(), 0);  // released at close
}

// While another holder keeps the lock, that second table_use waits as a first opening does,
// telling the user once, and goes on with the same table as soon as the lock is free.
TEST_F(TableUseTest, UseOfATableOpenWithoutItsLockWaitsWhileAnotherHolderHasIt) {
    LockHeldFileSystem fs;
    int error = 0;
    fs.holder = tables::posix_file_system().open("HOME3.DBF", tables::OpenMode::kReadWrite, &error);
    ASSERT_EQ(fs.holder->lock(false), 0);
    tables::set_file_system(&fs);
    const int names = table_use_other("HOME3");
    ASSERT_GE(names, 0);
    EXPECT_EQ(fs.sleeps(), 0);
    static std::vector<std::string> notices;
    notices.clear();
    tables::set_wait_notice([](const std::string& file, bool waiting) {
        notices.push_back(file + (waiting ? " waiting" : " done"));
    });
    EXPECT_EQ(table_use("HOME3"), names);
    tables::set_wait_notice(nullptr);
    EXPECT_EQ(fs.sleeps(), 3);
    EXPECT_EQ(notices, (std::vector<std::string>{"HOME3.DBF waiting", "HOME3.DBF done"}));
    EXPECT_TRUE(errors().empty());
    auto probe =
        tables::posix_file_system().open("HOME3.DBF", tables::OpenMode::kReadWrite, &error);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->locked_elsewhere(), 1);
    ASSERT_EQ(table_close_all(), 0);
}

TEST_F(TableUseTest, CloseAllWritesTheChangedRecordAndStampsTheHeader) {
    std::vector<uint8_t> before = file_bytes("HOMEACC2.DBF");
    before[1] = 80;  // an old date of last update
    write_file("HOMEACC2.DBF", before);
    ASSERT_GE(table_use("HOMEACC2"), 0);
    record_blank();
    FieldHandle ref = f4ref("REF");
    field_assign_str(ref, "ONE");
    ASSERT_EQ(table_append(), 0);
    field_assign_str(ref, "TWO");  // changed, not yet written
    ASSERT_EQ(table_close_all(), 0);
    std::vector<uint8_t> after = file_bytes("HOMEACC2.DBF");
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    EXPECT_EQ(after[1], local.tm_year);
    EXPECT_EQ(after[4], 1);
    EXPECT_EQ(std::string(after.begin() + 290, after.begin() + 296), "TWO   ");
}

// A table opened without its lock while another program appends takes in what the other wrote
// when it takes the lock: its count is read again, and nothing is said or cut.
TEST_F(TableUseTest, TakingTheLockOfATableOpenedWithoutItReadsItsCountAgain) {
    ASSERT_GE(table_use_other("HOME3"), 0);
    EXPECT_EQ(table_reccount(), 0);
    {
        int error = 0;
        auto other = tables::DbfFile::open("HOME3.DBF", tables::OpenMode::kReadWrite, &error);
        ASSERT_NE(other, nullptr);
        const std::string record = " Gas            1 2";
        ASSERT_EQ(other->append(record.data()), 0);
        ASSERT_EQ(other->append(record.data()), 0);
    }
    ASSERT_GE(table_use("HOME3"), 0);
    EXPECT_EQ(table_reccount(), 2);
    EXPECT_TRUE(errors().empty());
    ASSERT_EQ(table_close_all(), 0);
    EXPECT_EQ(file_bytes("HOME3.DBF").size(), 129u + 2 * 19 + 1);
}

TEST_F(TableUseTest, LockModeReturnsThePreviousMode) {
    ASSERT_GE(table_use("HOMEACC2"), 0);
    LockMode first = table_lock_mode(LockMode::kNoLockOnRead);
    EXPECT_EQ(table_lock_mode(first), LockMode::kNoLockOnRead);
    EXPECT_EQ(record_lock(-1), 0);
    EXPECT_EQ(record_lock(1), 0);
    EXPECT_EQ(table_unlock(UnlockScope::kAllRecords), 0);
}

}  // namespace

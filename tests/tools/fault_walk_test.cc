// Faults at every point where an operation meets the file system: each write failing, each write
// cut short, each reservation of room finding the disk full, each read, sync, truncate, rename,
// remove and creation failing, one at a time, walked automatically (the first such call, then the
// second, ... until the operation no longer makes that many). After each fault the run goes on
// as a program would: the operation has returned a negative result, the table layer has
// reported an error of the kind the fault was, and after closing and the next start every record
// confirmed before is there, the operation's records all there or none, and `homebooks check`
// finds the files consistent.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "tables/dbf.h"
#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/fault_fs_support.h"
#include "tables/file.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "tools/homebooks/check.h"
#include "tools/homebooks/init.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

using tables_test::FaultOp;
using Files = std::map<std::string, std::string>;

std::vector<int>& reported() {
    static std::vector<int> numbers;
    return numbers;
}

int record_report(int number, const std::vector<std::string>&) {
    reported().push_back(number);
    return 0;
}

// The accounts set opened as the program opens it, with the entries table selected.
void open_the_set() {
    open_the_accounts_set();
    table_use("HOMEACC2");
}

void new_entry(const char* reference, int account) {
    record_blank();
    field_assign_str(f4ref("REF"), reference);
    field_assign_int(f4ref("ACC_NO"), account);
    field_assign_int(f4ref("NL_NO"), account * 10);
    field_assign_double(f4ref("NETRECD"), account + 0.5);
}

int append_one() {
    new_entry("NEW001", 42);
    return table_append();
}

int write_with_new_keys() {
    if (table_go(7) != kMoveDone) return -1;
    field_assign_str(f4ref("REF"), "MOVED");
    field_assign_int(f4ref("ACC_NO"), 77);
    field_assign_int(f4ref("NL_NO"), 770);
    return record_write(7);
}

// A posting's two entries, staged and appended as one unit as the posting forms do.
int post_two() {
    new_entry("CASH01", 150);
    record_stage();
    new_entry("CASH01", 1);
    record_stage();
    return table_append_staged();
}

void mark_some() {
    for (int recno : {2, 5, 11, 30}) record_delete(recno);
    table_flush(-1);
}

void mark_some_and_filter() {
    mark_some();
    table_filter_add(record_deleted);
}

int pack() {
    return table_pack();
}

int copy_through_backup() {
    return table_copy_via_backup(BackupSafety::kReplaceBackup) >= 0 ? 0 : -1;
}

int reindex_all() {
    return index_reindex(-1);
}

void append_unflushed() {
    append_one();
}

int close_all() {
    return table_close_all();
}

struct Operation {
    const char* name;
    std::function<void()> prepare;  // run before the fault is armed
    std::function<int()> run;       // 0 on success
};

void PrintTo(const Operation& o, std::ostream* os) {
    *os << o.name;
}

struct Fault {
    const char* name;
    FaultOp op;
    bool short_write;
    bool for_good;          // every later call of that kind fails too (a disk that stays full)
    std::set<int> numbers;  // the errors such a fault may be reported as
};

const std::vector<Fault>& faults() {
    using namespace tables;
    static const std::vector<Fault> list = {
        // A new file (a rewrite's side file or journal) whose first write, sync or the read
        // back of its header fails is one that could not be made: "Creating File".
        {"write", FaultOp::kWrite, false, false, {kErrorWritingFile, kErrorCreatingFile}},
        {"short write", FaultOp::kWrite, true, false, {kErrorWritingFile, kErrorCreatingFile}},
        {"full disk at reserve", FaultOp::kReserve, false, true, {kErrorWritingFile}},
        {"read", FaultOp::kRead, false, false, {kErrorReadingFile, kErrorCreatingFile}},
        {"sync", FaultOp::kSync, false, false, {kErrorWritingFile, kErrorCreatingFile}},
        {"truncate", FaultOp::kTruncate, false, false, {kErrorWritingFile}},
        {"rename", FaultOp::kRename, false, false, {kErrorCreatingFile, kErrorWritingFile}},
        {"remove", FaultOp::kRemove, false, false, {kErrorRemovingFile}},
        {"create", FaultOp::kCreate, false, false, {kErrorCreatingFile}},
    };
    return list;
}

class FaultWalkTest : public TempDirTest, public ::testing::WithParamInterface<Operation> {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        homebooks::InitRequest request;
        request.program = &books::accounts_schema();
        request.entries = 40;
        std::string error;
        ASSERT_EQ(homebooks::init_files(request, &error), 0) << error;
        tables::set_error_reporter(record_report);
    }
    void TearDown() override {
        tables_reset_for_tests();
        tables::set_file_system(nullptr);
        tables::set_error_reporter(nullptr);
        TempDirTest::TearDown();
    }

    // Runs the operation with the fault at its nth call of that kind. Returns whether the fault
    // came; *result is the operation's result.
    bool run_with_fault(const Operation& o, const Fault& f, int nth, int* result) {
        tables_test::FaultFileSystem fs;
        tables::set_file_system(&fs);
        open_the_set();
        if (o.prepare) o.prepare();
        reported().clear();
        fs.short_writes(f.short_write);
        fs.arm(f.op, nth, f.for_good);
        *result = o.run();
        const bool fired = fs.fired();
        fs.disarm();
        table_close_all();  // the program goes on to its end
        tables_reset_for_tests();
        tables::set_file_system(nullptr);
        return fired;
    }
};

TEST_P(FaultWalkTest, EveryFaultIsReportedAndLosesNothingConfirmed) {
    const Operation& o = GetParam();
    const Files start = snapshot_directory();
    int unused = 0;
    run_with_fault(o, {"none", FaultOp::kRead, false, false, {}}, 1 << 30, &unused);
    ASSERT_EQ(unused, 0);
    const std::vector<std::string> after = entries_on_disk();
    put_back(start);
    open_the_set();
    if (o.prepare) o.prepare();
    table_close_all();
    tables_reset_for_tests();
    const std::vector<std::string> before = entries_on_disk();

    int points = 0;
    std::map<std::string, std::set<int>> numbers_seen;
    std::map<std::string, int> absorbed;
    for (const Fault& f : faults()) {
        for (int nth = 1; nth < 1000; ++nth) {
            SCOPED_TRACE(std::string(o.name) + ": " + f.name + " at call " + std::to_string(nth));
            put_back(start);
            int result = 0;
            if (!run_with_fault(o, f, nth, &result)) break;
            ++points;
            const std::vector<int> numbers = reported();
            numbers_seen[f.name].insert(numbers.begin(), numbers.end());
            if (result < 0) {
                ASSERT_FALSE(numbers.empty());
                EXPECT_EQ(f.numbers.count(numbers.front()), 1u) << "reported " << numbers.front();
            } else {
                // A step that has another way through (room for the blocks needed alone, the
                // journal retired by removing it, the blocks written ahead left in place): the
                // operation did its work, so there is nothing to report.
                EXPECT_TRUE(numbers.empty()) << "reported " << numbers.front();
                ++absorbed[f.name];
            }

            open_the_set();  // the next start repairs what it finds
            table_close_all();
            tables_reset_for_tests();
            const std::vector<std::string> now = entries_on_disk();
            if (result == 0) {
                EXPECT_EQ(now, after);
            } else {
                EXPECT_TRUE(now == before || now == after) << now.size() << " entries";
            }
            std::ostringstream report;
            EXPECT_EQ(homebooks::check_files(report), 0) << report.str();
        }
    }
    std::ostringstream summary;
    for (const auto& [fault, numbers] : numbers_seen) {
        summary << " " << fault << ":";
        for (int n : numbers) summary << " " << n;
    }
    for (const auto& [fault, count] : absorbed) {
        summary << "; " << fault << " taken in its stride " << count << "x";
    }
    std::printf("[ faults   ] %s: %d points;%s\n", o.name, points, summary.str().c_str());
    EXPECT_GT(points, 2);
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultWalkTest,
                         ::testing::Values(Operation{"Append", nullptr, append_one},
                                           Operation{"RecordWrite", nullptr, write_with_new_keys},
                                           Operation{"Posting", nullptr, post_two},
                                           Operation{"ChangeBatch", nullptr, write_change_batch},
                                           Operation{"Pack", mark_some, pack},
                                           Operation{"CopyThroughBackup", mark_some_and_filter,
                                                     copy_through_backup},
                                           Operation{"Reindex", nullptr, reindex_all},
                                           Operation{"Close", append_unflushed, close_all}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tool_tests

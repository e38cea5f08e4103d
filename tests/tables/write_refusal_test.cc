// A refused or failed append or record write changes no record: a full disk at the record's
// write, at the count's write or at an index insert, or a unique index refusing the key, leaves
// every record and every index as it was, nothing pending in the buffer (no later move, blank and
// append, or close writes the refused values anywhere), and the error reported by the table layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fault_fs_support.h"
#include "table_fixture_support.h"
#include "tables/error_numbers.h"
#include "tables/file.h"
#include "tables/table_state.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

enum class Failure { kRecordWrite, kCountWrite, kIndexInsert, kUniqueKey };
enum class Operation { kAppend, kWrite };
enum class Next { kMove, kBlankAndAppend, kClose };

struct RefusalCase {
    const char* name;
    Failure failure;
    Operation operation;
    Next next;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

bool is_table_file(const std::string& path) {
    return path.size() >= 12 && path.compare(path.size() - 12, 12, "HOMEACC2.DBF") == 0;
}

class WriteRefusalTest : public EntriesTest, public ::testing::WithParamInterface<RefusalCase> {
  protected:
    void SetUp() override {
        EntriesTest::SetUp();
        create_index("UREF.NDX", "REF", false, 6, true);
        ASSERT_GE(index_use("UREF"), 0);
        ASSERT_EQ(add("FIRST", 1, 10), 0);
        ASSERT_EQ(add("SECOND", 2, 20), 0);
        ASSERT_EQ(add("THIRD", 3, 30), 0);
        ASSERT_EQ(table_close_all(), 0);
        tables_reset_for_tests();
        before_ = records_in_file("HOMEACC2.DBF");
        ASSERT_EQ(before_.size(), 3u);
        // Opened through the fault file system, as a new run would open them: no index carries
        // its mark yet, and the first insert of each must make room.
        tables::set_file_system(&fs_);
        open_entries();
        unique_ = index_use("UREF");
        ASSERT_TRUE(errors().empty());
    }
    void TearDown() override {
        tables_reset_for_tests();
        tables::set_file_system(nullptr);
        EntriesTest::TearDown();
    }

    void arm(Failure failure) {
        switch (failure) {
            case Failure::kRecordWrite:
                fs_.fail_writes_where([](const std::string& path, uint64_t offset, size_t) {
                    return is_table_file(path) && offset >= 32;
                });
                break;
            case Failure::kCountWrite:
                fs_.fail_writes_where([](const std::string& path, uint64_t offset, size_t) {
                    return is_table_file(path) && offset < 32;
                });
                break;
            case Failure::kIndexInsert:
                fs_.arm(FaultOp::kReserve, 1, true);
                break;
            case Failure::kUniqueKey:
                break;
        }
    }
    void disarm() {
        fs_.fail_writes_where(nullptr);
        fs_.disarm();
    }

    // The refused values: record 2 rewritten, or a new record, under the key of record 1 for
    // the unique index.
    int run(const RefusalCase& c) {
        const char* key = c.failure == Failure::kUniqueKey ? "FIRST" : "REFUSE";
        if (c.operation == Operation::kAppend) {
            record_blank();
            field_assign_str(ref, key);
            field_assign_int(acc_no, 9);
            field_assign_int(nl_no, 90);
            return table_append();
        }
        EXPECT_EQ(table_go(2), kMoveDone);
        field_assign_str(ref, key);
        field_assign_int(acc_no, 9);
        field_assign_int(nl_no, 90);
        return record_write(2);
    }

    FaultFileSystem fs_;
    std::vector<std::string> before_;
    int unique_ = -1;
};

TEST_P(WriteRefusalTest, LeavesEveryRecordAndIndexAsItWas) {
    const RefusalCase& c = GetParam();
    arm(c.failure);
    const int result = run(c);
    disarm();

    // Refused with its own result, and reported by the table layer.
    const bool unique = c.failure == Failure::kUniqueKey;
    EXPECT_EQ(result, unique ? -3 : -1);
    EXPECT_EQ(error_numbers(),
              std::vector<int>{unique ? tables::kErrorKeyNotUnique : tables::kErrorWritingFile});
    clear_errors();
    // Positioned as the contract says: after the last record, or on the record written.
    EXPECT_EQ(table_reccount(), 3);
    if (c.operation == Operation::kAppend) {
        EXPECT_TRUE(table_eof());
        EXPECT_EQ(table_recno(), 4);
    } else {
        EXPECT_EQ(table_recno(), 2);
    }

    bool appended_later = false;
    switch (c.next) {
        case Next::kMove:
            EXPECT_EQ(table_go(1), kMoveDone);
            EXPECT_EQ(table_skip(1), kMoveDone);
            break;
        case Next::kBlankAndAppend:
            EXPECT_EQ(add("LATER", 7, 70), 0);
            appended_later = true;
            break;
        case Next::kClose:
            break;
    }
    EXPECT_EQ(table_close_all(), 0);
    EXPECT_TRUE(errors().empty());
    tables_reset_for_tests();
    tables::set_file_system(nullptr);

    std::vector<std::string> after = records_in_file("HOMEACC2.DBF");
    std::vector<std::string> expected = before_;
    if (appended_later) {
        ASSERT_EQ(after.size(), 4u);
        EXPECT_EQ(after[3].substr(0, 7), " LATER ");
        expected.push_back(after[3]);
    }
    EXPECT_EQ(after, expected);

    // The next run finds the indexes in step with the table without rebuilding anything wrong.
    open_entries();
    unique_ = index_use("UREF");
    EXPECT_EQ(table_reccount(), int32_t(expected.size()));
    for (int ix : {by_ref, by_acc, by_nl, unique_}) EXPECT_EQ(index_disagreement(ix), "");
    EXPECT_TRUE(errors().empty());
}

std::vector<RefusalCase> refusal_cases() {
    struct FailureName {
        Failure failure;
        const char* name;
    };
    struct NextName {
        Next next;
        const char* name;
    };
    const FailureName failures[] = {{Failure::kRecordWrite, "FullAtRecordWrite"},
                                    {Failure::kCountWrite, "FullAtCountWrite"},
                                    {Failure::kIndexInsert, "FullAtIndexInsert"},
                                    {Failure::kUniqueKey, "UniqueIndexRefuses"}};
    const NextName nexts[] = {{Next::kMove, "ThenMove"},
                              {Next::kBlankAndAppend, "ThenAppend"},
                              {Next::kClose, "ThenClose"}};
    static std::vector<std::string> names;
    std::vector<RefusalCase> cases;
    names.reserve(64);
    for (Operation op : {Operation::kAppend, Operation::kWrite}) {
        for (const FailureName& f : failures) {
            // Rewriting a record writes no count.
            if (op == Operation::kWrite && f.failure == Failure::kCountWrite) continue;
            for (const NextName& n : nexts) {
                names.push_back(std::string(op == Operation::kAppend ? "Append" : "Write") +
                                f.name + n.name);
                cases.push_back({names.back().c_str(), f.failure, op, n.next});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Refusals, WriteRefusalTest, ::testing::ValuesIn(refusal_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

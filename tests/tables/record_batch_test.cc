// Batches of changed and new records (record_batch.h): written whole with their index keys,
// taken back whole when a unique index refuses a key, and what table_use does with the journal
// of a batch cut short in each state a stop or another writer can leave the table in. The stops
// at every write and the faults at every call are walked in tests/tools (write_order_stop_test,
// fault_walk_test), with `homebooks check` after each.
#include "tables/record_batch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "table_fixture_support.h"
#include "tables/dbf.h"
#include "tables/error_numbers.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "tables/update_journal.h"

using namespace tables_test;

namespace {

bool exists(const char* name) {
    return tables::file_system().exists(name);
}

// What a stop (or another writer since) left in the table beside the journal.
enum class Found {
    kAsBefore,          // stopped just after the journal
    kFirstWritten,      // the first changed record written, the second not
    kFirstTorn,         // the first changed record written in part
    kAppendsUncounted,  // every change written, the new records past the count
    kWhole,             // every change and new record: stopped before the journal went
    kRecordChanged,     // a changed record holding bytes of neither: another writer's
    kMoreRecords,       // another record appended since
};

class RecordBatchTest : public EntriesTest {
  protected:
    void SetUp() override {
        EntriesTest::SetUp();
        for (int i = 1; i <= 8; ++i) {
            char r[8];
            std::snprintf(r, sizeof r, "R%05d", i);
            ASSERT_EQ(add(r, i % 3 + 1, 100 + i, i * 1.25, "20240301"), 0);
        }
        ASSERT_EQ(table_flush(-1), 0);
    }

    // Stages a change of record recno: REC set to month, and when ref_to is given, REF too.
    void stage_change(int recno, int month, const char* ref_to = nullptr) {
        ASSERT_EQ(table_go(recno), kMoveDone);
        field_assign_int(rec, month);
        if (ref_to != nullptr) field_assign_str(ref, ref_to);
        ASSERT_EQ(record_stage_change(), kWriteDone);
    }

    void stage_new(const char* reference, int account) {
        record_blank();
        field_assign_str(ref, reference);
        field_assign_int(acc_no, account);
        field_assign_int(nl_no, 300);
        field_assign_double(netpaid, 4.5);
        ASSERT_EQ(record_stage(), kWriteDone);
    }

    void expect_indexes_agree() {
        for (int ix : {by_ref, by_acc, by_nl}) EXPECT_EQ(index_disagreement(ix), "") << ix;
    }

    std::string field_on_disk(int recno, FieldHandle field) {
        EXPECT_EQ(table_go(recno), kMoveDone);
        return field_type(field) == 'N' ? std::to_string(field_int(field))
                                        : trimmed(field_str(field));
    }

    // The journal of a batch changing records 2 and 5 (REC, and record 5's details) and
    // appending two records, made from the table as it is.
    tables::UpdateJournal the_journal() {
        tables::UpdateJournal j;
        j.table = "HOMEACC2.DBF";
        j.record_length = tables::selected_table()->dbf->record_length();
        j.count_before = 8;
        j.changed = {2, 5};
        for (int recno : {2, 5}) {
            table_go(recno);
            const std::string old(tables::selected_table()->record.data(), j.record_length);
            j.before.insert(j.before.end(), old.begin(), old.end());
            field_assign_int(rec, 11);
            if (recno == 5) field_assign_str(details, "cleared by bank");
            const std::string now(tables::selected_table()->record.data(), j.record_length);
            j.after.insert(j.after.end(), now.begin(), now.end());
            record_discard_changes();
        }
        for (const char* r : {"NEW001", "NEW002"}) {
            record_blank();
            field_assign_str(ref, r);
            const std::string made(tables::selected_table()->record.data(), j.record_length);
            j.appended.insert(j.appended.end(), made.begin(), made.end());
            record_discard_changes();
        }
        return j;
    }

    // Leaves the table file as the case finds it.
    void leave_table(const tables::UpdateJournal& j, Found found) {
        int e = 0;
        auto dbf = tables::DbfFile::open("HOMEACC2.DBF", tables::OpenMode::kReadWrite, &e);
        ASSERT_TRUE(dbf != nullptr);
        const size_t length = j.record_length;
        auto after = [&](size_t i) { return j.after.data() + i * length; };
        switch (found) {
            case Found::kAsBefore:
                break;
            case Found::kFirstWritten:
                ASSERT_EQ(dbf->write(2, after(0)), 0);
                break;
            case Found::kFirstTorn: {
                std::vector<char> torn(j.before.begin() + std::ptrdiff_t(length),
                                       j.before.begin() + std::ptrdiff_t(2 * length));
                std::memcpy(torn.data(), after(1), length / 2);  // record 5 half written
                ASSERT_EQ(dbf->write(2, after(0)), 0);
                ASSERT_EQ(dbf->write(5, torn.data()), 0);
                break;
            }
            case Found::kAppendsUncounted:
            case Found::kWhole:
                ASSERT_EQ(dbf->write(2, after(0)), 0);
                ASSERT_EQ(dbf->write(5, after(1)), 0);
                ASSERT_EQ(dbf->write_uncounted(j.appended.data(), 2), 0);
                if (found == Found::kWhole) {
                    ASSERT_EQ(dbf->count_appended(2), 0);
                }
                break;
            case Found::kRecordChanged: {
                std::vector<char> other(after(0), after(0) + length);
                std::memcpy(other.data() + 1, "OTHER!", 6);
                ASSERT_EQ(dbf->write(2, other.data()), 0);
                break;
            }
            case Found::kMoreRecords:
                ASSERT_EQ(dbf->write(2, after(0)), 0);
                ASSERT_EQ(dbf->append(j.appended.data()), 0);
                break;
        }
    }
};

TEST_F(RecordBatchTest, ChangesAndNewRecordsAreWrittenWithTheirKeysAndTheJournalGoes) {
    stage_change(2, 4);
    stage_change(5, 4, "MOVED");
    stage_change(2, 6);  // staged again: written once, as staged last
    stage_new("NEW001", 9);
    stage_new("NEW002", 9);
    // Nothing is written before the batch: not by a move, not by a flush.
    EXPECT_EQ(table_skip(1), kMoveDone);
    ASSERT_EQ(table_flush(-1), 0);
    EXPECT_EQ(records_in_file("HOMEACC2.DBF").size(), 8u);
    EXPECT_EQ(field_on_disk(2, rec), "0");

    ASSERT_EQ(table_write_batch(), kWriteDone);
    EXPECT_EQ(table_recno(), 10);  // the last record written
    EXPECT_EQ(table_reccount(), 10);
    EXPECT_EQ(field_on_disk(2, rec), "6");
    EXPECT_EQ(field_on_disk(5, rec), "4");
    EXPECT_EQ(field_on_disk(5, ref), "MOVED");
    EXPECT_EQ(field_on_disk(4, rec), "0");
    EXPECT_EQ(field_on_disk(10, ref), "NEW002");
    expect_indexes_agree();
    EXPECT_FALSE(exists("HOMEACC2.UP$"));
    EXPECT_FALSE(exists("HOMEACC2.UP_"));
    EXPECT_TRUE(errors().empty());
    // The staged changes went with the batch.
    EXPECT_EQ(table_write_batch(), kWriteDone);
    EXPECT_EQ(table_reccount(), 10);
}

TEST_F(RecordBatchTest, StagingOffEveryRecordIsRefused) {
    ASSERT_EQ(table_bottom(), kMoveDone);
    ASSERT_EQ(table_skip(1), kMoveAtEnd);
    EXPECT_EQ(record_stage_change(), kWriteFailed);
    EXPECT_EQ(error_numbers(), std::vector<int>{tables::kErrorReadingFile});
}

TEST_F(RecordBatchTest, AKeyAUniqueIndexRefusesTakesBackTheWholeBatch) {
    ASSERT_EQ(table_close_all(), 0);
    create_index("UREF.NDX", "REF", false, 6, true);
    open_entries();
    const int unique_ref = index_use("UREF");
    ASSERT_GE(unique_ref, 0);
    ASSERT_EQ(index_reindex(unique_ref), 0);
    const std::vector<std::string> before = records_in_file("HOMEACC2.DBF");
    stage_change(1, 3);
    stage_change(4, 3, "R00002");  // record 2's reference
    stage_new("NEW001", 9);
    EXPECT_EQ(table_write_batch(), kWriteRefusedUnique);
    EXPECT_EQ(error_numbers(), std::vector<int>{tables::kErrorKeyNotUnique});
    EXPECT_EQ(records_in_file("HOMEACC2.DBF"), before);
    EXPECT_TRUE(table_eof());
    expect_indexes_agree();
    EXPECT_EQ(index_disagreement(unique_ref), "");
    EXPECT_FALSE(exists("HOMEACC2.UP$"));
}

// The journal file beside the table.
enum class Journal { kGood, kDraftOnly, kDamaged, kOtherTables };

struct Leftover {
    const char* name;
    Found found;
    Journal journal;
    bool opens;
    const char* records;  // "before", "after" or "found": what the table holds after the use
    std::vector<int> errors;
};

void PrintTo(const Leftover& l, std::ostream* out) {
    *out << l.name;
}

const Leftover kLeftovers[] = {
    {"DraftAloneIsRemoved", Found::kAsBefore, Journal::kDraftOnly, true, "before", {}},
    {"NothingWrittenYet", Found::kAsBefore, Journal::kGood, true, "before", {}},
    {"PartWayIsTakenBack", Found::kFirstWritten, Journal::kGood, true, "before", {}},
    {"ATornRecordIsTakenBack", Found::kFirstTorn, Journal::kGood, true, "before", {}},
    {"UncountedAppendsGo", Found::kAppendsUncounted, Journal::kGood, true, "before", {}},
    {"AWholeBatchIsKept", Found::kWhole, Journal::kGood, true, "after", {}},
    {"AnotherWritersRecordIsLeft",
     Found::kRecordChanged,
     Journal::kGood,
     true,
     "found",
     {tables::kErrorOpeningFile}},
    {"AnotherWritersAppendIsLeft",
     Found::kMoreRecords,
     Journal::kGood,
     true,
     "found",
     {tables::kErrorOpeningFile}},
    {"ADamagedJournalKeepsTheTableShut",
     Found::kFirstWritten,
     Journal::kDamaged,
     false,
     "found",
     {tables::kErrorReadingFile}},
    {"AnotherTablesJournalKeepsTheTableShut",
     Found::kFirstWritten,
     Journal::kOtherTables,
     false,
     "found",
     {tables::kErrorReadingFile}},
};

class BatchLeftoverTest : public RecordBatchTest, public ::testing::WithParamInterface<Leftover> {
  protected:
    void leave_journal(const tables::UpdateJournal& j, Journal journal) {
        if (journal == Journal::kOtherTables) {
            tables::UpdateJournal other = j;
            other.table = "HOMECB.DBF";
            ASSERT_EQ(tables::write_update_journal(other), 0);
            ASSERT_EQ(std::rename("HOMECB.UP$", "HOMEACC2.UP$"), 0);
            return;
        }
        ASSERT_EQ(tables::write_update_journal(j), 0);
        if (journal == Journal::kDraftOnly) {
            ASSERT_EQ(std::rename("HOMEACC2.UP$", "HOMEACC2.UP_"), 0);
        }
        if (journal == Journal::kDamaged) {
            std::vector<uint8_t> bytes = file_bytes("HOMEACC2.UP$");
            bytes[bytes.size() / 2] ^= 0x20;
            write_file("HOMEACC2.UP$", bytes);
        }
    }
};

TEST_P(BatchLeftoverTest, TableUseFinishesTakesBackOrRefusesAsTheJournalSays) {
    const Leftover& c = GetParam();
    const tables::UpdateJournal j = the_journal();
    ASSERT_EQ(table_close_all(), 0);
    tables_reset_for_tests();
    const std::vector<std::string> before = records_in_file("HOMEACC2.DBF");
    std::vector<std::string> after = before;
    for (size_t i = 0; i < j.changed.size(); ++i) {
        after[j.changed[i] - 1].assign(j.after.data() + i * j.record_length, j.record_length);
    }
    for (uint32_t i = 0; i < j.appended_count(); ++i) {
        after.emplace_back(j.appended.data() + i * j.record_length, j.record_length);
    }
    leave_table(j, c.found);
    leave_journal(j, c.journal);
    const std::vector<std::string> found = records_in_file("HOMEACC2.DBF");

    clear_errors();
    table_init();
    const int used = table_use("HOMEACC2");
    EXPECT_EQ(used >= 0, c.opens);
    EXPECT_EQ(error_numbers(), c.errors);
    const std::string expected = c.records;
    const std::vector<std::string> now = records_in_file("HOMEACC2.DBF");
    const std::vector<std::string>& wanted = expected == "before"  ? before
                                             : expected == "after" ? after
                                                                   : found;
    EXPECT_EQ(now, wanted) << expected;
    // A journal that was read goes; one that could not be stays for whoever repairs it.
    EXPECT_EQ(exists("HOMEACC2.UP$"), !c.opens);
    EXPECT_FALSE(exists("HOMEACC2.UP_"));
    if (c.opens) {
        bool opened = false;
        int e = 0;
        auto dbf = tables::DbfFile::open("HOMEACC2.DBF", tables::OpenMode::kReadOnly, &e);
        ASSERT_TRUE(dbf != nullptr);
        opened = dbf->excess_bytes() == 0;
        EXPECT_TRUE(opened) << "bytes past the count are left";
    }
}

INSTANTIATE_TEST_SUITE_P(Leftovers, BatchLeftoverTest, ::testing::ValuesIn(kLeftovers),
                         [](const auto& info) { return std::string(info.param.name); });

// A table opened without its lock for the run (table_use_other) is repaired all the same when no
// other program holds it.
TEST_F(RecordBatchTest, AnOpeningWithoutTheLockTakesBackTooWhenNobodyHoldsIt) {
    const tables::UpdateJournal j = the_journal();
    ASSERT_EQ(table_close_all(), 0);
    tables_reset_for_tests();
    const std::vector<std::string> before = records_in_file("HOMEACC2.DBF");
    leave_table(j, Found::kFirstWritten);
    ASSERT_EQ(tables::write_update_journal(j), 0);
    ASSERT_NE(records_in_file("HOMEACC2.DBF"), before);
    table_init();
    ASSERT_GE(table_use_other("HOMEACC2"), 0);
    EXPECT_EQ(records_in_file("HOMEACC2.DBF"), before);
    EXPECT_FALSE(exists("HOMEACC2.UP$"));
    EXPECT_TRUE(errors().empty());
}

}  // namespace

// Records: append, write, write-back of a changed record before every move, deletion marks and
// the in-place pack, with the indexes kept in step.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "table_fixture_support.h"
#include "tables/error_numbers.h"
#include "tables/table_state.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

// (key as text or number, record number) entries of an open index, in key order.
std::vector<std::pair<std::string, uint32_t>> index_entries(int ref) {
    tables::IndexSlot* ix = tables::index_at(ref);
    std::vector<std::pair<std::string, uint32_t>> out;
    if (ix == nullptr) return out;
    ix->ndx->for_each([&](const uint8_t* key, uint32_t recno) {
        if (ix->key.type == 'C') {
            out.push_back(
                {trimmed(std::string(reinterpret_cast<const char*>(key), size_t(ix->key.length))
                             .c_str()),
                 recno});
        } else {
            out.push_back({std::to_string(int(tables::ndx_key_double(key))), recno});
        }
    });
    return out;
}

using Entries = std::vector<std::pair<std::string, uint32_t>>;

class RecordsTest : public EntriesTest {};

TEST_F(RecordsTest, AppendWritesTheBufferAndKeysEveryIndex) {
    ASSERT_EQ(add("X1", 5, 40, 12.5), 0);
    ASSERT_EQ(add("A2", 3, 40), 0);
    EXPECT_EQ(table_reccount(), 2);
    EXPECT_EQ(table_recno(), 2);  // the new record is current
    EXPECT_EQ(trimmed(field_str(ref)), "A2");
    EXPECT_EQ(index_entries(by_ref), (Entries{{"A2", 2}, {"X1", 1}}));
    EXPECT_EQ(index_entries(by_acc), (Entries{{"3", 2}, {"5", 1}}));
    EXPECT_EQ(index_entries(by_nl), (Entries{{"40", 1}, {"40", 2}}));
    table_go(1);
    EXPECT_DOUBLE_EQ(field_double(netrecd), 12.5);
    EXPECT_STREQ(field_str(netrecd), "   12.50");
    EXPECT_STREQ(field_str(netpaid), "        ");  // never assigned: blanks
}

TEST_F(RecordsTest, RecordBlankClearsTheBufferAndTheMark) {
    ASSERT_EQ(add("X1", 5, 40), 0);
    ASSERT_EQ(record_delete(1), 0);
    ASSERT_EQ(record_deleted(), 1);
    record_blank();
    EXPECT_EQ(record_deleted(), 0);
    EXPECT_STREQ(field_str(ref), "      ");
    EXPECT_STREQ(field_str(acc_no), "   ");
    EXPECT_EQ(field_int(acc_no), 0);
}

// A copy of a marked record starts unmarked, and the marked original stays as it is on disk even
// when the table moves on without appending the copy.
TEST_F(RecordsTest, ClearingTheBufferMarkStartsACopyWithoutTouchingTheOriginal) {
    ASSERT_EQ(add("X1", 5, 40), 0);
    ASSERT_EQ(record_delete(1), 0);
    record_clear_deletion_mark();
    EXPECT_EQ(record_deleted(), 0);
    EXPECT_EQ(trimmed(field_str(ref)), "X1");  // the fields are kept
    table_go(1);
    EXPECT_EQ(record_deleted(), 1);
    EXPECT_EQ(file_bytes("HOMEACC2.DBF")[289], '*');
    record_clear_deletion_mark();
    ASSERT_EQ(table_append(), 0);
    EXPECT_EQ(table_reccount(), 2);
    EXPECT_EQ(file_bytes("HOMEACC2.DBF")[289], '*');
    EXPECT_EQ(file_bytes("HOMEACC2.DBF")[289 + 54], ' ');
}

TEST_F(RecordsTest, RecordWriteRewritesAnyRecordAndItsKeys) {
    ASSERT_EQ(add("A", 1, 10), 0);
    ASSERT_EQ(add("B", 2, 20), 0);
    ASSERT_EQ(add("C", 3, 30), 0);
    table_go(3);
    field_assign_str(ref, "Z");
    field_assign_int(nl_no, 5);
    EXPECT_EQ(record_write(1), 0);  // the buffer becomes record 1
    EXPECT_EQ(table_recno(), 1);
    EXPECT_EQ(index_entries(by_ref), (Entries{{"B", 2}, {"C", 3}, {"Z", 1}}));
    EXPECT_EQ(index_entries(by_nl), (Entries{{"5", 1}, {"20", 2}, {"30", 3}}));
    // A key that changes goes after the keys equal to it.
    EXPECT_EQ(index_entries(by_acc), (Entries{{"2", 2}, {"3", 3}, {"3", 1}}));
    EXPECT_EQ(record_write(0), 0);  // 0 appends
    EXPECT_EQ(table_reccount(), 4);
    EXPECT_EQ(table_recno(), 4);
    EXPECT_EQ(record_write(9), -1);
    EXPECT_EQ(error_numbers(), std::vector<int>{tables::kErrorReadingFile});
}

TEST_F(RecordsTest, UniqueIndexRefusesADuplicateKeyWithMinusThree) {
    create_index("UREF.NDX", "REF", false, 6, true);
    ASSERT_GE(index_use("UREF"), 0);
    ASSERT_EQ(add("SAME", 1, 1), 0);
    EXPECT_EQ(add("SAME", 2, 2), -3);
    EXPECT_EQ(table_reccount(), 1);
    EXPECT_EQ(index_entries(by_acc), (Entries{{"1", 1}}));
    ASSERT_EQ(add("OTHER", 3, 3), 0);
    field_assign_str(ref, "SAME");
    EXPECT_EQ(record_write(2), -3);
    field_assign_str(ref, "OTHER");
    EXPECT_EQ(record_write(2), 0);  // its own key is no conflict
}

// The records of one posting, staged one after another, land together: the record current
// while they were built is left alone, the count rises once for all of them and the last becomes
// current. One key a unique index refuses (another record's, or one the batch itself repeats)
// refuses the whole batch.
TEST_F(RecordsTest, StagedRecordsAppendAsOneUnit) {
    ASSERT_EQ(add("FIRST", 1, 10), 0);
    ASSERT_EQ(table_go(1), kMoveDone);
    const std::vector<std::string> first = records_in_file("HOMEACC2.DBF");
    auto stage = [&](const char* r, int acc) {
        record_blank();
        field_assign_str(ref, r);
        field_assign_int(acc_no, acc);
        field_assign_int(nl_no, acc * 10);
        ASSERT_EQ(record_stage(), 0);
    };
    stage("POST1", 2);
    stage("POST2", 3);
    EXPECT_EQ(table_skip(1), kMoveAtEnd);  // nothing staged is written back by a move
    EXPECT_EQ(records_in_file("HOMEACC2.DBF"), first);
    ASSERT_EQ(table_append_staged(), 0);
    EXPECT_EQ(table_reccount(), 3);
    EXPECT_EQ(table_recno(), 3);
    EXPECT_EQ(field_int(acc_no), 3);
    EXPECT_EQ(records_in_file("HOMEACC2.DBF")[0], first[0]);
    for (int ix : {by_ref, by_acc, by_nl}) EXPECT_EQ(index_disagreement(ix), "");
    EXPECT_EQ(table_append_staged(), 0);  // the staged records went with the append
    EXPECT_EQ(table_reccount(), 3);

    create_index("UREF.NDX", "REF", false, 6, true);
    const int unique = index_use("UREF");
    ASSERT_EQ(index_reindex(unique), 0);
    const std::vector<std::string> before = records_in_file("HOMEACC2.DBF");
    for (auto [a, b] : {std::pair{"NEW1", "FIRST"}, std::pair{"NEW2", "NEW2"}}) {
        SCOPED_TRACE(std::string(a) + " and " + b);
        clear_errors();
        stage(a, 4);
        stage(b, 5);
        EXPECT_EQ(table_append_staged(), -3);
        EXPECT_EQ(error_numbers(), std::vector<int>{tables::kErrorKeyNotUnique});
        EXPECT_EQ(records_in_file("HOMEACC2.DBF"), before);
        for (int ix : {by_ref, by_acc, by_nl, unique}) EXPECT_EQ(index_disagreement(ix), "");
    }
}

// A changed current record goes back to the file, with its keys moved, before any move, flush or
// close.
TEST_F(RecordsTest, ChangedRecordIsWrittenBackBeforeEveryMove) {
    const std::pair<const char*, std::function<void()>> moves[] = {
        {"skip", [] { table_skip(1); }},
        {"skip back", [] { table_skip(-1); }},
        {"go", [] { table_go(1); }},
        {"top", [] { table_top(); }},
        {"bottom", [] { table_bottom(); }},
        {"seek number", [] { table_seek_number(10); }},
        {"seek text", [] { table_seek_text("1"); }},
        {"flush", [] { table_flush(-1); }},
        {"reindex", [] { index_reindex(-1); }},
        {"delete", [] { record_delete(1); }},
        {"blank", [] { record_blank(); }},
    };
    int round = 0;
    for (const auto& [what, move] : moves) {
        ASSERT_EQ(add("A", 1, 10), 0);
        ASSERT_EQ(add("B", 2, 20), 0);
        const uint32_t changed = uint32_t(table_recno());
        field_assign_int(nl_no, 99 + round);
        move();
        std::vector<std::string> keys;
        for (const auto& [key, recno] : index_entries(by_nl)) {
            if (recno == changed) keys.push_back(key);
        }
        EXPECT_EQ(keys, std::vector<std::string>{std::to_string(99 + round)}) << what;
        std::vector<uint8_t> bytes = file_bytes("HOMEACC2.DBF");
        size_t at = 289 + (changed - 1) * 54 + 49;
        char expected[8];
        std::snprintf(expected, sizeof expected, "%3d", 99 + round);
        EXPECT_EQ(std::string(bytes.begin() + long(at), bytes.begin() + long(at) + 3), expected)
            << what;
        ++round;
    }
}

TEST_F(RecordsTest, DiscardedEditsAreNeverWrittenBack) {
    const std::pair<const char*, std::function<void()>> moves[] = {
        {"skip", [] { table_skip(1); }},         {"go", [] { table_go(1); }},
        {"seek", [] { table_seek_number(20); }}, {"flush", [] { table_flush(-1); }},
        {"close", [] { table_close_all(); }},  // last: the table is opened again afterwards
    };
    for (const auto& [what, move] : moves) {
        ASSERT_EQ(add("A", 1, 10), 0);
        ASSERT_EQ(add("B", 2, 20), 0);
        ASSERT_EQ(table_go(table_recno() - 1), 0);
        ASSERT_EQ(table_flush(-1), 0);
        const std::vector<uint8_t> before = file_bytes("HOMEACC2.DBF");
        field_assign_str(ref, "EDITED");
        field_assign_int(nl_no, 77);
        record_discard_changes();
        move();
        const std::vector<uint8_t> after = file_bytes("HOMEACC2.DBF");
        // Only the date of last update in the header may differ (stamped on closing).
        EXPECT_EQ(std::vector<uint8_t>(after.begin() + 4, after.end()),
                  std::vector<uint8_t>(before.begin() + 4, before.end()))
            << what;
    }
    table = table_use("HOMEACC2");
    by_ref = index_use("HACC2");
    by_nl = index_use("HACC4");
    for (const auto& [key, recno] : index_entries(by_ref)) EXPECT_NE(key, "EDITED") << recno;
    for (const auto& [key, recno] : index_entries(by_nl)) EXPECT_NE(key, "77") << recno;
    EXPECT_EQ(index_entries(by_ref).size(), 10u);
    // The caller reads the record again and sees what is on disk; a later edit of it is
    // written back as usual.
    ASSERT_EQ(table_go(1), 0);
    field_assign_str(ref, "EDITED");
    record_discard_changes();
    ASSERT_EQ(table_go(1), 0);
    EXPECT_EQ(trimmed(field_str(ref)), "A");
    field_assign_str(ref, "KEPT");
    ASSERT_EQ(table_go(2), 0);
    ASSERT_EQ(table_go(1), 0);
    EXPECT_EQ(trimmed(field_str(ref)), "KEPT");
    EXPECT_EQ(index_entries(by_ref).back(), (std::pair<std::string, uint32_t>{"KEPT", 1}));
    ASSERT_EQ(table_close_all(), 0);
    record_discard_changes();  // no table selected: nothing happens
    EXPECT_TRUE(errors().empty());
}

TEST_F(RecordsTest, DeleteAndRecallReadMarkAndWriteThatRecord) {
    ASSERT_EQ(add("A", 1, 10), 0);
    ASSERT_EQ(add("B", 2, 20), 0);
    table_go(1);
    EXPECT_EQ(record_delete(2), 0);
    EXPECT_EQ(table_recno(), 2);
    EXPECT_EQ(record_deleted(), 1);
    EXPECT_EQ(file_bytes("HOMEACC2.DBF")[289 + 54], '*');
    table_go(1);
    EXPECT_EQ(record_deleted(), 0);
    table_go(2);
    EXPECT_EQ(record_deleted(), 1);  // the mark is in the file
    EXPECT_EQ(record_recall(2), 0);
    EXPECT_EQ(record_deleted(), 0);
    EXPECT_EQ(file_bytes("HOMEACC2.DBF")[289 + 54], ' ');
    EXPECT_EQ(record_delete(3), -1);
    EXPECT_EQ(error_numbers(), std::vector<int>{tables::kErrorReadingFile});
    EXPECT_EQ(index_entries(by_ref), (Entries{{"A", 1}, {"B", 2}}));
}

TEST_F(RecordsTest, PackRemovesMarkedRecordsKeepsOrderAndRebuildsIndexes) {
    const char* refs[] = {"R1", "R2", "R3", "R4", "R5", "R6"};
    for (int i = 0; i < 6; ++i) ASSERT_EQ(add(refs[i], 10 - i, i % 2), 0);
    record_delete(1);
    record_delete(4);
    record_delete(5);
    EXPECT_EQ(table_pack(), 0);
    EXPECT_EQ(table_reccount(), 3);
    EXPECT_STREQ(field_str(ref), "      ");  // the buffer is blank
    EXPECT_EQ(file_bytes("HOMEACC2.DBF").size(), 289u + 3 * 54 + 1);
    index_select(-1);
    EXPECT_EQ(refs_in_order(), (std::vector<std::string>{"R2", "R3", "R6"}));
    EXPECT_EQ(index_entries(by_ref), (Entries{{"R2", 1}, {"R3", 2}, {"R6", 3}}));
    EXPECT_EQ(index_entries(by_acc), (Entries{{"5", 3}, {"8", 2}, {"9", 1}}));
    EXPECT_EQ(index_entries(by_nl), (Entries{{"0", 2}, {"1", 1}, {"1", 3}}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(RecordsTest, PackWithoutMarksChangesNothingButRebuilds) {
    ASSERT_EQ(add("A", 1, 10), 0);
    ASSERT_EQ(add("B", 2, 20), 0);
    std::vector<uint8_t> before = file_bytes("HOMEACC2.DBF");
    EXPECT_EQ(table_pack(), 0);
    std::vector<uint8_t> after = file_bytes("HOMEACC2.DBF");
    EXPECT_EQ(std::vector<uint8_t>(before.begin() + 4, before.end()),
              std::vector<uint8_t>(after.begin() + 4, after.end()));
    EXPECT_EQ(index_entries(by_ref), (Entries{{"A", 1}, {"B", 2}}));
}

TEST_F(RecordsTest, PackOfAnAllMarkedTableLeavesItEmpty) {
    ASSERT_EQ(add("A", 1, 10), 0);
    ASSERT_EQ(add("B", 2, 20), 0);
    record_delete(1);
    record_delete(2);
    EXPECT_EQ(table_pack(), 0);
    EXPECT_EQ(table_reccount(), 0);
    EXPECT_EQ(table_top(), 3);
    EXPECT_TRUE(index_entries(by_nl).empty());
}

}  // namespace

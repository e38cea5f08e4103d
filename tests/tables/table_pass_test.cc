// The pass over a table in record order that stands for walks in the order of its indexes
// (tables/table_pass.h): taken on sound indexes, with every record and its keys handed over in
// record order, and not taken wherever a walk could differ from it.
#include "tables/table_pass.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "table_fixture_support.h"
#include "tables/fault_fs_support.h"
#include "tables/table_state.h"

using namespace tables_test;

namespace {

// One call of the visitor, with the keys copied into its own vector so that they can be compared
// after the pass is over.
struct Visit {
    uint32_t recno;
    std::vector<int32_t> keys;
};

// Travels through the pass as the untyped context. The key count must be set before the pass
// starts, because the visitor gets a bare pointer and reads that many numbers from it.
struct Seen {
    std::vector<Visit> visits;
    size_t keys = 0;
    int refuse_at = 0;  // the record number refused, 0 for none
};

// The visit is stored before the answer is given, so a refused record is counted too. Record
// numbers start at 1, so a refuse_at of 0 refuses nothing.
bool remember(void* context, const char* record, uint32_t recno, const int32_t* keys) {
    Seen& seen = *static_cast<Seen*>(context);
    EXPECT_EQ(record[0], ' ');  // the deletion flag first
    seen.visits.push_back({recno, std::vector<int32_t>(keys, keys + seen.keys)});
    return int(recno) != seen.refuse_at;
}

class PassTest : public EntriesTest {
  protected:
    // The order of the indexes given here is the order of the keys in each visit.
    PassResult pass(std::vector<int> indexes, Seen& seen) {
        seen.keys = indexes.size();
        return table_ordered_pass(table, indexes, &remember, &seen);
    }
    // Writes over a field of a record in the file, as another program that keeps no index.
    void write_behind(uint32_t recno, FieldHandle field, const std::string& text) {
        const tables::TableSlot& t = *tables::table_at(table);
        // Record numbers start at 1 and the offset counts the deletion flag: NL_NO of record 2
        // lies at 289 + 54 + 49 = 392.
        const uint64_t at = uint64_t(t.dbf->header_length()) +
                            uint64_t(recno - 1) * uint64_t(t.dbf->record_length()) +
                            uint64_t(field_offset(field));
        // Opening for both reading and writing keeps the existing contents; for writing alone it
        // would empty the file.
        std::fstream out("HOMEACC2.DBF", std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(std::streamoff(at));
        out.write(text.data(), std::streamsize(text.size()));
    }
    // The accounts include a negative, a zero and repeats (3 in records 2 and 6, 5 in records 1
    // and 3). The cases below rely on these positions.
    void add_entries() {
        const int accounts[] = {5, 3, 5, -2, 900, 3, 0};
        const int nominals[] = {40, 40, 7, 12, 7, 40, 3};
        for (int i = 0; i < 7; ++i) ASSERT_EQ(add("R", accounts[i], nominals[i], i), 0);
    }
};

TEST_F(PassTest, HandsOverEveryRecordInRecordOrderWithItsKeys) {
    add_entries();
    Seen seen;
    ASSERT_EQ(pass({by_acc, by_nl}, seen), PassResult::kDone);
    const std::vector<std::vector<int32_t>> keys = {{5, 40},  {3, 40}, {5, 7}, {-2, 12},
                                                    {900, 7}, {3, 40}, {0, 3}};
    ASSERT_EQ(seen.visits.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(seen.visits[i].recno, i + 1);
        EXPECT_EQ(seen.visits[i].keys, keys[i]);
    }
    EXPECT_EQ(table_recno(), 7);  // the position is left as it was, after the last append
    EXPECT_TRUE(errors().empty());
}

TEST_F(PassTest, AnEmptyTableIsPassedWithoutAVisit) {
    Seen seen;
    EXPECT_EQ(pass({by_acc}, seen), PassResult::kDone);
    EXPECT_TRUE(seen.visits.empty());
}

TEST_F(PassTest, IsNotTakenWhereAWalkCouldDifferFromIt) {
    struct Case {
        const char* what;
        std::function<void()> make;
        bool by_reference = false;  // the pass asked over the character index
    };
    const Case cases[] = {
        {"an account number changed behind the index", [this] { write_behind(2, acc_no, "  4"); }},
        {"an entry naming another record (one twice, one not at all)",
         [this] {
             // Account 3 of record 2 is made to name record 4, which already has its entry under
             // -2. The index still holds seven entries, so counting them would not show the
             // change.
             tables::NdxIndex& ndx = *tables::index_at(by_acc)->ndx;
             uint8_t key[8];
             tables::ndx_numeric_key(3, key);
             ASSERT_EQ(ndx.remove(key, 2), 0);
             ASSERT_EQ(ndx.insert(key, 4), 0);
         }},
        {"an entry missing",
         [this] {
             // Account 900 belongs to record 5 alone, which leaves six entries for seven records.
             uint8_t key[8];
             tables::ndx_numeric_key(900, key);
             ASSERT_EQ(tables::index_at(by_acc)->ndx->remove(key, 5), 0);
         }},
        {"a number not whole",
         [this] {
             // The rebuilt index agrees with the file again, so the value itself is the only
             // ground left for refusing: 1.5 has no int32_t key.
             write_behind(3, acc_no, "1.5");
             ASSERT_EQ(index_reindex(by_acc), 0);
         }},
        {"a whole number not in the plain form",
         [this] {
             // Record 3 already held 5, so only the placing of the digit changes, from
             // right-aligned to left-aligned.
             write_behind(3, acc_no, "5  ");
             ASSERT_EQ(index_reindex(by_acc), 0);
         }},
        {"a key of characters", [] {}, true},
    };
    // Each case gets a new table and new indexes, so damage from one cannot cause the refusal in
    // the next.
    for (const Case& c : cases) {
        ASSERT_EQ(table_close_all(), 0);
        tables_reset_for_tests();
        std::remove("HOMEACC2.DBF");
        for (const char* f : {"HACC2.NDX", "HACC3.NDX", "HACC4.NDX"}) std::remove(f);
        create_table("HOMEACC2", entries_fields());
        create_index("HACC2.NDX", "REF", false, 6);
        create_index("HACC3.NDX", "ACC_NO", true, 8);
        create_index("HACC4.NDX", "NL_NO", true, 8);
        open_entries();
        add_entries();
        Seen before;
        // The same table must pass before the change, which ties the later refusal to that change.
        ASSERT_EQ(pass({by_nl, by_acc}, before), PassResult::kDone) << c.what;
        c.make();
        Seen seen;
        EXPECT_EQ(pass({by_nl, c.by_reference ? by_ref : by_acc}, seen), PassResult::kNotProven)
            << c.what;
    }
}

TEST_F(PassTest, IsNotTakenOverAnotherTablesIndexNorWithoutAMapping) {
    add_entries();
    create_table("HOME3", {{"ALLNAMES", 'C', 15, 0, 0}, {"ACCOUNT", 'N', 3, 0, 0}});
    create_index("HOM36.NDX", "ACCOUNT", true, 8);
    const int names = table_use("HOME3");
    const int by_account = index_use("HOM36");
    Seen seen;
    // Table and index are mismatched both ways round, each index being open and sound for its own
    // table.
    EXPECT_EQ(table_ordered_pass(table, std::vector<int>{by_account}, &remember, &seen),
              PassResult::kNotProven);
    EXPECT_EQ(table_ordered_pass(names, std::vector<int>{by_acc}, &remember, &seen),
              PassResult::kNotProven);
    ASSERT_EQ(table_close_all(), 0);
    tables_reset_for_tests();
    FaultFileSystem no_mappings;
    tables::set_file_system(&no_mappings);
    open_entries();
    EXPECT_EQ(pass({by_acc}, seen), PassResult::kNotProven);
    EXPECT_TRUE(seen.visits.empty());
    // The table is closed while the file system it was opened through is still installed, and the
    // pointer is reset before that local object goes away.
    ASSERT_EQ(table_close_all(), 0);
    tables::set_file_system(nullptr);
}

TEST_F(PassTest, AVisitorThatRefusesARecordStopsThePass) {
    add_entries();
    Seen seen;
    seen.refuse_at = 3;
    EXPECT_EQ(pass({by_acc}, seen), PassResult::kRefused);
    // Records 1, 2 and the refused 3 were visited; 4 to 7 never reach the visitor.
    EXPECT_EQ(seen.visits.size(), 3u);
}

}  // namespace

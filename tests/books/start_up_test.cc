// The two-pass start-up over a program's description: the order each table is left in, the
// lock of a table first opened without it, the references bound, a missing file reported once.
#include "books/start_up.h"

#include <string>
#include <vector>

#include "books_fixture.h"
#include "tables/error_numbers.h"
#include "tables/table_state.h"
#include "tables/tables.h"

namespace books_test {
namespace {

// The references of a program on the cashbook's files.
struct Refs {
    int options = -1, entries = -1, names = -1;
    int hom1 = -1, homind2 = -1, homind3 = -1, homind4 = -1, hom5 = -1, hom6 = -1, hom7 = -1;
    FieldHandle option = -1, yourn = -1, cb_no = -1, netrecd = -1, allnames = -1, cashb_no = -1;
};

// Entries' and names' index files opened in an order of their own (the last one opened orders
// the table), the names first opened without their lock.
const books::TableBinding<Refs> kTables[] = {
    {"HOME1",
     &Refs::options,
     books::TableLock::kWhole,
     {{"HOM1", &Refs::hom1}},
     {{"OPTION", &Refs::option}, {"YOURN", &Refs::yourn}}},
    {"HOMECB",
     &Refs::entries,
     books::TableLock::kWhole,
     {{"HOMIND3", &Refs::homind3}, {"HOMIND4", &Refs::homind4}, {"HOMIND2", &Refs::homind2}},
     {{"CB_NO", &Refs::cb_no}, {"NETRECD", &Refs::netrecd}}},
    {"HOME3",
     &Refs::names,
     books::TableLock::kNone,
     {{"HOM6", &Refs::hom6}, {"HOM7", &Refs::hom7}, {"HOM5", &Refs::hom5}},
     {{"ALLNAMES", &Refs::allnames}, {"CASHB_NO", &Refs::cashb_no}}},
};

class StartUpTest : public BooksTest {
  protected:
    StartUpTest() : BooksTest(books::cashbook_schema()) {}

    void start() {
        table_init();
        books::start_tables(set_, kTables, refs);
    }

    // The ordering index of a table, by file name ("" for record-number order).
    static std::string order_of(int table) {
        const tables::TableSlot* slot = tables::table_at(table);
        if (!slot || slot->order < 0) return "";
        return tables::state().indexes[static_cast<size_t>(slot->order)].name;
    }

    Refs refs;
};

TEST_F(StartUpTest, BindsEveryFileAndFieldAndLeavesEachTableInTheOrderOpenedLast) {
    start();
    EXPECT_TRUE(reported_errors().empty());
    for (int ref : {refs.options, refs.entries, refs.names, refs.hom1, refs.homind2, refs.homind3,
                    refs.homind4, refs.hom5, refs.hom6, refs.hom7}) {
        EXPECT_GE(ref, 0);
    }
    for (FieldHandle field :
         {refs.option, refs.yourn, refs.cb_no, refs.netrecd, refs.allnames, refs.cashb_no}) {
        EXPECT_GE(field, 0);
    }
    EXPECT_EQ(refs.homind2, index_ref("HOMIND2"));
    EXPECT_EQ(refs.hom7, index_ref("HOM7"));
    EXPECT_EQ(order_of(refs.options), "HOM1.NDX");
    EXPECT_EQ(order_of(refs.entries), "HOMIND2.NDX");
    EXPECT_EQ(order_of(refs.names), "HOM5.NDX");
    EXPECT_EQ(tables::state().selected, refs.names);
}

// The names are opened without their lock first; the second pass takes it.
TEST_F(StartUpTest, TheSecondPassLocksATableFirstOpenedWithoutItsLock) {
    table_init();
    ASSERT_GE(table_use_other("HOME3"), 0);
    EXPECT_FALSE(tables::table_at(tables::state().selected)->locked) << "the premise";
    tables_reset_for_tests();
    start();
    EXPECT_TRUE(tables::table_at(refs.names)->locked);
    EXPECT_TRUE(tables::table_at(refs.entries)->locked);
}

// A missing table is reported once when it is opened (its index files and fields then meet no
// selected table and report that); none of its references is set, nothing of it is tried again
// in the second pass, and the tables before and after it are bound as usual.
TEST_F(StartUpTest, AMissingTableIsReportedOnceAndKeepsNoReferences) {
    remove_file("HOMECB.DBF");
    start();
    EXPECT_EQ(refs.entries, -1);
    EXPECT_EQ(refs.homind2, -1);
    EXPECT_EQ(refs.homind3, -1);
    EXPECT_EQ(refs.homind4, -1);
    EXPECT_EQ(refs.cb_no, -1);
    EXPECT_EQ(refs.netrecd, -1);
    int opening = 0;
    for (int error : reported_errors()) opening += error == tables::kErrorOpeningFile;
    EXPECT_EQ(opening, 1);
    EXPECT_GE(refs.names, 0);
    EXPECT_GE(refs.hom5, 0);
    EXPECT_EQ(order_of(refs.options), "HOM1.NDX");
}

// A missing index file: reported once, its reference -1; the table keeps the others.
TEST_F(StartUpTest, AMissingIndexIsReportedOnceAndTheOthersStayBound) {
    remove_file("HOM5.NDX");
    start();
    EXPECT_EQ(reported_errors(), std::vector<int>{tables::kErrorOpeningFile});
    EXPECT_EQ(refs.hom5, -1);
    EXPECT_GE(refs.hom6, 0);
    EXPECT_GE(refs.hom7, 0);
    EXPECT_EQ(order_of(refs.names), "HOM7.NDX");
}

// An index file whose key is not the description's is refused, so a reindex can write it anew.
TEST_F(StartUpTest, AnIndexOnAnotherKeyIsRefused) {
    remove_file("HOM6.NDX");
    table_init();
    ASSERT_GE(table_use("HOME3"), 0);
    ASSERT_GE(index_recreate("HOM6", "ALLNAMES"), 0) << "an index on another key";
    table_close_all();
    tables_reset_for_tests();
    start();
    EXPECT_EQ(reported_errors(), std::vector<int>{tables::kErrorNotAnIndex});
    EXPECT_EQ(refs.hom6, -1);
}

TEST_F(StartUpTest, RefreshingTakesTheReferencesOfIndexesOpenedSince) {
    remove_file("HOM1.NDX");
    start();
    ASSERT_EQ(refs.hom1, -1);
    table_select(refs.options);
    ASSERT_GE(index_recreate("HOM1", "OPTION"), 0);
    books::refresh_index_references(kTables, refs);
    EXPECT_EQ(refs.hom1, index_ref("HOM1"));
    EXPECT_GE(refs.hom1, 0);
}

}  // namespace
}  // namespace books_test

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

using books::IndexRole;
using books::TableLock;
using books::TableRole;

// Entries' and names' index files opened in an order of their own (the last one opened orders
// the table), the names first opened without their lock.
const books::ProgramFiles& files() {
    static const books::ProgramFiles kFiles{
        &books::cashbook_schema(),
        {{TableRole::kOptions, TableLock::kWhole, {IndexRole::kByOption}},
         {TableRole::kEntries,
          TableLock::kWhole,
          {IndexRole::kByBook, IndexRole::kByNominal, IndexRole::kByReference}},
         {TableRole::kNames,
          TableLock::kNone,
          {IndexRole::kByBook, IndexRole::kByNominal, IndexRole::kByName}}},
        {},
        {},
        {}};
    return kFiles;
}

class StartUpTest : public BooksTest {
  protected:
    StartUpTest() : BooksTest(books::cashbook_schema()) {}

    void start() {
        table_init();
        books::start_tables(files(), refs);
    }

    // The ordering index of a table, by file name ("" for record-number order).
    static std::string order_of(int table) {
        const tables::TableSlot* slot = tables::table_at(table);
        if (!slot || slot->order < 0) return "";
        return tables::state().indexes[static_cast<size_t>(slot->order)].name;
    }

    books::BookRefs refs;
};

TEST_F(StartUpTest, BindsEveryFileAndFieldAndLeavesEachTableInTheOrderOpenedLast) {
    start();
    EXPECT_TRUE(reported_errors().empty());
    for (int ref :
         {refs.options.table, refs.entries.table, refs.names.table, refs.options.by_option,
          refs.entries.by_reference, refs.entries.by_book, refs.entries.by_nominal,
          refs.names.by_name, refs.names.by_book, refs.names.by_nominal}) {
        EXPECT_GE(ref, 0);
    }
    for (FieldHandle field : {refs.options.option, refs.options.user_name, refs.entries.book,
                              refs.entries.received, refs.names.name, refs.names.book}) {
        EXPECT_GE(field, 0);
    }
    EXPECT_EQ(refs.entries.by_reference, index_ref("HOMIND2"));
    EXPECT_EQ(refs.names.by_nominal, index_ref("HOM7"));
    EXPECT_EQ(order_of(refs.options.table), "HOM1.NDX");
    EXPECT_EQ(order_of(refs.entries.table), "HOMIND2.NDX");
    EXPECT_EQ(order_of(refs.names.table), "HOM5.NDX");
    EXPECT_EQ(tables::state().selected, refs.names.table);
}

// The names are opened without their lock first; the second pass takes it.
TEST_F(StartUpTest, TheSecondPassLocksATableFirstOpenedWithoutItsLock) {
    table_init();
    ASSERT_GE(table_use_other("HOME3"), 0);
    EXPECT_FALSE(tables::table_at(tables::state().selected)->locked) << "the premise";
    tables_reset_for_tests();
    start();
    EXPECT_TRUE(tables::table_at(refs.names.table)->locked);
    EXPECT_TRUE(tables::table_at(refs.entries.table)->locked);
}

// A missing table is reported once when it is opened (its index files and fields then meet no
// selected table and report that); none of its references is set, nothing of it is tried again
// in the second pass, and the tables before and after it are bound as usual.
TEST_F(StartUpTest, AMissingTableIsReportedOnceAndKeepsNoReferences) {
    remove_file("HOMECB.DBF");
    start();
    EXPECT_EQ(refs.entries.table, -1);
    EXPECT_EQ(refs.entries.by_reference, -1);
    EXPECT_EQ(refs.entries.by_book, -1);
    EXPECT_EQ(refs.entries.by_nominal, -1);
    EXPECT_EQ(refs.entries.book, -1);
    EXPECT_EQ(refs.entries.received, -1);
    int opening = 0;
    for (int error : reported_errors()) opening += error == tables::kErrorOpeningFile;
    EXPECT_EQ(opening, 1);
    EXPECT_GE(refs.names.table, 0);
    EXPECT_GE(refs.names.by_name, 0);
    EXPECT_EQ(order_of(refs.options.table), "HOM1.NDX");
}

// A missing index file: reported once, its reference -1; the table keeps the others.
TEST_F(StartUpTest, AMissingIndexIsReportedOnceAndTheOthersStayBound) {
    remove_file("HOM5.NDX");
    start();
    EXPECT_EQ(reported_errors(), std::vector<int>{tables::kErrorOpeningFile});
    EXPECT_EQ(refs.names.by_name, -1);
    EXPECT_GE(refs.names.by_book, 0);
    EXPECT_GE(refs.names.by_nominal, 0);
    EXPECT_EQ(order_of(refs.names.table), "HOM7.NDX");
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
    EXPECT_EQ(refs.names.by_book, -1);
}

TEST_F(StartUpTest, RefreshingTakesTheReferencesOfIndexesOpenedSince) {
    remove_file("HOM1.NDX");
    start();
    ASSERT_EQ(refs.options.by_option, -1);
    table_select(refs.options.table);
    ASSERT_GE(index_recreate("HOM1", "OPTION"), 0);
    books::refresh_index_references(files(), refs);
    EXPECT_EQ(refs.options.by_option, index_ref("HOM1"));
    EXPECT_GE(refs.options.by_option, 0);
}

}  // namespace
}  // namespace books_test

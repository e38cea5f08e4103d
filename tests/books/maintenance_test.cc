// Reindex and pack over a program's description: the progress lines written before each table,
// the marked records gone from every table, the ".BAK" rule, the indexes written anew.
#include "books/maintenance.h"

#include <filesystem>
#include <string>
#include <vector>

#include "books_fixture.h"
#include "tables/error_numbers.h"
#include "tables/tables.h"
#include "toolkit/keys.h"
#include "toolkit/window.h"

namespace books_test {
namespace {

using books::TableLock;
using books::TableRole;

// The cashbook's steps: the names packed without the lock.
const books::ProgramFiles& cashbook_steps() {
    static const books::ProgramFiles files{
        &books::cashbook_schema(),
        {},
        {},
        {{TableRole::kOptions, TableLock::kWhole, {}},
         {TableRole::kEntries, TableLock::kWhole, {1, "Reindexing Cashbook please wait"}},
         {TableRole::kNames, TableLock::kWhole, {2, "Reindexing Names please wait"}}},
        {{TableRole::kOptions, TableLock::kWhole, {}},
         {TableRole::kEntries, TableLock::kWhole, {3, "Packing cashbook"}},
         {TableRole::kNames, TableLock::kNone, {5, "Packing names"}}}};
    return files;
}

class MaintenanceTest : public BooksTest {
  protected:
    MaintenanceTest() : BooksTest(books::cashbook_schema()) {}

    void SetUp() override {
        BooksTest::SetUp();
        add_records("HOMECB", {{{"REF", "A"}}, {{"REF", "B"}}, {{"REF", "C"}}}, {2});
        add_records("HOME3", {{{"ALLNAMES", "Bank"}}, {{"ALLNAMES", "Rent"}}}, {1});
        table_init();
        // The menu's background window the actions write into.
        toolkit::window_define(1, 1, 23, 78);
        toolkit::window_activate(-1);
    }

    // The REF or ALLNAMES of every record of a table, in record order.
    std::vector<std::string> texts(const char* table, const char* field) {
        std::vector<std::string> values;
        table_use(table);
        index_select(-1);
        FieldHandle handle = f4ref(field);
        for (MoveResult moved = table_top(); moved == kMoveDone; moved = table_skip(1)) {
            std::string value = field_str(handle);
            values.push_back(value.substr(0, value.find_last_not_of(' ') + 1));
        }
        return values;
    }
};

TEST_F(MaintenanceTest, PackRemovesTheMarkedRecordsOfEveryTableAndWritesItsLines) {
    screen.push_key(toolkit::kKeyEnter);  // the closing box
    books::pack_tables(cashbook_steps(), "Press a key to continue  !");
    EXPECT_TRUE(reported_errors().empty());
    EXPECT_EQ(texts("HOMECB", "REF"), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(texts("HOME3", "ALLNAMES"), (std::vector<std::string>{"Rent"}));
    EXPECT_FALSE(std::filesystem::exists("HOMECB.BAK"));
    EXPECT_EQ(screen.picture(4, 2, 1, 20), "Packing cashbook");
    EXPECT_EQ(screen.picture(6, 2, 1, 20), "Packing names");
    EXPECT_EQ(screen.keys_left(), 0u) << "the box waited for its key";
}

// A ".BAK" left behind stops the entries' copy with error 100; the other tables are packed.
TEST_F(MaintenanceTest, ALeftoverBackupLeavesTheEntriesAsTheyWere) {
    std::filesystem::copy_file("HOMECB.DBF", "HOMECB.BAK");
    screen.push_key(toolkit::kKeyEnter);
    books::pack_tables(cashbook_steps(), "Press a key to continue  !");
    EXPECT_EQ(reported_errors(), std::vector<int>{tables::kErrorCreatingFile});
    EXPECT_EQ(texts("HOMECB", "REF"), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(texts("HOME3", "ALLNAMES"), (std::vector<std::string>{"Rent"}));
}

// A missing index file is written anew from the description's key, and ordered by again.
TEST_F(MaintenanceTest, ReindexWritesAMissingIndexAnewAndWritesItsLines) {
    table_close_all();
    std::filesystem::remove("HOMIND2.NDX");
    table_use("HOMECB");
    index_use("HOMIND3");
    reported_errors().clear();
    books::reindex_tables(cashbook_steps());
    EXPECT_TRUE(reported_errors().empty());
    const int homind2 = index_ref("HOMIND2");
    ASSERT_GE(homind2, 0);
    table_use("HOMECB");
    EXPECT_EQ(index_select(homind2), index_ref("HOMIND3")) << "the order it had stays";
    index_select(homind2);
    table_seek_text("C");
    EXPECT_EQ(std::string(field_str(f4ref("REF"))), "C     ") << "found through the new index";
    EXPECT_EQ(screen.picture(2, 2, 1, 40), "Reindexing Cashbook please wait");
    EXPECT_EQ(screen.picture(3, 2, 1, 40), "Reindexing Names please wait");
}

}  // namespace
}  // namespace books_test

// Reindex and pack through the main menu, checked in the files afterwards.
#include <filesystem>
#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "tables/error_numbers.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "toolkit/keys.h"

namespace accounts_test {
namespace {

std::vector<Row> some_entries() {
    return {
        {{"REF", "A"}, {"ACC_NO", "1"}, {"NL_NO", "30"}, {"NETRECD", "10"}},
        {{"REF", "B"}, {"ACC_NO", "2"}, {"NL_NO", "10"}, {"NETPAID", "20"}},
        {{"REF", "C"}, {"ACC_NO", "3"}, {"NL_NO", "20"}, {"NETRECD", "30"}},
        {{"REF", "D"}, {"ACC_NO", "4"}, {"NL_NO", "40"}, {"NETPAID", "40"}},
    };
}

std::vector<Row> some_names() {
    return {
        {{"ALLNAMES", "Smith"}, {"ACCOUNT", "150"}},
        {{"ALLNAMES", "Rent"}, {"NOMINAL_NO", "400"}},
        {{"ALLNAMES", "Bank"}, {"ACCOUNT", "1"}},
    };
}

std::vector<std::string> column(const std::vector<Row>& records, const std::string& field) {
    std::vector<std::string> values;
    for (const Row& record : records) values.push_back(record.at(field));
    return values;
}

TEST_F(AccountsTest, PackRemovesMarkedRecordsAndKeepsTheOthersInOrder) {
    add_records("HOMEACC2", some_entries(), {1, 3});
    add_records("HOME33", some_names(), {2});
    std::string at_box;
    screen.set_on_read([&] {
        if (screen_has("Press a key to continue")) at_box = screen.screen();
    });
    keys({'9', toolkit::kKeyEnter, ' '});
    run();
    EXPECT_NE(at_box.find("Packing Accounts"), std::string::npos) << at_box;
    EXPECT_NE(at_box.find("Packing Names"), std::string::npos);
    std::vector<Row> entries = rows("HOMEACC2");
    EXPECT_EQ(column(entries, "REF"), (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(column(entries, "NETPAID"), (std::vector<std::string>{"20.00", "40.00"}));
    EXPECT_EQ(column(entries, "deleted"), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(column(rows("HOME33"), "ALLNAMES"), (std::vector<std::string>{"Smith", "Bank"}));
    EXPECT_EQ(rows("HOME30").size(), 1u);
    EXPECT_FALSE(file_exists("HOMEACC2.BAK"));
    std::string report;
    EXPECT_EQ(check(&report), 0) << report;
}

TEST_F(AccountsTest, PackWithEveryEntryMarkedLeavesEmptyFiles) {
    add_records("HOMEACC2", some_entries(), {1, 2, 3, 4});
    keys({'9', toolkit::kKeyEnter, ' '});
    run();
    EXPECT_TRUE(rows("HOMEACC2").empty());
    EXPECT_FALSE(file_exists("HOMEACC2.BAK"));
    std::string report;
    EXPECT_EQ(check(&report), 0) << report;
}

TEST_F(AccountsTest, PackWithNothingMarkedChangesNoRecord) {
    add_records("HOMEACC2", some_entries());
    add_records("HOME33", some_names());
    std::vector<Row> entries_before = rows("HOMEACC2");
    std::vector<Row> names_before = rows("HOME33");
    keys({'9', toolkit::kKeyEnter, ' '});
    run();
    EXPECT_EQ(rows("HOMEACC2"), entries_before);
    EXPECT_EQ(rows("HOME33"), names_before);
    EXPECT_EQ(check(), 0);
}

// A HOMEACC2.BAK left from an earlier run stops the entries' pack with error 100; the names are
// packed all the same and the leftover file is not touched.
TEST_F(AccountsTest, PackWithALeftoverBackupPacksOnlyOptionsAndNames) {
    add_records("HOMEACC2", some_entries(), {1});
    add_records("HOME33", some_names(), {2});
    std::filesystem::copy_file(dir_ + "/HOMEACC2.DBF", dir_ + "/HOMEACC2.BAK");
    std::string leftover_before =
        std::to_string(std::filesystem::file_size(dir_ + "/HOMEACC2.BAK"));
    std::vector<std::string> errors;
    screen.set_on_read([&] {
        std::string text = screen.screen();
        if (text.find("Error Number:") != std::string::npos) errors.push_back(text);
    });
    keys({'9', toolkit::kKeyEnter, ' ', ' '});
    run();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(std::to_string(tables::kErrorCreatingFile)), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("Creating File"), std::string::npos);
    EXPECT_NE(errors[0].find("HOMEACC2.BAK"), std::string::npos);
    std::vector<Row> entries = rows("HOMEACC2");
    EXPECT_EQ(column(entries, "REF"), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(entries[0].at("deleted"), "1");
    EXPECT_EQ(column(rows("HOME33"), "ALLNAMES"), (std::vector<std::string>{"Smith", "Bank"}));
    EXPECT_TRUE(file_exists("HOMEACC2.BAK"));
    EXPECT_EQ(std::to_string(std::filesystem::file_size(dir_ + "/HOMEACC2.BAK")), leftover_before);
    EXPECT_EQ(screen.keys_left(), 0u);
}

// Entries appended while only the reference index was open leave the other two behind; the
// reindex brings every index file back in step with its table.
TEST_F(AccountsTest, ReindexBringsEveryIndexInStepWithItsTable) {
    table_init();
    ASSERT_GE(table_use("HOMEACC2"), 0);
    ASSERT_GE(index_use("HACC2"), 0);
    for (const Row& entry : some_entries()) {
        record_blank();
        field_assign_str(f4ref("REF"), entry.at("REF").c_str());
        field_assign_int(f4ref("ACC_NO"), std::stoi(entry.at("ACC_NO")));
        field_assign_int(f4ref("NL_NO"), std::stoi(entry.at("NL_NO")));
        ASSERT_EQ(table_append(), 0);
    }
    ASSERT_GE(table_use("HOME33"), 0);
    ASSERT_GE(index_use("HOM35"), 0);
    record_blank();
    field_assign_str(f4ref("ALLNAMES"), "Smith");
    ASSERT_EQ(table_append(), 0);
    table_close_all();
    tables_reset_for_tests();
    std::string report;
    ASSERT_NE(check(&report), 0) << "the damage was not made";

    keys({'8', toolkit::kKeyEnter});
    run();
    EXPECT_EQ(check(&report), 0) << report;
    EXPECT_EQ(rows("HOMEACC2").size(), 4u);
}

}  // namespace
}  // namespace accounts_test

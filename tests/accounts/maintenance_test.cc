// Reindex and pack through the main menu, checked in the files afterwards.
#include "accounts/maintenance.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "accounts/start.h"
#include "accounts_fixture.h"
#include "books/table_set.h"
#include "support/files.h"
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
// packed all the same and the leftover file is not touched. The closing box says that the entries
// were not packed, and why.
TEST_F(AccountsTest, PackWithALeftoverBackupPacksOnlyOptionsAndNames) {
    add_records("HOMEACC2", some_entries(), {1});
    add_records("HOME33", some_names(), {2});
    std::filesystem::copy_file(dir_ + "/HOMEACC2.DBF", dir_ + "/HOMEACC2.BAK");
    std::string leftover_before =
        std::to_string(std::filesystem::file_size(dir_ + "/HOMEACC2.BAK"));
    std::vector<std::string> errors;
    std::string closing_box;
    screen.set_on_read([&] {
        std::string text = screen.screen();
        if (text.find("Error Number:") != std::string::npos) errors.push_back(text);
        if (screen.keys_left() == 1) closing_box = text;
    });
    keys({'9', toolkit::kKeyEnter, ' ', ' '});
    run();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(std::to_string(tables::kErrorCreatingFile)), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("Creating File"), std::string::npos);
    // The file's name, then what it is and what to do, on the lines below the error's text.
    EXPECT_NE(errors[0].find("          HOMEACC2.BAK\n"
                             "          A backup left by an earlier pack: check it, then move it "
                             "away\n"),
              std::string::npos)
        << errors[0];
    std::vector<Row> entries = rows("HOMEACC2");
    EXPECT_EQ(column(entries, "REF"), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(entries[0].at("deleted"), "1");
    EXPECT_EQ(column(rows("HOME33"), "ALLNAMES"), (std::vector<std::string>{"Smith", "Bank"}));
    EXPECT_TRUE(file_exists("HOMEACC2.BAK"));
    EXPECT_EQ(std::to_string(std::filesystem::file_size(dir_ + "/HOMEACC2.BAK")), leftover_before);
    EXPECT_EQ(screen.keys_left(), 0u);
    EXPECT_NE(closing_box.find("Press a key to continue"), std::string::npos) << closing_box;
    EXPECT_NE(closing_box.find("The entries were not packed: HOMEACC2.BAK is left from"),
              std::string::npos)
        << closing_box;
    EXPECT_NE(closing_box.find("an earlier pack; move it away and pack again"), std::string::npos)
        << closing_box;
}

// Any other failure of the entries' copy (here its draft cannot be made: a folder has the draft's
// name) is shown by the error display, and the closing box says the entries were not packed.
TEST_F(AccountsTest, PackStoppedByAFailureOfTheCopySaysTheEntriesWereNotPacked) {
    add_records("HOMEACC2", some_entries(), {1});
    std::filesystem::create_directory(dir_ + "/HOMEACC2.BK_");
    int errors = 0;
    std::string closing_box;
    screen.set_on_read([&] {
        std::string text = screen.screen();
        if (text.find("Error Number:") != std::string::npos) ++errors;
        if (screen_has("Press a key to continue")) closing_box = text;
    });
    keys({'9', toolkit::kKeyEnter});
    keys({' ', ' '});  // the error display, the closing box
    run();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(screen.keys_left(), 0u);
    EXPECT_NE(closing_box.find("The entries were not packed: the error shown"), std::string::npos)
        << closing_box;
    EXPECT_NE(closing_box.find("stopped the pack of HOMEACC2.DBF"), std::string::npos)
        << closing_box;
    std::vector<Row> entries = rows("HOMEACC2");
    EXPECT_EQ(column(entries, "REF"), (std::vector<std::string>{"A", "B", "C", "D"}));
    std::filesystem::remove(dir_ + "/HOMEACC2.BK_");
    std::string report;
    EXPECT_EQ(check(&report), 0) << report;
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

// `homebooks check` names the reindex by the item the main menu shows.
TEST_F(AccountsTest, TheReindexItemCheckNamesIsTheMainMenus) {
    bool shown = false;
    screen.set_on_read([&] { shown = shown || screen_has(books::accounts_schema().reindex_item); });
    run();
    EXPECT_TRUE(shown);
}

// A damage done to one index file of the entries and one of the names before the program starts,
// and the error start-up shows for each (0: none, the file opens).
struct StartDamage {
    const char* name;
    void (*apply)(const std::string& file);
    int error_at_start;
};

void write_bytes(const std::string& file, const std::vector<uint8_t>& data) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

void overwrite(const std::string& file, size_t offset, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> data = test_support::file_bytes(file);
    std::copy(bytes.begin(), bytes.end(), data.begin() + long(offset));
    write_bytes(file, data);
}

void resize(const std::string& file, size_t size) {
    std::vector<uint8_t> data = test_support::file_bytes(file);
    data.resize(size, 0);
    write_bytes(file, data);
}

const StartDamage kStartDamage[] = {
    {"DamagedHeader",
     [](const std::string& f) {
         overwrite(f, 12, {0xFF, 0xFF});
     },
     tables::kErrorNotAnIndex},
    {"CutShort", [](const std::string& f) { resize(f, 512); }, tables::kErrorNotAnIndex},
    {"ZeroLength", [](const std::string& f) { resize(f, 0); }, tables::kErrorNotAnIndex},
    {"WrongSize", [](const std::string& f) { resize(f, test_support::file_bytes(f).size() + 100); },
     tables::kErrorNotAnIndex},
    {"MarkedOpen",
     [](const std::string& f) {
         overwrite(f, 8, {'O', 'P', 'E', 'N'});
     },
     0},
    {"TreeDamaged",
     [](const std::string& f) {
         std::vector<uint8_t> data = test_support::file_bytes(f);
         overwrite(f, 512 * size_t(data[0] | data[1] << 8), {0xFF, 0x7F});
     },
     tables::kErrorNotAnIndex},
    {"Missing", [](const std::string& f) { std::remove(f.c_str()); }, tables::kErrorOpeningFile},
};

void PrintTo(const StartDamage& damage, std::ostream* os) {
    *os << damage.name;
}

class ReindexRepairTest : public AccountsTest, public ::testing::WithParamInterface<StartDamage> {};

// The number an error screen shows.
int error_number_of(const std::string& screen_text) {
    size_t at = screen_text.find("Error Number:");
    return at == std::string::npos ? -1 : std::atoi(screen_text.c_str() + at + 13);
}

// Start-up reports the damaged files; the menu's reindex then writes them anew without a word,
// a cash posting reaches every entries index, and the screens look names up through the
// references the reindex refreshed.
TEST_P(ReindexRepairTest, TheMenuReindexRepairsTheFilesForTheRestOfTheRun) {
    std::vector<Row> names = some_names();
    names.push_back({{"ALLNAMES", "Debtors"}, {"NOMINAL_NO", "880"}});
    add_records("HOME33", names);
    // Entries that follow the posting's in nominal order, so that the entry screen opens on it.
    std::vector<Row> entries = some_entries();
    for (Row& entry : entries) entry["NL_NO"] = "9" + entry["NL_NO"];
    add_records("HOMEACC2", entries);
    for (const char* file : {"HACC2.NDX", "HOM36.NDX"}) GetParam().apply(file);
    std::string report;
    ASSERT_NE(check(&report), 0) << "the damage was not made";

    std::vector<int> script = {'8', toolkit::kKeyEnter, '3', toolkit::kKeyEnter};
    for (const std::vector<int>& field :
         {field_keys("R1", 6), field_keys("001", 3), field_keys("150", 3), field_keys("010224", 6),
          field_keys("Garden centre", 15), field_keys("100", 8), field_keys("", 8)}) {
        script.insert(script.end(), field.begin(), field.end());
    }
    script.insert(script.end(), {'y', 'n', '2', toolkit::kKeyEnter});
    const size_t at_entry_screen = script.size();
    script.push_back('X');
    size_t next = 0;
    std::vector<std::pair<size_t, int>> errors;  // the script's place and the number shown
    std::string entry_screen;
    bool references_in_step = false;
    screen.set_underflow([&]() -> int {
        std::string text = screen.screen();
        if (text.find("Error Number:") != std::string::npos) {
            errors.emplace_back(next, error_number_of(text));
            return ' ';
        }
        if (next == at_entry_screen) {
            entry_screen = text;
            const accounts::AccountsRefs& r = accounts::refs();
            references_in_step = r.entries.by_reference >= 0 &&
                                 r.entries.by_reference == index_ref("HACC2") &&
                                 r.names.by_book >= 0 && r.names.by_book == index_ref("HOM36");
        }
        return next < script.size() ? script[next++] : toolkit::kKeyEsc;
    });
    run();
    ASSERT_EQ(next, script.size());
    std::vector<std::pair<size_t, int>> at_start;
    if (GetParam().error_at_start != 0) {
        at_start = {{0, GetParam().error_at_start}, {0, GetParam().error_at_start}};
    }
    EXPECT_EQ(errors, at_start);  // shown at start-up only, never by the reindex
    EXPECT_TRUE(references_in_step);
    // The posting's cashbook entry, first in nominal order, with the names of its account
    // (found through HOM36) and of its nominal code.
    EXPECT_NE(entry_screen.find("Reference          R1"), std::string::npos) << entry_screen;
    EXPECT_NE(entry_screen.find("Account Number       1                           Bank"),
              std::string::npos)
        << entry_screen;
    EXPECT_NE(entry_screen.find("Debtors"), std::string::npos) << entry_screen;
    EXPECT_EQ(check(&report), 0) << report;
    EXPECT_EQ(rows("HOMEACC2").size(), entries.size() + 2);
}

INSTANTIATE_TEST_SUITE_P(States, ReindexRepairTest, ::testing::ValuesIn(kStartDamage),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace accounts_test

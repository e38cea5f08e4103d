// Reindex and pack through the main menu, checked on the screen and in the files afterwards.
#include "cashbook/maintenance.h"

#include <filesystem>
#include <string>
#include <vector>

#include "cashbook/refs.h"
#include "cashbook_fixture.h"
#include "tables/error_numbers.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "toolkit/keys.h"
#include "toolkit/window.h"

namespace cashbook_test {
namespace {

using toolkit::kKeyEnter;

std::vector<Row> some_entries() {
    return {
        {{"REF", "A"}, {"CB_NO", "1"}, {"NL_NO", "30"}, {"NETRECD", "10"}},
        {{"REF", "B"}, {"CB_NO", "2"}, {"NL_NO", "10"}, {"NETPAID", "20"}},
        {{"REF", "C"}, {"CB_NO", "3"}, {"NL_NO", "20"}, {"NETRECD", "30"}},
        {{"REF", "D"}, {"CB_NO", "4"}, {"NL_NO", "40"}, {"NETPAID", "40"}},
    };
}

std::vector<Row> some_names() {
    return {
        {{"ALLNAMES", "Current"}, {"CASHB_NO", "1"}},
        {{"ALLNAMES", "Rent"}, {"NOMINAL_NO", "40"}},
        {{"ALLNAMES", "Savings"}, {"CASHB_NO", "2"}},
    };
}

std::vector<std::string> column(const std::vector<Row>& records, const std::string& field) {
    std::vector<std::string> values;
    for (const Row& record : records) values.push_back(record.at(field));
    return values;
}

// Marked entries and names are gone, the others kept in their order and unmarked, whatever was
// marked; the progress lines stand in the background at the closing box, and no backup is left.
TEST_F(CashbookTest, PackRemovesTheMarkedRecordsAndKeepsTheOthersInOrder) {
    struct Case {
        const char* name;
        std::vector<int> entries_marked, names_marked;
        std::vector<std::string> refs_left, names_left;
    };
    const std::vector<Case> cases = {
        {"some", {1, 3}, {2}, {"B", "D"}, {"Current", "Savings"}},
        {"none", {}, {}, {"A", "B", "C", "D"}, {"Current", "Rent", "Savings"}},
        {"all", {1, 2, 3, 4}, {1, 2, 3}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        add_records("HOMECB", some_entries(), c.entries_marked);
        add_records("HOME3", some_names(), c.names_marked);
        std::vector<std::string> at_box;
        screen.set_on_read([&] {
            if (screen_has("Press a key to continue  !")) {
                for (int r : {2, 4, 6}) at_box.push_back(row(r));
            }
        });
        keys({'8', kKeyEnter, ' '});
        run();
        // Rows 3 and 5 of the background window, which starts at screen row 1, column 1.
        EXPECT_EQ(at_box, (std::vector<std::string>{"", "  Packing cashbook", "  Packing names"}));
        std::vector<Row> entries = rows("HOMECB");
        EXPECT_EQ(column(entries, "REF"), c.refs_left);
        EXPECT_EQ(column(entries, "deleted"), std::vector<std::string>(c.refs_left.size(), "0"));
        std::vector<Row> names = rows("HOME3");
        EXPECT_EQ(column(names, "ALLNAMES"), c.names_left);
        EXPECT_EQ(column(names, "deleted"), std::vector<std::string>(c.names_left.size(), "0"));
        EXPECT_EQ(rows("HOME1").size(), 1u);
        EXPECT_FALSE(file_exists("HOMECB.BAK"));
        std::string report;
        EXPECT_EQ(check(&report), 0) << report;
        EXPECT_EQ(screen.keys_left(), 0u);
        TearDown();
        SetUp();
    }
}

// The kept entries keep their amounts and numbers through the copy.
TEST_F(CashbookTest, PackKeepsEveryFieldOfTheKeptEntries) {
    add_records("HOMECB", some_entries(), {1});
    std::vector<Row> kept = rows("HOMECB");
    kept.erase(kept.begin());
    keys({'8', kKeyEnter, ' '});
    run();
    EXPECT_EQ(rows("HOMECB"), kept);
}

// A HOMECB.BAK left from an earlier run stops the entries' pack with error 100; the names are
// packed all the same and the leftover file is not touched. The closing box says that the entries
// were not packed, and why.
TEST_F(CashbookTest, PackWithALeftoverBackupPacksOnlyOptionsAndNames) {
    add_records("HOMECB", some_entries(), {1});
    add_records("HOME3", some_names(), {2});
    std::filesystem::copy_file(dir_ + "/HOMECB.DBF", dir_ + "/HOMECB.BAK");
    const auto leftover_size = std::filesystem::file_size(dir_ + "/HOMECB.BAK");
    std::vector<std::string> errors;
    std::string closing_box;
    screen.set_on_read([&] {
        std::string text = screen.screen();
        if (text.find("Error Number:") != std::string::npos) errors.push_back(text);
        if (screen.keys_left() == 1) closing_box = text;
    });
    keys({'8', kKeyEnter, ' ', ' '});
    run();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(std::to_string(tables::kErrorCreatingFile)), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("Creating File"), std::string::npos);
    EXPECT_NE(errors[0].find("          HOMECB.BAK\n"), std::string::npos) << errors[0];
    std::vector<Row> entries = rows("HOMECB");
    EXPECT_EQ(column(entries, "REF"), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(entries[0].at("deleted"), "1");
    EXPECT_EQ(column(rows("HOME3"), "ALLNAMES"), (std::vector<std::string>{"Current", "Savings"}));
    EXPECT_TRUE(file_exists("HOMECB.BAK"));
    EXPECT_EQ(std::filesystem::file_size(dir_ + "/HOMECB.BAK"), leftover_size);
    EXPECT_EQ(screen.keys_left(), 0u);
    EXPECT_NE(closing_box.find("Press a key to continue  !"), std::string::npos) << closing_box;
    EXPECT_NE(closing_box.find("The entries were not packed: HOMECB.BAK is left from"),
              std::string::npos)
        << closing_box;
    EXPECT_NE(closing_box.find("an earlier pack; move it away and pack again"), std::string::npos)
        << closing_box;
}

// Entries and names appended while only one index of each was open leave the others behind;
// the reindex brings every index file back in step with its table, writing its two lines into a
// cleared screen and awaiting no key.
TEST_F(CashbookTest, ReindexBringsEveryIndexInStepWithItsTable) {
    table_init();
    ASSERT_GE(table_use("HOMECB"), 0);
    ASSERT_GE(index_use("HOMIND2"), 0);
    for (const Row& entry : some_entries()) {
        record_blank();
        field_assign_str(f4ref("REF"), entry.at("REF").c_str());
        field_assign_int(f4ref("CB_NO"), std::stoi(entry.at("CB_NO")));
        field_assign_int(f4ref("NL_NO"), std::stoi(entry.at("NL_NO")));
        ASSERT_EQ(table_append(), 0);
    }
    ASSERT_GE(table_use("HOME3"), 0);
    ASSERT_GE(index_use("HOM5"), 0);
    record_blank();
    field_assign_str(f4ref("ALLNAMES"), "Current");
    ASSERT_EQ(table_append(), 0);
    table_close_all();
    tables_reset_for_tests();
    std::string report;
    ASSERT_NE(check(&report), 0) << "the damage was not made";

    // Start-up finds the entries' two indexes out of date and says so (the names', opened
    // before their lock is taken, are not counted); error screens are answered with a blank,
    // then the keys of "7 Reindex", and no key is awaited before the menu comes back.
    const std::vector<int> script = {'7', kKeyEnter};
    size_t next = 0;
    std::vector<bool> menu_at_reads_after;  // each key read after the script: on the menu?
    screen.set_underflow([&]() -> int {
        if (screen.screen().find("Error Number:") != std::string::npos) return ' ';
        if (next == script.size()) menu_at_reads_after.push_back(screen_has("Other:-"));
        return next < script.size() ? script[next++] : toolkit::kKeyEsc;
    });
    run();
    EXPECT_EQ(menu_at_reads_after, std::vector<bool>{true});
    EXPECT_EQ(check(&report), 0) << report;
    EXPECT_EQ(rows("HOMECB").size(), 4u);
}

// The reindex's lines at rows 1 and 2 of the background window, and the references taken again
// from the files written anew.
TEST_F(CashbookTest, ReindexWritesItsLinesInTheBackgroundWindow) {
    std::vector<std::string> seen;
    table_init();
    cashbook::cashbook_start();
    // Run the action as the menu does: in the background window.
    toolkit::window_clear(-1);
    const int background = toolkit::window_define(1, 1, 23, 78);
    toolkit::window_activate(background);
    cashbook::reindex_all();
    for (int r : {1, 2, 3, 4}) seen.push_back(row(r));
    EXPECT_EQ(seen, (std::vector<std::string>{"", "  Reindexing Cashbook please wait",
                                              "  Reindexing Names please wait", ""}));
    // The references follow the files written anew.
    const cashbook::CashbookRefs& r = cashbook::refs();
    EXPECT_EQ(r.options.by_option, index_ref("HOM1"));
    EXPECT_EQ(r.entries.by_book, index_ref("HOMIND3"));
    EXPECT_EQ(r.names.by_nominal, index_ref("HOM7"));
    stop();
    std::string report;
    EXPECT_EQ(check(&report), 0) << report;
}

// A missing index file is written by the reindex; the rest of the run uses it.
TEST_F(CashbookTest, ReindexWritesAMissingIndexAndTheReferenceFollows) {
    add_records("HOMECB", some_entries());
    std::remove("HOMIND3.NDX");
    int error_screens = 0;
    bool reference_in_step = false;
    const std::vector<int> script = {'7', kKeyEnter};
    size_t next = 0;
    screen.set_underflow([&]() -> int {
        if (screen.screen().find("Error Number:") != std::string::npos) {
            ++error_screens;
            return ' ';
        }
        if (next == script.size()) {
            const cashbook::CashbookRefs& r = cashbook::refs();
            reference_in_step = r.entries.by_book >= 0 && r.entries.by_book == index_ref("HOMIND3");
        }
        return next < script.size() ? script[next++] : toolkit::kKeyEsc;
    });
    run();
    EXPECT_EQ(error_screens, 1);  // at start-up only
    EXPECT_TRUE(reference_in_step);
    std::string report;
    EXPECT_EQ(check(&report), 0) << report;
}

}  // namespace
}  // namespace cashbook_test

// Index files seen from the operations: opening (and refusing) them, choosing the ordering index,
// describing them, and rebuilding them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "table_fixture_support.h"
#include "tables/dbf.h"
#include "tables/error_numbers.h"
#include "tables/table_state.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

size_t entry_count(int ref) {
    size_t n = 0;
    tables::index_at(ref)->ndx->for_each([&](const uint8_t*, uint32_t) { ++n; });
    return n;
}

class IndexTest : public EntriesTest {};

TEST_F(IndexTest, UseOfAnOpenIndexReturnsItAndChangesNothing) {
    create_table("HOME3", {{"ALLNAMES", 'C', 15, 0, 0}});
    int names = table_use("HOME3");
    EXPECT_EQ(index_use("hacc3.ndx"), by_acc);  // open for another table: only its reference
    EXPECT_EQ(table_select(table), names);      // the selection stayed on HOME3
    EXPECT_EQ(index_current(), by_nl);          // and HOMEACC2's order on HACC4
    EXPECT_EQ(index_list(table), (std::vector<int>{by_ref, by_acc, by_nl}));
    EXPECT_TRUE(index_list(names).empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(IndexTest, NewIndexBecomesTheOrderingIndex) {
    create_index("HACC5.NDX", "  details ", false, 15);  // any case, blanks around
    index_select(by_ref);
    int details_index = index_use("HACC5");
    ASSERT_GE(details_index, 0);
    EXPECT_EQ(index_current(), details_index);
    EXPECT_STREQ(index_key_type(details_index), "C");
    EXPECT_STREQ(index_name(details_index), "HACC5.NDX");
    EXPECT_EQ(index_list(table).back(), details_index);
}

TEST_F(IndexTest, RefusesIndexesWhoseKeyTheLayerCannotBuild) {
    struct Case {
        const char* what;
        const char* expression;
        bool numeric;
        int length;
        int error;
    };
    const Case cases[] = {
        {"function", "DTOS(DATE)", true, 8, tables::kErrorUnrecognizedFunction},
        {"function with blank", "upper (REF)", false, 6, tables::kErrorUnrecognizedFunction},
        {"unknown name", "NOSUCH", true, 8, tables::kErrorUnrecognizedValue},
        {"operator", "REF+DETAILS", false, 21, tables::kErrorUnrecognizedOperator},
        {"literal", "\"A\"", false, 1, tables::kErrorUnrecognizedOperator},
        {"numeric header on a character field", "REF", true, 8, tables::kErrorKeyChanged},
        {"character header on a numeric field", "ACC_NO", false, 3, tables::kErrorKeyChanged},
        {"character length differs", "REF", false, 5, tables::kErrorKeyChanged},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string file = "BAD" + std::to_string(n++) + ".NDX";
        create_index(file, c.expression, c.numeric, c.length);
        clear_errors();
        EXPECT_EQ(index_use(file.c_str()), -1) << c.what;
        ASSERT_EQ(errors().size(), 1u) << c.what;
        EXPECT_EQ(errors()[0].number, c.error) << c.what;
        EXPECT_EQ(errors()[0].lines, std::vector<std::string>{file}) << c.what;
        EXPECT_EQ(index_ref(file.c_str()), -1) << c.what;
    }
    EXPECT_EQ(index_list(table).size(), 3u);
    EXPECT_EQ(index_current(), by_nl);
}

TEST_F(IndexTest, MissingAndForeignFilesAreReported) {
    EXPECT_EQ(index_use("NOFILE"), -1);
    write_file("JUNK.NDX", std::vector<uint8_t>(1024, 0xFF));
    EXPECT_EQ(index_use("JUNK"), -1);
    ASSERT_EQ(error_numbers(),
              (std::vector<int>{tables::kErrorOpeningFile, tables::kErrorNotAnIndex}));
    EXPECT_EQ(errors()[0].lines, std::vector<std::string>{"NOFILE.NDX"});
    EXPECT_EQ(errors()[1].lines,
              (std::vector<std::string>{"JUNK.NDX", "key length 65535 (1 to 100)"}));
}

TEST_F(IndexTest, IndexUseWithoutATableIs240) {
    tables_reset_for_tests();
    clear_errors();
    EXPECT_EQ(index_use("HACC2"), -1);
    EXPECT_EQ(error_numbers(), std::vector<int>{tables::kErrorNoOpenDatabase});
}

TEST_F(IndexTest, SelectReturnsThePreviousOrderAndAcceptsOnlyTheTablesOwn) {
    create_table("HOME3", {{"ALLNAMES", 'C', 15, 0, 0}});
    create_index("HOM5.NDX", "ALLNAMES", false, 15);
    int names = table_use("HOME3");
    int by_name = index_use("HOM5");
    table_select(table);
    EXPECT_EQ(index_select(by_acc), by_nl);
    EXPECT_EQ(index_current(), by_acc);
    EXPECT_EQ(index_select(by_name), by_acc);  // not HOMEACC2's: record-number order
    EXPECT_EQ(index_select(-1), -1);
    EXPECT_EQ(index_current(), by_nl);  // with none chosen: the last opened
    table_select(names);
    EXPECT_EQ(index_current(), by_name);
}

TEST_F(IndexTest, DescribesItsIndexes) {
    EXPECT_STREQ(index_key_type(by_ref), "C");
    EXPECT_STREQ(index_key_type(by_acc), "N");
    EXPECT_STREQ(index_name(by_acc), "HACC3.NDX");
    EXPECT_EQ(index_ref("hacc4"), by_nl);
    EXPECT_EQ(index_ref("HACC9"), -1);
    EXPECT_TRUE(errors().empty());  // index_ref says nothing when absent
    EXPECT_STREQ(index_key_type(42), "");
    EXPECT_STREQ(index_name(42), "");
}

TEST_F(IndexTest, ReindexRebuildsIndexesThatFellOutOfStep) {
    // Records written behind the indexes' back, as by another program.
    tables_reset_for_tests();
    {
        int error = 0;
        auto dbf = tables::DbfFile::open("HOMEACC2.DBF", tables::OpenMode::kReadWrite, &error);
        ASSERT_NE(dbf, nullptr);
        std::string r(54, ' ');
        for (int i = 0; i < 50; ++i) {
            std::snprintf(&r[1], 7, "K%04d", 50 - i);
            r[7] = ' ';
            std::snprintf(&r[49], 4, "%3d", i % 7);
            ASSERT_EQ(dbf->append(r.data()), 0);
        }
    }
    create_table("HOME3", {{"ALLNAMES", 'C', 15, 0, 0}});
    create_index("HOM5.NDX", "ALLNAMES", false, 15);
    open_entries();
    ref = f4ref("REF");
    EXPECT_EQ(entry_count(by_ref), 0u);
    int names = table_use("HOME3");
    index_use("HOM5");
    EXPECT_EQ(index_reindex(by_ref), 0);    // one index, of a table not selected
    EXPECT_EQ(table_select(table), names);  // the selection did not change
    EXPECT_EQ(entry_count(by_ref), 50u);
    EXPECT_EQ(entry_count(by_acc), 0u);
    EXPECT_EQ(index_reindex(-1), 0);  // every index of the selected table
    EXPECT_EQ(entry_count(by_acc), 50u);
    EXPECT_EQ(entry_count(by_nl), 50u);
    index_select(by_ref);
    std::vector<std::string> walked = refs_in_order();
    ASSERT_EQ(walked.size(), 50u);
    EXPECT_EQ(walked.front(), "K0001");
    EXPECT_EQ(walked.back(), "K0050");
    EXPECT_TRUE(errors().empty());
}

TEST_F(IndexTest, AProgramsIndexMustHoldTheKeyAndUniqueFlagItExpects) {
    struct Case {
        const char* what;
        const char* stored;  // expression in the file
        bool numeric;
        int length;
        bool unique;
        const char* expected;  // expression the program keeps there
        std::string problem;   // empty: opened
    };
    const Case cases[] = {
        {"the same key", "ACC_NO", true, 8, false, "ACC_NO", ""},
        {"case and blanks", " acc_no ", true, 8, false, "ACC_NO", ""},
        {"another field", "NL_NO", true, 8, false, "ACC_NO", "key NL_NO, expected ACC_NO"},
        {"another type", "REF", false, 6, false, "ACC_NO", "key REF, expected ACC_NO"},
        {"unique flag set", "ACC_NO", true, 8, true, "ACC_NO",
         "marked unique, expected repeated keys allowed"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = "EXP" + std::to_string(n++) + ".NDX";
        create_index(file, c.stored, c.numeric, c.length, c.unique);
        const std::vector<uint8_t> before = file_bytes(file);
        clear_errors();
        const int opened = index_use_expecting(file.c_str(), c.expected, false);
        if (c.problem.empty()) {
            EXPECT_GE(opened, 0) << c.what;
            EXPECT_TRUE(errors().empty()) << c.what;
            continue;
        }
        EXPECT_EQ(opened, -1) << c.what;
        EXPECT_EQ(index_ref(file.c_str()), -1) << c.what;  // not used
        ASSERT_EQ(errors().size(), 1u) << c.what;
        EXPECT_EQ(errors()[0].number, tables::kErrorNotAnIndex) << c.what;
        EXPECT_EQ(errors()[0].lines, (std::vector<std::string>{file, c.problem})) << c.what;
        EXPECT_EQ(file_bytes(file), before) << c.what;  // left as it is
    }
}

TEST_F(IndexTest, RecreatingARefusedUniqueIndexWritesItWithoutTheFlag) {
    for (int i = 0; i < 4; ++i) ASSERT_EQ(add("R", 7, 1), 0);  // four equal ACC_NO keys
    ASSERT_EQ(table_close_all(), 0);
    tables_reset_for_tests();
    std::remove("HACC3.NDX");
    create_index("HACC3.NDX", "ACC_NO", true, 8, true);  // unique: the program never writes one
    table = table_use("HOMEACC2");
    EXPECT_EQ(index_use_expecting("HACC3", "ACC_NO", false), -1);
    clear_errors();
    by_acc = index_recreate("HACC3", "ACC_NO");
    ASSERT_GE(by_acc, 0);
    EXPECT_FALSE(tables::index_at(by_acc)->ndx->unique());
    EXPECT_EQ(entry_count(by_acc), 4u);  // a unique rebuild would keep one
    EXPECT_TRUE(errors().empty());
}

TEST_F(IndexTest, AProgramsIndexThatMissedChangesToItsTableIsRebuiltOnOpening) {
    for (int i = 0; i < 5; ++i) ASSERT_EQ(add("R", i, i), 0);
    ASSERT_EQ(table_close_all(), 0);
    // Three more records written while HACC3 was not open: HACC2 and HACC4 follow them.
    tables_reset_for_tests();
    table = table_use("HOMEACC2");
    by_ref = index_use("HACC2");
    by_nl = index_use("HACC4");
    for (int i = 5; i < 8; ++i) ASSERT_EQ(add("R", i, i), 0);
    ASSERT_EQ(table_close_all(), 0);
    tables_reset_for_tests();
    table = table_use("HOMEACC2");
    by_ref = index_use_expecting("HACC2", "REF", false);
    by_acc = index_use_expecting("HACC3", "ACC_NO", false);
    by_nl = index_use_expecting("HACC4", "NL_NO", false);
    ASSERT_GE(by_acc, 0);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, tables::kErrorIndexOutOfDate);
    EXPECT_EQ(errors()[0].lines, (std::vector<std::string>{
                                     "HACC3.NDX", "5 keys for 8 records: rebuilt from the table"}));
    EXPECT_EQ(entry_count(by_acc), 8u);
    EXPECT_EQ(entry_count(by_ref), 8u);
    // Without the table's lock the count is not checked: another program may be writing.
    ASSERT_EQ(table_close_all(), 0);
    tables_reset_for_tests();
    std::remove("HACC4.NDX");
    create_index("HACC4.NDX", "NL_NO", true, 8);
    table_use_other("HOMEACC2");
    by_nl = index_use_expecting("HACC4", "NL_NO", false);
    ASSERT_GE(by_nl, 0);
    EXPECT_EQ(entry_count(by_nl), 0u);
    EXPECT_EQ(errors().size(), 1u);
}

// The count an index's note vouches for stands for a walk only while nobody else wrote the file:
// here another program puts back HACC3's bytes of five entries under the note of six, which
// would pass for the table's six records if the note were believed.
TEST_F(IndexTest, AnIndexWhoseBytesAnotherProgramWroteHasItsKeysCountedAgain) {
    for (int i = 0; i < 5; ++i) ASSERT_EQ(add("R", i, i), 0);
    ASSERT_EQ(table_close_all(), 0);
    const std::vector<uint8_t> five = file_bytes("HACC3.NDX");
    tables_reset_for_tests();
    open_entries();
    ASSERT_EQ(add("R", 5, 5), 0);
    ASSERT_EQ(table_close_all(), 0);
    {
        std::ofstream out("HACC3.NDX", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(five.data()), std::streamsize(five.size()));
    }
    tables_reset_for_tests();
    table = table_use("HOMEACC2");
    by_ref = index_use_expecting("HACC2", "REF", false);
    by_acc = index_use_expecting("HACC3", "ACC_NO", false);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, tables::kErrorIndexOutOfDate);
    EXPECT_EQ(errors()[0].lines, (std::vector<std::string>{
                                     "HACC3.NDX", "5 keys for 6 records: rebuilt from the table"}));
    EXPECT_EQ(entry_count(by_acc), 6u);
    EXPECT_EQ(tables::index_at(by_ref)->ndx->known_key_count(), 6);  // believed: no walk
}

// Letting go of the books after a run that only read: nothing is written, neither the edit
// pending in the record nor the index blocks an append changed in memory, nor the header's date.
TEST_F(IndexTest, ReleaseAllWritesNothingAndLetsGoOfEveryFile) {
    ASSERT_EQ(add("R1", 1, 10), 0);
    ASSERT_EQ(table_close_all(), 0);
    open_entries();
    ASSERT_EQ(add("R2", 2, 20), 0);  // the record is on disk, its index keys only in memory
    const std::vector<std::string> files = {"HOMEACC2.DBF", "HACC2.NDX", "HACC3.NDX", "HACC4.NDX"};
    std::vector<std::vector<uint8_t>> before;
    for (const std::string& file : files) before.push_back(file_bytes(file));
    field_assign_str(details, "Unconfirmed");  // an edit nobody wrote
    table_release_all();
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(file_bytes(files[i]), before[i]) << files[i];
    EXPECT_EQ(table_select(0), -1);       // no table is open any more
    EXPECT_GE(table_use("HOMEACC2"), 0);  // and the table opens afresh
    EXPECT_TRUE(errors().empty());
}

}  // namespace

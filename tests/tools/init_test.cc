// `homebooks init`: the bytes of the files it makes, against the dBASE layout and the programs'
// field and index definitions (written out here independently of the tool's own tables).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

// The header length is 32 bytes, 32 more per field and one end byte: 12 fields give 417. The
// record length is the sum of the field lengths plus one byte for the deletion mark, as in HOME3
// with 1 + 15 + 1 + 2 = 19.
struct TableLayout {
    const char* name;
    int header_length;
    int record_length;
    // Name, type, length and decimals of each field, in file order.
    const char* fields;
};

// A key's group is the key plus two four-byte numbers, rounded up to a multiple of four: 6 + 8 =
// 14 becomes 16, and 15 + 8 = 23 becomes 24. A block of 512 bytes starts with four bytes for its
// key count, leaving 508, which holds 31 groups of 16 or 21 of 24.
struct IndexLayout {
    const char* name;
    const char* expression;
    int key_type;  // 0 character, 1 numeric
    int key_length;
    int group_length;
    int keys_per_block;
};

// Position carries meaning: the tests take table 0 as the options, 1 as the entries and 2 as the
// names, and index 0 as the one over the options.
struct ProgramLayout {
    const char* program;
    TableLayout tables[3];
    IndexLayout indexes[7];
    const char* range_to;  // TO_ACC of the options record
};

// Numeric keys are eight bytes long whatever the width of their field, because they are stored as
// doubles.
const ProgramLayout kPrograms[] = {
    {"accounts",
     {{"HOME30", 417, 108,
       "OPTION N 1 0,YOURN C 15 0,ADD1 C 20 0,ADD2 C 20 0,ADD3 C 20 0,ADD4 C 20 0,"
       "FROM_ACC N 3 0,TO_ACC N 3 0,PAGE N 2 0,PRADD N 1 0,PAUSE N 1 0,REPTYPE N 1 0"},
      {"HOMEACC2", 289, 54,
       "REF C 6 0,ACC_NO N 3 0,DATE D 8 0,DETAILS C 15 0,NETRECD N 8 2,NETPAID N 8 2,"
       "NL_NO N 3 0,REC N 2 0"},
      {"HOME33", 257, 102,
       "ALLNAMES C 15 0,NADD1 C 20 0,NADD2 C 20 0,NADD3 C 20 0,NADD4 C 20 0,ACCOUNT N 3 0,"
       "NOMINAL_NO N 3 0"}},
     {{"HOM31", "OPTION", 1, 8, 16, 31},
      {"HACC2", "REF", 0, 6, 16, 31},
      {"HACC3", "ACC_NO", 1, 8, 16, 31},
      {"HACC4", "NL_NO", 1, 8, 16, 31},
      {"HOM35", "ALLNAMES", 0, 15, 24, 21},
      {"HOM36", "ACCOUNT", 1, 8, 16, 31},
      {"HOM37", "NOMINAL_NO", 1, 8, 16, 31}},
     "999"},
    {"cashbook",
     {{"HOME1", 257, 25,
       "OPTION N 1 0,YOURN C 15 0,FROM_ACC N 2 0,TO_ACC N 2 0,PAGE N 2 0,PAUSE N 1 0,"
       "REPTYPE N 1 0"},
      {"HOMECB", 289, 51,
       "REF C 6 0,CB_NO N 1 0,DATE D 8 0,DETAILS C 15 0,NETRECD N 8 2,NETPAID N 8 2,"
       "NL_NO N 2 0,REC N 2 0"},
      {"HOME3", 129, 19, "ALLNAMES C 15 0,CASHB_NO N 1 0,NOMINAL_NO N 2 0"}},
     {{"HOM1", "OPTION", 1, 8, 16, 31},
      {"HOMIND2", "REF", 0, 6, 16, 31},
      {"HOMIND3", "CB_NO", 1, 8, 16, 31},
      {"HOMIND4", "NL_NO", 1, 8, 16, 31},
      {"HOM5", "ALLNAMES", 0, 15, 24, 21},
      {"HOM6", "CASHB_NO", 1, 8, 16, 31},
      {"HOM7", "NOMINAL_NO", 1, 8, 16, 31}},
     "99"},
};

// The end is exclusive, and an empty range counts as zero. A range that runs past the file throws,
// so a short file cannot pass.
bool all_zero(const std::string& bytes, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (bytes.at(i) != 0) return false;
    }
    return true;
}

// The field descriptors of a DBF file as "NAME T L D,..." after checking their padding.
std::string field_list(const std::string& dbf, int header_length) {
    std::string list;
    // Takes off the 32-byte file header and the end byte, so 417 gives 384 / 32 = 12 fields.
    int fields = (header_length - 33) / 32;
    for (int i = 0; i < fields; ++i) {
        size_t d = 32 + 32 * static_cast<size_t>(i);
        std::string name(dbf.c_str() + d, strnlen(dbf.c_str() + d, 11));
        // These checks are EXPECT and not ASSERT because ASSERT can only be used in a function
        // that returns nothing.
        EXPECT_TRUE(all_zero(dbf, d + name.size(), d + 11)) << name << ": name not NUL-padded";
        EXPECT_TRUE(all_zero(dbf, d + 12, d + 16)) << name << ": data address not 0";
        EXPECT_TRUE(all_zero(dbf, d + 18, d + 32)) << name << ": reserved bytes not 0";
        // Length and decimals go through uint8_t so that they print as numbers and a length above
        // 127 does not turn negative.
        list += (list.empty() ? "" : ",") + name + " " + dbf.at(d + 11) + " " +
                std::to_string(static_cast<uint8_t>(dbf.at(d + 16))) + " " +
                std::to_string(static_cast<uint8_t>(dbf.at(d + 17)));
    }
    return list;
}

// Checks the count against the file's size as well as its header: an empty HOMEACC2 must be 289 +
// 0 + 1 = 290 bytes, the last one being the end-of-file mark.
void expect_table_layout(const TableLayout& t, uint32_t expected_count) {
    std::string dbf = read_file(std::string(t.name) + ".DBF");
    ASSERT_GE(dbf.size(), 33u) << t.name;
    EXPECT_EQ(static_cast<uint8_t>(dbf[0]), 0x03) << t.name;
    // The date is the day of the run, so only its range can be checked; 100 or more means the year
    // 2000 or later.
    EXPECT_GE(static_cast<uint8_t>(dbf[1]), 100) << t.name << ": year byte is year - 1900";
    EXPECT_GE(dbf[2], 1);
    EXPECT_LE(dbf[2], 12);
    EXPECT_GE(dbf[3], 1);
    EXPECT_LE(dbf[3], 31);
    EXPECT_EQ(u32_at(dbf, 4), expected_count) << t.name;
    EXPECT_EQ(u16_at(dbf, 8), t.header_length) << t.name;
    EXPECT_EQ(u16_at(dbf, 10), t.record_length) << t.name;
    EXPECT_TRUE(all_zero(dbf, 12, 32)) << t.name;
    EXPECT_EQ(field_list(dbf, t.header_length), t.fields);
    EXPECT_EQ(dbf.at(static_cast<size_t>(t.header_length) - 1), 0x0D) << t.name;
    EXPECT_EQ(dbf.size(), static_cast<size_t>(t.header_length) +
                              expected_count * static_cast<size_t>(t.record_length) + 1)
        << t.name;
    EXPECT_EQ(dbf.back(), 0x1A) << t.name;
}

// Block 0 is the header, so a valid root is at least 1 and below the block count, and the smallest
// index is two blocks, 1024 bytes.
void expect_index_header(const IndexLayout& x, const std::string& ndx) {
    ASSERT_GE(ndx.size(), 1024u) << x.name;
    EXPECT_EQ(ndx.size() % 512, 0u) << x.name;
    EXPECT_EQ(u32_at(ndx, 4), ndx.size() / 512) << x.name << ": block count";
    EXPECT_LT(u32_at(ndx, 0), u32_at(ndx, 4)) << x.name << ": root inside the file";
    EXPECT_GE(u32_at(ndx, 0), 1u) << x.name;
    EXPECT_EQ(u16_at(ndx, 12), x.key_length) << x.name;
    EXPECT_EQ(u16_at(ndx, 14), x.keys_per_block) << x.name;
    EXPECT_EQ(u16_at(ndx, 16), x.key_type) << x.name;
    EXPECT_EQ(u16_at(ndx, 18), x.group_length) << x.name;
    EXPECT_TRUE(all_zero(ndx, 20, 24)) << x.name << ": not unique, zero padding";
    EXPECT_STREQ(ndx.c_str() + 24, x.expression) << x.name;
    // After its name the expression is followed by zeros to the end of the header block, so
    // nothing is left over in it.
    EXPECT_TRUE(all_zero(ndx, 24 + strlen(x.expression), 512)) << x.name;
}

class InitLayoutTest : public TempDirTest, public ::testing::WithParamInterface<ProgramLayout> {};

// Ten files are three tables and seven indexes. Even without demonstration data the options table
// has its one record.
TEST_P(InitLayoutTest, EmptySetMatchesTheDbaseLayout) {
    const ProgramLayout& p = GetParam();
    RunResult r = run_homebooks({"init", p.program});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(snapshot_directory().size(), 10u);
    expect_table_layout(p.tables[0], 1);
    expect_table_layout(p.tables[1], 0);
    expect_table_layout(p.tables[2], 0);
    for (const IndexLayout& x : p.indexes) {
        std::string ndx = read_file(std::string(x.name) + ".NDX");
        expect_index_header(x, ndx);
        // The options record has a key in this index, so its leaf is not empty. One side is made a
        // std::string because comparing two char pointers would compare addresses.
        if (x.expression == std::string("OPTION")) continue;
        // An empty index: root 1, two blocks, block 1 an empty leaf.
        EXPECT_EQ(u32_at(ndx, 0), 1u) << x.name;
        EXPECT_EQ(ndx.size(), 1024u) << x.name;
        // An all-zero block reads as a leaf with no keys: the count is 0, and so is the child
        // block number.
        EXPECT_TRUE(all_zero(ndx, 512, 1024)) << x.name;
    }
}

TEST_P(InitLayoutTest, OptionsRecordHoldsTheDefaultsAndIsIndexed) {
    const ProgramLayout& p = GetParam();
    ASSERT_EQ(run_homebooks({"init", p.program}).exit_code, 0);
    std::string dbf = read_file(std::string(p.tables[0].name) + ".DBF");
    // The record starts right after the header, and its first byte is the deletion mark, blank for
    // a live record. So " 1" below is that mark followed by OPTION, and numbers stand at the right
    // of their field, as in "  0" for a width of three.
    std::string record = dbf.substr(static_cast<size_t>(p.tables[0].header_length),
                                    static_cast<size_t>(p.tables[0].record_length));
    std::string blanks15(15, ' ');
    if (p.program == std::string("accounts")) {
        // OPTION, YOURN, ADD1-4, FROM_ACC, TO_ACC, PAGE, PRADD, PAUSE, REPTYPE
        EXPECT_EQ(record,
                  " 1" + blanks15 + std::string(80, ' ') + "  0" + "999" + "23" + "0" + "0" + "0");
    } else {
        // OPTION, YOURN, FROM_ACC, TO_ACC, PAGE, PAUSE, REPTYPE
        EXPECT_EQ(record, " 1" + blanks15 + " 0" + "99" + "23" + "0" + "0");
    }
    std::string ndx = read_file(std::string(p.indexes[0].name) + ".NDX");
    // The header gives the root as a block number, so it is multiplied by the block size to get
    // its place in the file.
    size_t root = 512 * static_cast<size_t>(u32_at(ndx, 0));
    EXPECT_EQ(u16_at(ndx, root), 1) << "one key";
    EXPECT_EQ(u32_at(ndx, root + 4), 0u) << "leaf";
    EXPECT_EQ(u32_at(ndx, root + 8), 1u) << "record 1";
    // The double 1.0, low byte first. The string for the comparison is built with an explicit
    // length because it would otherwise end at the first zero byte.
    const unsigned char one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(ndx.substr(root + 12, 8), std::string(reinterpret_cast<const char*>(one), 8));
}

TEST_P(InitLayoutTest, DemoFillsNamesAndEntries) {
    const ProgramLayout& p = GetParam();
    RunResult r = run_homebooks({"init", p.program, "--demo"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string entries = read_file(std::string(p.tables[1].name) + ".DBF");
    std::string names = read_file(std::string(p.tables[2].name) + ".DBF");
    // Lower bounds only, so the demonstration may grow without breaking the test.
    EXPECT_GE(u32_at(entries, 4), 150u) << "a year of entries";
    EXPECT_GE(u32_at(names, 4), 10u);
    // The count is taken from the header and handed back as the expected one, so what this adds is
    // that the file's length agrees with it.
    expect_table_layout(p.tables[1], u32_at(entries, 4));
    expect_table_layout(p.tables[2], u32_at(names, 4));
}

INSTANTIATE_TEST_SUITE_P(Programs, InitLayoutTest, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.program); });

// The DBF with its date of last update (bytes 1-3) blanked, for comparing files made on
// different days.
std::string without_date(std::string dbf) {
    if (dbf.size() > 4) dbf.replace(1, 3, "   ");
    return dbf;
}

using InitEntriesTest = TempDirTest;

TEST_F(InitEntriesTest, SyntheticEntriesAreDeterministicForASeed) {
    // Each run gets its own directory, since init will not run over an existing set, and steps
    // back out so the next one is made beside it.
    auto make = [](const std::string& sub, const char* seed) {
        EXPECT_EQ(::mkdir(sub.c_str(), 0755), 0);
        EXPECT_EQ(::chdir(sub.c_str()), 0);
        RunResult r = run_homebooks({"init", "accounts", "--entries", "3000", "--seed", seed});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        auto files = snapshot_directory();
        EXPECT_EQ(::chdir(".."), 0);
        files["HOMEACC2.DBF"] = without_date(files["HOMEACC2.DBF"]);
        files["HOME30.DBF"] = without_date(files["HOME30.DBF"]);
        files["HOME33.DBF"] = without_date(files["HOME33.DBF"]);
        return files;
    };
    auto a = make("a", "7");
    auto b = make("b", "7");
    auto c = make("c", "8");
    EXPECT_EQ(u32_at(a["HOMEACC2.DBF"], 4), 3000u);
    // The index files are compared without any blanking, so they must not depend on the day
    // either.
    EXPECT_TRUE(a == b) << "same seed, same bytes in all ten files";
    EXPECT_NE(a["HOMEACC2.DBF"], c["HOMEACC2.DBF"]);
    // Another seed changes the contents but not the size, because the records have a fixed length
    // and their number is the same.
    EXPECT_EQ(a["HOMEACC2.DBF"].size(), c["HOMEACC2.DBF"].size());
}

// The first set supplies the size of the demonstration, so no number is written here that would
// need changing along with it: the second set must hold exactly 250 entries more.
TEST_F(InitEntriesTest, DemoAndEntriesTogetherAddUp) {
    ASSERT_EQ(run_homebooks({"init", "cashbook", "--demo"}).exit_code, 0);
    uint32_t demo = u32_at(read_file("HOMECB.DBF"), 4);
    ASSERT_EQ(::mkdir("both", 0755), 0);
    ASSERT_EQ(::chdir("both"), 0);
    ASSERT_EQ(run_homebooks({"init", "cashbook", "--demo", "--entries", "250"}).exit_code, 0);
    EXPECT_EQ(u32_at(read_file("HOMECB.DBF"), 4), demo + 250);
    ASSERT_EQ(::chdir(".."), 0);
}

}  // namespace
}  // namespace tool_tests

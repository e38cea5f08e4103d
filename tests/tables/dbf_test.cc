// The DBF file at the byte level: the header and records it writes, the variants it accepts, and
// the damaged files it refuses.
#include "tables/dbf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "fault_fs_support.h"
#include "table_fixture_support.h"
#include "tables/error_numbers.h"
#include "tables/tables.h"

using namespace tables;
using namespace tables_test;

namespace {

// Reads four bytes with the lowest first. Each byte is widened before its shift, so a high byte of
// 0x80 or more never shifts into the sign of an int. There is no bounds check: at + 3 must be
// inside the vector.
uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

uint16_t u16_at(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

// Lays out one 54-byte HOMEACC2 record: byte 0 is the blank deletion flag, ref starts at byte 1
// and rest at byte 7. A ref of more than six characters would be partly overwritten by a non-empty
// rest, and rest must fit in the 47 bytes left or the string outgrows the record.
std::string record_text(const char* ref, const char* rest) {
    std::string r(54, ' ');
    r.replace(1, std::strlen(ref), ref);
    r.replace(7, std::strlen(rest), rest);
    return r;
}

class DbfTest : public TableTest {
  protected:
    // HOMEACC2.DBF with n records appended through DbfFile.
    void make_entries(int n) {
        // Refs count from 0 but record numbers from 1, so record 2 holds R1. The file object goes
        // out of scope at the end, before a test reads or damages the bytes. A failed ASSERT here
        // leaves only this helper, not the calling test.
        create_table("HOMEACC2", entries_fields());
        int error = 0;
        auto dbf = DbfFile::open("HOMEACC2.DBF", OpenMode::kReadWrite, &error);
        ASSERT_NE(dbf, nullptr);
        for (int i = 0; i < n; ++i) {
            std::string ref = std::to_string(i);
            ref.insert(ref.begin(), 'R');
            std::string r = record_text(ref.c_str(), "  7");
            ASSERT_EQ(dbf->append(r.data()), kErrorNone);
        }
    }
    // Gives 0 when the file opens and the error number otherwise. The opened table is dropped on
    // return, so the same name can be rewritten for the next case.
    int open_error(const std::string& name) {
        int error = 0;
        auto dbf = DbfFile::open(name, OpenMode::kReadWrite, &error);
        return dbf ? 0 : error;
    }
};

TEST_F(DbfTest, CreatedHeaderHasTheDbaseThreeLayout) {
    create_table("HOMEACC2", entries_fields());
    std::vector<uint8_t> b = file_bytes("HOMEACC2.DBF");
    // The header is 32 fixed bytes, 8 descriptors of 32 and one terminator: 32 + 256 + 1 = 289.
    ASSERT_EQ(b.size(), 290u);  // 289 header bytes and the end marker
    EXPECT_EQ(b[0], 0x03);
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    EXPECT_EQ(b[1], local.tm_year);  // year - 1900
    EXPECT_EQ(b[2], local.tm_mon + 1);
    EXPECT_EQ(b[3], local.tm_mday);
    EXPECT_EQ(u32_at(b, 4), 0u);
    EXPECT_EQ(u16_at(b, 8), 289);
    // Record length: the deletion flag's one byte plus the lengths of the eight fields.
    EXPECT_EQ(u16_at(b, 10), 54);
    for (size_t i = 12; i < 32; ++i) EXPECT_EQ(b[i], 0) << i;
    // NETRECD, the fifth field: name NUL-padded, type, zero address, length and decimals.
    const uint8_t* d = &b[32 + 4 * 32];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d)), "NETRECD");
    for (int i = 7; i < 11; ++i) EXPECT_EQ(d[i], 0);
    EXPECT_EQ(d[11], 'N');
    EXPECT_EQ(u32_at(b, 32 + 4 * 32 + 12), 0u);
    EXPECT_EQ(d[16], 8);
    EXPECT_EQ(d[17], 2);
    EXPECT_EQ(b[288], 0x0D);
    EXPECT_EQ(b[289], 0x1A);
}

TEST_F(DbfTest, AppendWritesRecordMarkerAndCount) {
    make_entries(3);
    std::vector<uint8_t> b = file_bytes("HOMEACC2.DBF");
    // Three records give 289 + 162 + 1 = 452 bytes. The single end marker shows that each append
    // overwrites the previous marker instead of leaving it between records.
    ASSERT_EQ(b.size(), 289u + 3 * 54 + 1);
    EXPECT_EQ(u32_at(b, 4), 3u);
    EXPECT_EQ(b.back(), 0x1A);
    // The second record starts at 289 + 54 = 343; its first seven bytes are the blank deletion
    // flag and the six-byte ref.
    EXPECT_EQ(std::string(b.begin() + 289 + 54, b.begin() + 289 + 54 + 7), " R1    ");
}

TEST_F(DbfTest, AppendWritesTheCountOnlyAfterTheRecord) {
    make_entries(1);
    FaultFileSystem fs;
    // Installed before the open, so that the table's own writes pass through the fault layer.
    set_file_system(&fs);
    int error = 0;
    auto dbf = DbfFile::open("HOMEACC2.DBF", OpenMode::kReadWrite, &error);
    ASSERT_NE(dbf, nullptr);
    std::string r = record_text("NEW", "");
    // Armed after the open, so that only the writes of the append are counted. The order matters
    // to the file's users: a count raised first would claim a record that might never arrive,
    // while a record written first is merely ignored if the count fails.
    fs.arm(FaultOp::kWrite, 2);  // the second write of the append: the count
    EXPECT_EQ(dbf->append(r.data()), kErrorWritingFile);
    // The count in memory must stay in step with the one on disk after the failure.
    EXPECT_EQ(dbf->record_count(), 1u);
    std::vector<uint8_t> b = file_bytes("HOMEACC2.DBF");
    EXPECT_EQ(u32_at(b, 4), 1u);             // the count on disk was not raised
    EXPECT_EQ(b.size(), 289u + 2 * 54 + 1);  // the record bytes are there, uncounted
    // The uncounted bytes are beyond the count and the file still opens with one record.
    dbf.reset();
    set_file_system(nullptr);
    dbf = DbfFile::open("HOMEACC2.DBF", OpenMode::kReadWrite, &error);
    ASSERT_NE(dbf, nullptr);
    EXPECT_EQ(dbf->record_count(), 1u);
    // The file has 398 bytes, of which 289 + 54 belong to the counted record and one is the end
    // marker: 398 - 343 - 1 = 54 in excess.
    EXPECT_EQ(dbf->excess_bytes(), 54u);
}

TEST_F(DbfTest, ReadsBothYearConventions) {
    make_entries(0);
    std::vector<uint8_t> b = file_bytes("HOMEACC2.DBF");
    struct Case {
        uint8_t byte;
        int year;
    };
    // The year byte counts from 1900, so 126 is 2026 and 93 is 1993, but some writers store just
    // the two digits of the year, so 26 must also read as 2026. The cases leave open where between
    // 26 and 80 the meaning changes.
    for (Case c : {Case{126, 2026}, Case{26, 2026}, Case{93, 1993}, Case{80, 1980}}) {
        b[1] = c.byte;
        write_file("HOMEACC2.DBF", b);
        int error = 0;
        auto dbf = DbfFile::open("HOMEACC2.DBF", OpenMode::kReadOnly, &error);
        ASSERT_NE(dbf, nullptr);
        EXPECT_EQ(dbf->last_update().year, c.year) << int(c.byte);
    }
}

TEST_F(DbfTest, AcceptsTheVariantsOtherWritersProduce) {
    make_entries(2);
    const std::vector<uint8_t> good = file_bytes("HOMEACC2.DBF");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t records;
    };
    std::vector<uint8_t> no_marker(good.begin(), good.end() - 1);
    // The extra 0x00 goes in right after the terminator at byte 288 and the header length becomes
    // 290, stored as 34 and 1. The records move up by one byte, so a reader must find them by the
    // stored length.
    std::vector<uint8_t> longer_header = good;
    longer_header.insert(longer_header.begin() + 289, 0x00);
    longer_header[8] = 290 & 0xFF;
    longer_header[9] = 290 >> 8;
    std::vector<uint8_t> memo = good;
    memo[0] = 0x83;
    std::vector<uint8_t> excess = good;
    excess.insert(excess.end() - 1, 30, 'x');  // half a record left by an interrupted append
    std::vector<uint8_t> float_field = good;
    float_field[32 + 4 * 32 + 11] = 'F';
    for (const Case& c :
         {Case{"no end marker", no_marker, 2}, Case{"0x00 after the terminator", longer_header, 2},
          Case{"memo version byte", memo, 2}, Case{"excess bytes", excess, 2},
          Case{"F field", float_field, 2}}) {
        write_file("T.DBF", c.bytes);
        int error = 0;
        auto dbf = DbfFile::open("T.DBF", OpenMode::kReadOnly, &error);
        ASSERT_NE(dbf, nullptr) << c.what << " error " << error;
        EXPECT_EQ(dbf->record_count(), c.records) << c.what;
        EXPECT_EQ(dbf->fields().size(), 8u) << c.what;
        char record[54];
        // Reading the last record proves more than opening does: in the longer header it starts at
        // 290 + 54 = 344, and a reader that worked out 289 from the field count would be one byte
        // off.
        ASSERT_EQ(dbf->read(2, record), kErrorNone) << c.what;
        EXPECT_EQ(std::string(record, 7), " R1    ") << c.what;
    }
}

TEST_F(DbfTest, RefusesFilesThatAreNotTables) {
    make_entries(2);
    const std::vector<uint8_t> good = file_bytes("HOMEACC2.DBF");
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    // Each case changes one byte of a good two-record file of 398 bytes. A count of 3 needs 289 +
    // 162 = 451 bytes. Setting byte 8 to 0x22 makes the header length 290, and 290 + 108 still
    // fits in 398, so the size check alone would let it pass. The byte after the terminator is
    // here the first record's blank flag, not the 0x00 of the accepted longer header.
    const Case cases[] = {
        {"version 0x30", 0, 0x30},
        {"version 0x00", 0, 0x00},
        {"version 0x8B", 0, 0x8B},
        {"record count beyond the file", 4, 3},
        {"record count huge", 7, 0x7F},
        {"header length beyond the file", 9, 0x40},
        {"header length too short", 8, 0x20},
        {"header length not matching the descriptors", 8, 0x22},
        {"record length too long", 10, 55},
        {"record length too short", 10, 53},
        {"unknown field type", 32 + 11, 'X'},
        {"zero field length", 32 + 16, 0},
        {"empty field name", 32, 0},
        {"terminator missing", 288, 0x20},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that the damage never adds up.
        std::vector<uint8_t> bad = good;
        bad[c.offset] = c.value;
        write_file("BAD.DBF", bad);
        EXPECT_EQ(open_error("BAD.DBF"), kErrorNotADatabase) << c.what;
    }
    // A file that exists but is empty counts as not a table; only a file that is not there gives
    // the opening error.
    write_file("EMPTY.DBF", {});
    EXPECT_EQ(open_error("EMPTY.DBF"), kErrorNotADatabase);
    EXPECT_EQ(open_error("MISSING.DBF"), kErrorOpeningFile);
}

TEST_F(DbfTest, TableUseReportsANonTableWithItsName) {
    // A hundred bytes are enough for the fixed header, so the refusal comes from the version byte,
    // 'A' being 65.
    write_file("HOME30.DBF", std::vector<uint8_t>(100, 'A'));
    EXPECT_EQ(table_use("HOME30"), -1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, tables::kErrorNotADatabase);
    EXPECT_EQ(errors()[0].lines, (std::vector<std::string>{
                                     "HOME30.DBF", "version byte 65 is not a dBASE III table's"}));
    // The list must be emptied, since the next check expects exactly one error.
    clear_errors();
    EXPECT_EQ(table_use("NOWHERE"), -1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, tables::kErrorOpeningFile);
    // With no file to examine, the report has the name alone and no second line with a reason.
    EXPECT_EQ(errors()[0].lines, std::vector<std::string>{"NOWHERE.DBF"});
}

// Every shortened copy of a table is refused as not a table, or opens with only the records
// that are wholly in it.
TEST_F(DbfTest, TruncatedFilesAreRefusedOrOpenConsistently) {
    make_entries(3);
    const std::vector<uint8_t> good = file_bytes("HOMEACC2.DBF");
    // Lengths run from 0 to 451, one short of the whole file. The stored count stays 3, so any cut
    // below 289 + 162 = 451 must be refused; the copy of 451 bytes lacks only its end marker and
    // may open.
    for (size_t length = 0; length < good.size(); ++length) {
        write_file("CUT.DBF", std::vector<uint8_t>(good.begin(), good.begin() + long(length)));
        int error = 0;
        auto dbf = DbfFile::open("CUT.DBF", OpenMode::kReadOnly, &error);
        if (!dbf) {
            EXPECT_EQ(error, kErrorNotADatabase) << length;
            continue;
        }
        EXPECT_GE(length, 289u + 3 * 54) << "opened with records missing";
        char record[54];
        for (uint32_t r = 1; r <= dbf->record_count(); ++r) EXPECT_EQ(dbf->read(r, record), 0);
    }
}

// Random damage to the header never crashes the reader and never gives a table whose records
// reach beyond the file.
TEST_F(DbfTest, DamagedHeaderBytesNeverGiveAnInconsistentTable) {
    make_entries(3);
    const std::vector<uint8_t> good = file_bytes("HOMEACC2.DBF");
    // A fixed seed makes each run damage the same bytes, so a failing round can be repeated. The
    // generator relies on unsigned wraparound.
    uint32_t seed = 12345;
    for (int round = 0; round < 600; ++round) {
        std::vector<uint8_t> bad = good;
        // One to three bytes are changed per round. A draw can hit the same place twice or write
        // the value already there, so a file that still opens is as valid a result as a refusal.
        for (int k = 0; k < 1 + round % 3; ++k) {
            seed = seed * 1103515245u + 12345u;
            // Takes the place from the higher bits, as the lowest bits of such a generator repeat
            // after short cycles.
            size_t at = (seed >> 8) % 289;
            seed = seed * 1103515245u + 12345u;
            bad[at] = uint8_t(seed >> 16);
        }
        write_file("DAMAGED.DBF", bad);
        int error = 0;
        auto dbf = DbfFile::open("DAMAGED.DBF", OpenMode::kReadOnly, &error);
        if (!dbf) {
            EXPECT_EQ(error, kErrorNotADatabase);
            continue;
        }
        // Worked out in 64 bits: a damaged count near 2^32 times the record length would wrap in
        // 32 bits and could pass as small.
        uint64_t end = uint64_t(dbf->header_length()) +
                       uint64_t(dbf->record_count()) * uint64_t(dbf->record_length());
        EXPECT_LE(end, bad.size());
        // Starts at 1 for the deletion flag, which no field describes.
        int sum = 1;
        for (const FieldDef& f : dbf->fields()) sum += f.length;
        EXPECT_EQ(sum, dbf->record_length());
    }
}

TEST_F(DbfTest, TruncateRecordsShortensTheFile) {
    make_entries(5);
    int error = 0;
    auto dbf = DbfFile::open("HOMEACC2.DBF", OpenMode::kReadWrite, &error);
    ASSERT_NE(dbf, nullptr);
    ASSERT_EQ(dbf->truncate_records(2), kErrorNone);
    // Read while the table is still open, so the shorter length, the lowered count and the moved
    // end marker must already be in the file when truncate_records returns.
    std::vector<uint8_t> b = file_bytes("HOMEACC2.DBF");
    EXPECT_EQ(b.size(), 289u + 2 * 54 + 1);
    EXPECT_EQ(u32_at(b, 4), 2u);
    EXPECT_EQ(b.back(), 0x1A);
}

TEST_F(DbfTest, MappedRecordsMatchReadRecords) {
    make_entries(4);
    int error = 0;
    auto dbf = DbfFile::open("HOMEACC2.DBF", OpenMode::kReadWrite, &error);
    ASSERT_NE(dbf, nullptr);
    char record[54];
    for (uint32_t r = 1; r <= 4; ++r) {
        const char* mapped = dbf->mapped_record(r);
        ASSERT_NE(mapped, nullptr);
        ASSERT_EQ(dbf->read(r, record), kErrorNone);
        EXPECT_EQ(std::memcmp(mapped, record, 54), 0);
    }
    // A record number past the count gives null rather than a pointer beyond the data.
    EXPECT_EQ(dbf->mapped_record(5), nullptr);
    std::string r = record_text("FIFTH", "");
    ASSERT_EQ(dbf->append(r.data()), kErrorNone);
    // The same number is asked for again after the append: the mapping has to follow the file as
    // it grows, and must show the new record without a reopening.
    ASSERT_NE(dbf->mapped_record(5), nullptr);
    EXPECT_EQ(std::memcmp(dbf->mapped_record(5), r.data(), 54), 0);
}

// A one-field table whose descriptor says type/length/decimals, its record length made to match,
// so that only the field's shape can be wrong.
std::vector<uint8_t> one_field_table(char type, int length, int decimals) {
    // All zeros at first, which leaves the record count 0 and pads the name with NULs. The 66
    // bytes are the fixed header, one descriptor, the terminator and the end marker; the header
    // length of 65 leaves out the last.
    std::vector<uint8_t> b(32 + 32 + 1 + 1, 0);
    b[0] = 0x03;
    b[1] = 126;
    b[2] = 1;
    b[3] = 1;
    b[8] = 32 + 32 + 1;
    // The record length needs both bytes: a field of 255 makes it 256, stored as 0 and 1. Were the
    // high byte left out, the case would also have a wrong record length.
    b[10] = uint8_t((1 + length) & 0xFF);
    b[11] = uint8_t((1 + length) >> 8);
    std::memcpy(&b[32], "FIELD", 5);
    b[32 + 11] = uint8_t(type);
    b[32 + 16] = uint8_t(length);
    b[32 + 17] = uint8_t(decimals);
    b[64] = 0x0D;
    b[65] = 0x1A;
    return b;
}

TEST_F(DbfTest, AFieldIsAcceptedOnlyInAShapeItsTypeAllows) {
    struct Case {
        char type;
        int length;
        int decimals;
        const char* problem;  // empty: the table opens
    };
    // The cases sit on both sides of each limit. Decimals must be fewer than the width, so 19 in
    // 20 passes and 8 in 8 does not. Type letters count only in upper case: 'c' is refused as byte
    // 99.
    const Case cases[] = {
        {'C', 1, 0, ""},
        {'C', 254, 0, ""},
        {'C', 255, 0, "field FIELD: character length 255 (1 to 254)"},
        {'C', 0, 0, "field FIELD: character length 0 (1 to 254)"},
        {'C', 10, 2, "field FIELD: 2 decimals on a field of type C"},
        {'N', 1, 0, ""},
        {'N', 20, 19, ""},
        {'N', 8, 2, ""},
        {'N', 21, 0, "field FIELD: numeric length 21 (1 to 20)"},
        {'N', 0, 0, "field FIELD: numeric length 0 (1 to 20)"},
        {'N', 8, 8, "field FIELD: 8 decimals in a width of 8"},
        {'N', 3, 200, "field FIELD: 200 decimals in a width of 3"},
        {'F', 6, 3, ""},
        {'F', 40, 0, "field FIELD: numeric length 40 (1 to 20)"},
        {'D', 8, 0, ""},
        {'D', 7, 0, "field FIELD: date length 7 (8)"},
        {'D', 9, 0, "field FIELD: date length 9 (8)"},
        {'D', 255, 0, "field FIELD: date length 255 (8)"},
        {'D', 8, 1, "field FIELD: 1 decimals on a field of type D"},
        {'L', 1, 0, ""},
        {'L', 2, 0, "field FIELD: logical length 2 (1)"},
        {'M', 10, 0, ""},
        {'M', 4, 0, "field FIELD: memo length 4 (10)"},
        {'X', 10, 0, "field FIELD: type byte 88 is none of C N D L M F"},
        {'c', 10, 0, "field FIELD: type byte 99 is none of C N D L M F"},
        {'\0', 10, 0, "field FIELD: type byte 0 is none of C N D L M F"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(1, c.type) + " " + std::to_string(c.length) + "." +
                                 std::to_string(c.decimals);
        write_file("SHAPE.DBF", one_field_table(c.type, c.length, c.decimals));
        int error = 0;
        // Starts with a text that no case expects, so a successful open must itself empty the
        // string.
        std::string problem = "not set";
        auto dbf = DbfFile::open("SHAPE.DBF", OpenMode::kReadOnly, &error, &problem);
        EXPECT_EQ(problem, c.problem) << what;
        if (std::string(c.problem).empty()) {
            ASSERT_NE(dbf, nullptr) << what;
            EXPECT_EQ(dbf->fields()[0].length, c.length) << what;
        } else {
            EXPECT_EQ(dbf, nullptr) << what;
            EXPECT_EQ(error, kErrorNotADatabase) << what;
        }
    }
}

TEST_F(DbfTest, TheReasonForRefusingAHeaderNamesTheFieldAtFault) {
    make_entries(2);
    const std::vector<uint8_t> good = file_bytes("HOMEACC2.DBF");
    struct Case {
        size_t offset;
        uint8_t value;
        const char* problem;
    };
    const size_t date = 32 + 2 * 32;  // the third descriptor, DATE
    // Most of these files break more than one rule, so the texts also fix the order of the checks.
    // A record length of 55 would need 289 + 110 = 399 bytes of 398, yet the mismatch with the
    // fields is reported, not the count. DATE cut to 6 bytes also upsets the record length, yet
    // the field is named. With byte 288 changed, the terminator is gone and that byte is taken as
    // the start of a ninth descriptor.
    const Case cases[] = {
        {4, 3, "record count 3 needs more bytes than the file holds (398)"},
        {7, 0xFF, "record count 4278190082 needs more bytes than the file holds (398)"},
        {10, 53, "record length 53 is not the fields' 54"},
        {11, 0xFF, "record length 65334 is not the fields' 54"},
        {9, 0, "header length 33 leaves no field"},
        {8, 0, "no descriptor terminator within the header length 256"},
        {8, 0x22, "header length 290 does not match 8 field descriptors"},
        {9, 0x40, "header length 16417 is past the end of the file (398 bytes)"},
        {10, 55, "record length 55 is not the fields' 54"},
        {10, 0, "record length 0 is not the fields' 54"},
        {date + 11, 'Q', "field DATE: type byte 81 is none of C N D L M F"},
        {date + 16, 6, "field DATE: date length 6 (8)"},
        {date + 16, 0, "field DATE: date length 0 (8)"},
        {date + 17, 2, "field DATE: 2 decimals on a field of type D"},
        {date, 0, "field descriptor 3: no field name"},
        {date, 0x01, "field descriptor 3: the field name is not text"},
        {288, 0x20, "field descriptor 9 runs past the header length 289"},
        {0, 0x30, "version byte 48 is not a dBASE III table's"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.offset] = c.value;
        write_file("BAD.DBF", bad);
        int error = 0;
        std::string problem;
        EXPECT_EQ(DbfFile::open("BAD.DBF", OpenMode::kReadOnly, &error, &problem), nullptr)
            << c.problem;
        EXPECT_EQ(error, kErrorNotADatabase) << c.problem;
        EXPECT_EQ(problem, c.problem);
        // Refusing a file must not alter it, so that its data can still be rescued.
        EXPECT_EQ(file_bytes("BAD.DBF"), bad) << c.problem;  // left as it is
    }
}

TEST_F(DbfTest, TableUseShowsWhatIsWrongWithADamagedDescriptor) {
    make_entries(2);
    std::vector<uint8_t> bad = file_bytes("HOMEACC2.DBF");
    bad[32 + 2 * 32 + 16] = 6;  // DATE 6 bytes long, the record length no longer the fields'
    // DATE went from 8 bytes to 6, so 54 - 2 = 52 keeps the record length equal to the sum of the
    // fields, and the field's shape is all that is left to report.
    bad[10] = 52;
    write_file("HOMEACC2.DBF", bad);
    EXPECT_EQ(table_use("HOMEACC2"), -1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, kErrorNotADatabase);
    EXPECT_EQ(errors()[0].lines,
              (std::vector<std::string>{"HOMEACC2.DBF", "field DATE: date length 6 (8)"}));
    // Unlike the cases above, the open here goes through table_use, which must also leave a
    // refused file untouched.
    EXPECT_EQ(file_bytes("HOMEACC2.DBF"), bad);
}

}  // namespace

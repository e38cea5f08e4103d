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

uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

uint16_t u16_at(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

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
    int open_error(const std::string& name) {
        int error = 0;
        auto dbf = DbfFile::open(name, OpenMode::kReadWrite, &error);
        return dbf ? 0 : error;
    }
};

TEST_F(DbfTest, CreatedHeaderHasTheDbaseThreeLayout) {
    create_table("HOMEACC2", entries_fields());
    std::vector<uint8_t> b = file_bytes("HOMEACC2.DBF");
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
    ASSERT_EQ(b.size(), 289u + 3 * 54 + 1);
    EXPECT_EQ(u32_at(b, 4), 3u);
    EXPECT_EQ(b.back(), 0x1A);
    EXPECT_EQ(std::string(b.begin() + 289 + 54, b.begin() + 289 + 54 + 7), " R1    ");
}

TEST_F(DbfTest, AppendWritesTheCountOnlyAfterTheRecord) {
    make_entries(1);
    FaultFileSystem fs;
    set_file_system(&fs);
    int error = 0;
    auto dbf = DbfFile::open("HOMEACC2.DBF", OpenMode::kReadWrite, &error);
    ASSERT_NE(dbf, nullptr);
    std::string r = record_text("NEW", "");
    fs.arm(FaultOp::kWrite, 2);  // the second write of the append: the count
    EXPECT_EQ(dbf->append(r.data()), kErrorWritingFile);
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
    EXPECT_EQ(dbf->excess_bytes(), 54u);
}

TEST_F(DbfTest, ReadsBothYearConventions) {
    make_entries(0);
    std::vector<uint8_t> b = file_bytes("HOMEACC2.DBF");
    struct Case {
        uint8_t byte;
        int year;
    };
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
        std::vector<uint8_t> bad = good;
        bad[c.offset] = c.value;
        write_file("BAD.DBF", bad);
        EXPECT_EQ(open_error("BAD.DBF"), kErrorNotADatabase) << c.what;
    }
    write_file("EMPTY.DBF", {});
    EXPECT_EQ(open_error("EMPTY.DBF"), kErrorNotADatabase);
    EXPECT_EQ(open_error("MISSING.DBF"), kErrorOpeningFile);
}

TEST_F(DbfTest, TableUseReportsANonTableWithItsName) {
    write_file("HOME30.DBF", std::vector<uint8_t>(100, 'A'));
    EXPECT_EQ(table_use("HOME30"), -1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, tables::kErrorNotADatabase);
    EXPECT_EQ(errors()[0].lines, std::vector<std::string>{"HOME30.DBF"});
    clear_errors();
    EXPECT_EQ(table_use("NOWHERE"), -1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].number, tables::kErrorOpeningFile);
    EXPECT_EQ(errors()[0].lines, std::vector<std::string>{"NOWHERE.DBF"});
}

// Every shortened copy of a table is refused as not a table, or opens with only the records
// that are wholly in it.
TEST_F(DbfTest, TruncatedFilesAreRefusedOrOpenConsistently) {
    make_entries(3);
    const std::vector<uint8_t> good = file_bytes("HOMEACC2.DBF");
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
    uint32_t seed = 12345;
    for (int round = 0; round < 600; ++round) {
        std::vector<uint8_t> bad = good;
        for (int k = 0; k < 1 + round % 3; ++k) {
            seed = seed * 1103515245u + 12345u;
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
        uint64_t end = uint64_t(dbf->header_length()) +
                       uint64_t(dbf->record_count()) * uint64_t(dbf->record_length());
        EXPECT_LE(end, bad.size());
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
    EXPECT_EQ(dbf->mapped_record(5), nullptr);
    std::string r = record_text("FIFTH", "");
    ASSERT_EQ(dbf->append(r.data()), kErrorNone);
    ASSERT_NE(dbf->mapped_record(5), nullptr);
    EXPECT_EQ(std::memcmp(dbf->mapped_record(5), r.data(), 54), 0);
}

}  // namespace

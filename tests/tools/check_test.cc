// `homebooks check`: sound sets pass, and each kind of damage is reported (exit 1) naming the
// file and the problem.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "tables/file.h"
#include "tables/ndx.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

// HOMEACC2: header 289 bytes, records of 54; NL_NO at offset 49 of a record, NETRECD's
// decimals byte in descriptor 5.
constexpr size_t kEntriesHeader = 289;
// The length includes the deletion flag, which is byte 0 of a record, so the field offsets used in
// these tests count from the flag.
constexpr size_t kEntriesRecord = 54;

// Record numbers start at 1, as in dBASE: record 1 is at 289 and record 3 at 289 + 2 * 54 = 397.
// Zero must not be passed, since the unsigned subtraction would wrap.
size_t record_offset(uint32_t recno) {
    return kEntriesHeader + (recno - 1) * kEntriesRecord;
}

// Finds the key by walking the whole index and comparing record numbers, so the tests need not
// know how a key is built from a record's fields. The result is empty when no entry names the
// record, and it is the last match when several do.
std::vector<uint8_t> key_of(tables::NdxIndex& ndx, uint32_t recno) {
    std::vector<uint8_t> key;
    ndx.for_each([&](const uint8_t* k, uint32_t r) {
        if (r == recno) key.assign(k, k + ndx.key_length());
    });
    return key;
}

// Opens for writing, because the callers damage the index through its own insert and remove.
// EXPECT is used since an ASSERT can only stand in a function returning void; a failed open marks
// the test as failed and returns null.
std::unique_ptr<tables::NdxIndex> open_index(const char* path) {
    int e = 0;
    auto ndx = tables::NdxIndex::open(path, tables::OpenMode::kReadWrite, &e);
    EXPECT_TRUE(ndx != nullptr) << path << " error " << e;
    return ndx;
}

// Overwrites bytes in place by rewriting the whole file, so its length stays the same as long as
// the new bytes end within it. An offset past the end throws. Bytes that include a NUL must come
// as a std::string with an explicit length, because a plain literal would stop at it.
void patch(const std::string& path, size_t offset, const std::string& bytes) {
    std::string data = read_file(path);
    data.replace(offset, bytes.size(), bytes);
    write_file(path, data);
}

// One kind of damage to a freshly made accounts set, and the text check must print for it.
struct Damage {
    const char* name;
    // Runs inside the test, after the set has been made in the test's directory. An ASSERT within
    // it leaves only the lambda, not the test that called it.
    std::function<void()> apply;
    const char* report;  // expected line (or part of it) in the report
};

// Offsets into the table's header follow the DBF layout: 32 bytes of header, then 32 for each
// field descriptor. Field 5 therefore starts at 32 * 5, with its type at byte 11 and its decimals
// at byte 17.
const Damage kDamage[] = {
    {"KeyMissingFromIndex",
     [] {
         auto ndx = open_index("HACC3.NDX");
         auto key = key_of(*ndx, 5);
         // Keys may repeat in these indexes, so the record number is passed along with the key to
         // pick out the one entry.
         ASSERT_EQ(ndx->remove(key.data(), 5), 0);
         ASSERT_EQ(ndx->flush(), 0);
     },
     "HACC3.NDX: record 5 is missing from the index"},
    {"ExtraIndexEntry",
     [] {
         auto ndx = open_index("HACC4.NDX");
         auto key = key_of(*ndx, 7);
         // The same pair of key and record goes in a second time, so the entry is correct in
         // itself and only its repetition is wrong.
         ASSERT_EQ(ndx->insert(key.data(), 7), 0);
         ASSERT_EQ(ndx->flush(), 0);
     },
     "HACC4.NDX: record 7 is in the index more than once"},
    {"EntryForAbsentRecord",
     [] {
         auto ndx = open_index("HACC2.NDX");
         // Padded with blanks to the full six bytes of the key, and the report quotes the key with
         // those blanks.
         const uint8_t key[6] = {'Z', 'Z', 'Z', ' ', ' ', ' '};
         ASSERT_EQ(ndx->insert(key, 5000), 0);
         ASSERT_EQ(ndx->flush(), 0);
     },
     "HACC2.NDX: an entry \"ZZZ   \" names record 5000"},
    {"RecordChangedBehindTheIndex", [] { patch("HOMEACC2.DBF", record_offset(3) + 49, "777"); },
     "HACC4.NDX: record 3 is indexed under"},
    {"TruncatedTable",
     [] {
         std::string dbf = read_file("HOMEACC2.DBF");
         // The 100 bytes are the end marker and 99 bytes of records: one whole record of 54 and 45
         // bytes of the one before, so the file ends inside a record.
         write_file("HOMEACC2.DBF", dbf.substr(0, dbf.size() - 100));
     },
     "HOMEACC2.DBF: truncated"},
    {"CountTooHigh",
     [] {
         std::string dbf = read_file("HOMEACC2.DBF");
         // The record count is the four bytes at offset 4 of the header. Two more than the file
         // holds makes the table look cut short although no byte is lost.
         uint32_t count = u32_at(dbf, 4) + 2;
         // The length 4 is given because the count's upper bytes are zero and would otherwise end
         // the string early.
         patch("HOMEACC2.DBF", 4, std::string(reinterpret_cast<const char*>(&count), 4));
     },
     "HOMEACC2.DBF: truncated: the header counts"},
    {"CountFarTooLow",
     [] {
         // Records past the count that every index holds: the count is too low.
         std::string dbf = read_file("HOMEACC2.DBF");
         uint32_t count = u32_at(dbf, 4) - 20;
         patch("HOMEACC2.DBF", 4, std::string(reinterpret_cast<const char*>(&count), 4));
     },
     "HOMEACC2.DBF: 20 whole record(s) past the count of "},
    {"FieldStoredAsFloat", [] { patch("HOMEACC2.DBF", 32 * 5 + 11, "F"); },
     "HOMEACC2.DBF: field 5 is NETRECD F 8.2, expected NETRECD N 8.2"},
    {"KeysPerBlockBelowWhatTheKeyLengthGives",
     [] { patch("HOM31.NDX", 14, std::string("\x02\x00", 2)); },
     "HOM31.NDX: keys per block 2, expected 31 for key length 8"},
    {"KeysPerBlockWithABitFlipped", [] { patch("HOM36.NDX", 14, std::string("\x1B\x00", 2)); },
     "HOM36.NDX: keys per block 27, expected 31 for key length 8"},
    {"IndexMarkedUnique", [] { patch("HACC2.NDX", 23, "\x01"); },
     "HACC2.NDX: marked unique; the program's index allows repeated keys"},
    {"FieldDefinitionChanged", [] { patch("HOMEACC2.DBF", 32 * 5 + 17, "\x01"); },
     "HOMEACC2.DBF: field 5 is NETRECD N 8.1, expected NETRECD N 8.2"},
    {"BadDeletionFlag", [] { patch("HOMEACC2.DBF", record_offset(2), "X"); },
     "HOMEACC2.DBF: record 2 has deletion flag 0x58"},
    {"IndexOnTheWrongField",
     [] {
         // The right index is replaced by a well formed but empty one with the same key length of
         // 8, so the key length cannot give it away and the report sought must come from the key
         // expression.
         ASSERT_EQ(::unlink("HOM36.NDX"), 0);
         int e = 0;
         auto ndx = tables::NdxIndex::create("HOM36.NDX", "NOMINAL_NO", true, 8, false,
                                             tables::OpenMode::kCreateNew, &e);
         ASSERT_TRUE(ndx != nullptr);
         ASSERT_EQ(ndx->flush(), 0);
     },
     "HOM36.NDX: key expression \"NOMINAL_NO\", expected \"ACCOUNT\""},
    {"MissingIndexFile", [] { ASSERT_EQ(::unlink("HOM37.NDX"), 0); },
     "HOM37.NDX: missing (accounts)"},
    {"IndexNotAnIndex", [] { write_file("HOM35.NDX", std::string(1024, 'x')); },
     "HOM35.NDX: not a readable index file"},
    {"PackPending", [] { write_file("HOME33.PK$", read_file("HOME33.DBF")); },
     "an interrupted pack of HOME33 is pending: start the program to finish it"},
    {"EntriesRewritePending",
     [] {
         // The table itself is untouched; it is the files left beside it that make check report a
         // pack still to be finished.
         write_file("HOMEACC2.BAK", read_file("HOMEACC2.DBF"));
         write_file("HOMEACC2.CP$", "1 0\n");
     },
     "an interrupted pack of HOMEACC2 is pending: start the program to finish it"},
    {"RewriteJournalPending",
     [] {
         // A second form of leftover, a journal with the suffix RW$, must lead to the same message
         // as the CP$ file above.
         write_file("HOMEACC2.BAK", read_file("HOMEACC2.DBF"));
         write_file("HOMEACC2.RW$",
                    "HOMEBOOKS REWRITE 1\nHOMEACC2.DBF\nHOMEACC2.BAK\nbackup\n0\n0\n"
                    "0000000000000000\nkept\n");
     },
     "an interrupted pack of HOMEACC2 is pending: start the program to finish it"},
    {"IndexBlockDamaged",
     [] {
         // Only the file name is expected in the report, so this case does not depend on how the
         // damage is worded.
         std::string ndx = read_file("HACC2.NDX");
         // An NDX file is made of 512 byte blocks and its first four bytes give the number of the
         // root block, so the root's offset is that number times 512.
         size_t root = 512 * static_cast<size_t>(u32_at(ndx, 0));
         // A block begins with its key count, low byte first, so these two bytes read as 32767.
         patch("HACC2.NDX", root, "\xff\x7f");  // a key count no block can hold
     },
     "HACC2.NDX: "},
};

class CheckDamageTest : public TempDirTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(CheckDamageTest, IsReported) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    // The set must pass before it is damaged, otherwise the exit status 1 below could come from
    // something other than the damage.
    ASSERT_EQ(run_homebooks({"check"}).exit_code, 0);
    GetParam().apply();
    RunResult r = run_homebooks({"check"});
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find(GetParam().report), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("inconsistent: "), std::string::npos) << r.out;
}

// Each case's name becomes part of the test's name, so GoogleTest needs it to be unique and made
// of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Kinds, CheckDamageTest, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

using CheckSoundTest = TempDirTest;

TEST_F(CheckSoundTest, BothDemoSetsSideBySideAreConsistent) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    ASSERT_EQ(run_homebooks({"init", "cashbook", "--demo"}).exit_code, 0);
    RunResult r = run_homebooks({"check"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the output begins with the text.
    EXPECT_EQ(r.out.rfind("consistent: accounts (", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("cashbook ("), std::string::npos) << r.out;
    // A single newline means both sets share one line and that no note or problem was printed with
    // it.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

TEST_F(CheckSoundTest, TwentyThousandSyntheticEntriesAreConsistent) {
    // The fixed seed gives the same entries on each run, so a failure can be repeated.
    ASSERT_EQ(run_homebooks({"init", "accounts", "--entries", "20000", "--seed", "3"}).exit_code,
              0);
    RunResult r = run_homebooks({"check"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    // The total is one above the 20000 entries asked for, and comparing the whole output also
    // rules out notes.
    EXPECT_EQ(r.out, "consistent: accounts (20001 records)\n");
}

TEST_F(CheckSoundTest, MissingEndMarkerIsAccepted) {
    ASSERT_EQ(run_homebooks({"init", "cashbook", "--demo"}).exit_code, 0);
    std::string dbf = read_file("HOMECB.DBF");
    // Makes sure that the byte cut off below really is the end marker and not the last byte of a
    // record.
    ASSERT_EQ(dbf.back(), 0x1A);
    write_file("HOMECB.DBF", dbf.substr(0, dbf.size() - 1));
    RunResult r = run_homebooks({"check"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
}

// A record past the count, as an append leaves it when the process dies between the record and
// the count: the new record and marker written, the header still counting the records before.
// With the indexes marked (the append had begun) it is an append cut short, a note; without,
// nothing explains it and it is a problem.
TEST_F(CheckSoundTest, ARecordPastTheCountIsAnAppendCutShortOnlyUnderTheIndexesMarks) {
    for (bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "indexes marked" : "indexes clean");
        ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
        std::string dbf = read_file("HOMEACC2.DBF");
        std::string record = dbf.substr(record_offset(1), kEntriesRecord);
        record[1] = 'Z';  // no index holds this one
        // The old marker goes first, so the extra record starts right where the last counted one
        // ends. With the new marker that is 54 + 1 = 55 bytes past the count, the figure in both
        // messages.
        dbf.pop_back();
        write_file("HOMEACC2.DBF", dbf + record + "\x1A");
        if (marked) {
            for (const char* index : {"HACC2.NDX", "HACC3.NDX", "HACC4.NDX"}) {
                // The mark is written at byte 8 of the header. All three indexes of the entries
                // table get it, as the append being imitated would have begun with each of them.
                patch(index, 8, "OPEN");
            }
        }
        RunResult r = run_homebooks({"check"});
        // Exit 1 is right in both rounds: an index still marked open is a problem in itself, as
        // the NotClosedCleanly case shows, so the note does not turn the result into a pass.
        EXPECT_EQ(r.exit_code, 1) << r.out;
        const std::string note =
            "HOMEACC2.DBF: note: 55 bytes after the last counted record: an "
            "append cut short before its count was written";
        const std::string problem =
            "HOMEACC2.DBF: 55 bytes past the last counted record that no "
            "append cut short explains: kept as they are";
        // Each message must appear in its own round and be absent from the other, so the two
        // explanations never come together.
        EXPECT_EQ(r.out.find(note) != std::string::npos, marked) << r.out;
        EXPECT_EQ(r.out.find(problem) != std::string::npos, !marked) << r.out;
        // Clears the directory so that the second round's init starts from nothing.
        for (const auto& [name, bytes] : snapshot_directory()) std::remove(name.c_str());
    }
}

// Field contents dBASE could not read: each is one line naming record, field and bytes. Offsets
// in a HOMEACC2 record: ACC_NO 7, DATE 10, NETRECD 33; in a HOMECB record CB_NO 7 (HOMECB: header
// 289, records of 51).
struct ContentCase {
    const char* name;
    const char* program;
    std::function<void()> damage;
    const char* report;
};

// For the entries table of the accounts set only. The offset counts from the deletion flag, and
// the bytes should fill the field exactly, or part of the old content or of the next field is
// caught up in the change.
void patch_entry(uint32_t recno, size_t field_offset, const std::string& bytes) {
    patch("HOMEACC2.DBF", record_offset(recno) + field_offset, bytes);
}

// Each replacement is as wide as its field, eight bytes for an amount or a date, so only the
// content is wrong and the layout stays sound. The control byte case passes its length because of
// the NUL inside, which the report shows as a question mark. In the last case the month and day
// bytes of the header become 2 and 30; the year is left alone, so the expected text starts after
// it.
const ContentCase kContentCases[] = {
    {"LetterInANumber", "accounts", [] { patch_entry(4, 33, "12x45.00"); },
     "HOMEACC2.DBF: record 4 field NETRECD is \"12x45.00\": not a number of width 8 with 2 "
     "decimals"},
    {"NumberWithTooFewDecimals", "accounts", [] { patch_entry(4, 33, "  1234.5"); },
     "HOMEACC2.DBF: record 4 field NETRECD is \"  1234.5\": not a number of width 8 with 2 "
     "decimals"},
    {"NumberLeftAligned", "accounts", [] { patch_entry(6, 33, "12.50   "); },
     "HOMEACC2.DBF: record 6 field NETRECD is \"12.50   \": not a number"},
    {"NumberTooLargeForItsField", "accounts", [] { patch_entry(2, 33, "********"); },
     "HOMEACC2.DBF: record 2 field NETRECD is \"********\": a number too large for its field"},
    {"ControlByteInANumber", "accounts", [] { patch_entry(3, 33, std::string("   1\0.00", 8)); },
     "HOMEACC2.DBF: record 3 field NETRECD is \"   1?.00\": not a number"},
    {"MonthThirteen", "accounts", [] { patch_entry(5, 10, "20261301"); },
     "HOMEACC2.DBF: record 5 field DATE is \"20261301\": not a date (CCYYMMDD or blank)"},
    {"TwentyNinthOfFebruaryOutsideALeapYear", "accounts", [] { patch_entry(5, 10, "20250229"); },
     "HOMEACC2.DBF: record 5 field DATE is \"20250229\": not a date"},
    {"DatePartlyBlank", "accounts", [] { patch_entry(7, 10, "2026    "); },
     "HOMEACC2.DBF: record 7 field DATE is \"2026    \": not a date"},
    {"LogicalNotOneOfTheLetters", "cashbook",
     [] {
         // 32 bytes of header and 32 for the first descriptor lead to the second field, whose type
         // is at byte 11. The stored 1 was a good number and is no logical value, so every record
         // keeps its bytes and only their meaning changes.
         patch("HOMECB.DBF", 32 + 32 + 11, "L");  // CB_NO N1 made a logical field
     },
     "HOMECB.DBF: record 1 field CB_NO is \"1\": not a logical value (one of YyNnTtFf? or "
     "blank)"},
    {"UpdateDateNotADay", "accounts", [] { patch("HOMEACC2.DBF", 2, "\x02\x1e"); },
     "-02-30) is not a date"},
};

class CheckContentTest : public TempDirTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(CheckContentTest, IsReportedWithExitOne) {
    ASSERT_EQ(run_homebooks({"init", GetParam().program, "--demo"}).exit_code, 0);
    GetParam().damage();
    RunResult r = run_homebooks({"check"});
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find(GetParam().report), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Kinds, CheckContentTest, ::testing::ValuesIn(kContentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What dBASE writes and reads: these contents are sound.
struct SoundContent {
    const char* name;
    size_t field_offset;
    const char* bytes;
};

// Offset 33 is NETRECD and 10 is DATE, and each text fills its eight bytes. 2024 is a leap year,
// which makes its 29 February the counterpart of the 2025 one rejected above.
const SoundContent kSoundContents[] = {
    {"NegativeAmount", 33, "  -12.50"}, {"AmountBelowOne", 33, "    0.05"},
    {"BlankAmount", 33, "        "},    {"LeapDay", 10, "20240229"},
    {"BlankDate", 10, "        "},
};

class CheckSoundContentTest : public TempDirTest,
                              public ::testing::WithParamInterface<SoundContent> {};

TEST_P(CheckSoundContentTest, IsConsistent) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    // This works only for fields that no index is keyed on. Changing NL_NO in this way would be
    // reported as in RecordChangedBehindTheIndex, however good the new value was.
    patch_entry(3, GetParam().field_offset, GetParam().bytes);
    RunResult r = run_homebooks({"check"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Kinds, CheckSoundContentTest, ::testing::ValuesIn(kSoundContents),
                         [](const auto& info) { return std::string(info.param.name); });

using CheckGoesOnTest = TempDirTest;

// The first problem does not end the check: later records and the indexes are still checked.
TEST_F(CheckGoesOnTest, EveryProblemOfTableAndIndexesIsReported) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    patch("HOMEACC2.DBF", record_offset(2), "X");
    // 30 February has the right shape for a date and fails only against the calendar.
    patch_entry(9, 10, "20260230");
    {
        // The enclosing block ends the index object's life before check runs, with the change
        // already flushed.
        auto ndx = open_index("HACC3.NDX");
        auto key = key_of(*ndx, 5);
        ASSERT_EQ(ndx->remove(key.data(), 5), 0);
        ASSERT_EQ(ndx->flush(), 0);
    }
    RunResult r = run_homebooks({"check"});
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find("HOMEACC2.DBF: record 2 has deletion flag 0x58\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("HOMEACC2.DBF: record 9 field DATE is \"20260230\""), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("HACC3.NDX: record 5 is missing from the index\n"), std::string::npos)
        << r.out;
    // The exact count matters: each of the three faults is counted once, and the bad flag on
    // record 2 causes no further problem in the indexes.
    EXPECT_NE(r.out.find("inconsistent: 3 problems in accounts"), std::string::npos) << r.out;
}

// A wholly damaged file: its first problems are spelled out, the rest counted in one line, and
// the next file's problems are shown again.
TEST_F(CheckGoesOnTest, ProblemsOfOneFileAreCappedWithACountOfTheRest) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    std::string dbf = read_file("HOMEACC2.DBF");
    const uint32_t count = u32_at(dbf, 4);
    // Twenty problems are spelled out for a file, so the table needs clearly more records than
    // that for a rest to be counted.
    ASSERT_GT(count, 30u);
    for (uint32_t recno = 1; recno <= count; ++recno) {
        // Spoils the DATE of one record, so there is exactly one problem for each record and the
        // totals below can be worked out from the count.
        dbf.replace(record_offset(recno) + 10, 8, "xxxxxxxx");
    }
    write_file("HOMEACC2.DBF", dbf);
    write_file("HOM35.NDX", std::string(1024, 'x'));
    RunResult r = run_homebooks({"check"});
    EXPECT_EQ(r.exit_code, 1) << r.out;
    // With 150 records, for example, 20 problems are printed and this line says 130 more.
    const std::string more =
        "HOMEACC2.DBF: ... and " + std::to_string(count - 20) + " more problems\n";
    const size_t at = r.out.find(more);
    ASSERT_NE(at, std::string::npos) << r.out;
    // The lines before the summary of the rest are exactly the twenty spelled out, so nothing else
    // is printed ahead of them.
    EXPECT_EQ(std::count(r.out.begin(), r.out.begin() + at, '\n'), 20) << r.out;
    EXPECT_NE(r.out.find("HOM35.NDX: not a readable index file", at), std::string::npos) << r.out;
    // The closing total includes the problems that were not spelled out: one for each record, and
    // one for the unreadable HOM35.NDX.
    EXPECT_NE(r.out.find("inconsistent: " + std::to_string(count + 1) + " problems"),
              std::string::npos)
        << r.out;
}

// A set whose index files are damaged, missing or out of step gets one line naming both ways to
// write them anew; damage to a table alone does not (a reindex does not mend a table).
struct RepairCase {
    const char* name;
    const char* program;
    std::function<void()> damage;
    const char* repair;  // the line expected, or null for none
};

// The text ends with its newline, so its length covers the whole line and the test can tell what
// must follow directly after it.
const char kAccountsRepair[] =
    "to rebuild the index files: main menu item \"8 Reindex Options,Accounts & Names\" of "
    "accounts, or homebooks reindex\n";
const char kCashbookRepair[] =
    "to rebuild the index files: main menu item \"7 Reindex Options,Cashbook & Names\" of "
    "cashbook, or homebooks reindex\n";

// The cases cover an index that is unreadable, empty, missing, left marked open or lacking an
// entry. The last one damages only the table and so expects no repair line.
const RepairCase kRepairCases[] = {
    {"NotAnIndex", "accounts", [] { write_file("HOM35.NDX", std::string(1024, 'x')); },
     kAccountsRepair},
    {"EmptyFile", "accounts", [] { write_file("HACC2.NDX", ""); }, kAccountsRepair},
    {"MissingIndex", "accounts", [] { ASSERT_EQ(::unlink("HOM37.NDX"), 0); }, kAccountsRepair},
    {"NotClosedCleanly", "accounts", [] { patch("HACC3.NDX", 8, "OPEN"); }, kAccountsRepair},
    {"KeyMissing", "accounts",
     [] {
         auto ndx = open_index("HACC3.NDX");
         auto key = key_of(*ndx, 5);
         ASSERT_EQ(ndx->remove(key.data(), 5), 0);
         ASSERT_EQ(ndx->flush(), 0);
     },
     kAccountsRepair},
    {"CashbookIndexDamaged", "cashbook", [] { write_file("HOM6.NDX", std::string(512, 'x')); },
     kCashbookRepair},
    {"TableDamageOnly", "accounts", [] { patch("HOMEACC2.DBF", record_offset(2), "X"); }, nullptr},
};

class CheckRepairTest : public TempDirTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(CheckRepairTest, TheReportNamesTheReindexWhenAnIndexFileIsDamaged) {
    ASSERT_EQ(run_homebooks({"init", GetParam().program, "--demo"}).exit_code, 0);
    GetParam().damage();
    RunResult r = run_homebooks({"check"});
    EXPECT_EQ(r.exit_code, 1) << r.out;
    // The search uses the words both repair lines share, so a line naming the wrong program is
    // found and then fails the comparison below.
    const size_t at = r.out.find("to rebuild the index files");
    if (GetParam().repair == nullptr) {
        EXPECT_EQ(at, std::string::npos) << r.out;
        return;
    }
    // Has to stop the test here, because substr throws when it is given npos as its start.
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at, std::strlen(GetParam().repair)), GetParam().repair) << r.out;
    // Once, after the problems and before the summary.
    EXPECT_EQ(r.out.find("to rebuild", at + 1), std::string::npos) << r.out;
    // The summary must begin at the very character after the repair line, which leaves no room for
    // a problem in between.
    EXPECT_EQ(r.out.find("inconsistent: ", at), at + std::strlen(GetParam().repair)) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Kinds, CheckRepairTest, ::testing::ValuesIn(kRepairCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses two kinds of damage, an index that is readable but lacks an entry and one that is no index
// at all, since reindex has to mend both without help from the old contents.
TEST_F(CheckSoundTest, ReindexRepairsIndexesThatCheckReported) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    {
        auto ndx = open_index("HACC3.NDX");
        auto key = key_of(*ndx, 9);
        ASSERT_EQ(ndx->remove(key.data(), 9), 0);
        ASSERT_EQ(ndx->flush(), 0);
    }
    write_file("HOM35.NDX", std::string(1024, 'x'));
    // Shows that the damage was noticed, so the pass after the reindex is due to the rebuilding.
    ASSERT_EQ(run_homebooks({"check"}).exit_code, 1);
    RunResult r = run_homebooks({"reindex"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("HACC3.NDX: rebuilt"), std::string::npos) << r.out;
    r = run_homebooks({"check"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
}

}  // namespace
}  // namespace tool_tests

namespace tool_tests {
namespace {

using LockedFilesTest = TempDirTest;

// A program holds the whole-file lock of its tables for its run: check and export read without
// waiting for it, and reindex refuses rather than rebuild indexes under the program.
// Books a program has open (its lock on a table held): check, export and reindex say so with exit
// status 2 at once, change nothing and report no damage; once the lock is gone they work again.
TEST_F(LockedFilesTest, CheckExportAndReindexRefuseBooksInUseWithExitTwo) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    // The entries table and the two others are held one at a time, so each lock alone must be
    // enough for all three commands to refuse.
    for (const char* table : {"HOMEACC2", "HOME30", "HOME33"}) {
        SCOPED_TRACE(table);
        const std::string path = std::string(table) + ".DBF";
        int e = 0;
        auto held = tables::posix_file_system().open(path, tables::OpenMode::kReadWrite, &e);
        ASSERT_TRUE(held != nullptr);
        ASSERT_EQ(held->lock(false), 0);
        // Taken once the lock is held and before the first command, so that the comparison below
        // covers all three commands together.
        auto before = snapshot_directory();

        RunResult checked = run_homebooks({"check"});
        EXPECT_EQ(checked.exit_code, 2);
        // The whole output is compared: check names the table on standard output and prints
        // neither problems nor a summary. Export and reindex give the same message on standard
        // error.
        EXPECT_EQ(checked.out, path + ": in use by another program (end it, then try again)\n");
        EXPECT_EQ(checked.out.find("not closed cleanly"), std::string::npos);

        RunResult exported = run_homebooks({"export", table});
        EXPECT_EQ(exported.exit_code, 2);
        // Whoever redirects an export to a file gets no partial data from books in use.
        EXPECT_EQ(exported.out, "");
        EXPECT_NE(exported.err.find(path + ": in use by another program"), std::string::npos)
            << exported.err;

        RunResult reindexed = run_homebooks({"reindex"});
        EXPECT_EQ(reindexed.exit_code, 2);
        EXPECT_NE(reindexed.err.find(path + ": in use by another program"), std::string::npos)
            << reindexed.err;

        EXPECT_TRUE(snapshot_directory() == before);
        // Released before the last check, which must pass, and before the next table's turn, whose
        // messages would otherwise be about this one.
        held->unlock();
        EXPECT_EQ(run_homebooks({"check"}).exit_code, 0);
    }
}

}  // namespace
}  // namespace tool_tests

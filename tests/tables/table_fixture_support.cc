/*
 * Gives each table test a private folder, a reset table layer and a record of the errors reported.
 * The layer calls record_error, which appends to one static list that errors() and error_numbers()
 * read and clear_errors() empties. EntriesTest builds on TableTest by creating the entries table
 * and its indexes from the accounts schema, opening them, and only then looking up the field
 * handles. The remaining helpers build files, or read them back independently of the current
 * record so that tests can compare what is on disk with what the layer claims.
 */
#include "table_fixture_support.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tables/error_hook.h"
#include "tables/expression.h"
#include "tables/file.h"
#include "tables/ndx.h"
#include "tables/table_state.h"

namespace tables_test {

namespace {

struct RecorderState {
    std::vector<ReportedError> errors;
};

// The list is made on first use and lives as long as the process, so errors of one test would show
// up in the next if SetUp did not clear it.
RecorderState& recorder() {
    static RecorderState state;
    return state;
}

int record_error(int number, const std::vector<std::string>& lines) {
    recorder().errors.push_back({number, lines});
    return 0;
}

}  // namespace

// The reference is to the live list: it grows with later reports and is emptied by clear_errors,
// so copy it to keep a snapshot.
const std::vector<ReportedError>& errors() {
    return recorder().errors;
}

void clear_errors() {
    recorder().errors.clear();
}

std::vector<int> error_numbers() {
    std::vector<int> out;
    for (const ReportedError& e : recorder().errors) out.push_back(e.number);
    return out;
}

void TableTest::SetUp() {
    // This comes first because the tests name their files relative to the current directory. If it
    // fails, the assertion leaves SetUp and the test body does not run.
    ASSERT_TRUE(work_.enter((std::filesystem::temp_directory_path() / "tables_test_").string()));
    tables_reset_for_tests();
    tables::set_file_system(nullptr);
    clear_errors();
    tables::set_error_reporter(record_error);
}

void TableTest::TearDown() {
    // The layer is reset while the folder still exists, and the folder is left before it is
    // removed, since some systems refuse to delete a current directory.
    tables_reset_for_tests();
    tables::set_file_system(nullptr);
    tables::set_error_reporter(nullptr);
    ASSERT_TRUE(work_.go_back());
    work_.remove();  // best effort: a folder that stays behind is no fault of the test
}

void EntriesTest::SetUp() {
    TableTest::SetUp();
    const books::TableSchema& entries = books::accounts_schema().entries;
    // A failed assertion inside create_table returns only from that function, so SetUp goes on,
    // but the fatal failure still keeps the test body from running.
    create_table(entries.name, entries.fields);
    for (const books::IndexSchema& index : entries.indexes) {
        create_index(index.name + ".NDX", index.expression, index.numeric, index.key_length);
    }
    open_entries();
    ref = f4ref("REF");
    acc_no = f4ref("ACC_NO");
    date = f4ref("DATE");
    details = f4ref("DETAILS");
    netrecd = f4ref("NETRECD");
    netpaid = f4ref("NETPAID");
    nl_no = f4ref("NL_NO");
    rec = f4ref("REC");
    ASSERT_TRUE(errors().empty());
    ASSERT_GE(by_nl, 0);
}

void EntriesTest::open_entries() {
    books::expect_table(books::accounts_schema().entries);
    // The table is opened before the indexes because index_use attaches an index to the selected
    // table.
    table = table_use("HOMEACC2");
    by_ref = index_use("HACC2");
    by_acc = index_use("HACC3");
    by_nl = index_use("HACC4");
}

int EntriesTest::add(const char* r, int acc, int nl, double recd, const char* d) {
    // Starting from blanks keeps values of the current record out of the new one; DETAILS, NETPAID
    // and REC stay blank.
    record_blank();
    field_assign_str(ref, r);
    field_assign_int(acc_no, acc);
    field_assign_int(nl_no, nl);
    field_assign_double(netrecd, recd);
    field_assign_str(date, d);
    return table_append();
}

std::vector<std::string> EntriesTest::refs_in_order() {
    std::vector<std::string> out;
    // The walk needs HOMEACC2 selected, as table_top and table_skip act on the selected table
    // while ref names a field of HOMEACC2. It moves the current record and normally ends after the
    // last one.
    for (int r = table_top(); r == 0 && !table_eof(); r = table_skip(1)) {
        out.push_back(trimmed(field_str(ref)));
    }
    return out;
}

std::string index_disagreement(int index_ref) {
    tables::IndexSlot* ix = tables::index_at(index_ref);
    if (ix == nullptr) return "no open index " + std::to_string(index_ref);
    tables::TableSlot* t = tables::table_at(ix->table);
    if (t == nullptr) return "no table";
    using Entry = std::pair<std::vector<uint8_t>, uint32_t>;
    std::vector<Entry> want;
    std::vector<char> record(size_t(t->dbf->record_length()));
    // Records are read from the file, not from the current record, so an edit that is still
    // pending is not taken into account. Deleted records are included.
    for (uint32_t r = 1; r <= t->dbf->record_count(); ++r) {
        if (t->dbf->read(r, record.data()) != 0) return "record " + std::to_string(r) + " unread";
        std::vector<uint8_t> key(size_t(ix->key.length));
        tables::build_key(ix->key, record.data(), key.data());
        want.emplace_back(key, r);
    }
    // Entries were added in record order, and the stable sort keeps that order among equal keys.
    // The comparison is the index's own, not one of raw bytes.
    std::stable_sort(want.begin(), want.end(), [&](const Entry& a, const Entry& b) {
        return ix->ndx->compare(a.first.data(), b.first.data()) < 0;
    });
    std::vector<Entry> have;
    if (!ix->ndx->for_each([&](const uint8_t* key, uint32_t recno) {
            have.emplace_back(std::vector<uint8_t>(key, key + ix->key.length), recno);
        })) {
        return ix->name + " cannot be walked";
    }
    // Running to the longer list finds both missing and extra entries, and the length checks keep
    // the comparison inside both lists. "Missing" is reported only when the index ends early: with
    // records 1, 2, 3 wanted and 1, 3 found, the answer is that entry 1 is record 3, expected
    // record 2.
    for (size_t i = 0; i < want.size() || i < have.size(); ++i) {
        if (i >= have.size())
            return ix->name + ": record " + std::to_string(want[i].second) + " missing";
        if (i >= want.size())
            return ix->name + ": extra entry for record " + std::to_string(have[i].second);
        if (have[i] != want[i]) {
            return ix->name + ": entry " + std::to_string(i) + " is record " +
                   std::to_string(have[i].second) + ", expected record " +
                   std::to_string(want[i].second);
        }
    }
    return "";
}

std::vector<std::string> records_in_file(const std::string& path, bool* opened) {
    std::vector<std::string> out;
    int error = 0;
    auto dbf = tables::DbfFile::open(path, tables::OpenMode::kReadOnly, &error);
    if (opened) *opened = dbf != nullptr;
    if (!dbf) return out;
    std::vector<char> record(size_t(dbf->record_length()));
    for (uint32_t r = 1; r <= dbf->record_count(); ++r) {
        // A record that cannot be read ends the list, so the result can be shorter than the
        // table's record count.
        if (dbf->read(r, record.data()) != 0) break;
        // Passing the size keeps the full record length, even with zero bytes in it.
        out.emplace_back(record.data(), record.size());
    }
    return out;
}

std::string trimmed(const char* text) {
    std::string s = text;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void create_table(const std::string& name, const std::vector<tables::FieldDef>& fields) {
    ASSERT_EQ(test_support::create_table_file(name + ".DBF", fields), 0) << name;
}

void create_index(const std::string& file, const std::string& expression, bool numeric,
                  int key_length, bool unique) {
    ASSERT_EQ(test_support::create_index_file(file, expression, numeric, key_length, unique), 0)
        << file;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector still creates an empty file; the write is skipped because its data pointer
    // may be null.
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

}  // namespace tables_test

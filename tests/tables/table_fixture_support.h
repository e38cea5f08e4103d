// Shared test fixtures of the table layer: a fresh temporary directory per test (made current),
// a recording error reporter, and builders for the programs' tables and index files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/entries_table.h"
#include "support/files.h"
#include "tables/dbf.h"
#include "tables/tables.h"

namespace tables_test {

struct ReportedError {
    int number;
    std::vector<std::string> lines;
};

// Every error the layer reported since the fixture started (or since clear_errors).
const std::vector<ReportedError>& errors();
void clear_errors();
// The numbers of the errors reported, in order.
std::vector<int> error_numbers();

// A fresh directory made current, a reset table layer and the recording reporter; everything is
// put back at the end.
class TableTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string dir() const { return work_.path(); }
    std::string path(const std::string& name) const { return work_.path() + "/" + name; }

  private:
    test_support::WorkFolder work_;
};

// The entries table of the accounts program: REF C6, ACC_NO N3, DATE D8, DETAILS C15,
// NETRECD N8.2, NETPAID N8.2, NL_NO N3, REC N2.
using test_support::entries_fields;
// HOMEACC2 open and selected with its three indexes HACC2 (REF, character), HACC3 (ACC_NO) and
// HACC4 (NL_NO, opened last: the ordering index), and handles of its fields.
class EntriesTest : public TableTest {
  protected:
    void SetUp() override;
    // Opens HOMEACC2 and its indexes, as SetUp does, into the handles below, after telling the
    // table layer what the table is (its fields and index files), as the programs do.
    void open_entries();
    // Appends an entry built from a blank record; returns table_append's result.
    int add(const char* ref, int acc, int nl, double recd = 0, const char* date = "");
    // REF values in the current order, walked from the top.
    std::vector<std::string> refs_in_order();

    int table = -1;
    int by_ref = -1, by_acc = -1, by_nl = -1;
    FieldHandle ref = -1, acc_no = -1, date = -1, details = -1, netrecd = -1, netpaid = -1,
                nl_no = -1, rec = -1;
};

// "" when the open index holds exactly the keys of its table's records on disk, each record once,
// in key order with equal keys in record order; otherwise what differs first.
std::string index_disagreement(int index_ref);
// Every record of a table file (deletion flag included), in record order; empty when the file
// does not open as a table (*opened tells which).
std::vector<std::string> records_in_file(const std::string& path, bool* opened = nullptr);

// The text of a character field without its trailing blanks.
std::string trimmed(const char* text);

// Creates an empty table file NAME.DBF with those fields in the current directory.
void create_table(const std::string& name, const std::vector<tables::FieldDef>& fields);
// Creates an empty index file: numeric for N and D fields, character with the width otherwise.
void create_index(const std::string& file, const std::string& expression, bool numeric,
                  int key_length, bool unique = false);

// The whole content of a file (nothing when it cannot be read), and writing one.
using test_support::file_bytes;
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace tables_test

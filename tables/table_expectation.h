// What a program knows of one of its tables before it opens it, told to the table layer once so
// that every later table_use of the table acts on it:
//
// - fields: a table whose fields are not these (names, type bytes, lengths, decimals, order) is
//   refused before anything of it is read past its header or changed: error 200 with the table's
//   name and the line "not the <layout> layout (field 2 is ACC_NO N 1.0, expected ACC_NO N
//   3.0)"; table_use returns -1 and selects no table, as for a missing file, and the file stays
//   byte for byte as it was.
// - indexes: the table's index files, which decide what the bytes past its record count are
//   (table_tail.h): an index marked "not closed cleanly" means an append was cut short there.
//
//   tables::table_expect("HOMEACC2", {.fields = schema.fields, .layout = "accounts",
//                                     .indexes = {"HACC2.NDX", "HACC3.NDX", "HACC4.NDX"}});
#pragma once

#include <string>
#include <vector>

#include "tables/dbf.h"

namespace tables {

struct TableExpectation {
    std::vector<FieldDef> fields;      // in file order; empty: any layout is taken
    std::string layout;                // the name of the layout in the refusal: "accounts"
    std::vector<std::string> indexes;  // file names with their extension, e.g. "HACC2.NDX"
};

// Kept for the run by the table's file name ("HOMEACC2" and "homeacc2.dbf" are the same);
// tables_reset_for_tests forgets it. A later call for the same table replaces it.
void table_expect(const char* name, TableExpectation expectation);

// The expectation told for a table file name ("HOMEACC2.DBF"), or null.
const TableExpectation* table_expectation(const std::string& file_name);

// Why the table's fields are not the expected ones, as the refusal words it ("not the accounts
// layout (...)"); empty when they are, or when nothing is expected of its fields.
std::string layout_refusal(const TableExpectation& expected, const DbfFile& dbf);

}  // namespace tables

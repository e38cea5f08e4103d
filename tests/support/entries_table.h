// The entries table of the accounts program (HOMEACC2) for tests and test programs: its fields,
// making the table and index files from nothing, and filling it with numbered entries. Results
// are error numbers rather than test assertions, so programs without GoogleTest can use it too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "tables/dbf.h"
#include "tables/ndx.h"
#include "tables/tables.h"

namespace test_support {

// The fields of the accounts description's entries table: REF C6, ACC_NO N3, DATE D8,
// DETAILS C15, NETRECD N8.2, NETPAID N8.2, NL_NO N3, REC N2.
inline std::vector<tables::FieldDef> entries_fields() {
    return books::accounts_schema().entries.fields;
}

// Selects the table (opening it when it is not open) and opens every index file its
// description gives, in that order, telling the table layer first what the table is as the
// programs' start-up does: the table's reference, or -1 when the table or one of its index files
// did not open.
inline int use_described_table(const books::TableSchema& table) {
    books::expect_table(table);
    const int ref = table_use(table.name.c_str());
    if (ref < 0) return -1;
    for (const books::IndexSchema& index : table.indexes) {
        if (index_use(index.name.c_str()) < 0) return -1;
    }
    return ref;
}

// Creates an empty table file (the path names it, extension included); 0 or the error number.
inline int create_table_file(const std::string& path, const std::vector<tables::FieldDef>& fields) {
    int error = 0;
    auto dbf = tables::DbfFile::create(path, fields, tables::OpenMode::kCreateNew, &error);
    return dbf ? 0 : (error != 0 ? error : -1);
}

// Creates an empty index file, written out; 0 or the error number (-1 when the flush failed).
inline int create_index_file(const std::string& path, const std::string& expression, bool numeric,
                             int key_length, bool unique = false) {
    int error = 0;
    auto ndx = tables::NdxIndex::create(path, expression, numeric, key_length, unique,
                                        tables::OpenMode::kCreateNew, &error);
    if (!ndx) return error != 0 ? error : -1;
    return ndx->flush() == 0 ? 0 : -1;
}

// The field handles of the open HOMEACC2, as the layouts and the entry builders use them.
struct EntryFields {
    FieldHandle ref = -1, acc_no = -1, date = -1, details = -1, netrecd = -1, netpaid = -1,
                nl_no = -1, rec = -1;
};
inline EntryFields& entry_fields() {
    static EntryFields fields;
    return fields;
}
// Looks the handles up in HOMEACC2 (open, and selected).
inline void look_up_entry_fields() {
    EntryFields& f = entry_fields();
    f.ref = f4ref("REF");
    f.acc_no = f4ref("ACC_NO");
    f.date = f4ref("DATE");
    f.details = f4ref("DETAILS");
    f.netrecd = f4ref("NETRECD");
    f.netpaid = f4ref("NETPAID");
    f.nl_no = f4ref("NL_NO");
    f.rec = f4ref("REC");
}

// "R01" .., the REF of numbered entry i.
inline std::string entry_ref(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "R%02d", i);
    return text;
}
// The DATE of numbered entry i: days 1 to 28 of January 2024, then of the months after.
inline std::string entry_date(int i) {
    char text[24];
    std::snprintf(text, sizeof text, "2024%02d%02d", 1 + (i - 1) / 28, 1 + (i - 1) % 28);
    return text;
}

// Appends an entry built from a blank record; table_append's result.
inline int append_entry(const char* ref, int acc, int nl, const char* date, const char* details,
                        double recd) {
    const EntryFields& f = entry_fields();
    record_blank();
    field_assign_str(f.ref, ref);
    field_assign_int(f.acc_no, acc);
    field_assign_int(f.nl_no, nl);
    field_assign_str(f.date, date);
    field_assign_double(f.netrecd, recd);
    field_assign_str(f.details, details);
    return table_append();
}

}  // namespace test_support

// Records written through the table layer for tests, their fields given as text: the records a
// test puts in a program's tables before the program runs. Results are error-free flags rather
// than test assertions, so that fixtures of every test binary can use them. Header-only.
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "tables/tables.h"

namespace test_support {

// Field name -> value as text ("12.50" for a number).
using TextRecord = std::map<std::string, std::string>;

// Assigns each named field of the selected table's record buffer its value: numbers converted
// from the text, other fields as the text.
inline void assign_text_values(const TextRecord& values) {
    for (const auto& [name, value] : values) {
        FieldHandle field = f4ref(name.c_str());
        if (field_type(field) == 'N') {
            field_assign_double(field, std::atof(value.c_str()));
        } else {
            field_assign_str(field, value.c_str());
        }
    }
}

// Opens the table with every index file of its description (so their keys are added), appends
// the records built from blank ones, marks the records numbered in `marked` for deletion and
// closes every table. False as soon as a step fails.
inline bool append_text_records(const books::TableSchema& table,
                                const std::vector<TextRecord>& records,
                                const std::vector<int>& marked = {}) {
    table_init();
    if (table_use(table.name.c_str()) < 0) return false;
    for (const books::IndexSchema& index : table.indexes) {
        if (index_use(index.name.c_str()) < 0) return false;
    }
    for (const TextRecord& record : records) {
        record_blank();
        assign_text_values(record);
        if (table_append() != 0) return false;
    }
    for (int recno : marked) {
        if (record_delete(recno) != 0) return false;
    }
    return table_close_all() == 0;
}

}  // namespace test_support

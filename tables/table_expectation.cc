// What a program expects of its tables (table_expectation.h).
#include "tables/table_expectation.h"

#include "tables/table_state.h"

namespace tables {

void table_expect(const char* name, TableExpectation expectation) {
    state().expected_tables[file_name(name, ".DBF")] = std::move(expectation);
}

// The name is looked up exactly as given, without the file_name step table_expect applies, so
// "HOMEACC2" misses the entry kept as "HOMEACC2.DBF". The pointer leads into the shared map: a
// later table_expect for that table overwrites what it shows.
const TableExpectation* table_expectation(const std::string& file_name) {
    const auto& known = state().expected_tables;
    const auto found = known.find(file_name);
    return found == known.end() ? nullptr : &found->second;
}

std::string layout_refusal(const TableExpectation& expected, const DbfFile& dbf) {
    // An expectation may carry only indexes; its empty field list must not be compared with the
    // table's real fields.
    if (expected.fields.empty()) return "";
    const std::string difference = fields_difference(expected.fields, dbf.fields());
    if (difference.empty()) return "";
    return "not the " + expected.layout + " layout (" + difference + ")";
}

}  // namespace tables

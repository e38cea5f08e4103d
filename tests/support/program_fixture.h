// What the two programs' test fixtures share: putting every layer's process-wide state back
// (the program's own reset is given), the keys that type a text into a field, the records of a
// table as `homebooks export` gives them, and `homebooks check`. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "reports/report_frame.h"
#include "tables/process_state.h"
#include "tables/table_state.h"
#include "toolkit/browse_state.h"
#include "toolkit/form.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit_state.h"
#include "tools/homebooks/check.h"
#include "tools/homebooks/export.h"

namespace test_support {

// Every module's state as at process start (the program's reset among them: program_reset is
// run again in case the program's start-up file is not linked into this binary).
inline void reset_program_layers(void (*program_reset)()) {
    reset_process_state_for_tests();
    program_reset();
}

// The keys that type the text into a field of that length: its characters, then Enter unless
// the text fills the field (the form moves on by itself then).
inline std::vector<int> field_keys(const std::string& text, int field_length) {
    std::vector<int> keys(text.begin(), text.end());
    if (static_cast<int>(text.size()) < field_length) keys.push_back(toolkit::kKeyEnter);
    return keys;
}

// Splits CSV text of `homebooks export` into rows of cells (no quoted commas in the tests' data).
inline std::vector<std::vector<std::string>> parse_export_csv(const std::string& csv) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream fields(line);
        while (std::getline(fields, cell, ',')) cells.push_back(cell);
        if (line.back() == ',') cells.push_back("");
        lines.push_back(cells);
    }
    return lines;
}

// The records of a table of the current directory, read with `homebooks export`: each a map from
// field name (and "deleted") to its text.
inline std::vector<std::map<std::string, std::string>> exported_records(const std::string& table) {
    std::ostringstream out;
    std::string error;
    EXPECT_EQ(homebooks::export_table(table, out, &error), 0) << error;
    std::vector<std::vector<std::string>> lines = parse_export_csv(out.str());
    std::vector<std::map<std::string, std::string>> result;
    if (lines.empty()) return result;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::map<std::string, std::string> record;
        for (size_t c = 0; c < lines[0].size(); ++c) {
            record[lines[0][c]] = c < lines[i].size() ? lines[i][c] : "";
        }
        result.push_back(record);
    }
    return result;
}

// `homebooks check` on the current directory: 0 when every file is consistent; its report.
inline int check_books(std::string* report) {
    std::ostringstream out;
    int code = homebooks::check_files(out);
    if (report) *report = out.str();
    return code;
}

}  // namespace test_support

// A dBASE table read straight from its bytes by the tests' own reader (not the table layer's):
// each record's deletion flag and its fields' text by name, for comparing what the tool wrote
// with what it was asked to write.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tool_tests {

struct RawRecord {
    bool deleted = false;
    std::map<std::string, std::string> fields;  // blanks at both ends removed
};

// The records the header counts; none when the file is missing or shorter than a header.
std::vector<RawRecord> raw_records(const std::string& path);

}  // namespace tool_tests

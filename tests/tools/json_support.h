// A small JSON reader for the output of the Python cross-check scripts.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tool_tests {

struct Json {
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    const Json& operator[](const std::string& key) const;
    const Json& operator[](size_t i) const { return items.at(i); }
    size_t size() const { return kind == kArray ? items.size() : members.size(); }
};

// Parses text; false with *error set when it is not one JSON value.
bool parse_json(const std::string& text, Json* out, std::string* error);

}  // namespace tool_tests

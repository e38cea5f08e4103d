// What the report tests share: the printer stream captured through the DOS writer, a pinned
// clock, the options record set through the table layer, and printed text made readable.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "support/table_records.h"
#include "tables/expression.h"
#include "tables/tables.h"
#include "toolkit/dos_handle.h"

namespace test_support {

// Everything written to the printer handle since the last clear.
inline std::string& printed() {
    static std::string text;
    return text;
}

// A DOS writer that keeps the printer's bytes and passes the rest on.
inline int capture_printer(int handle, const char* data, size_t n) {
    if (handle != toolkit::kHandlePrinter) return toolkit::dos_write(handle, data, n);
    printed().append(data, n);
    return static_cast<int>(n);
}

// 24 December 2026, 09:05:07.
inline tables::ClockReading pinned_clock() {
    return tables::ClockReading{
        .year = 2026, .month = 12, .day = 24, .hour = 9, .minute = 5, .second = 7};
}

// Carriage returns, line feeds and form feeds spelled out, one printed line a text line, so that
// a failing comparison shows where the streams part.
inline std::string spelled(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\r') {
            out += "<CR>";
        } else if (ch == '\n') {
            out += "<LF>\n";
        } else if (ch == '\f') {
            out += "<FF>\n";
        } else {
            out += ch;
        }
    }
    return out;
}

// Sets fields of the first options record (OPTION 1) through the table layer; numbers as text.
inline void set_options(const std::map<std::string, std::string>& values) {
    table_init();
    table_use("HOME30");
    table_go(1);
    assign_text_values(values);
    record_write(1);
    table_close_all();
}

}  // namespace test_support

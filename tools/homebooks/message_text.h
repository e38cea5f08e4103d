// Pieces of the tool's messages: text that came from a user's file shown so that it cannot
// disturb the terminal, and counts with their noun in the right number.
#pragma once

#include <cstdint>
#include <string>

namespace homebooks {

// Text from a rules or statement file as a message shows it: control bytes (below 0x20, 0x7F
// and the C1 controls U+0080 to U+009F) and bytes that are not UTF-8 written as \xHH, the rest
// as it is.
std::string shown_text(const std::string& text);

// The text shown (shown_text) in double quotes.
std::string quoted(const std::string& text);

// "1 line", "2 lines", "0 lines"; the plural is the singular with "s" unless given.
std::string counted(uint64_t n, const std::string& singular, const std::string& plural = "");

// An amount in cents as "-1234.56".
std::string money_text(int64_t cents);
// The same with its thousands grouped by commas: "-1,234.56".
std::string grouped_money_text(int64_t cents);

}  // namespace homebooks

// A whole number as the tool's options and files write it: decimal digits only, no sign, no
// blanks.
#pragma once

#include <string>

namespace homebooks {

// The number of text when it is one from low to high (at most nine digits); false otherwise.
inline bool read_whole_number(const std::string& text, int low, int high, int* value) {
    if (text.empty() || text.size() > 9) return false;
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    if (number < low || number > high) return false;
    *value = number;
    return true;
}

}  // namespace homebooks

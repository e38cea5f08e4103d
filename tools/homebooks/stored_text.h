// Text from outside the books made into the bytes the tables hold (code page 437, the reverse
// of the export's conversion): UTF-8 decoded, Latin-1 read as its code points, and each character
// stored as its code page 437 byte. Control characters become blanks; a character code page 437
// lacks (the euro sign, most accented capitals) is stored as "?".
#pragma once

#include <cstdint>
#include <string>

namespace homebooks {

// Appends the code point in UTF-8.
void append_utf8(std::string& out, uint32_t code_point);
// Latin-1 bytes as UTF-8 (every byte is a character of that code point).
std::string latin1_to_utf8(const std::string& latin1);
// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool valid_utf8(const std::string& text);
// Well-formed UTF-8 text as code page 437 bytes; *replaced set when a character was stored as
// "?" because code page 437 has no byte for it.
std::string utf8_to_stored(const std::string& utf8, bool* replaced);

}  // namespace homebooks

// Small operations on text the tool's readers share: blanks off the ends, ASCII letters in one
// case (other bytes, UTF-8 among them, unchanged).
#pragma once

#include <string>

namespace homebooks {

// The text without the characters of blanks at its ends.
std::string trimmed(const std::string& text, const char* blanks = " \t\r");
std::string lower_ascii(std::string text);
std::string upper_ascii(std::string text);

}  // namespace homebooks

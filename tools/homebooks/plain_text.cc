/*
 * Trims and changes case by comparing bytes, so the locale has no effect.
 */
#include "tools/homebooks/plain_text.h"

namespace homebooks {

std::string trimmed(const std::string& text, const char* blanks) {
    size_t begin = text.find_first_not_of(blanks);
    // Text that is empty or all blanks ends here; past this point the second search is sure to
    // find a character.
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(blanks);
    return text.substr(begin, end - begin + 1);
}

std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string upper_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace homebooks

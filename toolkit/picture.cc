/*
 * Decides, one position at a time, which keys an entry picture lets through and in what form they
 * are stored. A position holds a template character, a literal or nothing, and the lookup's 0 for
 * nothing is itself a case the key test understands. Default pictures for numbers are built from
 * the same characters.
 */
#include "toolkit/picture.h"

#include <cstring>

namespace toolkit {

namespace {

constexpr char kTemplateChars[] = "!9#ALNYXCMD";

bool is_digit(int key) {
    return key >= '0' && key <= '9';
}
bool is_letter(int key) {
    return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}
int upper(int key) {
    return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
}

}  // namespace

bool picture_is_template(char c) {
    // The test for 0 is needed because strchr also finds the terminating null of the set.
    return c != 0 && std::strchr(kTemplateChars, c) != nullptr;
}

char picture_at(const std::string& picture, int position) {
    if (position < 0 || position >= static_cast<int>(picture.size())) return 0;
    return picture[static_cast<size_t>(position)];
}

bool picture_literal_at(const std::string& picture, int position) {
    // Going through unsigned char keeps bytes above 127 from turning negative; the 0 from outside
    // the picture fails the lower bound.
    unsigned char c = static_cast<unsigned char>(picture_at(picture, position));
    return c >= 32 && c <= 127 && !picture_is_template(static_cast<char>(c));
}

int picture_month_letters(const std::string& picture) {
    int count = 0;
    for (char c : picture) count += c == 'M';
    return count;
}

// Returns the character to store, which may be the upper-case form of the key, or -1 to refuse it.
// A literal position also gives -1, so callers need to handle literals separately.
int picture_accept(char template_char, int key, PictureContext context) {
    if (key < 32 || key > 255) return -1;
    bool digit_or_blank = is_digit(key) || key == ' ';
    switch (template_char) {
        case 0:  // beyond the end of the picture
        case 'X':
            return key;
        case '!':
            return upper(key);
        case '9':
            return is_digit(key) ? key : -1;
        case '#':
            return (digit_or_blank || key == '+' || key == '-') ? key : -1;
        case 'A':
            return is_letter(key) ? key : -1;
        case 'N':
            return (is_letter(key) || is_digit(key)) ? key : -1;
        case 'L':
            return std::strchr("YNTF", upper(key)) ? upper(key) : -1;
        case 'Y':
            // The same letter is a year digit in a date field and a yes/no answer elsewhere.
            if (context.date_field) return digit_or_blank ? key : -1;
            return (upper(key) == 'Y' || upper(key) == 'N') ? upper(key) : -1;
        case 'C':
        case 'D':
            return (context.date_field && digit_or_blank) ? key : -1;
        case 'M':
            if (!context.date_field) return -1;
            if (context.month_names) return (is_letter(key) || key == ' ') ? key : -1;
            return digit_or_blank ? key : -1;
        default:  // a character outside the template set that is not a literal
            return -1;
    }
}

std::string default_picture(char type, int width, int decimals) {
    if (type == 'D') return "DD/MM/YY";
    if (type != 'N' && type != 'd' && type != 'i') return "";
    if (width <= 0) return "";
    std::string picture(static_cast<size_t>(width), '#');
    // Width 8 with 2 decimals gives 5, so "#####.##". When the decimals leave no place for the
    // point it is negative, and the picture stays all "#".
    int point = width - decimals - 1;
    if (decimals >= 1 && point >= 0) picture[static_cast<size_t>(point)] = '.';
    return picture;
}

}  // namespace toolkit

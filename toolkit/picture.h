// Picture templates of entry fields: which characters may be typed at each position.
//
// A picture has one character per position of the edited text. The template characters are the
// eleven of "!9#ALNYXCMD":
//   !  any character, made upper case        X  any character
//   9  digits                                #  digits, "+", "-" and blank
//   A  letters A-Z, a-z                      N  letters and digits
//   L  Y, N, T or F, made upper case
//   Y  in a date field digits and blank; elsewhere Y or N, made upper case
//   C, D  in a date field digits and blank; elsewhere nothing
//   M  in a date field digits and blank when the picture has at most two M, letters and blank
//      when it has more (month names); elsewhere nothing
// Any other character of code 32 to 127 is a literal: shown and stored unchanged, skipped by the
// cursor. A position beyond the end of the picture accepts any character.
#pragma once

#include <string>

namespace toolkit {

bool picture_is_template(char c);
// True when the picture has a literal at the position (positions beyond its end have none).
bool picture_literal_at(const std::string& picture, int position);
// The picture character at a position, or 0 beyond the end of the picture.
char picture_at(const std::string& picture, int position);
// Number of "M" in the picture; more than two means a date picture with month names.
int picture_month_letters(const std::string& picture);

// Where a key is matched against a picture character.
struct PictureContext {
    bool date_field = false;
    bool month_names = false;  // the date picture has more than two M
};

// The character to store when the key (32 to 255) is typed at a position whose picture character
// is `template_char` (0 beyond the end of the picture), or -1 when it is refused.
int picture_accept(char template_char, int key, PictureContext context);

// The picture a field uses when it has none: "DD/MM/YY" for dates; for numbers ('N', 'd', 'i')
// "#" repeated over the width with "." at width - decimals - 1 when decimals are 1 or more; empty
// (no picture) for text and long fields.
std::string default_picture(char type, int width, int decimals);

}  // namespace toolkit

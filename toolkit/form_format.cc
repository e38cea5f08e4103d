// Entry fields' data: working out lengths, formatting a variable into its edit text, storing the
// edited text back, and the date rules (reading a date through its picture, the century of a
// two-digit year, validity).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

#include "tables/process_state.h"
#include "toolkit/form_internal.h"
#include "toolkit/number_format.h"
#include "toolkit/picture.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window_output.h"

namespace toolkit {

namespace {

const char* const kMonthNames[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

int text_length(const char* text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// Places after the first "." among the first n characters, or -1 without a ".".
int places_after_point(const char* text, int n) {
    for (int i = 0; i < n && text[i] != '\0'; ++i) {
        if (text[i] == '.') return n - i - 1;
    }
    return -1;
}

bool all_blank(const char* text, int n) {
    for (int i = 0; i < n; ++i) {
        if (text[i] != ' ') return false;
    }
    return true;
}

bool digits_only(const char* text, int n) {
    for (int i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

int two_digits(const char* text) {
    return (text[0] - '0') * 10 + (text[1] - '0');
}

// The number at the start of the text as atof reads it (blanks, sign, digits, a point, digits),
// without exponents or the names of infinities that strtod would also take.
double read_number(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\0')) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
    bool point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            number += c;
        } else if (c == '.' && !point) {
            point = true;
            number += c;
        } else {
            break;
        }
    }
    return std::strtod(number.c_str(), nullptr);
}

// The whole number at the start of the text, held within [low, high].
int64_t read_whole(const std::string& text, int64_t low, int64_t high) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\0')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > high - low) break;  // far beyond either limit already
    }
    if (negative) value = -value;
    return std::clamp(value, low, high);
}

// A CCYYMMDD date shown through a date picture: each run of C, Y, M and D takes the century,
// year, month and day digits in order; with month names a run of M takes the month's name.
std::string format_date(const char* date, const std::string& picture, int length) {
    std::string out(static_cast<size_t>(length), ' ');
    int n = std::min(length, static_cast<int>(picture.size()));
    for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = picture[static_cast<size_t>(i)];
    bool month_names = picture_month_letters(picture) > 2;
    for (int i = 0; i < n;) {
        char c = picture[static_cast<size_t>(i)];
        int offset = c == 'C' ? 0 : c == 'Y' ? 2 : c == 'M' ? 4 : c == 'D' ? 6 : -1;
        if (offset < 0) {
            ++i;
            continue;
        }
        int run = 0;
        while (i + run < n && picture[static_cast<size_t>(i + run)] == c) ++run;
        if (c == 'M' && month_names) {
            std::string name;
            if (digits_only(date + 4, 2)) {
                int month = two_digits(date + 4);
                if (month >= 1 && month <= 12) name = kMonthNames[month - 1];
            }
            name.resize(static_cast<size_t>(run), ' ');
            out.replace(static_cast<size_t>(i), static_cast<size_t>(run), name);
        } else {
            for (int k = 0; k < run; ++k) {
                out[static_cast<size_t>(i + k)] = k < 2 ? date[offset + k] : ' ';
            }
        }
        i += run;
    }
    return out;
}

// One part of a date (century, year, month or day) as read from the edit text.
struct DatePart {
    bool present = false;
    bool one_position = false;  // a single letter in the picture: its digit is digits[1]
    char digits[2] = {' ', ' '};
};

// The first two positions of a letter in the picture give that part's two characters; a part
// with one position is that one digit.
DatePart read_part(const std::string& buffer, const std::string& picture, char letter) {
    DatePart part;
    int found[2];
    int count = 0;
    int n = std::min(buffer.size(), picture.size());
    for (int i = 0; i < n && count < 2; ++i) {
        if (picture[static_cast<size_t>(i)] == letter) found[count++] = i;
    }
    if (count == 0) return part;
    part.present = true;
    if (count == 1) {
        part.one_position = true;
        part.digits[1] = buffer[static_cast<size_t>(found[0])];
    } else {
        part.digits[0] = buffer[static_cast<size_t>(found[0])];
        part.digits[1] = buffer[static_cast<size_t>(found[1])];
    }
    return part;
}

// The month typed as a name: its first three letters in any case. "00" (never valid) when no
// month has that name.
DatePart read_month_name(const std::string& buffer, const std::string& picture) {
    DatePart part;
    part.present = true;
    std::string typed;
    int n = std::min(buffer.size(), picture.size());
    for (int i = 0; i < n; ++i) {
        if (picture[static_cast<size_t>(i)] == 'M') typed += buffer[static_cast<size_t>(i)];
    }
    if (all_blank(typed.data(), static_cast<int>(typed.size()))) return part;  // blank month
    typed.resize(3, ' ');
    part.digits[0] = part.digits[1] = '0';
    for (int m = 0; m < 12; ++m) {
        bool same = true;
        for (int k = 0; k < 3; ++k) {
            same =
                same && std::toupper(static_cast<unsigned char>(typed[static_cast<size_t>(k)])) ==
                            std::toupper(static_cast<unsigned char>(kMonthNames[m][k]));
        }
        if (same) {
            part.digits[0] = static_cast<char>('0' + (m + 1) / 10);
            part.digits[1] = static_cast<char>('0' + (m + 1) % 10);
        }
    }
    return part;
}

bool part_blank(const DatePart& part) {
    return !part.present || (part.digits[0] == ' ' && part.digits[1] == ' ');
}

// A part of the picture of which a position was left blank (a month name left blank counts as
// its two digits blank).
bool has_blank_digit(const DatePart& part) {
    if (!part.present) return false;
    return part.digits[1] == ' ' || (!part.one_position && part.digits[0] == ' ');
}

void fill_part(DatePart& part) {
    if (!part.present) {
        part.digits[0] = '0';
        part.digits[1] = '1';
        return;
    }
    for (char& c : part.digits) {
        if (c == ' ') c = '0';
    }
}

// The century digits of a two-digit year typed without its century: the century that keeps it
// near the present.
void set_century_for(DatePart& century, const DatePart& year) {
    int cc = digits_only(year.digits, 2) ? century_for_year(two_digits(year.digits), current_year())
                                         : 19;
    century.digits[0] = static_cast<char>('0' + cc / 10 % 10);
    century.digits[1] = static_cast<char>('0' + cc % 10);
}

void write_date_parts(char* date, const DatePart& century, const DatePart& year,
                      const DatePart& month, const DatePart& day) {
    const DatePart* parts[4] = {&century, &year, &month, &day};
    for (int p = 0; p < 4; ++p) {
        date[p * 2] = parts[p]->digits[0];
        date[p * 2 + 1] = parts[p]->digits[1];
    }
}

// A date with some of its digits left blank is no date: it is stored with its blanks, so that
// it is not valid and the field (and every later check of the date) says so, rather than
// becoming another day with the blanks taken as zeros. Parts the picture lacks are filled as in
// a whole date; a year not wholly typed has no century either.
void store_partly_typed_date(char* date, DatePart century, DatePart year, DatePart month,
                             DatePart day) {
    for (DatePart* part : {&century, &year, &month, &day}) {
        if (!part->present && part != &century) fill_part(*part);
        if (part->one_position && part->digits[0] == ' ') part->digits[0] = '0';
    }
    if (!century.present && digits_only(year.digits, 2)) set_century_for(century, year);
    write_date_parts(date, century, year, month, day);
}

// The 8 characters CCYYMMDD read back from a date's edit text.
void store_date(char* date, const std::string& buffer, const std::string& picture) {
    DatePart century = read_part(buffer, picture, 'C');
    DatePart year = read_part(buffer, picture, 'Y');
    DatePart month = picture_month_letters(picture) > 2 ? read_month_name(buffer, picture)
                                                        : read_part(buffer, picture, 'M');
    DatePart day = read_part(buffer, picture, 'D');
    if (part_blank(century) && part_blank(year) && part_blank(month) && part_blank(day)) {
        std::memset(date, ' ', 8);
        return;
    }
    if (has_blank_digit(century) || has_blank_digit(year) || has_blank_digit(month) ||
        has_blank_digit(day)) {
        store_partly_typed_date(date, century, year, month, day);
        return;
    }
    fill_part(year);
    fill_part(month);
    fill_part(day);
    if (century.present) {
        fill_part(century);
    } else if (digits_only(date, 4) && std::memcmp(date + 2, year.digits, 2) == 0) {
        // The year the variable already holds: its century stays, so that passing through the
        // field never moves a date outside the window by a hundred years.
        century.digits[0] = date[0];
        century.digits[1] = date[1];
    } else {
        set_century_for(century, year);
    }
    write_date_parts(date, century, year, month, day);
}

void copy_padded(char* variable, const std::string& text, int length) {
    std::string out = text;
    if (static_cast<int>(out.size()) < length) {
        out.insert(0, static_cast<size_t>(length) - out.size(), ' ');
    }
    std::memcpy(variable, out.data(), static_cast<size_t>(length));
}

}  // namespace

FormState& form_state() {
    static FormState state;
    return state;
}

void form_state_reset() {
    form_state() = FormState{};
}

void form_set_current_year(int year) {
    form_state().current_year = year;
}

FieldHandle bound_field(int field_ref) {
    const std::vector<FieldHandle>& bound = form_state().bound_fields;
    if (field_ref < 0 || field_ref >= static_cast<int>(bound.size())) return -1;
    return bound[static_cast<size_t>(field_ref)];
}

int current_year() {
    if (form_state().current_year > 0) return form_state().current_year;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

int century_for_year(int year_in_century, int this_year) {
    int year = this_year / 100 * 100 + year_in_century;
    if (year > this_year + 19) {
        year -= 100;
    } else if (year < this_year - 80) {
        year += 100;
    }
    return year / 100;
}

bool date_valid(const char* date) {
    if (all_blank(date, 8)) return true;
    if (!digits_only(date, 8)) return false;
    int year = two_digits(date) * 100 + two_digits(date + 2);
    int month = two_digits(date + 4);
    int day = two_digits(date + 6);
    if (month < 1 || month > 12) return false;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day >= 1 && day <= days;
}

bool form_date_valid(const char* date) {
    return date_valid(date);
}

void work_out_lengths(EntryField& field) {
    int picture_length = text_length(field.picture);
    switch (field.type) {
        case 'C':
        case 'D':
        case 'N': {
            if (field.length <= 0) field.length = picture_length;
            if (field.length <= 0) {
                field.length =
                    field.type == 'D' ? 8 : text_length(static_cast<const char*>(field.variable));
            }
            if (field.length <= 0) field.length = 1;
            if (field.width <= 0 || field.width > field.length) field.width = field.length;
            if (field.type == 'N') {
                int places = picture_length > 0
                                 ? places_after_point(field.picture, picture_length)
                                 : places_after_point(static_cast<const char*>(field.variable),
                                                      field.length);
                if (places >= 0) {
                    field.decimals = places;
                } else if (field.decimals < 0) {
                    field.decimals = 0;
                }
            }
            break;
        }
        case 'd':
            if (picture_length > 0) {
                field.width = picture_length;
                field.decimals = std::max(0, places_after_point(field.picture, picture_length));
            } else {
                if (field.width <= 0) field.width = 8;
                if (field.decimals < 0) field.decimals = 2;
                if (field.decimals >= field.width) field.decimals = 0;
            }
            field.length = field.width;
            break;
        case 'i':
        case 'l':
            if (field.width <= 0) {
                field.width = picture_length > 0 ? picture_length : field.type == 'i' ? 4 : 8;
            }
            field.length = field.width;
            break;
        default:
            break;
    }
}

std::string field_picture(const EntryField& field) {
    if (field.picture) return field.picture;
    return default_picture(field.type, field.width, field.decimals);
}

std::string format_field(const EntryField& field) {
    switch (field.type) {
        case 'd':
            return format_double(*static_cast<const double*>(field.variable), field.width,
                                 field.decimals);
        case 'i':
            return format_long(*static_cast<const int16_t*>(field.variable), field.width);
        case 'l':
            return format_long(*static_cast<const int32_t*>(field.variable), field.width);
        case 'D':
            return format_date(static_cast<const char*>(field.variable), field_picture(field),
                               field.length);
        default:
            break;
    }
    std::string text(static_cast<const char*>(field.variable), static_cast<size_t>(field.length));
    // The point of a number goes where its decimals need it. It is put into the edit text only:
    // the variable (possibly a table's record) changes only when the field is stored.
    int point = field.length - field.decimals - 1;
    if (field.type == 'N' && field.decimals > 0 && point >= 0)
        text[static_cast<size_t>(point)] = '.';
    std::string picture = field_picture(field);
    for (int i = 0; i < field.length; ++i) {
        if (picture_literal_at(picture, i))
            text[static_cast<size_t>(i)] = picture[static_cast<size_t>(i)];
    }
    return text;
}

void store_field(const EntryField& field, const std::string& buffer) {
    char* text = static_cast<char*>(field.variable);
    switch (field.type) {
        case 'C':
            std::memcpy(text, buffer.data(), static_cast<size_t>(field.length));
            break;
        case 'N':
            copy_padded(text, format_double(read_number(buffer), field.length, field.decimals),
                        field.length);
            break;
        case 'D':
            store_date(text, buffer, field_picture(field));
            break;
        case 'd':
            *static_cast<double*>(field.variable) = read_number(buffer.substr(0, field.width));
            break;
        case 'i':
            *static_cast<int16_t*>(field.variable) = static_cast<int16_t>(read_whole(
                buffer, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
            break;
        case 'l':
            *static_cast<int32_t*>(field.variable) = static_cast<int32_t>(read_whole(
                buffer, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
            break;
        default:
            break;
    }
}

void show_field(const EntryField& field) {
    Window* w = current_window();
    if (!w) return;
    int32_t window_attr = w->attribute;
    if (field.left_delim) {
        window_write_attribute(field.row, field.col - 1, &field.left_delim, 1, window_attr);
    }
    if (field.right_delim) {
        window_write_attribute(field.row, field.col + field.width, &field.right_delim, 1,
                               window_attr);
    }
    std::string text = format_field(field);
    int n = std::min(field.width, static_cast<int>(text.size()));
    window_write_attribute(field.row, field.col, text.data(), n, field.attribute);
}

}  // namespace toolkit

namespace {
const bool kStateResetRegistered = tables::register_state_reset(&toolkit::form_state_reset);
}  // namespace

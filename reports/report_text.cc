#include "reports/report_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "tables/expression.h"
#include "toolkit/window_output.h"

namespace reports {

namespace {

bool is_control_byte(char ch) {
    unsigned char byte = static_cast<unsigned char>(ch);
    return byte < 0x20 || byte == 0x7F;
}

// Writes the bytes with those below 0x20 and 0x7F as blanks. Text without such bytes (nearly
// all of it) is written as it is; the rest goes through one buffer kept for the run, so that a
// long report does not allocate per field.
void write_cleaned(int row, int col, const char* text, size_t n) {
    const char* end = text + n;
    if (std::find_if(text, end, is_control_byte) == end) {
        toolkit::window_write_len(row, col, text, static_cast<int>(n));
        return;
    }
    static std::string buffer;
    buffer.assign(text, n);
    std::replace_if(buffer.begin(), buffer.end(), is_control_byte, ' ');
    toolkit::window_write_len(row, col, buffer.data(), static_cast<int>(buffer.size()));
}

// The dates of a report repeat (entries fall within a few years), so each stored date's text
// through a picture is kept in a small table: date_format depends on nothing else.
struct DateText {
    char stored[8];
    std::string picture;
    std::string shown;
};

constexpr size_t kDateSlots = 1024;

DateText& date_slot(const char (&stored)[8]) {
    static DateText slots[kDateSlots];
    uint32_t hash = 2166136261u;
    for (char ch : stored) hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    return slots[hash % kDateSlots];
}

}  // namespace

Cents cents_of(double value) {
    return static_cast<Cents>(std::llround(value * 100.0));
}

Cents field_cents(FieldHandle field) {
    return cents_of(field_double(field));
}

bool plain_cents(const char* text, int length, Cents* cents) {
    int at = 0;
    while (at < length && text[at] == ' ') ++at;
    if (at == length) {
        *cents = 0;
        return true;
    }
    bool negative = text[at] == '-';
    if (negative) ++at;
    Cents units = 0;
    int digits = 0;
    while (at < length && text[at] >= '0' && text[at] <= '9') {
        units = units * 10 + (text[at++] - '0');
        ++digits;
    }
    // Anything but "digits.dd" to the field's end is not the plain form.
    if (digits == 0 || at + 3 != length || text[at] != '.') return false;
    char tens = text[at + 1];
    char ones = text[at + 2];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return false;
    Cents value = units * 100 + (tens - '0') * 10 + (ones - '0');
    *cents = negative ? -value : value;
    return true;
}

Cents stored_cents(FieldHandle field) {
    int length = 0;
    const char* text = field_bytes(field, &length);
    if (!text || length <= 0) return field_cents(field);
    return text_cents(text, length);
}

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// The plain form read in one sweep: blanks, an optional minus sign, at least one digit up to the
// point three places from the end, and the two decimals.
Cents text_cents(const char* text, int length) {
    int at = 0;
    while (at < length && text[at] == ' ') ++at;
    if (at == length) return 0;
    const bool negative = text[at] == '-';
    if (negative) ++at;
    const int point = length - 3;
    if (point > at && point - at <= 15 && text[point] == '.' && digit(text[point + 1]) &&
        digit(text[point + 2])) {
        Cents units = 0;
        int i = at;
        for (; i < point && digit(text[i]); ++i) units = units * 10 + (text[i] - '0');
        if (i == point) {
            const Cents cents =
                units * 100 + (text[point + 1] - '0') * 10 + (text[point + 2] - '0');
            return negative ? -cents : cents;
        }
    }
    return cents_of(tables::text_value(text, length));
}

// The text window_write_double gives for cents / 100 in 10 columns with 2 decimals, made from
// the whole cents: the integer part right-aligned in 7 columns with "-" just before its first
// digit, the point, two decimals; all "*" when the digits and the sign do not fit. (The double
// of a sum of cents this size reads back as exactly that sum, so the two texts are the same.)
void money_text(Cents value, char (&out)[kMoneyWidth]) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::memset(out, ' ', sizeof out);
    const char* cents = kPairs + 2 * (magnitude % 100);
    out[8] = cents[0];
    out[9] = cents[1];
    out[7] = '.';
    uint64_t whole = magnitude / 100;
    int at = 6;
    // Two digits at a time while two more fit, then the last one or two.
    while (whole >= 100 && at >= 1) {
        const char* pair = kPairs + 2 * (whole % 100);
        out[at] = pair[1];
        out[at - 1] = pair[0];
        at -= 2;
        whole /= 100;
    }
    do {
        if (at < 0) break;
        out[at--] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    bool fits = whole == 0 && (!negative || at >= 0);
    if (!fits) {
        std::memset(out, '*', sizeof out);
        return;
    }
    if (negative) out[at] = '-';
}

void write_money(int row, int col, Cents value) {
    char text[kMoneyWidth];
    money_text(value, text);
    toolkit::window_write_len(row, col, text, kMoneyWidth);
}

std::string printed_field_text(FieldHandle field) {
    const char* bytes = field_ptr(field);
    int length = field_len(field);
    if (!bytes || length <= 0) return "";
    const bool blank = std::all_of(bytes, bytes + length, [](char c) { return c == ' '; });
    if (field_type(field) != 'N' || blank || tables::number_text(bytes, length)) {
        return std::string(bytes, static_cast<size_t>(length));
    }
    const int decimals = field_decimals(field);
    std::string zero = decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
    if (zero.size() > static_cast<size_t>(length)) zero = "0";
    return std::string(static_cast<size_t>(length) - zero.size(), ' ') + zero;
}

void write_field(int row, int col, FieldHandle field) {
    const std::string text = printed_field_text(field);
    if (text.empty()) {
        toolkit::window_write_len(row, col, "", 0);
        return;
    }
    write_cleaned(row, col, text.data(), text.size());
}

void write_clean(int row, int col, const std::string& text) {
    write_cleaned(row, col, text.data(), text.size());
}

void write_date(int row, int col, FieldHandle field, const char* picture, int width) {
    const char* bytes = field_ptr(field);
    char stored[8];
    if (bytes) {
        std::memcpy(stored, bytes, sizeof stored);
    } else {
        std::memset(stored, ' ', sizeof stored);
    }
    if (picture == nullptr) picture = "";
    DateText& slot = date_slot(stored);
    if (std::memcmp(slot.stored, stored, sizeof stored) != 0 || slot.picture != picture ||
        slot.shown.size() != static_cast<size_t>(width)) {
        std::string terminated(stored, sizeof stored);
        const char* shown = date_format(terminated.c_str(), picture);
        slot.shown = shown ? shown : "";
        slot.shown.resize(static_cast<size_t>(width), ' ');
        std::memcpy(slot.stored, stored, sizeof stored);
        slot.picture = picture;
    }
    write_clean(row, col, slot.shown);
}

void write_found_name(int row, int col, const std::optional<books::FoundName>& found,
                      int name_width, const char* not_found) {
    if (!found) {
        toolkit::window_write(row, col, not_found);
        return;
    }
    toolkit::window_write_int(row, col, static_cast<int16_t>(found->number), 3);
    std::string name = found->name;
    name.resize(static_cast<size_t>(name_width), ' ');
    write_clean(row, this_col() + 1, name);
}

int next_row() {
    return toolkit::window_row() + 1;
}
int this_row() {
    return toolkit::window_row();
}
int this_col() {
    return toolkit::window_col();
}

}  // namespace reports

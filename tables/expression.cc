#include "tables/expression.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "tables/error_numbers.h"
#include "tables/ndx.h"
#include "tables/process_state.h"
#include "tables/table_state.h"

namespace tables {

namespace {

std::string trimmed_upper(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string out = text.substr(begin, end - begin);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool name_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

}  // namespace

int parse_key_expression(const std::string& text, const DbfFile& dbf, KeyExpr* out) {
    std::string expr = trimmed_upper(text);
    if (expr.empty()) return kErrorNullExpression;
    size_t i = 0;
    // A literal or an operator: not a field key.
    if (!name_start(expr[0])) return kErrorUnrecognizedOperator;
    while (i < expr.size() && name_char(expr[i])) ++i;
    std::string name = expr.substr(0, i);
    size_t rest = i;
    while (rest < expr.size() && expr[rest] == ' ') ++rest;
    if (rest < expr.size() && expr[rest] == '(') return kErrorUnrecognizedFunction;
    if (rest < expr.size()) return kErrorUnrecognizedOperator;
    int field = dbf.field_index(name);
    if (field < 0) return kErrorUnrecognizedValue;
    const FieldDef& f = dbf.fields()[size_t(field)];
    if (f.type == 'L') return kErrorKeyIsLogical;
    if (f.type == 'M') return kErrorWrongType;  // a memo field
    out->field = field;
    out->type = f.type == 'C' ? 'C' : (f.type == 'D' ? 'D' : 'N');
    out->length = out->type == 'C' ? f.length : 8;
    out->offset = f.offset;
    out->field_length = f.length;
    return 0;
}

namespace {

constexpr int kMaxNumberText = 259;  // the longest text the parses look at

// 10^0 .. 10^22: every one an exact double.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The number of a field as it is usually stored: blanks, an optional sign, digits with at most
// one decimal point, blanks. Read without its point the number is a whole number m with d
// decimals; for m up to 2^53 and d up to 22 both m and 10^d are exact doubles and one division
// rounds m / 10^d once, so the result is exactly the correctly rounded value strtod gives for the
// same text. False for any other text (exponents, other white space, long digit strings, ...).
bool plain_decimal(const char* text, int length, double* out) {
    int i = 0;
    while (i < length && text[i] == ' ') ++i;
    if (i == length) {
        *out = 0.0;
        return true;
    }
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    uint64_t whole = 0;
    int digits = 0;
    int decimals = -1;  // -1 until the point
    for (; i < length; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 18) return false;
            whole = whole * 10 + uint64_t(c - '0');
            if (decimals >= 0) ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    while (i < length && text[i] == ' ') ++i;
    if (i != length || whole > (uint64_t{1} << 53) || decimals > 22) return false;
    double value = double(whole);
    if (decimals > 0) value /= kPowersOfTen[decimals];
    *out = negative ? -value : value;
    return true;
}

// The whole number at the start of a text as strtol reads it, for the usual case of at most
// nine digits after blanks and a sign. False when strtol must decide (other white space first,
// or more digits).
bool plain_integer(const char* text, int length, int32_t* out) {
    int i = 0;
    while (i < length && text[i] == ' ') ++i;
    const bool sign_or_digit =
        i < length && (text[i] == '-' || text[i] == '+' || (text[i] >= '0' && text[i] <= '9'));
    if (i < length && !sign_or_digit && std::isspace(static_cast<unsigned char>(text[i]))) {
        return false;
    }
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int32_t value = 0;
    int digits = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (++digits > 9) return false;
        value = value * 10 + (text[i] - '0');
    }
    *out = negative ? -value : value;
    return true;
}

// The length of the text the parses read: at most kMaxNumberText bytes, ended early by a NUL.
// The usual text of a whole number, read at once: blanks, an optional sign, one to nine digits,
// blanks, to the length given (so it holds no NUL). It is a number (number_text) whose value
// plain_integer reads.
bool whole_number_text(const char* text, int length, int32_t* out) {
    if (length > kMaxNumberText) return false;
    int i = 0;
    while (i < length && text[i] == ' ') ++i;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int32_t value = 0;
    int digits = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (++digits > 9) return false;
        value = value * 10 + (text[i] - '0');
    }
    while (i < length && text[i] == ' ') ++i;
    if (i != length || digits == 0) return false;
    *out = negative ? -value : value;
    return true;
}

int text_length(const char* text, int length) {
    int n = length < kMaxNumberText ? length : kMaxNumberText;
    const void* nul = std::memchr(text, 0, size_t(n < 0 ? 0 : n));
    return nul != nullptr ? int(static_cast<const char*>(nul) - text) : n;
}

}  // namespace

bool number_text(const char* text, int length) {
    const int n = text_length(text, length);
    int i = 0;
    while (i < n && text[i] == ' ') ++i;
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    while (i < n && text[i] == ' ') ++i;
    return i == n && digits > 0;
}

double text_value(const char* text, int length) {
    double value = 0;
    // The usual text holds no NUL, so its length is the one given: read at once.
    const int given = length < kMaxNumberText ? length : kMaxNumberText;
    if (plain_decimal(text, given, &value)) return value;
    const int n = text_length(text, length);
    if (plain_decimal(text, n, &value)) return value;
    // Only a decimal number goes on to strtod, which would also take exponents, hexadecimal and
    // the names of infinities and NaN: anything else reads as 0.
    if (!number_text(text, n)) return 0.0;
    char buffer[kMaxNumberText + 1];
    std::memcpy(buffer, text, size_t(n));
    buffer[n] = 0;
    return std::strtod(buffer, nullptr);
}

int leading_number_length(const char* text, int length) {
    const int n = text_length(text, length);
    int i = 0;
    while (i < n && text[i] == ' ') ++i;
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    bool point = false;
    for (; i < n; ++i) {
        if (text[i] == '.' && !point) {
            point = true;
        } else if (text[i] < '0' || text[i] > '9') {
            break;
        }
    }
    return i;
}

int32_t text_int(const char* text, int length) {
    int32_t value = 0;
    if (whole_number_text(text, length, &value)) return value;
    const int n = text_length(text, length);
    if (!number_text(text, n)) return 0;
    if (plain_integer(text, n, &value)) return value;
    char buffer[kMaxNumberText + 1];
    std::memcpy(buffer, text, size_t(n));
    buffer[n] = 0;
    return int32_t(std::strtol(buffer, nullptr, 10));
}

void build_key(const KeyExpr& key, const char* record, uint8_t* out) {
    const char* field = record + key.offset;
    if (key.type == 'C') {
        std::memcpy(out, field, size_t(key.length));
        return;
    }
    if (key.type == 'D') {
        char date[9];
        std::memcpy(date, field, 8);
        date[8] = 0;
        ndx_numeric_key(ndx_julian_day(date), out);
        return;
    }
    ndx_numeric_key(text_value(field, key.field_length), out);
}

}  // namespace tables

namespace tables {

namespace {

ClockReading system_clock_reading() {
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    return ClockReading{.year = local.tm_year + 1900,
                        .month = local.tm_mon + 1,
                        .day = local.tm_mday,
                        .hour = local.tm_hour,
                        .minute = local.tm_min,
                        .second = local.tm_sec};
}

ClockSource& clock_source() {
    static ClockSource source = nullptr;
    return source;
}

}  // namespace

ClockSource set_clock(ClockSource source) {
    ClockSource previous = clock_source();
    clock_source() = source;
    return previous;
}

ClockReading clock_now() {
    ClockSource source = clock_source();
    return source ? source() : system_clock_reading();
}

}  // namespace tables

const char* expr_value(const char* expression) {
    if (expression == nullptr) return nullptr;
    std::string expr = tables::trimmed_upper(expression);
    char* out = tables::state().expr_text;
    const size_t room = sizeof tables::state().expr_text;
    if (expr == "DATE()") {
        tables::ClockReading now = tables::clock_now();
        std::snprintf(out, room, "%04d%02d%02d", now.year % 10000, now.month % 100, now.day % 100);
        return out;
    }
    if (expr == "TIME()") {
        tables::ClockReading now = tables::clock_now();
        std::snprintf(out, room, "%02d:%02d:%02d", now.hour % 100, now.minute % 100,
                      now.second % 100);
        return out;
    }
    return nullptr;
}

namespace {

void reset_clock() {
    tables::set_clock(nullptr);
}

const bool kClockResetRegistered = tables::register_state_reset(&reset_clock);

}  // namespace

/*
 * Turns the text of an amount into signed cents in two passes. The UTF-8 bytes are first decoded
 * into code points, so that a pound sign or a thin space is one element to compare. A reader then
 * narrows a window over them from both ends, taking marks, the number, and marks again. It
 * succeeds only if nothing is left over. Sign and currency counts run across both mark passes,
 * which is how a second sign or currency after the number is caught.
 */
#include "tools/homebooks/amount_text.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace homebooks {

namespace {

// The characters an amount is made of, one code point each.
std::vector<char32_t> code_points(const std::string& text, bool* valid) {
    std::vector<char32_t> points;
    size_t i = 0;
    *valid = true;
    while (i < text.size()) {
        auto first = static_cast<unsigned char>(text[i]);
        size_t length = first < 0x80    ? 1
                        : first >= 0xF0 ? 4
                        : first >= 0xE0 ? 3
                        : first >= 0xC0 ? 2
                                        : 0;
        // Length 0 is a continuation byte where a character should start. The second test catches
        // a character cut off by the end of the text and keeps the loop below within bounds.
        if (length == 0 || i + length > text.size()) {
            *valid = false;
            return points;
        }
        // The shift leaves just the payload bits of the lead byte. For the euro sign, E2 82 AC,
        // the mask is 0x0F: 2, then 0x82, then 0x20AC.
        char32_t value = length == 1 ? first : first & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                *valid = false;
                return points;
            }
            value = value << 6 | (next & 0x3F);
        }
        points.push_back(value);
        i += length;
    }
    return points;
}

bool is_blank(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x00A0 || c == 0x2009 || c == 0x202F;
}

bool is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

bool is_currency_symbol(char32_t c) {
    return c == 0x00A3 || c == U'$' || c == 0x20AC || c == 0x00A5;
}

bool is_capital(char32_t c) {
    return c >= U'A' && c <= U'Z';
}

char32_t lower(char32_t c) {
    return is_capital(c) ? c - U'A' + U'a' : c;
}

// Walks the code points of one amount.
class AmountReader {
  public:
    AmountReader(std::vector<char32_t> text, char decimal)
        : text_(std::move(text)),
          decimal_(static_cast<char32_t>(decimal)),
          grouping_mark_(decimal == '.' ? U',' : U'.') {}

    // The cursor and counters are never reset, so a reader serves for one call.
    bool read(AmountReading* amount) {
        // Without this, a trailing blank would hide the closing bracket from the test below.
        trim();
        bool bracketed = false;
        if (end_ - at_ >= 2 && text_[at_] == U'(' && text_[end_ - 1] == U')') {
            bracketed = true;
            ++at_;
            --end_;
            trim();
        }
        if (!read_marks()) return false;
        int64_t cents = 0;
        if (!read_number(&cents)) return false;
        if (!read_marks()) return false;
        if (at_ != end_) return false;
        // Brackets count as a sign, so "(-12.00)" and "(12.00 DR)" are refused rather than negated
        // twice.
        int signs = (bracketed ? 1 : 0) + sign_marks_;
        if (signs > 1) return false;
        bool negative = bracketed || negative_;
        amount->cents = negative ? -cents : cents;
        amount->has_sign = signs == 1;
        return true;
    }

  private:
    void trim() {
        while (at_ < end_ && is_blank(text_[at_])) ++at_;
        while (end_ > at_ && is_blank(text_[end_ - 1])) --end_;
    }

    void skip_blanks() {
        while (at_ < end_ && is_blank(text_[at_])) ++at_;
    }

    // Signs, currency and CR/DR around the number, in any order, blanks between them.
    bool read_marks() {
        for (;;) {
            skip_blanks();
            if (at_ == end_ || is_digit(text_[at_]) || text_[at_] == decimal_) return true;
            char32_t c = text_[at_];
            if (c == U'-' || c == U'+' || c == 0x2212) {
                ++sign_marks_;
                // Overwriting is harmless: with a second sign the whole amount is refused.
                negative_ = c != U'+';
                ++at_;
            } else if (is_currency_symbol(c)) {
                // Symbols and three-letter codes share this count, so "£12.00 GBP" is refused.
                if (++currencies_ > 1) return false;
                ++at_;
            } else if (at_ + 3 <= end_ && is_capital(c) && is_capital(text_[at_ + 1]) &&
                       is_capital(text_[at_ + 2]) &&
                       (at_ + 3 == end_ || !is_capital(text_[at_ + 3]))) {
                if (++currencies_ > 1) return false;
                at_ += 3;
            } else if (at_ + 2 <= end_ && (lower(c) == U'c' || lower(c) == U'd') &&
                       lower(text_[at_ + 1]) == U'r' &&
                       (at_ + 2 == end_ || is_blank(text_[at_ + 2]))) {
                ++sign_marks_;
                negative_ = lower(c) == U'd';
                at_ += 2;
            } else {
                return false;
            }
        }
    }

    // A blank groups thousands only between digits: "1 234", never "12.00 " before a mark.
    bool grouping_at(size_t i, char32_t* kind) const {
        // All kinds of blank are reported as a plain space, so an ordinary and a no-break space
        // may be mixed in one number, but a blank and a comma may not.
        char32_t c = text_[i];
        if (c == grouping_mark_) {
            *kind = c;
            return true;
        }
        if (is_blank(c) && i + 1 < end_ && is_digit(text_[i + 1]) && i > 0 &&
            is_digit(text_[i - 1])) {
            *kind = U' ';
            return true;
        }
        return false;
    }

    bool read_number(int64_t* cents) {
        int64_t whole = 0;
        size_t digits = 0;
        int group = -1;  // digits since the last grouping mark; -1 while there has been none
        char32_t grouping_kind = 0;
        while (at_ < end_) {
            char32_t c = text_[at_];
            char32_t kind = 0;
            if (is_digit(c)) {
                whole = whole * 10 + (c - U'0');
                // Keeps the next step's multiplication by 10, and the final one by 100 plus the
                // fraction, inside 64 bits.
                if (whole > INT64_MAX / 1000) return false;
                ++digits;
                if (group >= 0) ++group;
            } else if (grouping_at(at_, &kind)) {
                if (grouping_kind != 0 && kind != grouping_kind) return false;
                grouping_kind = kind;
                // One to three digits must come before the first mark and exactly three between
                // marks: "1234,567" fails at its comma, with four digits before it.
                if (digits == 0 || (group < 0 && digits > 3) || (group >= 0 && group != 3)) {
                    return false;
                }
                group = 0;
            } else {
                break;
            }
            ++at_;
        }
        // The last group has no mark after it to check it, so "1,23" is refused here.
        if (group >= 0 && group != 3) return false;
        int64_t fraction = 0;
        size_t decimals = 0;
        if (at_ < end_ && text_[at_] == decimal_) {
            ++at_;
            while (at_ < end_ && is_digit(text_[at_])) {
                if (++decimals > 2) return false;
                fraction = fraction * 10 + (text_[at_] - U'0');
                ++at_;
            }
            // A single decimal is tenths: "12.5" gives 12 * 100 + 50 = 1250 cents.
            if (decimals == 1) fraction *= 10;
        }
        // Either side of the decimal mark may be empty, but not both: ".5" is 50 cents, "." is no
        // amount.
        if (digits + decimals == 0) return false;
        *cents = whole * 100 + fraction;
        return true;
    }

    std::vector<char32_t> text_;
    char32_t decimal_;
    char32_t grouping_mark_;
    size_t at_ = 0;
    // Initialised from text_, which must therefore stay declared before it.
    size_t end_ = text_.size();
    int sign_marks_ = 0;
    bool negative_ = false;
    int currencies_ = 0;
};

}  // namespace

bool read_amount_text(const std::string& text, char decimal, AmountReading* amount) {
    bool valid = false;
    std::vector<char32_t> points = code_points(text, &valid);
    if (!valid) return false;
    AmountReader reader(std::move(points), decimal);
    // Read into a local first, so the caller's *amount is untouched on failure.
    AmountReading read;
    if (!reader.read(&read)) return false;
    *amount = read;
    return true;
}

bool parse_statement_amount(const std::string& text, char decimal, int64_t* cents) {
    AmountReading amount;
    if (!read_amount_text(text, decimal, &amount)) return false;
    *cents = amount.cents;
    return true;
}

}  // namespace homebooks

// Amounts as banks write them, read into cents: a sign before or after the number ("-12.00",
// "12.00-"), brackets for a negative ("(12.00)"), a currency symbol (£ $ € ¥) or a three-letter
// code (GBP, EUR) before or after, with the sign on either side of a symbol ("-£15.00",
// "£-15.00"), a suffix CR (money in) or DR (money out) in any case ("12.00 CR", "12.00Dr"),
// and thousands grouped in threes by the other mark than the decimal one or by a blank, a
// no-break space (U+00A0), a thin space (U+2009) or a narrow no-break space (U+202F):
// "1,234.56", "1.234,56", "1 234,56". At most two decimals; at most one sign of any kind.
#pragma once

#include <cstdint>
#include <string>

namespace homebooks {

struct AmountReading {
    int64_t cents = 0;      // negative: money out
    bool has_sign = false;  // the text says which way (a sign, brackets, CR or DR)
};

// Reads the UTF-8 text with the decimal mark '.' or ','. False when it is not an amount (or is
// larger than a 64-bit count of cents holds).
bool read_amount_text(const std::string& text, char decimal, AmountReading* amount);

// read_amount_text's cents alone.
bool parse_statement_amount(const std::string& text, char decimal, int64_t* cents);

}  // namespace homebooks

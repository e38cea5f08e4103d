// Key expressions of index files and the few dBASE expressions the programs evaluate.
//
// The layer's own index files key on one field, written as its plain name; the name is accepted in
// any case and with surrounding blanks. Anything richer (functions, operators, several fields) is
// refused with the error number the expression evaluator would give, so an index is never read
// with a key the layer cannot build.
#pragma once

#include <cstdint>
#include <string>

#include "tables/dbf.h"

namespace tables {

// The key of one index: which field it comes from and how it is stored.
struct KeyExpr {
    int field = -1;
    char type = 'C';  // 'C', 'N' or 'D'
    int length = 0;   // key length in bytes: the field width for 'C', 8 otherwise
    int offset = 0;   // the field's offset in the record
    int field_length = 0;
};

// Parses an index key expression against a table. Returns 0, or the error number
// (kErrorNullExpression, kErrorUnrecognizedFunction, kErrorUnrecognizedOperator,
// kErrorUnrecognizedValue, kErrorKeyIsLogical for a logical field, kErrorWrongType for a memo).
int parse_key_expression(const std::string& text, const DbfFile& dbf, KeyExpr* out);

// Builds the on-disk key (key.length bytes) of a record.
void build_key(const KeyExpr& key, const char* record, uint8_t* out);

// Whether a field's text is a decimal number: blanks, an optional sign, digits with at most one
// point, blanks; a NUL ends the text. Exponents, hexadecimal, "nan", "inf", blanks between the
// digits and anything else are not.
bool number_text(const char* text, int length);
// The numeric value of a field's text as strtod reads a decimal number; blank, and any text that
// is not a number (number_text), give 0, so that the value is always finite.
double text_value(const char* text, int length);
// The whole number of a field's text as strtol reads a decimal number (its integer part), cut to
// 32 bits; blank, and any text that is not a number, give 0.
int32_t text_int(const char* text, int length);
// The length of the decimal number a character field's text starts with (blanks, an optional
// sign, digits with at most one point), as dBASE's VAL() reads it: its value is then text_value
// or text_int of that many bytes, and what follows is not looked at.
int leading_number_length(const char* text, int length);

// The local date and time that "date()" and "time()" give (month and day from 1).
struct ClockReading {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};
using ClockSource = ClockReading (*)();
// Replaces the system clock (tests pin the date and time); null restores it. Returns the source
// in place before (null: the system clock).
ClockSource set_clock(ClockSource source);
// The reading of the installed clock.
ClockReading clock_now();

}  // namespace tables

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

// The numeric value of a field's text as strtod reads it: leading blanks skipped, blank gives 0.
double text_value(const char* text, int length);
// The whole number at the start of a field's text as strtol reads it (blank gives 0), cut to 32
// bits.
int32_t text_int(const char* text, int length);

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

// What a report writes into its window, counted or not: figures in whole cents as 10 columns
// with 2 decimals, fields as stored, dates through a picture, a looked-up number and name, and
// the rows and columns of the window's output that "on the next row" and "directly after" mean.
#pragma once

#include <optional>
#include <string>

#include "books/name_lookup.h"
#include "reports/report.h"
#include "tables/tables.h"

namespace reports {

// Money.
Cents cents_of(double value);
Cents field_cents(FieldHandle field);
// An amount field of the current record in whole cents, read from its stored text when that is
// the plain form ("  -12.34": blanks, an optional sign, digits, a point, two digits), else
// through field_double; a blank field is 0.
Cents stored_cents(FieldHandle field);
// The same for an amount field's stored text (length bytes), wherever it is: the plain form read
// as it stands, anything else through its value as field_double reads it.
Cents text_cents(const char* text, int length);
// The same reading of a field's stored bytes: false when they are not the plain form (blanks
// alone give 0).
bool plain_cents(const char* text, int length, Cents* cents);

// A figure in whole cents as 10 characters, right-aligned with 2 decimals, exactly as
// window_write_double writes it (no sign for zero, asterisks when it does not fit), without going
// through a double.
constexpr int kMoneyWidth = 10;
void money_text(Cents value, char (&out)[kMoneyWidth]);
// Writes money_text at (row, col).
void write_money(int row, int col, Cents value);

// The text a report prints for a field, at its full width: as stored, except that a numeric
// field whose text is neither blank nor a number (tables::number_text) prints as 0, since it
// reads as 0.
std::string printed_field_text(FieldHandle field);
// Writes a field's printed text; bytes below 0x20 and 0x7F go out as blanks.
void write_field(int row, int col, FieldHandle field);
// Writes a text with the same blanking of control bytes, at its length.
void write_clean(int row, int col, const std::string& text);
// A date field through a date picture ("DD MMM YY", "DD/MM/YY"), padded to width.
void write_date(int row, int col, FieldHandle field, const char* picture, int width);

// A name found by books::find_name at (row, col): its number in 3 columns, then after one blank
// the name cut or padded to name_width; or the not-found text there.
void write_found_name(int row, int col, const std::optional<books::FoundName>& found,
                      int name_width, const char* not_found);

// The next row, the current row and column of the report window.
int next_row();
int this_row();
int this_col();

}  // namespace reports

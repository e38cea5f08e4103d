// Records and keys in their on-disk form: filling a record's fields as dBASE stores them, and
// computing the key an index holds for a record (the bytes of a character field, or the value
// of a numeric field as a double).
#pragma once

#include <cstdint>
#include <string>

#include "books/table_set.h"

namespace homebooks {

// A record of a table being built: a blank, undeleted record to which fields are assigned.
class RecordBuilder {
  public:
    explicit RecordBuilder(const books::TableSchema& table);

    void clear();  // blank and undeleted again
    // C and D fields: the text, cut at the width or padded with blanks.
    void set_text(const char* field, const char* text);
    // N fields: right-aligned with the field's decimals; all '*' when it does not fit.
    void set_number(const char* field, double value);
    void set_deleted(bool deleted) { record_[0] = deleted ? '*' : ' '; }

    const char* data() const { return record_.data(); }
    int length() const { return static_cast<int>(record_.size()); }

  private:
    const tables::FieldDef& field_def(const char* name) const;

    const books::TableSchema& table_;
    std::string record_;
};

// Writes the text of a numeric value as dBASE stores it in a field of that width.
void format_number(double value, int width, int decimals, char* out);
// The field's value as text without its padding (C: trailing blanks removed; N, D, L: blanks on
// both sides removed).
std::string field_text(const tables::FieldDef& field, const char* record);
// The numeric value of an N field's text as the table layer reads it (blank, and a text that is
// not a decimal number, give 0).
double field_number(const tables::FieldDef& field, const char* record);
// The key an index of `table` holds for `record`: key_length bytes written to out. False when
// the index keys on a field the table lacks.
bool record_key(const books::TableSchema& table, const books::IndexSchema& index,
                const char* record, uint8_t* out);

}  // namespace homebooks

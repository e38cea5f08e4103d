/*
 * Converts between values and the fixed-width bytes of a table record, and derives index keys from
 * such records. Each field is found through the schema's offset and length, and nothing in a
 * record is terminated by a zero byte. RecordBuilder fills a record field by field; the free
 * functions work on any record of the same layout.
 */
#include "tools/homebooks/records.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tables/expression.h"
#include "tables/ndx.h"

namespace homebooks {

// Byte 0 is the deletion mark, so an all-blank record is also an undeleted one. The schema is held
// by reference and must outlive the builder.
RecordBuilder::RecordBuilder(const books::TableSchema& table)
    : table_(table), record_(static_cast<size_t>(table.record_length()), ' ') {}

void RecordBuilder::clear() {
    record_.assign(record_.size(), ' ');
}

const tables::FieldDef& RecordBuilder::field_def(const char* name) const {
    int i = table_.field_index(name);
    // The builders name only fields of their own schema; a wrong name is a programming error.
    if (i < 0) std::abort();
    return table_.fields[static_cast<size_t>(i)];
}

void RecordBuilder::set_text(const char* field, const char* text) {
    const tables::FieldDef& f = field_def(field);
    size_t n = std::min(std::strlen(text), static_cast<size_t>(f.length));
    // The whole field is blanked first, so no end of a longer earlier text remains.
    std::memset(&record_[static_cast<size_t>(f.offset)], ' ', static_cast<size_t>(f.length));
    std::memcpy(&record_[static_cast<size_t>(f.offset)], text, n);
}

void RecordBuilder::set_number(const char* field, double value) {
    const tables::FieldDef& f = field_def(field);
    format_number(value, f.length, f.decimals, &record_[static_cast<size_t>(f.offset)]);
}

void format_number(double value, int width, int decimals, char* out) {
    char text[64];
    int n = std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    // The width given to snprintf is a minimum, so a longer text means the value does not fit.
    // With width 8 and 2 decimals, 12.5 gives "   12.50", while 123456 needs nine characters and
    // gives eight '*'.
    if (n < 0 || n > width) {
        std::memset(out, '*', static_cast<size_t>(width));
        return;
    }
    std::memcpy(out, text, static_cast<size_t>(width));
}

std::string field_text(const tables::FieldDef& field, const char* record) {
    const char* begin = record + field.offset;
    const char* end = begin + field.length;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\0')) --end;
    // Leading blanks are part of a character field's value and stay; in other types they are
    // padding.
    if (field.type != 'C') {
        while (begin < end && begin[0] == ' ') ++begin;
    }
    return std::string(begin, end);
}

double field_number(const tables::FieldDef& field, const char* record) {
    return tables::text_value(record + field.offset, field.length);
}

bool record_key(const books::TableSchema& table, const books::IndexSchema& index,
                const char* record, uint8_t* out) {
    // The expression is looked up as a plain field name; one that is anything more finds no field,
    // and out is left untouched.
    int i = table.field_index(index.expression);
    if (i < 0) return false;
    const tables::FieldDef& f = table.fields[static_cast<size_t>(i)];
    if (index.numeric) {
        tables::ndx_numeric_key(field_number(f, record), out);
        return true;
    }
    // A field shorter than the key is padded with blanks, and a longer one is cut at key_length.
    std::memset(out, ' ', static_cast<size_t>(index.key_length));
    std::memcpy(out, record + f.offset, static_cast<size_t>(std::min(f.length, index.key_length)));
    return true;
}

}  // namespace homebooks

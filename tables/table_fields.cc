// Field handles and the field functions: reading a field's text or value from its table's record
// buffer, and assigning to it (which marks that table's current record changed).
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tables/decimal_text.h"
#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/expression.h"
#include "tables/table_state.h"

using namespace tables;

namespace {

// Each field function turns its handle into this pair through resolve and works on the table's
// single record buffer. Both pointers are set or both are null, so callers test only def.
struct FieldAt {
    TableSlot* table = nullptr;
    const FieldDef* def = nullptr;
};

// The upper 16 bits of a handle are the table number and the lower 16 the field index: 0x00020005
// is field 5 of table 2. Negative handles, such as the -1 f4ref returns on failure, resolve to
// nothing.
FieldAt resolve(FieldHandle handle) {
    if (handle < 0) return {};
    TableSlot* t = table_at(int(uint32_t(handle) >> 16));
    if (t == nullptr) return {};
    size_t index = size_t(uint32_t(handle) & 0xFFFF);
    if (index >= t->dbf->fields().size()) return {};
    return {t, &t->dbf->fields()[index]};
}

// Writes text right-aligned in the field, or fills the field with "*" when it does not fit.
void store_right_aligned(FieldAt f, const char* text) {
    char* out = f.table->record.data() + f.def->offset;
    size_t n = std::strlen(text);
    size_t width = size_t(f.def->length);
    if (n > width) {
        std::memset(out, '*', width);
    } else {
        // In a field of width 8, "12.50" gets three blanks in front.
        std::memset(out, ' ', width - n);
        std::memcpy(out + width - n, text, n);
    }
    f.table->changed = true;
}

}  // namespace

// The handle carries the table number, so it keeps naming the same table's field after another
// table is selected.
FieldHandle f4ref(const char* name) {
    TableSlot* t = selected_table();
    if (t == nullptr) {
        report_no_open_table("f4ref", name ? name : "");
        return -1;
    }
    std::string upper = name ? name : "";
    while (!upper.empty() && upper.back() == ' ') upper.pop_back();
    size_t begin = upper.find_first_not_of(' ');
    upper = begin == std::string::npos ? "" : upper.substr(begin);
    // toupper is undefined for negative values, which a plain char above 127 can be, hence the
    // cast.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    int index = t->dbf->field_index(upper);
    if (index < 0) {
        report_error(kErrorUnrecognizedField, {name ? name : ""});
        return -1;
    }
    return FieldHandle(uint32_t(state().selected) << 16 | uint32_t(index));
}

namespace {

// The bytes of the field that hold its number: a numeric field's whole text (a text that is not
// a number reads as 0), or the number a character field's text starts with.
int number_length(const FieldAt& f) {
    const char* text = f.table->record.data() + f.def->offset;
    return f.def->type == 'C' ? leading_number_length(text, f.def->length) : f.def->length;
}

}  // namespace

double field_double(FieldHandle field) {
    FieldAt f = resolve(field);
    if (f.def == nullptr) return 0.0;
    return text_value(f.table->record.data() + f.def->offset, number_length(f));
}

int32_t field_int(FieldHandle field) {
    FieldAt f = resolve(field);
    if (f.def == nullptr) return 0;
    return text_int(f.table->record.data() + f.def->offset, number_length(f));
}

// The result lives in one shared buffer, so the next call overwrites it; copy it to keep it.
// Padding blanks stay in the text, a longer field is cut at 256 bytes, and a bad handle gives an
// empty text.
const char* field_str(FieldHandle field) {
    char* out = state().field_text;
    out[0] = 0;
    FieldAt f = resolve(field);
    if (f.def == nullptr) return out;
    int n = f.def->length < 256 ? f.def->length : 256;
    std::memcpy(out, f.table->record.data() + f.def->offset, size_t(n));
    out[n] = 0;
    return out;
}

int field_len(FieldHandle field) {
    FieldAt f = resolve(field);
    return f.def == nullptr ? -1 : f.def->length;
}

int field_offset(FieldHandle field) {
    FieldAt f = resolve(field);
    return f.def == nullptr ? -1 : f.def->offset;
}

void field_assign_double(FieldHandle field, double value) {
    FieldAt f = resolve(field);
    if (f.def == nullptr) return;
    int decimals = f.def->type == 'N' ? f.def->decimals : 0;
    if (decimals > 15) decimals = 15;
    // One place in front for the sign; halves round away from zero, as in the decimal figures
    // the user typed (decimal_text).
    char text[400];
    // NaN fails this comparison too, so it ends up as "*" like a value that is too large.
    int n =
        std::fabs(value) < 1e300 ? decimal_text(value, decimals, text + 1, sizeof text - 1) : -1;
    if (n < 0) {
        std::memset(f.table->record.data() + f.def->offset, '*', size_t(f.def->length));
        f.table->changed = true;
        return;
    }
    // A value that rounds to zero is stored without a minus sign.
    bool zero = std::strspn(text + 1, "0.") == size_t(n);
    text[0] = '-';
    // With two decimals, -0.004 gives "0.00": all four characters are zeros or the point, so the
    // text after the sign place is stored.
    store_right_aligned(f, value < 0 && !zero ? text : text + 1);
}

// Every int32_t is exact as a double, so nothing is lost; 7 in an N field with two decimals is
// stored as "7.00".
void field_assign_int(FieldHandle field, int32_t value) {
    field_assign_double(field, double(value));
}

// Text goes in left-aligned, cut at the field width without a report and padded with blanks. Null
// blanks the whole field.
void field_assign_str(FieldHandle field, const char* text) {
    FieldAt f = resolve(field);
    if (f.def == nullptr) return;
    char* out = f.table->record.data() + f.def->offset;
    size_t width = size_t(f.def->length);
    size_t n = text == nullptr ? 0 : std::strlen(text);
    if (n > width) n = width;
    if (n > 0) std::memcpy(out, text, n);
    std::memset(out + n, ' ', width - n);
    f.table->changed = true;
}

char field_type(FieldHandle field) {
    FieldAt f = resolve(field);
    return f.def == nullptr ? char(0) : f.def->type;
}

// A bad handle gives -1, since 0 is a valid number of decimals.
int field_decimals(FieldHandle field) {
    FieldAt f = resolve(field);
    return f.def == nullptr ? -1 : f.def->decimals;
}

const char* field_name(FieldHandle field) {
    FieldAt f = resolve(field);
    return f.def == nullptr ? "" : f.def->name.c_str();
}

// The pointer leads straight into the record buffer, with no terminating zero after the field.
// Writing through it does not mark the record changed, so call field_changed afterwards.
char* field_ptr(FieldHandle field) {
    FieldAt f = resolve(field);
    return f.def == nullptr ? nullptr : f.table->record.data() + f.def->offset;
}

const char* field_bytes(FieldHandle field, int* length) {
    FieldAt f = resolve(field);
    if (f.def == nullptr) {
        *length = -1;
        return nullptr;
    }
    *length = f.def->length;
    return f.table->record.data() + f.def->offset;
}

void field_changed(FieldHandle field) {
    FieldAt f = resolve(field);
    if (f.def != nullptr) f.table->changed = true;
}

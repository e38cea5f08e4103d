// The names' look-up, and the record hooks shared by the programs' screens.
#include "books/name_lookup.h"

#include <algorithm>
#include <cstring>

#include "tables/selection_guard.h"
#include "tables/tables.h"
#include "toolkit/browse.h"
#include "toolkit/window_output.h"

namespace books {

namespace {

// The field's bytes as stored, whatever they hold: a NUL or another control byte inside becomes
// a blank, as the reports write control bytes.
std::string stored_text(FieldHandle field) {
    // A null pointer or a length of zero or less gives an empty text, so the caller needs no check
    // of its own.
    const char* bytes = field_ptr(field);
    const int length = field_len(field);
    if (bytes == nullptr || length <= 0) return "";
    std::string text(bytes, static_cast<size_t>(length));
    for (char& c : text) {
        // Where char is signed, a byte such as 0xE9 would compare as negative and be blanked; as
        // unsigned it is 233 and stays.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return text;
}

}  // namespace

void empty_hook(int, int) {}

std::optional<FoundName> find_name(const NamesRefs& names, NameOf kind, double number) {
    const int index = kind == NameOf::kBook ? names.by_book : names.by_nominal;
    const FieldHandle number_field = kind == NameOf::kBook ? names.book : names.nominal;
    if (names.table < 0 || index < 0) return std::nullopt;
    // Made after the refs are checked, so a table or index that did not open leaves the selection
    // untouched; from here on every return runs its destructor.
    tables::SelectionGuard keep;
    table_select(names.table);
    index_select(index);
    const SeekResult seek = table_seek_number(number);
    if (seek < 0 || seek == kSeekAtEnd) return std::nullopt;
    // The seek can stop at another key, so the record itself decides. A fractional number such as
    // 12.5 equals no int and finds nothing.
    if (field_int(number_field) != number) return std::nullopt;
    // The result is built before keep is destroyed, so the name is copied while its record is
    // still selected.
    return FoundName{field_int(number_field), stored_text(names.name)};
}

void show_name(const NamesRefs& names, NameOf kind, double number, int row, int col,
               int found_width) {
    if (toolkit::browse_adding_blank_record()) {
        // kNameNotFound has 20 characters, so a found_width of 15 still blanks 20 columns.
        const int width = std::max(found_width, static_cast<int>(std::strlen(kNameNotFound)));
        const std::string blanks(static_cast<size_t>(width), ' ');
        toolkit::window_write_len(row, col, blanks.c_str(), width);
        return;
    }
    const std::optional<FoundName> found = find_name(names, kind, number);
    if (!found) {
        toolkit::window_write_len(row, col, kNameNotFound,
                                  static_cast<int>(std::strlen(kNameNotFound)));
        return;
    }
    std::string shown = found->name;
    // Cuts or pads to exactly found_width, the count of bytes the write below is told to take.
    shown.resize(static_cast<size_t>(found_width), ' ');
    toolkit::window_write_len(row, col, shown.c_str(), found_width);
}

}  // namespace books

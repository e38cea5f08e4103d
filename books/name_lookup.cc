// The record hooks shared by the programs' screens.
#include "books/name_lookup.h"

#include <cstring>
#include <string>

#include "toolkit/window_output.h"

namespace books {

void empty_hook(int, int) {}

void show_name(const NameLookup& lookup, double number, int row, int col, int found_width) {
    const int not_found_width = static_cast<int>(std::strlen(kNameNotFound));
    if (lookup.names_table < 0) {
        toolkit::window_write_len(row, col, kNameNotFound, not_found_width);
        return;
    }
    table_select(lookup.names_table);
    index_select(lookup.index);
    table_seek_number(number);
    // A seek that misses may stop at another record, so the number is compared before the name is
    // shown.
    if (field_int(lookup.number) == number) {
        std::string shown = field_str(lookup.name);
        // Pads or cuts to exactly found_width: at 20, a 15-character name gains 5 blanks and
        // covers an earlier kNameNotFound completely.
        shown.resize(static_cast<size_t>(found_width), ' ');
        toolkit::window_write_len(row, col, shown.c_str(), found_width);
    } else {
        toolkit::window_write_len(row, col, kNameNotFound, not_found_width);
    }
}

}  // namespace books

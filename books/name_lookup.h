// Record hooks of the programs' screens: the one that does nothing, and the look-up of a number's
// name in a names table that the entry screens write beside the entry.
#pragma once

#include "tables/tables.h"

namespace books {

// The row hook that does nothing.
void empty_hook(int window, int row);

// Where a number's name is looked up: the names table, the index ordering it by that number,
// the name field and the number field (references kept at start-up; table -1 when it did not
// open).
struct NameLookup {
    int names_table = -1;
    int index = -1;
    FieldHandle name = -1;
    FieldHandle number = -1;
};

// The "not found" text of the entry screens.
inline constexpr char kNameNotFound[] = " Not found ????     ";

// Seeks the number through the lookup's index and writes, at (row, col) of the current window,
// the name of the record the seek stopped at when its number is the one sought, as found_width
// columns (the name's 15 characters, then blanks), or else kNameNotFound. The names table is left
// selected, ordered by that index; the caller selects its own table again. Without the names
// table nothing is selected (selecting an index of another table would reorder that one) and
// kNameNotFound is written.
void show_name(const NameLookup& lookup, double number, int row, int col, int found_width);

}  // namespace books

// The look-up of a book's or a nominal account's name in the names table, for the screens (the
// name written beside an entry's number) and for every report of both programs; and the row hook
// that does nothing.
#pragma once

#include <optional>
#include <string>

#include "books/book_refs.h"

namespace books {

// The row hook that does nothing.
void empty_hook(int window, int row);

// Whose name is sought: a book's (ACCOUNT / CASHB_NO, in the names' by-book order) or a nominal
// account's (NOMINAL_NO, in the by-nominal order).
enum class NameOf { kBook, kNominal };

struct FoundName {
    int number = 0;    // the number field of the record found, the one sought
    std::string name;  // ALLNAMES's stored characters, every one of them, control bytes as blanks
};

// Seeks the number among the names in the order of its kind and gives the record found when its
// number is the one sought. None when the names table or that index did not open, when the seek
// fails or runs past the last names record, or when it stops at another number. The table
// selected before, and its order, are selected again afterwards (tables::SelectionGuard); the
// names table is left ordered by that index.
std::optional<FoundName> find_name(const NamesRefs& names, NameOf kind, double number);

// The "not found" text of the entry screens.
inline constexpr char kNameNotFound[] = " Not found ????     ";

// Writes at (row, col) of the current window the name of that number (find_name) as found_width
// columns (the name's 15 characters, then blanks), or else kNameNotFound. While the browse screen
// puts up a blank record for adding (toolkit::browse_adding_blank_record) the area is blanked
// instead, as wide as either text: the new record has no number yet, and the name shown there
// belonged to the record shown before.
void show_name(const NamesRefs& names, NameOf kind, double number, int row, int col,
               int found_width);

}  // namespace books

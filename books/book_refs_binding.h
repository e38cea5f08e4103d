// The places in BookRefs that the roles of the description go to: what start-up binds
// (books/start_up.h) and what the tests check covers the description once.
#pragma once

#include <span>

#include "books/book_refs.h"
#include "books/table_set.h"

namespace books {

// The reference of the table with that role.
int* table_slot(BookRefs& refs, TableRole table);
// The reference of the table's index file with that role; null when the table has none such.
int* index_slot(BookRefs& refs, TableRole table, IndexRole index);
// The handle of the table's field with that role; null for kOwn and for a role the table has not.
FieldHandle* field_slot(BookRefs& refs, TableRole table, FieldRole field);
// The shared fields of a table in the order start-up looks them up (the program's own fields
// come after them).
std::span<const FieldRole> field_lookup_order(TableRole table);

}  // namespace books

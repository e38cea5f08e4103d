// Reindex and pack of the cashbook tables: the order, the progress lines and the way each table
// is packed.
#include "cashbook/maintenance.h"

#include "books/maintenance.h"
#include "cashbook/start.h"

namespace cashbook {

namespace {

// Two blanks before "!"; the box has no further lines.
const char kPackDone[] = "Press a key to continue  !";

}  // namespace

void reindex_all() {
    books::reindex_tables(program_files());
    // Index files that start-up could not open are open now, under new references.
    refresh_index_references();
}

void pack_all() {
    books::pack_tables(program_files(), kPackDone);
}

}  // namespace cashbook

// Reindex and pack of the accounts tables: the order, the progress lines and the way each table
// is packed.
#include "accounts/maintenance.h"

#include "accounts/start.h"
#include "books/maintenance.h"

namespace accounts {

void reindex_all() {
    books::reindex_tables(program_files());
    // Index files that start-up could not open are open now, under new references.
    refresh_index_references();
}

void pack_all() {
    books::pack_tables(program_files(), "Press a key to continue");
}

}  // namespace accounts

// Reindex and pack.
#include "accounts/maintenance.h"

#include "tables/tables.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

void use_options() {
    table_use("HOME30");
    index_use("HOM31");
}

void use_entries() {
    table_use("HOMEACC2");
    index_use("HACC2");
    index_use("HACC3");
    index_use("HACC4");
}

void use_names() {
    table_use("HOME33");
    index_use("HOM35");
    index_use("HOM36");
    index_use("HOM37");
}

}  // namespace

void reindex_all() {
    toolkit::window_clear(-1);
    use_options();
    index_reindex(-1);
    toolkit::window_write(1, 1, "Reindexing Accounts please wait");
    use_entries();
    index_reindex(-1);
    toolkit::window_write(2, 1, "Reindexing Names please wait");
    use_names();
    index_reindex(-1);
}

void pack_all() {
    use_options();
    table_pack();
    toolkit::window_write(3, 1, "Packing Accounts");
    use_entries();
    table_top();
    table_filter_clear();
    table_filter_add(&record_deleted);
    // Safety flag 1: a HOMEACC2.BAK left from an earlier run is an error, not overwritten.
    table_copy_via_backup(1);
    toolkit::window_write(5, 1, "Packing Names");
    use_names();
    table_pack();
    toolkit::message_box("Press a key to continue", nullptr);
}

}  // namespace accounts

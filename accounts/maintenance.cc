// Reindex and pack of the accounts tables: the order, the progress lines and the way each table
// is packed.
#include "accounts/maintenance.h"

#include "accounts/start.h"
#include "books/maintenance.h"
#include "books/table_set.h"

namespace accounts {

namespace {

using books::PackWay;
using books::TableLock;

const books::TableStep kReindexSteps[] = {
    {"HOME30", TableLock::kWhole, {}},
    {"HOMEACC2", TableLock::kWhole, {1, "Reindexing Accounts please wait"}},
    {"HOME33", TableLock::kWhole, {2, "Reindexing Names please wait"}},
};

const books::PackStep kPackSteps[] = {
    {{"HOME30", TableLock::kWhole, {}}, PackWay::kInPlace},
    {{"HOMEACC2", TableLock::kWhole, {3, "Packing Accounts"}}, PackWay::kThroughBackup},
    {{"HOME33", TableLock::kWhole, {5, "Packing Names"}}, PackWay::kInPlace},
};

}  // namespace

void reindex_all() {
    books::reindex_tables(books::accounts_schema(), kReindexSteps);
    // Index files that start-up could not open are open now, under new references.
    refresh_index_references();
}

void pack_all() {
    books::pack_tables(books::accounts_schema(), kPackSteps, "Press a key to continue");
}

}  // namespace accounts

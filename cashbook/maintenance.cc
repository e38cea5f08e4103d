// Reindex and pack of the cashbook tables: the order, the progress lines and the way each table
// is packed.
#include "cashbook/maintenance.h"

#include "books/maintenance.h"
#include "books/table_set.h"
#include "cashbook/start.h"

namespace cashbook {

namespace {

using books::PackWay;
using books::TableLock;

const books::TableStep kReindexSteps[] = {
    {"HOME1", TableLock::kWhole, {}},
    {"HOMECB", TableLock::kWhole, {1, "Reindexing Cashbook please wait"}},
    {"HOME3", TableLock::kWhole, {2, "Reindexing Names please wait"}},
};

const books::PackStep kPackSteps[] = {
    {{"HOME1", TableLock::kWhole, {}}, PackWay::kInPlace},
    {{"HOMECB", TableLock::kWhole, {3, "Packing cashbook"}}, PackWay::kThroughBackup},
    {{"HOME3", TableLock::kNone, {5, "Packing names"}}, PackWay::kInPlace},
};

// Two blanks before "!"; the box has no further lines.
const char kPackDone[] = "Press a key to continue  !";

}  // namespace

void reindex_all() {
    books::reindex_tables(books::cashbook_schema(), kReindexSteps);
    // Index files that start-up could not open are open now, under new references.
    refresh_index_references();
}

void pack_all() {
    books::pack_tables(books::cashbook_schema(), kPackSteps, kPackDone);
}

}  // namespace cashbook

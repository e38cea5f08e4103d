// The cashbook's references and what it says of its files.
#include "cashbook/refs.h"

#include "cashbook/start.h"
#include "tables/process_state.h"

namespace cashbook {

namespace {

using books::IndexRole;
using books::TableLock;
using books::TableRole;

CashbookRefs the_refs;

// The program's whole state (these references, its menus' windows, its forms' values) is reset
// with every other module's.
const bool kStateResetRegistered = tables::register_state_reset(&cashbook_state_reset);

// The names are first opened without their lock; the second pass takes it.
books::ProgramFiles make_program_files() {
    return {
        .schema = &books::cashbook_schema(),
        .opening = {{TableRole::kOptions, TableLock::kWhole, {IndexRole::kByOption}},
                    {TableRole::kEntries,
                     TableLock::kWhole,
                     {IndexRole::kByBook, IndexRole::kByNominal, IndexRole::kByReference}},
                    {TableRole::kNames,
                     TableLock::kNone,
                     {IndexRole::kByBook, IndexRole::kByNominal, IndexRole::kByName}}},
        .own_fields = {},
        .reindex = {{TableRole::kOptions, TableLock::kWhole, {}},
                    {TableRole::kEntries,
                     TableLock::kWhole,
                     {1, "Reindexing Cashbook please wait"}},
                    {TableRole::kNames, TableLock::kWhole, {2, "Reindexing Names please wait"}}},
        .pack = {{TableRole::kOptions, TableLock::kWhole, {}},
                 {TableRole::kEntries, TableLock::kWhole, {3, "Packing cashbook"}},
                 {TableRole::kNames, TableLock::kNone, {5, "Packing names"}}},
    };
}

}  // namespace

CashbookRefs& refs() {
    return the_refs;
}

void refs_reset() {
    the_refs = CashbookRefs{};
}

const books::ProgramFiles& program_files() {
    static const books::ProgramFiles files = make_program_files();
    return files;
}

}  // namespace cashbook

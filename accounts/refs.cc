// The accounts' references and what they say of their files.
#include "accounts/refs.h"

#include "accounts/start.h"
#include "tables/process_state.h"

namespace accounts {

namespace {

using books::IndexRole;
using books::TableLock;
using books::TableRole;

// Holds the single record of table, index and field references that the program's screens share,
// and describes the program's files for opening, reindexing and packing. The description stores
// the addresses of this record's own fields, so the record has to stay at one place for the whole
// run. Callers reach both through refs() and program_files().
AccountsRefs the_refs;

// The program's whole state (these references, its menus' windows, its forms' values) is reset
// with every other module's.
const bool kStateResetRegistered = tables::register_state_reset(&accounts_state_reset);

// Lists the tables in working order for each task. The own_fields rows pair a field name with the
// handle it belongs to, so a new address field needs both a member in AccountsRefs and a row here.
books::ProgramFiles make_program_files() {
    AccountsRefs& r = the_refs;
    return {
        .schema = &books::accounts_schema(),
        .opening = {{TableRole::kOptions, TableLock::kWhole, {IndexRole::kByOption}},
                    {TableRole::kEntries,
                     TableLock::kWhole,
                     {IndexRole::kByReference, IndexRole::kByBook, IndexRole::kByNominal}},
                    {TableRole::kNames,
                     TableLock::kWhole,
                     {IndexRole::kByName, IndexRole::kByBook, IndexRole::kByNominal}}},
        .own_fields = {{TableRole::kOptions, "ADD1", &r.add1},
                       {TableRole::kOptions, "ADD2", &r.add2},
                       {TableRole::kOptions, "ADD3", &r.add3},
                       {TableRole::kOptions, "ADD4", &r.add4},
                       {TableRole::kOptions, "PRADD", &r.pradd},
                       {TableRole::kNames, "NADD1", &r.nadd1},
                       {TableRole::kNames, "NADD2", &r.nadd2},
                       {TableRole::kNames, "NADD3", &r.nadd3},
                       {TableRole::kNames, "NADD4", &r.nadd4}},
        .reindex = {{TableRole::kOptions, TableLock::kWhole, {}},
                    {TableRole::kEntries,
                     TableLock::kWhole,
                     {1, "Reindexing Accounts please wait"}},
                    {TableRole::kNames, TableLock::kWhole, {2, "Reindexing Names please wait"}}},
        .pack = {{TableRole::kOptions, TableLock::kWhole, {}},
                 {TableRole::kEntries, TableLock::kWhole, {3, "Packing Accounts"}},
                 {TableRole::kNames, TableLock::kWhole, {5, "Packing Names"}}},
    };
}

}  // namespace

AccountsRefs& refs() {
    return the_refs;
}

// Assigns over the record in place, so the pointers held by program_files() stay valid while the
// address handles return to -1.
void refs_reset() {
    the_refs = AccountsRefs{};
}

const books::ProgramFiles& program_files() {
    // Built on the first call and kept; later calls return the same object, also after
    // refs_reset().
    static const books::ProgramFiles files = make_program_files();
    return files;
}

}  // namespace accounts

// Reindex and pack.
#include "accounts/maintenance.h"

#include <algorithm>
#include <cstring>

#include "accounts/start.h"
#include "tables/tables.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace accounts {

namespace {

enum TableIndex { kOptions, kEntries, kNames };

// Selects the table (opening it when it is not open) and names its index files.
void use_table(const TableIndexes& table) {
    table_use(table.table);
    for (const IndexKey& index : table.indexes) {
        index_use_expecting(index.index, index.expression, false);
    }
}

// Recreates every index file of one table; the table keeps its ordering index.
void reindex_table(const TableIndexes& table) {
    const int ref = table_use(table.table);
    if (ref < 0) return;
    const int order_before = index_select(-1);
    for (const IndexKey& index : table.indexes) index_recreate(index.index, index.expression);
    const std::vector<int> open = index_list(ref);
    if (std::find(open.begin(), open.end(), order_before) != open.end()) {
        index_select(order_before);
        return;
    }
    // No ordering index before (none had opened): the last one open, as start-up leaves it.
    for (auto index = table.indexes.rbegin(); index != table.indexes.rend(); ++index) {
        const int opened = index_ref(index->index);
        if (opened >= 0) {
            index_select(opened);
            return;
        }
    }
}

}  // namespace

const std::vector<TableIndexes>& accounts_tables() {
    static const std::vector<TableIndexes> tables = {
        {"HOME30", {{"HOM31", "OPTION"}}, 0, nullptr},
        {"HOMEACC2",
         {{"HACC2", "REF"}, {"HACC3", "ACC_NO"}, {"HACC4", "NL_NO"}},
         1,
         "Reindexing Accounts please wait"},
        {"HOME33",
         {{"HOM35", "ALLNAMES"}, {"HOM36", "ACCOUNT"}, {"HOM37", "NOMINAL_NO"}},
         2,
         "Reindexing Names please wait"},
    };
    return tables;
}

const char* index_expression(const char* index) {
    for (const TableIndexes& table : accounts_tables()) {
        for (const IndexKey& key : table.indexes) {
            if (std::strcmp(key.index, index) == 0) return key.expression;
        }
    }
    return nullptr;
}

void reindex_tables(const std::vector<TableIndexes>& tables) {
    toolkit::window_clear(-1);
    for (const TableIndexes& table : tables) {
        if (table.message != nullptr) toolkit::window_write(table.message_row, 1, table.message);
        reindex_table(table);
    }
}

void reindex_all() {
    reindex_tables(accounts_tables());
    // Index files that start-up could not open are open now, under new references.
    refresh_index_references();
}

void pack_all() {
    const std::vector<TableIndexes>& tables = accounts_tables();
    use_table(tables[kOptions]);
    table_pack();
    toolkit::window_write(3, 1, "Packing Accounts");
    use_table(tables[kEntries]);
    table_top();
    table_filter_clear();
    table_filter_add(&record_deleted);
    // Safety flag 1: a HOMEACC2.BAK left from an earlier run is an error, not overwritten.
    table_copy_via_backup(1);
    toolkit::window_write(5, 1, "Packing Names");
    use_table(tables[kNames]);
    table_pack();
    toolkit::message_box("Press a key to continue", nullptr);
}

}  // namespace accounts

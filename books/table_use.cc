// Naming a table and its index files by role.
#include "books/table_use.h"

#include "tables/tables.h"

namespace books {

void use_table(const ProgramSchema& set, TableRole table,
               std::initializer_list<IndexRole> indexes) {
    const TableSchema& schema = set.table(table);
    table_use(schema.name.c_str());
    for (IndexRole role : indexes) {
        if (const IndexSchema* index = schema.index(role)) index_use(index->name.c_str());
    }
}

}  // namespace books

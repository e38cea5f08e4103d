// Building an index file of a table from scratch: every record's key, sorted by
// NdxIndex::rebuild. Used by `init` for new files and by `reindex` to repair stale ones.
#pragma once

#include <string>

#include "tables/dbf.h"
#include "tools/homebooks/schemas.h"

namespace homebooks {

// Creates (mode kCreateNew) or replaces (kCreateOrTrunc) the index file index.name + ".NDX" in
// the current directory and fills it with the keys of the table's records. 0, or 1 with *error
// set to one line naming the file.
int build_index(const TableSchema& table, const IndexSchema& index, tables::DbfFile& dbf,
                tables::OpenMode mode, std::string* error);

// "Opening File" and the like for a table-layer error number, or "error N" when unknown.
std::string error_name(int number);

}  // namespace homebooks

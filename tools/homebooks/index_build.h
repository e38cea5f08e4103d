// Building an index file of a table from scratch: every record's key, sorted by
// NdxIndex::rebuild. Used by `init` for new files and by `reindex` to repair stale ones.
#pragma once

#include <memory>
#include <string>

#include "books/table_set.h"
#include "tables/dbf.h"
#include "tables/ndx.h"

namespace homebooks {

// Creates the empty index file `path` for the index (mode kCreateNew or kCreateOrTrunc). The new
// file carries the "not closed cleanly" mark until fill_index has filled it, so that one left
// behind half-way is rebuilt on its next use. Null, with *error set to one line naming the file.
std::unique_ptr<tables::NdxIndex> create_index_file(const books::IndexSchema& index,
                                                    const std::string& path, tables::OpenMode mode,
                                                    std::string* error);

// Fills an index file with the keys of the table's records and flushes it, which clears its
// mark. 0, or 1 with *error set to one line naming the file.
int fill_index(const books::TableSchema& table, const books::IndexSchema& index,
               tables::DbfFile& dbf, tables::NdxIndex& ndx, std::string* error);

// Creates (mode kCreateNew) or replaces (kCreateOrTrunc) the index file index.name + ".NDX" in
// the current directory and fills it with the keys of the table's records. A replacement is
// written whole under the draft name "<NAME>.NX_" and then renamed over the file, so that the
// file is at every moment the one before or the new one complete (a draft left behind goes at
// the next use of the index). 0, or 1 with *error set to one line naming the file.
int build_index(const books::TableSchema& table, const books::IndexSchema& index,
                tables::DbfFile& dbf, tables::OpenMode mode, std::string* error);

// "Opening File" and the like for a table-layer error number, or "error N" when unknown.
std::string error_name(int number);

}  // namespace homebooks

// Reading a program's tables without the table layer, for the commands that only look at the
// books (the journal export, the import's look for entries already there): which program's books
// the current directory holds, and a table opened read-only after the checks every such command
// makes (present, not in use by a program, no pack pending, the program's layout, not cut short).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "books/table_set.h"
#include "tables/dbf.h"

namespace homebooks {

// The program whose entries table is in the current directory; null with *error set when
// neither or both are.
const books::ProgramSchema* program_of_folder(std::string* error);

// Who may hold the table's lock while it is read: nobody (a program holding it has the books
// open), or this process itself (through the table layer, about to write).
enum class LockHolder { kNobody, kThisProcess };

// Opens the program's table read-only. 0; 1 with *error set (missing, pack pending, unreadable,
// another layout, truncated); kExitInUse (2) when a program has it open.
int open_table_for_reading(const books::ProgramSchema& program, const books::TableSchema& table,
                           std::unique_ptr<tables::DbfFile>* dbf, std::string* error,
                           LockHolder holder = LockHolder::kNobody);

// Calls visit with each record of the table (its number and bytes, deletion flag first), in
// record order. 0, or 1 with *error set when a record cannot be read.
int for_each_record(tables::DbfFile& dbf, const std::function<void(uint32_t, const char*)>& visit,
                    std::string* error);

}  // namespace homebooks

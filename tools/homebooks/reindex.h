// `homebooks reindex`: rebuilds every index file of the file sets present in the current
// directory from its table, with the key definitions of the program (a repair for indexes left
// stale by a crash or damaged on disk).
#pragma once

#include <ostream>
#include <string>

namespace homebooks {

// Takes each table's whole-file lock without waiting, and refuses, nothing changed, while a
// program holds one (kExitInUse, 2) or when a table is missing or unreadable (1). 0 when every
// index was rebuilt; otherwise *error holds one line.
int reindex_files(std::ostream& out, std::string* error);

}  // namespace homebooks

// What both fuzz targets do with a damaged file: put it among the demonstration books of the
// program it belongs to, in an in-memory file system, then work on it as the programs and
// `homebooks check` do. A walk that runs on without end is reported as a crash (abort), so that a
// cycle shows up as a finding rather than a time-out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/memory_fs_support.h"

namespace fuzz_support {

// Installs the in-memory file system, makes both demonstration sets once per process (the
// entries cut to a few records), and puts back the set of the program that has a table of that
// name as it was made (the other set is left out, so that the check has half the work).
void reset_books(const std::string& table_name);
// The in-memory file system of the books.
MemoryFileSystem& books_file_system();
// Puts the bytes in place of that file of the books.
void put_file(const std::string& name, const uint8_t* data, size_t size);
// Runs `homebooks check` over the books (its report is dropped).
void run_check();
// Runs `homebooks export` of that table (the CSV is dropped).
void run_export(const std::string& table_name);
// Opens the table of that name and its index files through the table layer, walks it in record
// order and in the order of each index both ways, reads every field of every record it meets,
// seeks in each index, goes to records by number, changes, appends and deletes a record as the
// programs do (so that the indexes are written too), and closes everything.
void work_on_table(const std::string& table_name);
// Every file of the books as they are now.
Snapshot current_books();
// work_on_table on real files: the files are written into a private folder of the process (on
// /dev/shm when there is one), made the current directory at the first call, and the POSIX file
// system works on them, with its mappings (index blocks changed in place) and locks.
void work_on_table_on_disk(const std::string& table_name, const Snapshot& files);

}  // namespace fuzz_support

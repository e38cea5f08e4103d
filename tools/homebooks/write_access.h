// Whether a command that writes the books may: before it changes anything, a command that writes
// files in the books folder (import, reindex, backup, restore) checks that this user can write the
// folder (where new files and drafts are made and renamed into place) and every file that it
// will write there, so that it refuses at once, with nothing changed, instead of failing half
// way through or with the table layer's "Opening File". One line each where the commands call it:
//
//   if (int refused = refuse_unwritable(table_files(program.entries), error)) return refused;
//   if (int refused = refuse_unwritable(program.file_names(), error, destination)) return refused;
#pragma once

#include <string>
#include <vector>

#include "books/table_set.h"

namespace homebooks {

// The table's file and its index files (TABLE.DBF, INDEX.NDX ...).
std::vector<std::string> table_files(const books::TableSchema& table);
// Every file of each program's set that is in the current directory.
std::vector<std::string> book_files_present();

// 0 when this user can write the folder (the current one by default; for a folder yet to be made,
// the nearest one on its path that exists, where it will be made) and each of the files in it
// that exists; 1 with *error set otherwise: "<folder>: read-only: nothing was changed" for the
// folder (named by its full path), "<FILE>: read-only: nothing was changed" for a file this user
// may read but not write, "<FILE>: permission denied: nothing was changed" for one it may not
// even read (the commands read what they write). An empty list asks nothing: there is nothing to
// write.
int refuse_unwritable(const std::vector<std::string>& files, std::string* error,
                      const std::string& folder = ".");

}  // namespace homebooks

// The names table read as the tool needs it: which book (or ledger account) numbers and which
// nominal numbers a record names, and their names, from the first record naming each number
// that is not marked for deletion (0 names nothing).
#pragma once

#include <map>
#include <string>

#include "books/table_set.h"
#include "tools/homebooks/books_reading.h"

namespace homebooks {

struct BookNames {
    std::map<int, std::string> books;     // by number: the name as stored (code page 437)
    std::map<int, std::string> nominals;  // by number
};

// Reads the program's names table. 0; 1 with *error set; kExitInUse (2) when a program has it
// open (holder kThisProcess: this process holds the books' locks itself).
int read_book_names(const books::ProgramSchema& program, BookNames* names, std::string* error,
                    LockHolder holder = LockHolder::kNobody);

}  // namespace homebooks

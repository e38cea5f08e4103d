// `homebooks import accounts|cashbook --book N FILE.csv --rules RULES [--dry-run]`: a bank
// statement's lines added to book N (a cashbook 1-9, or a bank or cash book 1-99 of accounts) as
// entries: the line's date, its details and reference, the amount as NETRECD (money in) or
// NETPAID (money out), the nominal its rules give, REC 0 (outstanding).
//
// A line already in the book is not added again: each line is matched against the book's
// entries (those not marked for deletion) by date, amount (received minus paid) and details as
// stored, each entry answering for one line, so that two equal lines of a statement are two
// entries while importing the statement again, or one that overlaps it, adds only lines not yet
// there. Every line is read and checked before anything is written, and the new entries are
// appended as one unit through the table layer (their index keys with them): a bad line (named
// by its line number) or a kill leaves the books as they were. A character code page 437 lacks
// is stored as "?" and said so.
#pragma once

#include <ostream>
#include <string>

#include "books/table_set.h"

namespace homebooks {

struct ImportRequest {
    const books::ProgramSchema* program = nullptr;
    int book = 0;
    std::string statement_path;
    std::string rules_path;
    bool dry_run = false;  // say what would be added, change nothing
};

// The highest book number an import may name: 99 for accounts, 9 for cashbook.
int highest_import_book(const books::ProgramSchema& program);

// Runs the import, a line per statement line and a summary to out. 0; 1 with *error set;
// kExitInUse (2) when a program has the books open.
int import_statement(const ImportRequest& request, std::ostream& out, std::string* error);

}  // namespace homebooks

// `homebooks import accounts|cashbook --book N FILE... --rules RULES [--dry-run]`: the lines of
// bank statements (CSV, OFX/QFX, QIF: statement.h; "-" reads standard input) added to book N (a
// cashbook 1-9, or a bank or cash book 1-99 of accounts) as entries: the line's date, its details
// and reference (or those its rule gives), the amount as NETRECD (money in) or NETPAID (money
// out), the nominal its rule gives, REC 0 (outstanding). A 0.00 line is not added.
//
// A line already in the book is not added again. An OFX line is known by its FITID: one whose
// FITID came in before (fitid_store.h) is never added twice, and one with a new FITID is matched
// only against entries that did not come from a FITID. Any other line is matched against the
// book's entries (those not marked for deletion) by date, amount (received minus paid) and
// details as stored, each entry answering for one line, so that two equal lines of a statement
// are two entries while importing it again, or one that overlaps it, adds only lines not yet
// there. The files of one run are taken in their order, each matched against the book and the
// files before it.
//
// Every line of every file is read and checked before anything is written, and the new entries
// of all of them are appended as one unit through the table layer (their index keys with them):
// a bad line (named by its file and line) or a kill leaves the books as they were. The FITIDs
// are written after the entries. A character code page 437 lacks is stored as "?" and said so.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "books/table_set.h"

namespace homebooks {

struct ImportRequest {
    const books::ProgramSchema* program = nullptr;
    int book = 0;
    std::vector<std::string> statement_paths;  // "-" for standard input
    std::string rules_path;
    bool dry_run = false;  // say what would be added, change nothing
};

// The highest book number an import may name: 99 for accounts, 9 for cashbook.
int highest_import_book(const books::ProgramSchema& program);

// Runs the import: a line per statement line and a summary to out, warnings (a book or nominal
// without a name) to warnings. 0; 1 with *error set; kExitInUse (2) when a program has the
// books open.
int import_statement(const ImportRequest& request, std::ostream& out, std::ostream& warnings,
                     std::string* error);

}  // namespace homebooks

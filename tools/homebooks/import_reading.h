// What reading a bank statement for the books takes, shared by the commands that do it (import,
// reconcile) so that they read alike: the rules file, the statements themselves (statement.h),
// and each statement line as the entry it becomes (the nominal its rule gives, the details and
// reference as the books store them).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "tools/homebooks/import_rules.h"
#include "tools/homebooks/statement.h"

namespace homebooks {

// The widths of the entries' DETAILS and REF fields, in both programs.
inline constexpr size_t kDetailsWidth = 15;
inline constexpr size_t kReferenceWidth = 6;

// This year, which decides the century of two-digit years.
int current_year();

// A statement line as the entry it becomes.
struct ImportLine {
    const StatementLine* source = nullptr;
    const Statement* statement = nullptr;
    std::string date;  // CCYYMMDD
    int64_t cents = 0;
    std::string details;    // code page 437, cut to the field
    std::string reference;  // code page 437, cut to the field
    int nominal = 0;
    const MatchRule* rule = nullptr;  // null: the suspense nominal
    bool replaced = false;            // a character with no code page 437 byte was stored as "?"
};

ImportLine import_line(const Statement& statement, const StatementLine& line,
                       const ImportRules& rules);

// Text from a statement as stored: in code page 437 (*replaced set when a character had to be
// stored as "?"), blanks at the ends removed, cut at width.
std::string stored_field(const std::string& utf8, size_t width, bool* replaced);

// What makes a line the same as an entry for the import (a line without a FITID is in the book
// when an entry has this key): date, amount and details as stored.
std::string match_key(const std::string& date, int64_t cents, const std::string& details);
// What names an OFX line for good: the statement's account and the line's FITID.
std::string fitid_key(const std::string& account, const std::string& fitid);

// Reads the rules file at rules_path ("-": standard input) for the program, refusing text that
// is not UTF-8 (UTF-16, NUL bytes) by name. False with *error ("RULES: ...").
bool read_rules(const std::string& rules_path, const books::ProgramSchema& program,
                ImportRules* rules, std::string* error);

// Reads each statement file ("-": standard input) with the rules, as the import reads it; a CSV
// needs the rules' layout (rules_path names the rules in that message; empty when none were
// given). False with *error naming the file and the line, ending in "; " and outcome ("nothing
// imported").
bool read_statements(const std::vector<std::string>& paths, const std::string& rules_path,
                     const ImportRules& rules, const char* outcome,
                     std::vector<Statement>* statements, std::string* error);

}  // namespace homebooks

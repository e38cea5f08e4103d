// The three readers behind read_statement_bytes (statement.h), one file each: the kinds' own
// layouts turned into statement lines. Each fills the statement's lines, closing balance and
// what it left out; the file name and kind are set by the caller. False with *error ("line N:
// ...") at the first fault.
#pragma once

#include <string>

#include "tools/homebooks/statement.h"

namespace homebooks {

// A CSV statement in UTF-8, laid out as the rules say (statement_csv.cc).
bool read_csv_statement(const std::string& utf8, const ImportRules& rules, int this_year,
                        Statement* statement, std::string* error);

// An OFX or QFX file's bytes, as the bank wrote them (statement_ofx.cc).
bool read_ofx_statement(const std::string& bytes, Statement* statement, std::string* error);

// A QIF file in UTF-8; its dates through the rules' format, or recognised (statement_qif.cc).
bool read_qif_statement(const std::string& utf8, const ImportRules& rules, int this_year,
                        Statement* statement, std::string* error);

}  // namespace homebooks

// `homebooks export TABLE`: one table as CSV (RFC 4180) for spreadsheets.
//
// The first row names the fields in file order and adds a last column "deleted"; each record
// follows as one row, its values as stored without their padding (numbers as their text, dates
// as CCYYMMDD, blank fields empty) and "1" in the deleted column for a record marked for
// deletion, "0" otherwise. Text is converted from code page 437 to UTF-8. Rows end in CR LF;
// a value holding a comma, a double quote, CR or LF is quoted, its quotes doubled.
#pragma once

#include <ostream>
#include <string>

namespace homebooks {

// Writes the table named (HOMEACC2, homeacc2.dbf, ...) from the current directory to out.
// 0, or 1 with *error set to one line (nothing written to out then, unless the file could not
// be read to the end); kExitInUse (2) when a program has the table open.
int export_table(const std::string& name, std::ostream& out, std::string* error);

// A value as one CSV field: quoted when it must be.
std::string csv_field(const std::string& value);
// Code page 437 text as UTF-8.
std::string cp437_to_utf8(const std::string& text);

}  // namespace homebooks

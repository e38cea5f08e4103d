// Splitting a comma- (or semicolon-, tab-) separated file into records of fields, as banks write
// their statements: a field may be quoted with double quotes (a quote inside written twice) and
// then hold the separator and line breaks; records end in LF, CR LF or CR; empty lines (or lines of
// blanks and separators only) are no records. Each record keeps the number of the line it starts
// on, for messages.
#pragma once

#include <string>
#include <vector>

namespace homebooks {

struct CsvRecord {
    int line = 0;  // 1 for the file's first line
    std::vector<std::string> fields;
    std::string text;  // the record as written, its line end left out
};

// The records of text, whose first line is line first_line of its file. False with *error
// ("line N: ...") when a quoted field is not closed.
bool split_csv(const std::string& text, char separator, int first_line,
               std::vector<CsvRecord>* records, std::string* error);

}  // namespace homebooks

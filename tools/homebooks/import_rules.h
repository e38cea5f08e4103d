// The rules file of `homebooks import`: how a bank's statement is laid out and which nominal
// account each line goes to. One setting or rule a line; blank lines and lines starting with "#"
// are ignored.
//
//   date=1 format=DD/MM/YYYY description=2 amount=3 header=yes separator=, encoding=utf-8
//   match TESCO nominal 200
//   match SALARY nominal 100
//   suspense 999
//
// Settings are KEY=VALUE words, any number to a line (a value holding blanks in double quotes:
// format="D MMM YYYY"):
//   date=C format=F   the date's column and its format: DD, D (day, one or two digits), MM, M,
//                     MMM (Jan..Dec), YYYY, YY and the characters between them, e.g. DD/MM/YYYY,
//                     YYYY-MM-DD, "D MMM YYYY"
//   description=C     the details (stored cut at the field's 15 characters)
//   amount=C          a signed amount: more than 0 received into the book, less than 0 paid out
//   paid=C received=C instead of amount: two columns, either of which may be blank
//   reference=C       optional: the reference (stored cut at 6 characters)
//   header=yes|no     whether the first record names the columns (default no)
//   separator=,|;|tab|\|   default ","
//   encoding=utf-8|latin-1 default utf-8
//   decimal=.|,       the decimal mark of the amounts (default "."); the other one may group
//                     thousands
// Columns count from 1. The rules file is UTF-8; descriptions are compared as UTF-8 whatever
// the statement's encoding. "match TEXT nominal N": a line whose description contains TEXT (letters
// compared without case) goes to nominal N; the first matching rule wins. "suspense N": the
// nominal of the lines no rule matches; required.
#pragma once

#include <string>
#include <vector>

namespace homebooks {

struct MatchRule {
    std::string text;  // lower case (ASCII letters), UTF-8
    int nominal = 0;
};

struct ImportRules {
    int date_column = 0;  // columns count from 1; 0 = not given
    std::string date_format;
    int description_column = 0;
    int amount_column = 0;
    int paid_column = 0;
    int received_column = 0;
    int reference_column = 0;
    bool header = false;
    char separator = ',';
    bool latin1 = false;
    char decimal = '.';
    std::vector<MatchRule> matches;
    int suspense = -1;
};

// Reads the rules; nominal numbers must lie in 0..max_nominal. False with *error
// ("rules line N: ...") at the first fault.
bool parse_import_rules(const std::string& text, int max_nominal, ImportRules* rules,
                        std::string* error);

// The nominal for a description (UTF-8): the first matching rule's, else the suspense nominal.
int nominal_for(const ImportRules& rules, const std::string& description);

// ASCII letters in lower case, other bytes unchanged.
std::string lower_ascii(const std::string& text);

}  // namespace homebooks

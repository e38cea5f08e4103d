// The rules file of `homebooks import`: how a bank lays out its CSV statement, and which nominal
// account each statement line goes to. One setting or rule a line; blank lines and lines
// starting with "#" are ignored. The file is UTF-8.
//
//   skip=2 date=1 format=DD/MM/YYYY description=2 amount=3 balance=4 header=yes skip-end=1
//   ignore "Balance brought forward"
//   match TESCO nominal 200
//   match /^(shell|bp) / nominal 210 details Fuel
//   match SALARY nominal 100 reference PAY
//   suspense 999
//
// Settings are KEY=VALUE words, any number to a line (a value holding blanks in double quotes:
// format="D MMM YYYY"); each may be given once:
//   date=C format=F   the date's column and its format: DD, D (day, one or two digits), MM, M,
//                     MMM (Jan..Dec), YYYY, YY and the characters between them, e.g. DD/MM/YYYY,
//                     YYYY-MM-DD, "D MMM YYYY". format= alone also gives a QIF file's dates.
//   description=C     the details (stored cut at the field's 15 characters)
//   amount=C          a signed amount: more than 0 received into the book, less than 0 paid out
//   paid=C received=C instead of amount: two columns, either of which may be blank
//   direction=C credit=TEXT debit=TEXT   with amount=: a column saying which way the amount goes,
//                     holding TEXT for money in and TEXT for money out
//   reference=C       optional: the reference (stored cut at 6 characters)
//   balance=C         optional: the running balance after each line, checked against the amounts
//   header=yes|no     whether the first record after the skipped lines names the columns
//   skip=N            physical lines skipped at the top of the file (before the header)
//   skip-end=N        lines that hold anything skipped at the end of the file (a total)
//   separator=,|;|tab|\|   default ","
//   encoding=utf-8|latin-1|windows-1252|utf-16|utf-16le|utf-16be   default utf-8
//   decimal=.|,       the decimal mark of the amounts (default "."); the other one, or a blank,
//                     may group thousands
// Columns count from 1. Rules:
//   match TEXT nominal N [details TEXT] [reference TEXT]
//       a line whose details (or memo) hold TEXT goes to nominal N, stored with the details and
//       reference given, if any; the first matching rule wins. TEXT is plain text or /REGEX/
//       (text_match.h says how texts compare), in double quotes to keep blanks at its ends.
//   ignore TEXT      a line holding TEXT is not read at all (a CSV line as written; an OFX or
//                    QIF line's details and memo)
//   suspense N       the nominal of the lines no rule matches; required.
#pragma once

#include <string>
#include <vector>

#include "tools/homebooks/text_encoding.h"
#include "tools/homebooks/text_match.h"

namespace homebooks {

struct MatchRule {
    int line = 0;  // of the rules file
    TextPattern pattern;
    int nominal = 0;
    bool sets_details = false;
    std::string details;  // UTF-8, stored in place of the statement's
    bool sets_reference = false;
    std::string reference;  // UTF-8
};

struct IgnoreRule {
    int line = 0;
    TextPattern pattern;
};

struct ImportRules {
    int date_column = 0;  // columns count from 1; 0 = not given
    std::string date_format;
    int description_column = 0;
    int amount_column = 0;
    int paid_column = 0;
    int received_column = 0;
    int direction_column = 0;
    bool has_credit_text = false;
    TextPattern credit_text;
    bool has_debit_text = false;
    TextPattern debit_text;
    int reference_column = 0;
    int balance_column = 0;
    bool header = false;
    int skip_top = 0;
    int skip_end = 0;
    char separator = ',';
    TextEncoding encoding = TextEncoding::kUtf8;
    char decimal = '.';
    std::vector<MatchRule> matches;
    std::vector<IgnoreRule> ignores;
    int suspense = -1;
    int suspense_line = 0;
};

// Reads the rules (UTF-8 text); nominal numbers must lie in 0..max_nominal, details given by a
// rule fit details_width characters and references reference_width. False with *error ("rules
// line N: ..." or "rules: ...") at the first fault.
bool parse_import_rules(const std::string& text, int max_nominal, size_t details_width,
                        size_t reference_width, ImportRules* rules, std::string* error);

// Whether the rules say enough to read a CSV statement: a date column and format, a
// description column, the amount columns. False with *error saying what is missing.
bool check_csv_layout(const ImportRules& rules, std::string* error);

// The first rule one of whose texts (in their compared form, folded_text) holds, or null: the
// line then goes to the suspense nominal.
const MatchRule* rule_for(const ImportRules& rules, const std::vector<std::string>& folded);
// The first ignore rule one of the texts holds, or null.
const IgnoreRule* ignore_rule_for(const ImportRules& rules, const std::vector<std::string>& folded);

}  // namespace homebooks

// A bank statement read from a file of one of the kinds banks offer: CSV (laid out as the import
// rules say), OFX or QFX (1.x SGML and 2.x XML, read with libofx) and QIF. The kind is told by
// the file's first bytes: an OFX header or an <OFX> element, a QIF "!Type:" or "!Account" line,
// CSV otherwise. Each line keeps what the statement says of it, in UTF-8 and unshortened: turning
// it into an entry (the nominal, the texts cut to the fields) is the importer's business, so that
// other commands can read statements exactly as the import does.
//
// Every fault names the line of the file it is on; nothing is returned then.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/homebooks/import_rules.h"

namespace homebooks {

enum class StatementKind { kCsv, kOfx, kQif };

// "CSV", "OFX", "QIF".
const char* statement_kind_name(StatementKind kind);

struct StatementLine {
    std::string file;       // the file as named ("-" read as "standard input")
    int line = 0;           // the line of the file the transaction starts on
    std::string date;       // CCYYMMDD, as written (an OFX date without its time zone)
    int64_t cents = 0;      // more than 0 received into the account, less than 0 paid out
    std::string details;    // the description column, OFX NAME (MEMO when NAME is empty), QIF P
                            // (M when P is empty)
    std::string memo;       // OFX MEMO, QIF M: a second text rules also look at ("" in a CSV)
    std::string reference;  // the reference column, OFX CHECKNUM (else REFNUM), QIF N
    std::string fitid;      // OFX FITID: the bank's own name for the transaction ("" elsewhere)
    std::optional<int64_t> balance;  // the account's balance after the line, where given
};

struct StatementBalance {
    int64_t cents = 0;
    std::string date;  // CCYYMMDD; "" when the statement does not say
};

// What reading left out, as the rules asked.
struct NotRead {
    int top = 0;                 // physical lines skipped at the top (skip=)
    int end = 0;                 // lines skipped at the end (skip-end=)
    std::map<int, int> ignored;  // lines ignored, by the ignore rule's line in the rules
};

struct Statement {
    std::string file;
    StatementKind kind = StatementKind::kCsv;
    std::string account;               // OFX BANKID and ACCTID, QIF !Account N ("" when not given)
    std::string currency;              // OFX CURDEF
    std::vector<StatementLine> lines;  // in file order
    // The account's balance at the end of the statement: OFX LEDGERBAL, or in a CSV with a
    // balance column the balance after its latest line.
    std::optional<StatementBalance> closing;
    NotRead not_read;
};

// The largest amount an entry holds (the fields are 8 wide with 2 decimals): 99999.99.
inline constexpr int64_t kMaxEntryCents = 9999999;

// Reads the statement in the file at path ("-": standard input, read to its end). this_year
// decides the century of two-digit years. False with *error (without the file's name: "line N:
// ...", "UTF-16 text: ...") at the first fault.
bool read_statement_file(const std::string& path, const ImportRules& rules, int this_year,
                         Statement* statement, std::string* error);

// The same from the file's bytes, named as file in the lines.
bool read_statement_bytes(const std::string& file, const std::string& bytes,
                          const ImportRules& rules, int this_year, Statement* statement,
                          std::string* error);

// The bytes of the file at path ("-": standard input, read to its end). False with *error.
bool read_statement_input(const std::string& path, std::string* bytes, std::string* error);

// The kind of statement the bytes hold, as read_statement_bytes tells it (CSV when neither OFX
// nor QIF).
StatementKind statement_kind_of(const std::string& bytes, TextEncoding encoding);

// The name a file is given in messages: "standard input" for "-".
std::string statement_file_name(const std::string& path);

}  // namespace homebooks

/*
 * Turns bank statement files and a rules file into the entries the books would store. The rules
 * are read first by read_rules; read_statements then uses them to decode and parse each file, and
 * import_line applies them to one parsed line at a time. The two key functions build the strings
 * by which lines are compared with what is already in the book.
 */
#include "tools/homebooks/import_reading.h"

#include <ctime>

#include "tools/homebooks/stored_text.h"
#include "tools/homebooks/text_encoding.h"
#include "tools/homebooks/text_match.h"

namespace homebooks {

int current_year() {
    // localtime_r fills the caller's own struct, and tm_year counts from 1900, so 124 becomes
    // 2024.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// Cents carry their sign, so 12.50 paid gives "20240305|-1250|TESCO" and never equals the same sum
// received. The details must be in stored form, as stored_field leaves them, or a cut entry would
// not match.
std::string match_key(const std::string& date, int64_t cents, const std::string& details) {
    return date + "|" + std::to_string(cents) + "|" + details;
}

std::string fitid_key(const std::string& account, const std::string& fitid) {
    return account + "\t" + fitid;
}

std::string stored_field(const std::string& utf8, size_t width, bool* replaced) {
    std::string stored = utf8_to_stored(utf8, replaced);
    size_t begin = stored.find_first_not_of(' ');
    stored = begin == std::string::npos ? "" : stored.substr(begin);
    // The cut can leave a blank at the new end, so trailing blanks go last: "CARDS 12" at width 6
    // becomes "CARDS " and then "CARDS".
    if (stored.size() > width) stored.resize(width);
    while (!stored.empty() && stored.back() == ' ') stored.pop_back();
    return stored;
}

ImportLine import_line(const Statement& statement, const StatementLine& line,
                       const ImportRules& rules) {
    ImportLine made;
    // The line, the statement and the rule are pointed to, not copied: all three must outlive the
    // result, and the vectors holding them must not grow or move meanwhile.
    made.source = &line;
    made.statement = &statement;
    made.date = line.date;
    made.cents = line.cents;
    // Rules look at the whole details and memo, not at the 15 characters that are stored.
    made.rule = rule_for(rules, {folded_text(line.details), folded_text(line.memo)});
    made.nominal = made.rule != nullptr ? made.rule->nominal : rules.suspense;
    const bool own_details = made.rule != nullptr && made.rule->sets_details;
    const bool own_reference = made.rule != nullptr && made.rule->sets_reference;
    made.details = stored_field(own_details ? made.rule->details : line.details, kDetailsWidth,
                                &made.replaced);
    made.reference = stored_field(own_reference ? made.rule->reference : line.reference,
                                  kReferenceWidth, &made.replaced);
    return made;
}

bool read_rules(const std::string& rules_path, const books::ProgramSchema& program,
                ImportRules* rules, std::string* error) {
    std::string bytes;
    if (!read_statement_input(rules_path, &bytes, error)) {
        *error = rules_path + ": " + *error;
        return false;
    }
    size_t first_nul = 0;
    if (BytesLook look = look_of_bytes(bytes, &first_nul); look != BytesLook::kText) {
        *error = rules_path + ": " + bytes_look_text(look, first_nul, false);
        return false;
    }
    // A UTF-8 byte order mark would stick to the first line and hide its "#" or "match " from the
    // parser.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    const int max_nominal = program.program == "accounts" ? 999 : 99;
    if (!parse_import_rules(bytes, max_nominal, kDetailsWidth, kReferenceWidth, rules, error)) {
        *error = rules_path + ": " + *error;
        return false;
    }
    return true;
}

bool read_statements(const std::vector<std::string>& paths, const std::string& rules_path,
                     const ImportRules& rules, const char* outcome,
                     std::vector<Statement>* statements, std::string* error) {
    // Taken once, so that all files of a run read two-digit years against the same year.
    const int year = current_year();
    for (const std::string& path : paths) {
        const std::string name = statement_file_name(path);
        std::string bytes;
        Statement statement;
        if (!read_statement_input(path, &bytes, error)) {
            *error = name + ": " + *error;
            return false;
        }
        // The rules' CSV layout is theirs to be told about.
        if (statement_kind_of(bytes, rules.encoding) == StatementKind::kCsv) {
            if (rules_path.empty()) {
                *error =
                    name + " is a CSV file: its layout is given with --rules RULES; " + outcome;
                return false;
            }
            if (!check_csv_layout(rules, error)) {
                *error = rules_path + ": " + *error + " (" + name + " is a CSV file)";
                return false;
            }
        }
        if (!read_statement_bytes(name, bytes, rules, year, &statement, error)) {
            *error = name + ": " + *error + "; " + outcome;
            return false;
        }
        // Files read before a failing one stay in the vector, so its contents count only when the
        // result is true.
        statements->push_back(std::move(statement));
    }
    return true;
}

}  // namespace homebooks

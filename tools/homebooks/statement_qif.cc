// QIF (Quicken Interchange Format) statements: lines of one letter and its value, a record
// ending in "^", after a header naming the account's type.
//
//   !Account          optional: the account (N its name) up to "^"
//   NCurrent account
//   ^
//   !Type:Bank        (or !Type:CCard, !Type:Cash)
//   D31/01/2024       the date: day, month and year in the order of the rules' format=, or in the
//                     one order that reads every date of the file ("31/1'24" as Quicken writes
//                     2024 is read as "31/1/24")
//   T-12.50           the amount (U the same, unrounded; T is taken when both are there)
//   PCAFE NERO        the payee: the details
//   MCard 1234        the memo: the details when there is no payee
//   N000123           the number: the reference
//   L, C, A, S, E, $  category, cleared mark, address, splits: not read
//   ^
//
// Only one account's transactions are read from a file.
#include <algorithm>
#include <array>

#include "tools/homebooks/amount_text.h"
#include "tools/homebooks/date_text.h"
#include "tools/homebooks/message_text.h"
#include "tools/homebooks/plain_text.h"
#include "tools/homebooks/statement_readers.h"
#include "tools/homebooks/stored_text.h"

namespace homebooks {

namespace {

// A date as read for the formats: blanks dropped, Quicken's "'" before a year of 2000 or later
// (and "-" or ".") read as "/".
std::string date_for_formats(const std::string& text) {
    std::string date;
    for (char c : text) {
        if (c == ' ') continue;
        date += c == '\'' || c == '-' || c == '.' ? '/' : c;
    }
    return date;
}

// The orders a QIF date may be written in.
constexpr std::array<const char*, 5> kDateFormats = {"M/D/YYYY", "D/M/YYYY", "M/D/YY", "D/M/YY",
                                                     "YYYY/M/D"};

// One transaction as written, before its date is read.
struct QifRecord {
    int line = 0;
    int date_line = 0;
    bool has_date = false;
    std::string date;
    bool has_amount = false;
    std::string amount;
    std::string unrounded;
    std::string payee;
    std::string memo;
    std::string number;
};

class QifReader {
  public:
    QifReader(const ImportRules& rules, int this_year) : rules_(rules), this_year_(this_year) {}

    bool read(const std::string& utf8, Statement* statement, std::string* error) {
        error_ = error;
        size_t at = 0;
        int number = 0;
        while (at < utf8.size()) {
            size_t end = utf8.find('\n', at);
            std::string line =
                utf8.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? utf8.size() : end + 1;
            line_ = ++number;
            if (!valid_utf8(line)) {
                return fail(
                    "not UTF-8 text (encoding=latin-1 or windows-1252 in the rules reads "
                    "those)");
            }
            if (!read_line(trimmed(line))) return false;
        }
        if (open_) {
            line_ = record_.line;
            return fail("the last record has no \"^\" at its end: the file may be cut short");
        }
        if (!seen_type_) {
            line_ = 1;
            return fail("no !Type: line: not a QIF file");
        }
        statement->account = account_;
        return make_lines(statement);
    }

  private:
    bool fail(const std::string& message) {
        *error_ = "line " + std::to_string(line_) + ": " + message;
        return false;
    }

    bool read_line(const std::string& line) {
        if (line.empty()) return true;
        if (line[0] == '!') return read_header(line);
        if (in_account_block_) {
            if (line[0] == 'N') account_ = line.substr(1);
            if (line[0] == '^') in_account_block_ = false;
            return true;
        }
        if (!in_transactions_) {
            // Lists Quicken writes beside the accounts (categories, classes, options).
            if (!seen_type_) return fail("a QIF line before any !Type: line");
            return true;
        }
        if (line[0] == '^') return end_record();
        if (!open_) {
            open_ = true;
            record_ = QifRecord{};
            record_.line = line_;
        }
        std::string value = line.substr(1);
        switch (line[0]) {
            case 'D':
                record_.has_date = true;
                record_.date = trimmed(value);
                record_.date_line = line_;
                break;
            case 'T':
                record_.has_amount = true;
                record_.amount = trimmed(value);
                break;
            case 'U':
                record_.unrounded = trimmed(value);
                break;
            case 'P':
                record_.payee = trimmed(value);
                break;
            case 'M':
                record_.memo = trimmed(value);
                break;
            case 'N':
                record_.number = trimmed(value);
                break;
            default:
                break;  // category, cleared mark, address, splits
        }
        return true;
    }

    bool read_header(const std::string& line) {
        std::string header = lower_ascii(line);
        if (header == "!account") {
            in_account_block_ = true;
            in_transactions_ = false;
            return true;
        }
        if (header.rfind("!type:", 0) != 0) return true;  // !Option:, !Clear: and the like
        std::string type = trimmed(header.substr(6));
        seen_type_ = true;
        if (type == "bank" || type == "ccard" || type == "cash") {
            if (read_transactions_) {
                return fail("a second account in one file: export one account to a file");
            }
            in_transactions_ = true;
            read_transactions_ = true;
            return true;
        }
        static const char* const kLists[] = {"cat", "class", "memorized", "prices", "security"};
        if (std::find(std::begin(kLists), std::end(kLists), type) != std::end(kLists)) {
            in_transactions_ = false;
            return true;
        }
        return fail(quoted(line.substr(1)) +
                    ": only bank, credit card and cash accounts are read (!Type:Bank, "
                    "!Type:CCard, !Type:Cash)");
    }

    bool end_record() {
        if (!open_) return true;  // an empty record
        open_ = false;
        if (!record_.has_date) {
            line_ = record_.line;
            return fail("a transaction without its date (D)");
        }
        if (!record_.has_amount && record_.unrounded.empty()) {
            line_ = record_.line;
            return fail("a transaction without its amount (T)");
        }
        records_.push_back(record_);
        return true;
    }

    // The format of the rules, or the one order that reads every date of the file.
    bool choose_date_format(std::string* format) {
        if (!rules_.date_format.empty()) {
            *format = rules_.date_format;
            return true;
        }
        std::vector<const char*> readings;
        for (const char* candidate : kDateFormats) {
            bool reads_all = std::all_of(records_.begin(), records_.end(), [&](const QifRecord& r) {
                std::string date;
                return parse_statement_date(date_for_formats(r.date), candidate, this_year_, &date);
            });
            if (reads_all) readings.push_back(candidate);
        }
        if (readings.empty()) {
            // Name the first date that no order reads.
            for (const QifRecord& r : records_) {
                bool any =
                    std::any_of(kDateFormats.begin(), kDateFormats.end(), [&](const char* f) {
                        std::string date;
                        return parse_statement_date(date_for_formats(r.date), f, this_year_, &date);
                    });
                line_ = r.date_line;
                if (!any) return fail("bad date \"" + shown_text(r.date) + "\"");
            }
            line_ = records_.front().date_line;
            return fail(
                "the dates fit no one order of day, month and year: give format= in the "
                "rules (format=DD/MM/YYYY, format=MM/DD/YYYY)");
        }
        // Orders that give the same days for every date are one reading.
        for (const QifRecord& r : records_) {
            std::string first;
            parse_statement_date(date_for_formats(r.date), readings[0], this_year_, &first);
            for (size_t k = 1; k < readings.size(); ++k) {
                std::string other;
                parse_statement_date(date_for_formats(r.date), readings[k], this_year_, &other);
                if (other != first) {
                    line_ = r.date_line;
                    return fail("the date \"" + shown_text(r.date) +
                                "\" reads both as day/month and as month/day, and no date of the "
                                "file tells which: give format= in the rules (format=DD/MM/YYYY, "
                                "format=MM/DD/YYYY)");
                }
            }
        }
        *format = readings[0];
        return true;
    }

    bool make_lines(Statement* statement) {
        if (records_.empty()) return true;
        std::string format;
        if (!choose_date_format(&format)) return false;
        for (const QifRecord& r : records_) {
            StatementLine line;
            line.line = r.line;
            line_ = r.date_line;
            if (!parse_statement_date(date_for_formats(r.date), format, this_year_, &line.date)) {
                return fail("bad date \"" + shown_text(r.date) + "\" (the format is " + format +
                            ")");
            }
            line_ = r.line;
            const std::string& amount = r.has_amount ? r.amount : r.unrounded;
            if (!parse_statement_amount(amount, rules_.decimal, &line.cents)) {
                return fail("bad amount \"" + shown_text(amount) + "\"");
            }
            if (line.cents > kMaxEntryCents || line.cents < -kMaxEntryCents) {
                return fail("amount too large for an entry (at most 99999.99)");
            }
            line.details = r.payee.empty() ? r.memo : r.payee;
            line.memo = r.memo;
            line.reference = r.number;
            statement->lines.push_back(std::move(line));
        }
        return true;
    }

    const ImportRules& rules_;
    int this_year_;
    std::string* error_ = nullptr;
    int line_ = 0;
    bool seen_type_ = false;
    bool in_transactions_ = false;
    bool read_transactions_ = false;
    bool in_account_block_ = false;
    bool open_ = false;
    std::string account_;
    QifRecord record_;
    std::vector<QifRecord> records_;
};

}  // namespace

bool read_qif_statement(const std::string& utf8, const ImportRules& rules, int this_year,
                        Statement* statement, std::string* error) {
    std::string text = utf8.rfind("\xEF\xBB\xBF", 0) == 0 ? utf8.substr(3) : utf8;
    QifReader reader(rules, this_year);
    return reader.read(text, statement, error);
}

}  // namespace homebooks

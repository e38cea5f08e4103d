// A CSV statement laid out as the rules say:
//
//   skip=N physical lines           (a bank's heading: account name, period)
//   [header record]                 header=yes
//   record ... record               one transaction each, unless an ignore rule holds its text
//   skip-end=N records              (a total, a closing balance)
//
// Each record's date, amount (one signed column, a column with a direction column beside it, or
// paid and received columns), description, reference and running balance are read from their
// columns; the running balances, where given, must follow from the amounts in the file's order
// (oldest first) or in its reverse (newest first, as many banks list them).
#include <algorithm>
#include <optional>

#include "tools/homebooks/amount_text.h"
#include "tools/homebooks/csv.h"
#include "tools/homebooks/date_text.h"
#include "tools/homebooks/message_text.h"
#include "tools/homebooks/plain_text.h"
#include "tools/homebooks/statement_readers.h"
#include "tools/homebooks/stored_text.h"

namespace homebooks {

namespace {

// A field without the blanks and tabs at its ends.
std::string trimmed_field(const std::string& text) {
    return trimmed(text, " \t");
}

// The offset just past the first n line ends (LF, CR LF or CR), or npos when the text has fewer.
size_t after_lines(const std::string& text, int n) {
    size_t i = 0;
    for (int line = 0; line < n; ++line) {
        size_t end = text.find_first_of("\r\n", i);
        if (end == std::string::npos) return std::string::npos;
        i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return i;
}

class CsvLineReader {
  public:
    CsvLineReader(const ImportRules& rules, int this_year) : rules_(rules), this_year_(this_year) {}

    bool read(const CsvRecord& record, StatementLine* line, std::string* error) {
        line->line = record.line;
        where_ = "line " + std::to_string(record.line) + ": ";
        error_ = error;
        int needed = std::max({rules_.date_column, rules_.description_column, rules_.amount_column,
                               rules_.paid_column, rules_.received_column, rules_.reference_column,
                               rules_.balance_column, rules_.direction_column});
        if (static_cast<int>(record.fields.size()) < needed) {
            return fail(counted(record.fields.size(), "column") + ", the rules read column " +
                        std::to_string(needed));
        }
        for (const std::string& field : record.fields) {
            if (!valid_utf8(field)) {
                return fail(
                    "not UTF-8 text (encoding=latin-1 or windows-1252 in the rules "
                    "reads those)");
            }
        }
        std::string date_text = trimmed_field(column(record, rules_.date_column));
        if (!parse_statement_date(date_text, rules_.date_format, this_year_, &line->date)) {
            return fail("bad date \"" + shown_text(date_text) + "\" (the rules' format is " +
                        rules_.date_format + ")");
        }
        if (!read_amount(record, &line->cents)) return false;
        line->details = trimmed_field(column(record, rules_.description_column));
        if (rules_.reference_column != 0) {
            line->reference = trimmed_field(column(record, rules_.reference_column));
        }
        if (rules_.balance_column != 0) {
            std::string text = trimmed_field(column(record, rules_.balance_column));
            if (!text.empty()) {
                int64_t balance = 0;
                if (!parse_statement_amount(text, rules_.decimal, &balance)) {
                    return fail("bad balance \"" + shown_text(text) + "\"");
                }
                line->balance = balance;
            }
        }
        return true;
    }

  private:
    static const std::string& column(const CsvRecord& record, int number) {
        return record.fields[static_cast<size_t>(number - 1)];
    }

    bool fail(const std::string& message) {
        *error_ = where_ + message;
        return false;
    }

    bool read_one_amount(const std::string& text, const char* which, AmountReading* amount) {
        if (!read_amount_text(text, rules_.decimal, amount)) {
            return fail("bad amount \"" + shown_text(text) + "\"" + which);
        }
        return true;
    }

    // The direction column's word for the line: +1 money in, -1 money out.
    bool read_direction(const CsvRecord& record, int* way) {
        std::string text = trimmed_field(column(record, rules_.direction_column));
        std::string folded = folded_text(text);
        if (rules_.credit_text.is_whole(folded)) {
            *way = 1;
        } else if (rules_.debit_text.is_whole(folded)) {
            *way = -1;
        } else {
            return fail("direction \"" + shown_text(text) + "\" is neither the credit text (" +
                        shown_text(rules_.credit_text.written()) + ") nor the debit text (" +
                        shown_text(rules_.debit_text.written()) + ")");
        }
        return true;
    }

    bool read_amount(const CsvRecord& record, int64_t* cents) {
        if (rules_.amount_column != 0) {
            std::string text = trimmed_field(column(record, rules_.amount_column));
            AmountReading amount;
            if (!read_one_amount(text, "", &amount)) return false;
            *cents = amount.cents;
            if (rules_.direction_column != 0) {
                int way = 0;
                if (!read_direction(record, &way)) return false;
                if (amount.has_sign && amount.cents != 0 && (amount.cents > 0) != (way > 0)) {
                    return fail("amount \"" + shown_text(text) + "\" goes the other way than its " +
                                "direction column says");
                }
                *cents = way * (amount.cents < 0 ? -amount.cents : amount.cents);
            }
        } else {
            std::string paid = trimmed_field(column(record, rules_.paid_column));
            std::string received = trimmed_field(column(record, rules_.received_column));
            if (paid.empty() && received.empty()) {
                return fail("no amount: the paid and received columns are both blank");
            }
            AmountReading paid_amount;
            AmountReading received_amount;
            if (!paid.empty() && !read_one_amount(paid, " (paid)", &paid_amount)) return false;
            if (!received.empty() && !read_one_amount(received, " (received)", &received_amount)) {
                return false;
            }
            // Some banks write payments as negative numbers in their own column.
            int64_t out = paid_amount.cents < 0 ? -paid_amount.cents : paid_amount.cents;
            *cents = received_amount.cents - out;
        }
        if (*cents > kMaxEntryCents || *cents < -kMaxEntryCents) {
            return fail("amount too large for an entry (at most 99999.99)");
        }
        return true;
    }

    const ImportRules& rules_;
    int this_year_;
    std::string where_;
    std::string* error_ = nullptr;
};

// Where the running balances stop following from the amounts, with the lines taken oldest
// first in the order given: the index of the first line whose balance breaks, or npos.
size_t first_balance_break(const std::vector<StatementLine>& lines,
                           const std::vector<size_t>& order, int64_t* expected) {
    std::optional<int64_t> running;
    for (size_t k : order) {
        const StatementLine& line = lines[k];
        if (running) *running += line.cents;
        if (!line.balance) continue;
        if (running && *running != *line.balance) {
            *expected = *running;
            return k;
        }
        running = *line.balance;
    }
    return std::string::npos;
}

// Checks the balances in file order and in reverse; the closing balance is that of the latest
// line in the order that holds.
bool check_running_balances(Statement* statement, std::string* error) {
    std::vector<StatementLine>& lines = statement->lines;
    std::vector<size_t> forward(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) forward[i] = i;
    std::vector<size_t> backward(forward.rbegin(), forward.rend());
    bool any = std::any_of(lines.begin(), lines.end(),
                           [](const StatementLine& l) { return l.balance.has_value(); });
    if (!any) return true;
    int64_t expected_forward = 0;
    int64_t expected_backward = 0;
    size_t forward_break = first_balance_break(lines, forward, &expected_forward);
    size_t backward_break = first_balance_break(lines, backward, &expected_backward);
    const std::vector<size_t>* order = nullptr;
    if (forward_break == std::string::npos) {
        order = &forward;
    } else if (backward_break == std::string::npos) {
        order = &backward;
    }
    if (order == nullptr) {
        // Name the break in the order the dates suggest: newest first when the first line is
        // later than the last.
        bool newest_first = lines.front().date > lines.back().date;
        size_t at = newest_first ? backward_break : forward_break;
        int64_t expected = newest_first ? expected_backward : expected_forward;
        *error = "line " + std::to_string(lines[at].line) + ": balance " +
                 money_text(*lines[at].balance) + " does not follow from the amounts (" +
                 money_text(expected) + " expected)";
        return false;
    }
    for (auto k = order->rbegin(); k != order->rend(); ++k) {
        if (lines[*k].balance) {
            statement->closing = StatementBalance{*lines[*k].balance, lines[*k].date};
            break;
        }
    }
    return true;
}

}  // namespace

bool read_csv_statement(const std::string& utf8, const ImportRules& rules, int this_year,
                        Statement* statement, std::string* error) {
    size_t start = after_lines(utf8, rules.skip_top);
    if (start == std::string::npos) {
        *error = "skip=" + std::to_string(rules.skip_top) + " skips more lines than the file has";
        return false;
    }
    statement->not_read.top = rules.skip_top;
    std::vector<CsvRecord> records;
    if (!split_csv(utf8.substr(start), rules.separator, rules.skip_top + 1, &records, error)) {
        return false;
    }
    size_t first = rules.header ? 1 : 0;
    if (records.size() < first + static_cast<size_t>(rules.skip_end)) {
        *error = "skip-end=" + std::to_string(rules.skip_end) + " skips more lines than the file " +
                 "has after its " + (rules.header ? "header" : "top");
        return false;
    }
    records.resize(records.size() - static_cast<size_t>(rules.skip_end));
    statement->not_read.end = rules.skip_end;
    CsvLineReader reader(rules, this_year);
    for (size_t r = first; r < records.size(); ++r) {
        const IgnoreRule* rule = rules.ignores.empty()
                                     ? nullptr
                                     : ignore_rule_for(rules, {folded_text(records[r].text)});
        if (rule != nullptr) {
            ++statement->not_read.ignored[rule->line];
            continue;
        }
        StatementLine line;
        if (!reader.read(records[r], &line, error)) return false;
        statement->lines.push_back(std::move(line));
    }
    return check_running_balances(statement, error);
}

}  // namespace homebooks

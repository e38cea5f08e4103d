/*
 * Turns the CSV bytes of a bank statement into StatementLine records, all of them or none.
 * read_statement brings the bytes to UTF-8, splits them into records and hands each to one
 * LineReader, which checks column count and encoding before it parses the date and amount and
 * converts the text to code page 437. The first failure fills *error and ends the run. The date
 * and amount parsers write their result only on success.
 */
#include "tools/homebooks/statement.h"

#include <algorithm>
#include <cstdio>

#include "tools/homebooks/csv.h"
#include "tools/homebooks/journal.h"
#include "tools/homebooks/stored_text.h"

namespace homebooks {

namespace {

constexpr size_t kDetailsWidth = 15;
constexpr size_t kReferenceWidth = 6;

std::string trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads up to max digits (at least min) at text[*i].
bool read_digits(const std::string& text, size_t* i, size_t min, size_t max, int* value) {
    size_t n = 0;
    int v = 0;
    while (n < max && *i < text.size() && is_digit(text[*i])) {
        v = v * 10 + (text[*i] - '0');
        ++*i;
        ++n;
    }
    *value = v;
    // On failure *i and *value have already changed, so a caller has to give up rather than try
    // another reading from the same place.
    return n >= min;
}

bool read_month_name(const std::string& text, size_t* i, int* month) {
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    // Only three letters are taken, in either case: "JAN" gives 1, while "January" leaves "uary"
    // for the rest of the format to match.
    if (*i + 3 > text.size()) return false;
    std::string name = lower_ascii(text.substr(*i, 3));
    for (int m = 0; m < 12; ++m) {
        if (name == kMonths[m]) {
            *month = m + 1;
            *i += 3;
            return true;
        }
    }
    return false;
}

// With this_year 2025 the span starts at 1945: yy 30 lies 85 years after that, giving 2030, and yy
// 50 lies 5 after, giving 1950. A C++ remainder can be negative, so 100 is added and the remainder
// taken again.
int two_digit_year(int yy, int this_year) {
    // The year of those ending in yy that lies from this_year - 80 to this_year + 19.
    int year = this_year - 80 + ((yy - (this_year - 80)) % 100 + 100) % 100;
    return year;
}

// The column counts from 1 and must not exceed the number of fields. Nothing is checked here;
// LineReader::read tests the upper end beforehand.
std::string field_or_empty(const CsvRecord& record, int column) {
    return record.fields[static_cast<size_t>(column - 1)];
}

// Text from the statement as stored: blanks at the ends removed, cut at width.
std::string stored_field(const std::string& utf8, size_t width, bool* replaced) {
    // Conversion can turn control characters at the ends into blanks, hence the second trim. The
    // cut comes afterwards because cutting UTF-8 could split a character. It may expose a blank in
    // turn: "ABCDE FG" at width 6 ends as "ABCDE".
    std::string stored = trimmed(utf8_to_stored(trimmed(utf8), replaced));
    if (stored.size() > width) stored.resize(width);
    while (!stored.empty() && stored.back() == ' ') stored.pop_back();
    return stored;
}

class LineReader {
  public:
    LineReader(const ImportRules& rules, int this_year) : rules_(rules), this_year_(this_year) {}

    bool read(const CsvRecord& record, StatementLine* line, std::string* error) {
        line->line = record.line;
        std::string where = "line " + std::to_string(record.line) + ": ";
        int needed =
            std::max({rules_.date_column, rules_.description_column, rules_.amount_column,
                      rules_.paid_column, rules_.received_column, rules_.reference_column});
        if (static_cast<int>(record.fields.size()) < needed) {
            *error = where + std::to_string(record.fields.size()) +
                     " columns, the rules read column " + std::to_string(needed);
            return false;
        }
        // Fields the rules do not use are checked too, so one bad byte anywhere in the record
        // rejects it and the conversion below meets only valid UTF-8.
        for (const std::string& field : record.fields) {
            if (!valid_utf8(field)) {
                *error = where + "not UTF-8 text (encoding=latin-1 in the rules reads Latin-1)";
                return false;
            }
        }
        std::string date_text = trimmed(field_or_empty(record, rules_.date_column));
        if (!parse_statement_date(date_text, rules_.date_format, this_year_, &line->date)) {
            *error = where + "bad date \"" + date_text + "\" (the rules' format is " +
                     rules_.date_format + ")";
            return false;
        }
        if (!read_amount(record, line, where, error)) return false;
        std::string description = field_or_empty(record, rules_.description_column);
        line->details = stored_field(description, kDetailsWidth, &line->replaced);
        if (rules_.reference_column != 0) {
            line->reference = stored_field(field_or_empty(record, rules_.reference_column),
                                           kReferenceWidth, &line->replaced);
        }
        // This gets the whole UTF-8 description, not the 15 bytes kept in details, so words beyond
        // the cut are still there to match.
        line->nominal = nominal_for(rules_, description);
        return true;
    }

  private:
    bool read_amount(const CsvRecord& record, StatementLine* line, const std::string& where,
                     std::string* error) {
        if (rules_.amount_column != 0) {
            std::string text = trimmed(field_or_empty(record, rules_.amount_column));
            if (!parse_statement_amount(text, rules_.decimal, &line->cents)) {
                *error = where + "bad amount \"" + text + "\"";
                return false;
            }
        } else {
            std::string paid = trimmed(field_or_empty(record, rules_.paid_column));
            std::string received = trimmed(field_or_empty(record, rules_.received_column));
            // One blank column counts as 0. With both blank the line would otherwise pass as an
            // entry of 0.00.
            if (paid.empty() && received.empty()) {
                *error = where + "no amount: the paid and received columns are both blank";
                return false;
            }
            int64_t paid_cents = 0;
            int64_t received_cents = 0;
            if (!paid.empty() && !parse_statement_amount(paid, rules_.decimal, &paid_cents)) {
                *error = where + "bad amount \"" + paid + "\" (paid)";
                return false;
            }
            if (!received.empty() &&
                !parse_statement_amount(received, rules_.decimal, &received_cents)) {
                *error = where + "bad amount \"" + received + "\" (received)";
                return false;
            }
            // Some banks write payments as negative numbers in their own column.
            line->cents = received_cents - (paid_cents < 0 ? -paid_cents : paid_cents);
        }
        // The parser limits whole units, not cents, so "100000.00" parses as 10000000 cents and is
        // caught here, while 99999.99 passes.
        if (line->cents > kMaxEntryCents || line->cents < -kMaxEntryCents) {
            *error = where + "amount too large for an entry (at most 99999.99)";
            return false;
        }
        return true;
    }

    // Held by reference, so the rules must outlive the reader.
    const ImportRules& rules_;
    int this_year_;
};

}  // namespace

bool parse_statement_date(const std::string& text, const std::string& format, int this_year,
                          std::string* date) {
    int day = 0;
    int month = 0;
    // Stays -1 when the format has no year, which then fails the range test after the loop.
    int year = -1;
    size_t i = 0;
    size_t f = 0;
    while (f < format.size()) {
        // Longer codes are tested first, or "YYYY" would be read as two "YY" and "MMM" as "MM" and
        // "M". With this_year 2025, "5 Jan 24" under "D MMM YY" gives day 5, month 1 and year
        // 2024, so "20240105".
        if (format.compare(f, 4, "YYYY") == 0) {
            if (!read_digits(text, &i, 4, 4, &year)) return false;
            f += 4;
        } else if (format.compare(f, 2, "YY") == 0) {
            int yy = 0;
            if (!read_digits(text, &i, 2, 2, &yy)) return false;
            year = two_digit_year(yy, this_year);
            f += 2;
        } else if (format.compare(f, 3, "MMM") == 0) {
            if (!read_month_name(text, &i, &month)) return false;
            f += 3;
        } else if (format[f] == 'M' || format[f] == 'D') {
            // DD and MM take two digits, D and M one or two.
            bool two = f + 1 < format.size() && format[f + 1] == format[f];
            int* target = format[f] == 'M' ? &month : &day;
            if (!read_digits(text, &i, two ? 2 : 1, 2, target)) return false;
            f += two ? 2 : 1;
        } else {
            if (i >= text.size() || text[i] != format[f]) return false;
            ++i;
            ++f;
        }
    }
    if (i != text.size() || year < 1 || year > 9999) return false;
    char stored[16];
    std::snprintf(stored, sizeof stored, "%04d%02d%02d", year % 10000, month % 100, day % 100);
    if (!valid_stored_date(stored)) return false;
    *date = stored;
    return true;
}

bool parse_statement_amount(const std::string& text, char decimal, int64_t* cents) {
    const char grouping = decimal == '.' ? ',' : '.';
    std::string s = trimmed(text);
    bool negative = false;
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        s = trimmed(s.substr(1, s.size() - 2));
    }
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        // A minus inside parentheses turns the sign back, so "(-5.00)" is 500 cents; a plus leaves
        // the sign alone.
        negative = negative != (s[0] == '-');
        s = trimmed(s.substr(1));
    }
    int64_t whole = 0;
    size_t i = 0;
    size_t digits = 0;
    // Digits since the last grouping mark; -1 while there has been none. A mark groups three.
    int group = -1;
    while (i < s.size() && (is_digit(s[i]) || s[i] == grouping)) {
        if (s[i] == grouping) {
            // A mark needs a digit before it and exactly three digits since the previous mark, so
            // "1,23,456" fails at its second comma. The test below allows at most three digits
            // before the first mark, which refuses "1234,567".
            if (digits == 0 || group > 3 || (group >= 0 && group != 3)) return false;
            if (group < 0 && digits > 3) return false;
            group = 0;
        } else {
            whole = whole * 10 + (s[i] - '0');
            ++digits;
            if (group >= 0) ++group;
            // Testing after each digit keeps whole far from overflow, however long the text is.
            if (whole > kMaxEntryCents) return false;
        }
        ++i;
    }
    // The last group has to be full too: "1,23" is refused rather than read as 123.
    if (group >= 0 && group != 3) return false;
    int64_t fraction = 0;
    size_t decimals = 0;
    if (i < s.size() && s[i] == decimal) {
        ++i;
        while (i < s.size() && is_digit(s[i]) && decimals < 2) {
            fraction = fraction * 10 + (s[i] - '0');
            ++decimals;
            ++i;
        }
        if (decimals == 1) fraction *= 10;
    }
    // A third decimal, a second sign or a currency symbol leaves i short of the end. "12." and
    // ".5" pass as 1200 and 50 cents, but a lone decimal mark has no digits and fails.
    if (i != s.size() || digits + decimals == 0) {
        return false;
    }
    int64_t value = whole * 100 + fraction;
    *cents = negative ? -value : value;
    return true;
}

bool read_statement(const std::string& bytes, const ImportRules& rules, int this_year,
                    std::vector<StatementLine>* lines, std::string* error) {
    std::string text = rules.latin1 ? latin1_to_utf8(bytes) : bytes;
    // This has to happen before the split, or the mark would become part of the first field.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // the byte order mark
    std::vector<CsvRecord> records;
    if (!split_csv(text, rules.separator, &records, error)) return false;
    LineReader reader(rules, this_year);
    std::vector<StatementLine> read;
    // The header is skipped before any column check, so it may be shorter than the rules need.
    // With no records after it the result is an empty list and true.
    for (size_t r = rules.header ? 1 : 0; r < records.size(); ++r) {
        StatementLine line;
        if (!reader.read(records[r], &line, error)) return false;
        read.push_back(std::move(line));
    }
    *lines = std::move(read);
    return true;
}

}  // namespace homebooks

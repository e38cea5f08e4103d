/*
 * Parses the rules file into ImportRules and finds the rule that applies to a statement line.
 * parse_import_rules feeds numbered lines to a RulesReader, which stores settings, match rules and
 * ignore rules as it meets them and stops at the first fault; its finish() then checks what can be
 * judged only once the whole file is known. What a CSV needs is checked apart, by
 * check_csv_layout, because other kinds of statement do without a column layout. The lookups at
 * the end walk the rules in file order, so that order is their priority.
 */
#include "tools/homebooks/import_rules.h"

#include <map>
#include <sstream>

#include "tools/homebooks/message_text.h"
#include "tools/homebooks/plain_text.h"
#include "tools/homebooks/stored_text.h"

namespace homebooks {

namespace {

// A text as a rule writes it: in double quotes to keep its blanks, else as it stands.
std::string unquoted(const std::string& text) {
    // The size test keeps a lone quote, which is both first and last character, from counting as a
    // pair.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

// Digits only, so signs and blanks are refused. The limit of four characters keeps the sum at 9999
// or less, so it cannot overflow; it counts leading zeros too, so "0042" is 42 but "00042" is
// refused. *value is left alone on failure.
bool parse_small_number(const std::string& text, int max, int* value) {
    if (text.empty() || text.size() > 4) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > max) return false;
    *value = v;
    return true;
}

// Sets no limit on length or size: "12345" passes here, so that read_nominal can refuse it with a
// message about the number.
bool all_digits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Checks only that the parts are present, not their order or what else stands between them. One D
// or M is enough, and "YY" is found in "YYYY" as well, while a single Y is refused.
bool valid_date_format(const std::string& format) {
    bool day = format.find('D') != std::string::npos;
    bool month = format.find('M') != std::string::npos;
    bool year = format.find("YY") != std::string::npos;
    return day && month && year;
}

// Keys must be in lower case, since the value is lowered before it is looked up.
const std::map<std::string, TextEncoding>& encodings() {
    static const std::map<std::string, TextEncoding> names = {
        {"utf-8", TextEncoding::kUtf8},         {"utf8", TextEncoding::kUtf8},
        {"latin-1", TextEncoding::kLatin1},     {"latin1", TextEncoding::kLatin1},
        {"iso-8859-1", TextEncoding::kLatin1},  {"windows-1252", TextEncoding::kWindows1252},
        {"cp1252", TextEncoding::kWindows1252}, {"utf-16", TextEncoding::kUtf16},
        {"utf-16le", TextEncoding::kUtf16Le},   {"utf-16be", TextEncoding::kUtf16Be},
    };
    return names;
}

// The clauses after "nominal N" of a match line: " details TEXT", " reference TEXT", each once.
struct MatchTail {
    // The flags are kept apart from the texts because a clause may give an empty text: details ""
    // sets has_details and replaces the statement's details with nothing.
    std::string number;
    bool has_details = false;
    std::string details;
    bool has_reference = false;
    std::string reference;
};

// Splits what follows " nominal " into its parts; false when it is not NUMBER [clauses].
bool split_match_tail(const std::string& tail, MatchTail* parts) {
    // For `210 details Fuel reference "P 1"` the number is 210, and the rest keeps its leading
    // blank because the clauses are recognised by the blank in front of them. The caller passes
    // the tail trimmed.
    size_t end_of_number = tail.find(' ');
    parts->number = tail.substr(0, end_of_number);
    if (!all_digits(parts->number)) return false;
    std::string rest = end_of_number == std::string::npos ? "" : tail.substr(end_of_number);
    while (!trimmed(rest).empty()) {
        bool details = rest.rfind(" details ", 0) == 0;
        bool reference = rest.rfind(" reference ", 0) == 0;
        if (!details && !reference) return false;
        if ((details && parts->has_details) || (reference && parts->has_reference)) return false;
        // 9 and 11 are the lengths of " details " and " reference "; the two must change together
        // with those texts.
        rest = rest.substr(details ? 9 : 11);
        // The value: quoted, or up to the next clause.
        size_t next = std::string::npos;
        std::string value;
        // When only blanks are left, rest.size() gives an empty string, where substr with npos
        // would throw.
        std::string start = rest.substr(rest.find_first_not_of(' ') == std::string::npos
                                            ? rest.size()
                                            : rest.find_first_not_of(' '));
        // Inside quotes the words " details " and " reference " are plain text. What follows the
        // closing quote must be the end or a blank, so `"PAY"X` is refused.
        if (!start.empty() && start[0] == '"') {
            size_t close = start.find('"', 1);
            if (close == std::string::npos) return false;
            value = start.substr(1, close - 1);
            rest = start.substr(close + 1);
            if (!rest.empty() && rest[0] != ' ') return false;
        } else {
            // An unquoted value runs to the nearer clause. npos is the largest size_t, so min
            // picks the clause that exists: in "Fuel reference PAY" d is npos and r is 4, which
            // gives "Fuel" and leaves " reference PAY" for the next round.
            size_t d = rest.find(" details ");
            size_t r = rest.find(" reference ");
            next = std::min(d, r);
            value = trimmed(rest.substr(0, next));
            rest = next == std::string::npos ? "" : rest.substr(next);
        }
        if (details) {
            parts->has_details = true;
            parts->details = value;
        } else {
            parts->has_reference = true;
            parts->reference = value;
        }
    }
    return true;
}

// Reads one rules file: read_line for each line in order, then finish() once. It writes straight
// into the caller's ImportRules and error string, which it does not own, and remembers the current
// line for messages and the settings seen so far to refuse repeats. After a false result the rules
// may be half filled.
class RulesReader {
  public:
    RulesReader(int max_nominal, size_t details_width, size_t reference_width, ImportRules* rules,
                std::string* error)
        : max_nominal_(max_nominal),
          details_width_(details_width),
          reference_width_(reference_width),
          rules_(rules),
          error_(error) {}

    bool read_line(int number, const std::string& raw) {
        line_ = number;
        // Comes first, so that even comments must be UTF-8 and no later message quotes broken
        // text.
        if (!valid_utf8(raw)) return fail("not UTF-8 text: save the rules as UTF-8");
        std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') return true;
        // The blank after each keyword is part of the test. A bare "match" therefore falls through
        // to the settings and is refused there for having no "=".
        if (line.rfind("match ", 0) == 0) return read_match(line.substr(6));
        if (line.rfind("ignore ", 0) == 0) return read_ignore(trimmed(line.substr(7)));
        if (line.rfind("suspense ", 0) == 0) {
            // Only one suspense line may stand in a file, while match and ignore lines may be
            // repeated freely.
            if (!first_time("suspense")) return false;
            rules_->suspense_line = line_;
            return read_nominal(trimmed(line.substr(9)), &rules_->suspense);
        }
        std::vector<std::string> words;
        if (!split_words(line, &words)) return false;
        for (const std::string& word : words) {
            if (!read_setting(word)) return false;
        }
        return true;
    }

    bool finish() {
        line_ = 0;
        // -1 stands for not given, since 0 is a valid nominal.
        if (rules_->suspense < 0) {
            return fail("the rules name no suspense nominal (suspense N) for unmatched lines");
        }
        // Settings may come in any order and on different lines, so whether these belong together
        // can be judged only after the last line.
        if (rules_->direction_column != 0) {
            if (!rules_->has_credit_text || !rules_->has_debit_text) {
                return fail("direction= needs credit=TEXT and debit=TEXT, the texts of its column");
            }
            if (rules_->amount_column == 0) {
                return fail("direction= goes with amount=, the column it gives the way of");
            }
        } else if (rules_->has_credit_text || rules_->has_debit_text) {
            return fail("credit= and debit= need direction=C, the column that holds them");
        }
        return true;
    }

  private:
    // Words separated by blanks; a value in double quotes may hold blanks (format="D MMM YY").
    bool split_words(const std::string& line, std::vector<std::string>* words) {
        std::string word;
        bool quoted = false;
        bool in_word = false;
        for (char c : line) {
            // Quotes switch the state wherever they stand and are dropped: `format="D MMM YY"
            // date=1` gives the words `format=D MMM YY` and `date=1`. Marking the word as begun
            // lets `""` come out as an empty word, which read_setting refuses, instead of
            // vanishing.
            if (c == '"') {
                quoted = !quoted;
                in_word = true;
            } else if ((c == ' ' || c == '\t') && !quoted) {
                if (in_word) words->push_back(word);
                word.clear();
                in_word = false;
            } else {
                word += c;
                in_word = true;
            }
        }
        if (quoted) return fail("a quote is not closed");
        // The last word has no blank after it to push it.
        if (in_word) words->push_back(word);
        return true;
    }

    // Returns false in every case, so that a caller can report and give up in one statement.
    bool fail(const std::string& message) {
        *error_ = line_ > 0 ? "rules line " + std::to_string(line_) + ": " + message
                            : "rules: " + message;
        return false;
    }

    // A setting or rule given a second time is a mistake to point at, never one to pass over.
    bool first_time(const std::string& name) {
        // emplace leaves an existing entry as it is, so at->second is the line of the first use.
        // Settings are entered with their "=", which keeps them apart from "suspense".
        auto [at, fresh] = seen_.emplace(name, line_);
        if (fresh) return true;
        return fail(name + " given again (first on rules line " + std::to_string(at->second) + ")");
    }

    bool read_nominal(const std::string& text, int* nominal) {
        if (!parse_small_number(text, max_nominal_, nominal)) {
            return fail(quoted(text) + " is not a nominal number from 0 to " +
                        std::to_string(max_nominal_));
        }
        return true;
    }

    // The emptiness test follows the unquoting, so `ignore ""` is refused like a missing text.
    bool read_pattern(const std::string& written, TextPattern* pattern) {
        std::string text = unquoted(written);
        if (text.empty()) return fail("a rule needs a text to look for");
        std::string error;
        if (!TextPattern::parse(text, pattern, &error)) return fail(shown_text(error));
        return true;
    }

    // Measures the text in code page 437, one byte a character, not in UTF-8: "Café" is five bytes
    // as written but four as stored. A rule's text that is too long is refused here, where a
    // statement's own text is merely cut.
    bool stored_text_fits(const std::string& what, const std::string& text, size_t width) {
        bool replaced = false;
        if (utf8_to_stored(text, &replaced).size() > width) {
            return fail(what + " \"" + shown_text(text) + "\" is longer than the " +
                        counted(width, "character") + " the books keep");
        }
        return true;
    }

    bool read_match(const std::string& rest) {
        // The text ends at the first " nominal " that a number and clauses follow.
        for (size_t at = rest.find(" nominal "); at != std::string::npos;
             at = rest.find(" nominal ", at + 1)) {
            // The word may be part of the text looked for. In "LESS nominal FEE nominal 200" the
            // first try leaves "FEE nominal 200", which does not begin with a number, so the loop
            // goes on and the text becomes "LESS nominal FEE".
            MatchTail tail;
            if (!split_match_tail(trimmed(rest.substr(at + 9)), &tail)) continue;
            MatchRule rule;
            rule.line = line_;
            // From here on the split is settled, so a fault ends the reading instead of trying a
            // later " nominal ".
            if (!read_pattern(trimmed(rest.substr(0, at)), &rule.pattern)) return false;
            if (!read_nominal(tail.number, &rule.nominal)) return false;
            rule.sets_details = tail.has_details;
            rule.details = tail.details;
            rule.sets_reference = tail.has_reference;
            rule.reference = tail.reference;
            if (rule.sets_details && !stored_text_fits("details", rule.details, details_width_)) {
                return false;
            }
            if (rule.sets_reference &&
                !stored_text_fits("reference", rule.reference, reference_width_)) {
                return false;
            }
            // Appended in file order, which rule_for relies on to let the first match win.
            rules_->matches.push_back(std::move(rule));
            return true;
        }
        return fail("a match needs \"match TEXT nominal N\" (then details TEXT, reference TEXT)");
    }

    bool read_ignore(const std::string& text) {
        IgnoreRule rule;
        rule.line = line_;
        if (!read_pattern(text, &rule.pattern)) return false;
        rules_->ignores.push_back(std::move(rule));
        return true;
    }

    // 0 is refused because ImportRules uses it for a column that was not given.
    bool read_column(const std::string& value, int* column) {
        if (!parse_small_number(value, 999, column) || *column == 0) {
            return fail(quoted(value) + " is not a column number (1 for the first column)");
        }
        return true;
    }

    bool read_count(const std::string& key, const std::string& value, int* count) {
        if (!parse_small_number(value, 9999, count)) {
            return fail(key + " needs a number of lines from 0 to 9999, not \"" +
                        shown_text(value) + "\"");
        }
        return true;
    }

    bool read_direction_text(const std::string& value, bool* given, TextPattern* pattern) {
        *given = true;
        // The flag is what finish() goes by; it says that the setting was written, apart from what
        // the pattern holds.
        return read_pattern(value, pattern);
    }

    bool read_setting(const std::string& word) {
        // Splits at the first "=", so the value may hold more of them: `credit=A=B` has the value
        // "A=B".
        size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0) {
            return fail(quoted(word) +
                        " is not a setting (KEY=VALUE), a match, an ignore or a suspense line");
        }
        std::string key = word.substr(0, eq);
        std::string value = word.substr(eq + 1);
        // Tested before the repeat check, so a misspelt key is reported as unknown each time, and
        // so that the chain below can end in its last key without a test.
        if (!known_setting(key)) return fail("unknown setting \"" + shown_text(key) + "\"");
        if (!first_time(key + "=")) return false;
        // The setters below get the value with its quotes already taken off by split_words.
        if (key == "date") return read_column(value, &rules_->date_column);
        if (key == "description") return read_column(value, &rules_->description_column);
        if (key == "amount") return read_column(value, &rules_->amount_column);
        if (key == "paid") return read_column(value, &rules_->paid_column);
        if (key == "received") return read_column(value, &rules_->received_column);
        if (key == "reference") return read_column(value, &rules_->reference_column);
        if (key == "balance") return read_column(value, &rules_->balance_column);
        if (key == "direction") return read_column(value, &rules_->direction_column);
        if (key == "credit") {
            return read_direction_text(value, &rules_->has_credit_text, &rules_->credit_text);
        }
        if (key == "debit") {
            return read_direction_text(value, &rules_->has_debit_text, &rules_->debit_text);
        }
        if (key == "skip") return read_count(key + "=", value, &rules_->skip_top);
        if (key == "skip-end") return read_count(key + "=", value, &rules_->skip_end);
        if (key == "format") {
            if (!valid_date_format(value)) {
                return fail("date format \"" + shown_text(value) +
                            "\" needs a day, a month and a year (DD, MM, YYYY)");
            }
            rules_->date_format = value;
            return true;
        }
        if (key == "header") {
            if (value != "yes" && value != "no") return fail("header is yes or no");
            rules_->header = value == "yes";
            return true;
        }
        if (key == "separator") {
            // Tab is spelt out because an unquoted tab character separates words on a rules line.
            if (value == "tab") {
                rules_->separator = '\t';
            } else if (value == "," || value == ";" || value == "|") {
                rules_->separator = value[0];
            } else {
                return fail("separator is , or ; or | or tab");
            }
            return true;
        }
        if (key == "encoding") {
            // This is the encoding of the statements; the rules file itself must be UTF-8 whatever
            // is given here.
            auto found = encodings().find(lower_ascii(value));
            if (found == encodings().end()) {
                return fail(
                    "encoding is utf-8, latin-1, windows-1252, utf-16, utf-16le or utf-16be");
            }
            rules_->encoding = found->second;
            return true;
        }
        // decimal, the last known setting
        if (value != "." && value != ",") return fail("decimal is . or ,");
        rules_->decimal = value[0];
        return true;
    }

    // This list and the chain in read_setting must agree: a key added here without a branch there
    // would be read as decimal.
    static bool known_setting(const std::string& key) {
        static const char* const kKeys[] = {
            "date",      "format",  "description", "amount",   "paid",   "received",
            "reference", "balance", "direction",   "credit",   "debit",  "skip",
            "skip-end",  "header",  "separator",   "encoding", "decimal"};
        for (const char* known : kKeys) {
            if (key == known) return true;
        }
        return false;
    }

    int max_nominal_;
    size_t details_width_;
    size_t reference_width_;
    ImportRules* rules_;
    std::string* error_;
    // Current line, counted from 1; 0 while the file as a whole is judged.
    int line_ = 0;
    std::map<std::string, int> seen_;  // setting or rule given once -> its line
};

// One text that holds the pattern is enough. The texts must already be folded by the caller; an
// empty list gives false.
bool any_found(const TextPattern& pattern, const std::vector<std::string>& folded) {
    for (const std::string& text : folded) {
        if (pattern.found_in(text)) return true;
    }
    return false;
}

}  // namespace

bool parse_import_rules(const std::string& text, int max_nominal, size_t details_width,
                        size_t reference_width, ImportRules* rules, std::string* error) {
    *rules = ImportRules{};
    // The reader works on the freshly reset rules, so nothing from an earlier parse survives.
    RulesReader reader(max_nominal, details_width, reference_width, rules, error);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so the number in a message is the one an editor
        // shows. An empty file passes the loop and fails in finish() for want of a suspense
        // nominal.
        if (!reader.read_line(++number, line)) return false;
    }
    return reader.finish();
}

// Expects rules that have been parsed, with 0 for each column not given. The amounts must come
// either from amount= alone or from both paid= and received=.
bool check_csv_layout(const ImportRules& rules, std::string* error) {
    if (rules.date_column == 0 || rules.date_format.empty()) {
        *error = "rules: the rules name no date column and format (date=C format=DD/MM/YYYY)";
        return false;
    }
    if (rules.description_column == 0) {
        *error = "rules: the rules name no description column (description=C)";
        return false;
    }
    // True when even one of the pair is given, so amount=3 with paid=4 is refused as a mixture,
    // while paid=4 alone passes this test and is caught by the next one as incomplete.
    bool two_columns = rules.paid_column != 0 || rules.received_column != 0;
    if (rules.amount_column != 0 && two_columns) {
        *error = "rules: the rules name both amount= and paid=/received=: choose one";
        return false;
    }
    if (rules.amount_column == 0 && (rules.paid_column == 0 || rules.received_column == 0)) {
        *error = "rules: the rules name no amount column (amount=C, or paid=C and received=C)";
        return false;
    }
    return true;
}

// Rules are the outer loop, so an earlier rule found in the memo beats a later one found in the
// details. The result points into rules.matches and holds only while that vector is unchanged.
const MatchRule* rule_for(const ImportRules& rules, const std::vector<std::string>& folded) {
    for (const MatchRule& rule : rules.matches) {
        if (any_found(rule.pattern, folded)) return &rule;
    }
    return nullptr;
}

// Searches as rule_for does, and its result likewise points into the rules.
const IgnoreRule* ignore_rule_for(const ImportRules& rules,
                                  const std::vector<std::string>& folded) {
    for (const IgnoreRule& rule : rules.ignores) {
        if (any_found(rule.pattern, folded)) return &rule;
    }
    return nullptr;
}

}  // namespace homebooks

/*
 * Reads the text of an import rules file into an ImportRules and picks the nominal for a
 * description. parse_import_rules feeds the lines one at a time to a RulesReader, which takes each
 * as a blank or comment, a match, the suspense nominal or a row of settings; the first bad line
 * ends the reading. finish has to run after the last line, since only then can a missing setting
 * be told from one still to come. nominal_for works on the finished rules, with lower-cased text
 * on both sides of the comparison.
 */
#include "tools/homebooks/import_rules.h"

#include <sstream>

namespace homebooks {

namespace {

std::string trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Accepts digits only, so a sign, a blank or a decimal point is refused, while leading zeros pass:
// "007" is 7. The limit of four characters keeps v at 9999 or less, so it cannot overflow. *value
// is left alone on failure.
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

// Tests only that the parts are present, in capitals: "D MMM YY" and "YYYYMMDD" pass, "dd/mm/yyyy"
// does not.
bool valid_date_format(const std::string& format) {
    bool day = format.find('D') != std::string::npos;
    bool month = format.find('M') != std::string::npos;
    bool year = format.find("YY") != std::string::npos;
    return day && month && year;
}

// Fills the caller's ImportRules line by line and keeps the current line number for messages. It
// holds plain pointers, so the rules and the error string must outlive it.
class RulesReader {
  public:
    RulesReader(int max_nominal, ImportRules* rules, std::string* error)
        : max_nominal_(max_nominal), rules_(rules), error_(error) {}

    bool read_line(int number, const std::string& raw) {
        line_ = number;
        std::string line = trimmed(raw);
        // A "#" starts a comment only as the first character of the trimmed line; further along it
        // is part of the text.
        if (line.empty() || line[0] == '#') return true;
        if (line.rfind("match ", 0) == 0) return read_match(line.substr(6));
        if (line.rfind("suspense ", 0) == 0) {
            return read_nominal(trimmed(line.substr(9)), &rules_->suspense);
        }
        // One line may hold several settings, as in "date=1 format=DD/MM/YYYY". A setting given
        // again replaces the earlier value, while match lines add up.
        std::vector<std::string> words;
        if (!split_words(line, &words)) return false;
        for (const std::string& word : words) {
            if (!read_setting(word)) return false;
        }
        return true;
    }

    bool finish() {
        line_ = 0;
        if (rules_->date_column == 0 || rules_->date_format.empty()) {
            return fail("the rules name no date column and format (date=C format=DD/MM/YYYY)");
        }
        if (rules_->description_column == 0) {
            return fail("the rules name no description column (description=C)");
        }
        bool two_columns = rules_->paid_column != 0 || rules_->received_column != 0;
        if (rules_->amount_column != 0 && two_columns) {
            return fail("the rules name both amount= and paid=/received=: choose one");
        }
        if (rules_->amount_column == 0 &&
            (rules_->paid_column == 0 || rules_->received_column == 0)) {
            return fail("the rules name no amount column (amount=C, or paid=C and received=C)");
        }
        // 0 is a valid nominal, so "not set" is a negative value here, unlike the columns.
        if (rules_->suspense < 0) {
            return fail("the rules name no suspense nominal (suspense N) for unmatched lines");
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
            // Quotes are dropped and only switch the meaning of blanks, so format="D MMM YY"
            // becomes the single word format=D MMM YY. Setting in_word here makes even an empty
            // pair of quotes a word, which read_setting then refuses.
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
        if (in_word) words->push_back(word);
        return true;
    }

    // Returns false in every case, so that a caller can report and give up in one statement.
    bool fail(const std::string& message) {
        *error_ = line_ > 0 ? "rules line " + std::to_string(line_) + ": " + message
                            : "rules: " + message;
        return false;
    }

    bool read_nominal(const std::string& text, int* nominal) {
        if (!parse_small_number(text, max_nominal_, nominal)) {
            return fail("\"" + text + "\" is not a nominal number from 0 to " +
                        std::to_string(max_nominal_));
        }
        return true;
    }

    bool read_match(const std::string& rest) {
        // The last " nominal " is taken, so the text looked for may hold that word itself: "match
        // extra nominal fee nominal 42" looks for "extra nominal fee" and gives 42. The 9 below is
        // the length of this separator with its two blanks.
        size_t at = rest.rfind(" nominal ");
        if (at == std::string::npos) return fail("a match needs \"match TEXT nominal N\"");
        std::string text = trimmed(rest.substr(0, at));
        if (text.empty()) return fail("a match needs a text to look for");
        MatchRule rule;
        rule.text = lower_ascii(text);
        if (!read_nominal(trimmed(rest.substr(at + 9)), &rule.nominal)) return false;
        rules_->matches.push_back(rule);
        return true;
    }

    bool read_column(const std::string& value, int* column) {
        // 0 is refused although it parses, because finish reads it as a column that was never
        // named.
        if (!parse_small_number(value, 999, column) || *column == 0) {
            return fail("\"" + value + "\" is not a column number (1 for the first column)");
        }
        return true;
    }

    bool read_setting(const std::string& word) {
        // The word is cut at its first "=", so a value may hold further ones. An empty key is an
        // error; an empty value is left for the setting's own check to refuse.
        size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0) {
            return fail("\"" + word +
                        "\" is not a setting (KEY=VALUE), a match or a suspense line");
        }
        std::string key = word.substr(0, eq);
        std::string value = word.substr(eq + 1);
        if (key == "date") return read_column(value, &rules_->date_column);
        if (key == "description") return read_column(value, &rules_->description_column);
        if (key == "amount") return read_column(value, &rules_->amount_column);
        if (key == "paid") return read_column(value, &rules_->paid_column);
        if (key == "received") return read_column(value, &rules_->received_column);
        if (key == "reference") return read_column(value, &rules_->reference_column);
        if (key == "format") {
            if (!valid_date_format(value)) {
                return fail("date format \"" + value +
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
            std::string e = lower_ascii(value);
            if (e == "utf-8" || e == "utf8") {
                rules_->latin1 = false;
            } else if (e == "latin-1" || e == "latin1" || e == "iso-8859-1") {
                rules_->latin1 = true;
            } else {
                return fail("encoding is utf-8 or latin-1");
            }
            return true;
        }
        if (key == "decimal") {
            if (value != "." && value != ",") return fail("decimal is . or ,");
            rules_->decimal = value[0];
            return true;
        }
        return fail("unknown setting \"" + key + "\"");
    }

    int max_nominal_;
    ImportRules* rules_;
    std::string* error_;
    int line_ = 0;
};

}  // namespace

// Changes only A to Z and leaves other bytes alone, so multi-byte characters stay whole but
// accented letters keep their case. "É" in a rule does not match "é" in a description.
std::string lower_ascii(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool parse_import_rules(const std::string& text, int max_nominal, ImportRules* rules,
                        std::string* error) {
    *rules = ImportRules{};
    // The rules are reset first and then filled as lines are read, so after a failure they may be
    // partly filled and should not be used.
    RulesReader reader(max_nominal, rules, error);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Lines are numbered from 1 and blank and comment lines count too, so the number in a
        // message is the one an editor shows.
        if (!reader.read_line(++number, line)) return false;
    }
    return reader.finish();
}

int nominal_for(const ImportRules& rules, const std::string& description) {
    std::string lower = lower_ascii(description);
    // The first rule whose text occurs anywhere in the description wins, so order in the file
    // matters: with "rent" before "rent car", "RENT CAR HIRE" gets the nominal of "rent". The more
    // specific text has to come first.
    for (const MatchRule& rule : rules.matches) {
        if (lower.find(rule.text) != std::string::npos) return rule.nominal;
    }
    return rules.suspense;
}

}  // namespace homebooks

/*
 * Reads a budget file into a Budget and works out how much of one line's budget falls in a run of
 * months. read_budget takes the text line by line: words_of strips the comment and splits the
 * rest, read_line checks the words and fills a BudgetLine, and read_amount turns the money into
 * whole cents. Faults are collected instead of stopping the read, and the caller's Budget is
 * replaced only when there are none.
 */
#include "tools/homebooks/budget.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "tools/homebooks/whole_number.h"

namespace homebooks {

namespace {

constexpr const char* kLineShape =
    "a budget line is \"nominal N monthly AMOUNT\" or \"nominal N yearly AMOUNT\"";

std::string lower(std::string word) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

// Without a '#', find gives npos and substr keeps the whole line. A blank or comment-only line
// gives no words.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Pounds with at most two decimals ("250", "62.5", "62.50"), at most nine digits before the
// point.
bool read_amount(const std::string& text, int64_t* cents) {
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string part = point == std::string::npos ? "" : text.substr(point + 1);
    if (whole.empty() || whole.size() > 9) return false;
    if (point != std::string::npos && (part.empty() || part.size() > 2)) return false;
    // The digits on both sides of the point are read as one number, then padded to two decimals:
    // "62.5" gives 625, then 6250 cents. Eleven digits at most fit easily in 64 bits.
    int64_t value = 0;
    for (char c : whole + part) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    for (size_t i = part.size(); i < 2; ++i) value *= 10;
    *cents = value;
    return true;
}

// One line's budget; empty, or what is wrong with it.
std::string read_line(const std::vector<std::string>& words, int highest, BudgetLine* line) {
    if (lower(words[0]) != "nominal") {
        return "\"" + words[0] + "\" is not a budget line (" + kLineShape + ")";
    }
    if (words.size() != 4) return kLineShape;
    if (!read_whole_number(words[1], 1, highest, &line->nominal)) {
        return "the nominal must be a number from 1 to " + std::to_string(highest) + ", not \"" +
               words[1] + "\"";
    }
    const std::string kind = lower(words[2]);
    if (kind != "monthly" && kind != "yearly") {
        return "\"" + words[2] + "\": a budget is monthly or yearly";
    }
    line->yearly = kind == "yearly";
    if (!read_amount(words[3], &line->cents)) {
        return "\"" + words[3] + "\" is not an amount (such as 250 or 62.50)";
    }
    return "";
}

int64_t twelfths(int64_t cents, int months) {
    return (cents * months + 6) / 12;  // to the nearest penny, halves up (cents is not negative)
}

}  // namespace

bool read_budget(const std::string& path, int highest_nominal, Budget* budget,
                 std::vector<std::string>* errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors->push_back(path + ": cannot be read");
        return false;
    }
    Budget read;
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        // The file is opened in binary, so a CRLF line still carries its '\r' here.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const std::vector<std::string> words = words_of(text);
        if (words.empty()) continue;
        BudgetLine line;
        line.line = number;
        std::string fault = read_line(words, highest_nominal, &line);
        if (fault.empty()) {
            // Only a faultless line claims its nominal; on a duplicate, emplace leaves the first
            // one in place for the message to name.
            auto [at, added] = read.by_nominal.emplace(line.nominal, line);
            if (!added) {
                fault = "nominal " + std::to_string(line.nominal) + " has a budget already (line " +
                        std::to_string(at->second.line) + ")";
            }
        }
        if (!fault.empty()) {
            errors->push_back(path + ": line " + std::to_string(number) + ": " + fault);
        }
    }
    if (in.bad()) errors->push_back(path + ": cannot be read");
    // Lines already in *errors on entry also count, so callers pass an empty list.
    if (!errors->empty()) return false;
    *budget = read;
    return true;
}

int64_t budget_for(const BudgetLine& line, int first, int months) {
    if (!line.yearly) return line.cents * months;
    // Taking the difference of two rounded running totals stops rounding errors from piling up.
    // For 100.00 a year the totals are 833, 1667 and 2500 cents, so the first three months get
    // 833, 834 and 833.
    return twelfths(line.cents, first + months) - twelfths(line.cents, first);
}

}  // namespace homebooks

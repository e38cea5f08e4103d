// The outstanding entries as `homebooks reconcile` lists them and as the programs' reports print
// them (the accounts Statements, the cashbook's Outstanding Cheques & Receipts, on paper or on
// the screen), each read into one comparable key: "REF CCYY-MM-DD DETAILS CENTS". Header-only,
// for the tool's tests and the programs' journeys alike.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "files.h"

namespace test_support {

inline std::string trimmed_text(const std::string& text) {
    size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

inline std::string entry_key(const std::string& ref, const std::string& date,
                             const std::string& details, long cents) {
    return trimmed_text(ref) + " " + date + " " + trimmed_text(details) + " " +
           std::to_string(cents);
}

// "-1,234.56" or "  1234.56" in cents.
inline long cents_of(const std::string& amount) {
    std::string digits;
    for (char c : amount) {
        if (c == '-' || (c >= '0' && c <= '9')) digits += c;
    }
    return digits.empty() || digits == "-" ? 0 : std::stol(digits);
}

// A report's "28 Nov 24" as "2024-11-28"; "" when the text is no such date.
inline std::string iso_of_report_date(const std::string& date) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 0;
    for (int m = 0; m < 12; ++m) {
        if (date.size() == 9 && date.substr(3, 3) == kMonths[m]) month = m + 1;
    }
    if (month == 0 || date[2] != ' ' || date[6] != ' ') return "";
    char text[16];
    std::snprintf(text, sizeof text, "20%s-%02d-%s", date.substr(7, 2).c_str(), month,
                  date.substr(0, 2).c_str());
    return text;
}

// The entries under the reconcile's "outstanding in book N ..." heading, each
// "  entry RECNO CCYY-MM-DD [REF] "DETAILS" AMOUNT".
inline std::vector<std::string> listed_by_reconcile(const std::string& out) {
    std::vector<std::string> keys;
    bool inside = false;
    for (const std::string& line : text_lines(out)) {
        if (line.rfind("outstanding in book ", 0) == 0) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (line.rfind("  entry ", 0) != 0) break;
        const size_t date_at = line.find(' ', 8) + 1;
        const size_t ref_at = date_at + 11;
        const size_t open = line.find('"');
        const size_t close = line.rfind('"');
        const std::string ref = open > ref_at ? line.substr(ref_at, open - 1 - ref_at) : "";
        keys.push_back(entry_key(ref, line.substr(date_at, 10),
                                 line.substr(open + 1, close - open - 1),
                                 cents_of(line.substr(close + 2))));
    }
    return keys;
}

// The entry lines of the accounts Statements report for book `book` (three columns wide): the
// date at column 1, the account at 11, the reference at 15, the details at 26, the debit at 45
// and the credit at 55.
inline std::vector<std::string> listed_by_statements(const std::string& report,
                                                     const std::string& book = "  1") {
    std::vector<std::string> keys;
    for (std::string line : text_lines(report)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 65 || line.substr(11, 3) != book) continue;
        const std::string date = iso_of_report_date(line.substr(1, 9));
        if (date.empty()) continue;
        keys.push_back(entry_key(line.substr(15, 6), date, line.substr(26, 15),
                                 cents_of(line.substr(45, 10)) - cents_of(line.substr(55, 10))));
    }
    return keys;
}

// The entry lines of the cashbook's Outstanding report (printed or on the screen) for cashbook
// `book`: the reference at column 1, the date at 8, the cashbook at 18, the details at 26, RECD
// at 42 and PAID at 52.
inline std::vector<std::string> listed_by_outstanding(const std::string& report, char book = '1') {
    std::vector<std::string> keys;
    for (std::string line : text_lines(report)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 62 || line[17] != ' ' || line[18] != book || line[19] != ' ') continue;
        const std::string date = iso_of_report_date(line.substr(8, 9));
        if (date.empty()) continue;
        keys.push_back(entry_key(line.substr(1, 6), date, line.substr(26, 15),
                                 cents_of(line.substr(42, 10)) - cents_of(line.substr(52, 10))));
    }
    return keys;
}

}  // namespace test_support

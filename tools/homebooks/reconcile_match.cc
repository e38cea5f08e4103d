/*
 * Pairs statement lines with entries by listing each possible pair, sorting the pairs by
 * preference and taking them in one pass. match_lines groups the entries by amount, finds those
 * inside a line's window by binary search, and turns each into a Candidate. References are
 * compared as exact strings, so both sides must have gone through comparable_reference or
 * cheque_number before the matching starts. Entries are handled by their index in the caller's
 * vector, and nothing is kept between calls.
 */
#include "tools/homebooks/reconcile_match.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <tuple>
#include <unordered_map>

namespace homebooks {

namespace {

// A possible pair and what makes it preferred: smaller is better, field by field.
struct Candidate {
    // The two flags are 0 for a match and 1 for none, so that a match sorts first.
    uint8_t not_imported;
    uint8_t other_reference;
    int32_t distance;  // days between the line and the entry
    uint32_t recno;
    uint32_t line;
    uint32_t entry;
};

// With distinct record numbers no two candidates compare equal, so the result of the unstable
// std::sort is still fully determined.
bool preferred(const Candidate& a, const Candidate& b) {
    return std::tie(a.not_imported, a.other_reference, a.distance, a.recno, a.line) <
           std::tie(b.not_imported, b.other_reference, b.distance, b.recno, b.line);
}

// An empty REF or cheque number never counts as the same, so two blanks do not make a match.
bool same_reference(const MatchLine& line, const MatchEntry& entry) {
    auto given = [&](const std::string& text) {
        return !text.empty() && std::find(line.references.begin(), line.references.end(), text) !=
                                    line.references.end();
    };
    return given(entry.reference) || given(entry.cheque);
}

// The entries of each amount, in order of their day (and record number among equal days).
std::unordered_map<int64_t, std::vector<uint32_t>> entries_by_amount(
    const std::vector<MatchEntry>& entries) {
    std::unordered_map<int64_t, std::vector<uint32_t>> by_amount;
    for (uint32_t i = 0; i < entries.size(); ++i) {
        // Entries without a date are dropped here and so never become candidates. The amount is
        // signed, which keeps 50.00 in (5000) and 50.00 out (-5000) in separate lists.
        if (entries[i].day > 0) by_amount[entries[i].cents].push_back(i);
    }
    for (auto& [cents, list] : by_amount) {
        std::sort(list.begin(), list.end(), [&](uint32_t a, uint32_t b) {
            return std::tie(entries[a].day, entries[a].recno) <
                   std::tie(entries[b].day, entries[b].recno);
        });
    }
    return by_amount;
}

}  // namespace

std::string comparable_reference(const std::string& text) {
    size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(' ');
    std::string out = text.substr(begin, end - begin + 1);
    bool digits = true;
    for (char& c : out) {
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which code page 437 letters above 127 can be where char is signed.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        digits = digits && c >= '0' && c <= '9';
    }
    if (digits) {
        size_t first = out.find_first_not_of('0');
        // A number of zeros only keeps one: "000" gives "0", not an empty text that would match
        // nothing. "CHQ 012" is not all digits and keeps its zero.
        out = first == std::string::npos ? "0" : out.substr(first);
    }
    return out;
}

std::string cheque_number(const std::string& text) {
    size_t end = text.find_last_not_of(' ');
    // The digits must come last, trailing blanks aside: "CHQ120A" gives "".
    if (end == std::string::npos || text[end] < '0' || text[end] > '9') return "";
    size_t begin = end;
    while (begin > 0 && text[begin - 1] >= '0' && text[begin - 1] <= '9') --begin;
    return comparable_reference(text.substr(begin, end - begin + 1));
}

std::vector<size_t> match_lines(const std::vector<MatchLine>& lines,
                                const std::vector<MatchEntry>& entries, int days) {
    const auto by_amount = entries_by_amount(entries);
    std::vector<Candidate> candidates;
    for (uint32_t l = 0; l < lines.size(); ++l) {
        const MatchLine& line = lines[l];
        auto found = by_amount.find(line.cents);
        if (found == by_amount.end()) continue;
        const std::vector<uint32_t>& list = found->second;
        // The search relies on each list being sorted by day. For a line of day 100 and a window
        // of 5 it starts at the first entry of day 95 or later, and the loop stops after day 105.
        auto first =
            std::lower_bound(list.begin(), list.end(), line.day - days,
                             [&](uint32_t e, int32_t day) { return entries[e].day < day; });
        for (auto it = first; it != list.end() && entries[*it].day <= line.day + days; ++it) {
            const MatchEntry& entry = entries[*it];
            // Without the test for an empty key, a line with no known import would match an entry
            // whose key is empty.
            const bool imported = !line.imported_key.empty() && line.imported_key == entry.key;
            candidates.push_back({.not_imported = uint8_t(imported ? 0 : 1),
                                  .other_reference = uint8_t(same_reference(line, entry) ? 0 : 1),
                                  .distance = std::abs(entry.day - line.day),
                                  .recno = entry.recno,
                                  .line = l,
                                  .entry = *it});
        }
    }
    std::sort(candidates.begin(), candidates.end(), preferred);
    std::vector<size_t> paired(lines.size(), kNoEntry);
    std::vector<bool> taken(entries.size(), false);
    // A pair once taken is not undone. Two equal lines on one day with entries 7 and 9 of that day
    // sort as 7 with the first line, 7 with the second, 9 with the first, 9 with the second; the
    // first line takes 7, the middle two are skipped, and the second line takes 9.
    for (const Candidate& c : candidates) {
        if (paired[c.line] != kNoEntry || taken[c.entry]) continue;
        paired[c.line] = c.entry;
        taken[c.entry] = true;
    }
    return paired;
}

}  // namespace homebooks

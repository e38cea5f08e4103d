// Synthetic entries for scale tests and benchmarks: entry i of seed s is always the same, so the
// homebooks tool, the table benchmark and the SQLite benchmark all work on identical rows.
// Header-only so that the benchmark programs can use it without linking the tool.
#pragma once

#include <cstdint>
#include <cstdio>

namespace homebooks {

struct SyntheticEntry {
    char ref[7];       // six characters, e.g. "C04711"
    int account;       // ACC_NO (accounts) or CB_NO (cashbook)
    char date[9];      // CCYYMMDD within one year
    char details[16];  // at most 15 characters
    int64_t received_cents;
    int64_t paid_cents;
    int nominal;  // NL_NO
    int rec;      // 0 (outstanding) or a month 1..12
};

// SplitMix64: a small, well-mixed generator whose n-th output needs no history.
inline uint64_t synthetic_mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Entry number i (0-based) for the seed. max_account is 999 for accounts and 9 for cashbook,
// max_nominal 999 or 99.
inline SyntheticEntry synthetic_entry(uint64_t seed, uint64_t i, int max_account, int max_nominal) {
    static const char* const kDetails[] = {
        "Groceries",   "Petrol",    "Salary",      "Electricity", "Gas bill",
        "Council tax", "Insurance", "Water rates", "Telephone",   "Clothing",
        "Car service", "Books",     "Garden",      "Transfer",    "Cash drawn",
        "Rent",        "Interest",  "Refund",      "Holiday",     "Sundries",
    };
    static const int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    uint64_t a = synthetic_mix(seed * 0x100000001B3ull ^ (i * 2 + 1));
    uint64_t b = synthetic_mix(a);
    SyntheticEntry e{};
    std::snprintf(e.ref, sizeof e.ref, "%c%05u", "CIRD"[a & 3],
                  static_cast<unsigned>((a >> 2) % 100000));
    e.account = 1 + static_cast<int>((a >> 20) % static_cast<uint64_t>(max_account));
    e.nominal = 1 + static_cast<int>((a >> 32) % static_cast<uint64_t>(max_nominal));
    int month = 1 + static_cast<int>((b >> 8) % 12);
    int day = 1 + static_cast<int>((b >> 16) % static_cast<uint64_t>(kDaysInMonth[month - 1]));
    std::snprintf(e.date, sizeof e.date, "2024%02u%02u", static_cast<unsigned>(month) % 100,
                  static_cast<unsigned>(day) % 100);
    std::snprintf(e.details, sizeof e.details, "%s", kDetails[(b >> 24) % 20]);
    int64_t cents = 1 + static_cast<int64_t>((b >> 32) % 500000);  // 0.01 .. 5000.00
    if ((b >> 60) & 1) {
        e.received_cents = cents;
    } else {
        e.paid_cents = cents;
    }
    e.rec = ((b >> 61) & 3) == 0 ? 0 : month;
    return e;
}

}  // namespace homebooks

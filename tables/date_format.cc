// date_format: a CCYYMMDD date through a picture. CC, YY, MM and DD stand for the century, the
// year in the century, the month and the day; a run of three or more M is the month's name cut
// (or blank-padded) to the run's length; every other character is copied. A blank or unreadable
// date leaves blanks where its digits and month name would go, so columns still line up.
#include <cctype>
#include <cstring>
#include <string>

#include "tables/table_state.h"

namespace {

const char* const kMonthNames[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

bool all_digits(const char* date) {
    for (int i = 0; i < 8; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(date[i]))) return false;
    }
    return true;
}

}  // namespace

const char* date_format(const char* date, const char* picture) {
    std::string& out = tables::state().date_text;
    out.clear();
    if (picture == nullptr) return out.c_str();
    bool valid = date != nullptr && std::strlen(date) >= 8 && all_digits(date);
    int month = valid ? (date[4] - '0') * 10 + (date[5] - '0') : 0;
    if (month < 1 || month > 12) valid = false;

    auto digits = [&](int at) {
        out.push_back(valid ? date[at] : ' ');
        out.push_back(valid ? date[at + 1] : ' ');
    };
    size_t n = std::strlen(picture);
    for (size_t i = 0; i < n;) {
        char c = picture[i];
        bool pair = i + 1 < n && picture[i + 1] == c;
        if (c == 'M') {
            size_t run = 0;
            while (i + run < n && picture[i + run] == 'M') ++run;
            if (run >= 3) {
                std::string name = valid ? kMonthNames[month - 1] : "";
                name.resize(run, ' ');
                out += name;
                i += run;
                continue;
            }
        }
        if (pair && (c == 'C' || c == 'Y' || c == 'M' || c == 'D')) {
            digits(c == 'C' ? 0 : c == 'Y' ? 2 : c == 'M' ? 4 : 6);
            i += 2;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out.c_str();
}

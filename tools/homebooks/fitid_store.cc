/*
 * Turns FITID records into tab-separated text lines and back, and reads or replaces the file that
 * holds them. Reading takes the whole file into memory, splits it at line ends and parses each
 * record line, stopping at the first bad one. Adding copies the old bytes unparsed, puts the new
 * lines after them and swaps the result in through a draft file.
 */
#include "tools/homebooks/fitid_store.h"

#include <cstdio>
#include <cstdlib>

#include "tables/file.h"

namespace homebooks {

namespace {

// Tabs and line ends inside a value come out as %09 and %0A, so they cannot be taken for
// separators. "%" itself becomes %25, which lets decoded undo every escape without ambiguity.
std::string encoded(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Without the cast, bytes above 0x7F could be negative where char is signed and would
        // print as more than two hex digits.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte > 0x7E || byte == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The reverse of encoded: "CAF%90" gives four bytes, the last 0x90. False when a "%" lacks two hex
// digits after it; out then holds only what came before.
bool decoded(const std::string& text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *out += text[i];
            continue;
        }
        int high = i + 1 < text.size() ? hex_value(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? hex_value(text[i + 2]) : -1;
        if (high < 0 || low < 0) return false;
        *out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

bool whole_number(const std::string& text, bool may_be_negative, int64_t* value) {
    size_t start = may_be_negative && !text.empty() && text[0] == '-' ? 1 : 0;
    // Catches both an empty text and a lone "-", which have no digits after start.
    if (start == text.size() || text.size() > 19) return false;
    int64_t v = 0;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = start == 1 ? -v : v;
    return true;
}

// Fills record from one line without its line end. On false the record may be partly filled, so
// the caller drops it.
bool parse_record(const std::string& line, FitidRecord* record) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        size_t tab = line.find('\t', at);
        // Two tabs in a row give an empty field, so an empty account still leaves six fields.
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
    }
    if (fields.size() != 6) return false;
    int64_t book = 0;
    if (!whole_number(fields[0], false, &book) || book > 999) return false;
    record->book = static_cast<int>(book);
    if (!decoded(fields[1], &record->account) || !decoded(fields[2], &record->fitid) ||
        record->fitid.empty()) {
        return false;
    }
    if (fields[3].size() != 8 || !whole_number(fields[4], true, &record->cents)) return false;
    record->date = fields[3];
    return decoded(fields[5], &record->details);
}

std::string record_line(const FitidRecord& r) {
    return std::to_string(r.book) + "\t" + encoded(r.account) + "\t" + encoded(r.fitid) + "\t" +
           r.date + "\t" + std::to_string(r.cents) + "\t" + encoded(r.details) + "\n";
}

bool read_bytes(const std::string& path, std::string* bytes, std::string* error) {
    int e = 0;
    auto file = tables::file_system().open(path, tables::OpenMode::kReadOnly, &e);
    if (!file) {
        *error = path + ": cannot be read";
        return false;
    }
    int64_t size = file->size();
    if (size < 0) {
        *error = path + ": cannot be read";
        return false;
    }
    bytes->assign(static_cast<size_t>(size), '\0');
    // A short read counts as a failure; otherwise the tail would stay as the zero bytes assigned
    // above.
    if (size > 0 && file->read_at(0, bytes->data(), bytes->size()) != size) {
        *error = path + ": cannot be read";
        return false;
    }
    return true;
}

}  // namespace

std::string fitid_file_for(const std::string& entries_table) {
    return entries_table + ".FIT";
}

bool read_fitids(const std::string& path, std::vector<FitidRecord>* records, std::string* error) {
    records->clear();
    if (!tables::file_system().exists(path)) return true;
    std::string bytes;
    if (!read_bytes(path, &bytes, error)) return false;
    size_t at = 0;
    int number = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        ++number;
        // Each line is written with its line end, so a last line without one may have lost part of
        // its text.
        if (end == std::string::npos) {
            *error = path + " line " + std::to_string(number) + ": cut short (no line end)";
            return false;
        }
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        // Skipped lines still count in number, so an error names the line an editor shows.
        if (line.empty() || line[0] == '#') continue;
        FitidRecord record;
        if (!parse_record(line, &record)) {
            *error = path + " line " + std::to_string(number) + ": not a FITID record";
            return false;
        }
        records->push_back(std::move(record));
    }
    return true;
}

bool add_fitids(const std::string& path, const std::string& entries_table,
                const std::vector<FitidRecord>& added, std::string* error) {
    std::string bytes;
    if (tables::file_system().exists(path)) {
        if (!read_bytes(path, &bytes, error)) return false;
    } else {
        bytes = "# homebooks: the OFX transactions (FITIDs) imported into " + entries_table +
                ".DBF\n# book, account, FITID, date, amount in cents, details\n";
    }
    for (const FitidRecord& record : added) bytes += record_line(record);
    // Only the last letter changes: HOMEACC2.FIT is drafted as HOMEACC2.FI_ in the same folder.
    const std::string draft = path.substr(0, path.size() - 1) + "_";
    tables::FileSystem& fs = tables::file_system();
    int e = 0;
    auto file = fs.open(draft, tables::OpenMode::kCreateOrTrunc, &e);
    // Synced before the rename, so that the new name does not come to stand for data still
    // unwritten.
    bool written = file && file->write_at(0, bytes.data(), bytes.size()) == 0 && file->sync() == 0;
    file.reset();
    if (!written || fs.rename(draft, path) != 0) {
        fs.remove(draft);
        *error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace homebooks

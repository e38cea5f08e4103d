#include "tools/homebooks/csv.h"

namespace homebooks {

namespace {

// The end of a line at text[i]: its length (1 or 2), or 0 when text[i] is not a line end.
size_t line_end_at(const std::string& text, size_t i) {
    if (text[i] == '\n') return 1;
    if (text[i] != '\r') return 0;
    return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

}  // namespace

bool split_csv(const std::string& text, char separator, int first_line,
               std::vector<CsvRecord>* records, std::string* error) {
    int line = first_line;
    size_t i = 0;
    while (i < text.size()) {
        CsvRecord record;
        record.line = line;
        const size_t start = i;
        size_t end = text.size();
        std::string field;
        bool record_done = false;
        while (!record_done) {
            if (i < text.size() && text[i] == '"') {
                // A quoted field: up to the lone closing quote; what follows it up to the
                // separator is kept as written.
                const int opened_on = line;
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        *error =
                            "line " + std::to_string(opened_on) + ": a quoted field is not closed";
                        return false;
                    }
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == '\n' || line_end_at(text, i) == 1) ++line;
                    field += text[i++];
                }
            }
            while (i < text.size() && text[i] != separator && line_end_at(text, i) == 0) {
                field += text[i++];
            }
            record.fields.push_back(std::move(field));
            field.clear();
            if (i >= text.size()) {
                record_done = true;
            } else if (text[i] == separator) {
                ++i;
            } else {
                end = i;
                i += line_end_at(text, i);
                ++line;
                record_done = true;
            }
        }
        // A line of nothing but separators and blanks is no record either.
        bool empty_line = true;
        for (const std::string& f : record.fields) {
            if (f.find_first_not_of(" \t") != std::string::npos) empty_line = false;
        }
        if (!empty_line) {
            record.text = text.substr(start, end - start);
            records->push_back(std::move(record));
        }
    }
    return true;
}

}  // namespace homebooks

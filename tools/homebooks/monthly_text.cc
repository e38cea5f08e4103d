// The text layout of the monthly table (monthly_table.h).
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "reports/report_text.h"
#include "tools/homebooks/export.h"
#include "tools/homebooks/monthly_table.h"

namespace homebooks {

namespace {

// A text of the column's width or more is returned whole, without a blank before it, and pushes
// the rest of the line to the right.
std::string right_aligned(const std::string& text) {
    if (text.size() >= size_t(kColumnWidth)) return text;
    return std::string(size_t(kColumnWidth) - text.size(), ' ') + text;
}

// A cell in its 10 columns: money as the programs write it, a percentage with one decimal.
std::string cell_text(const Cell& cell) {
    if (cell.kind == Cell::Kind::kMoney) {
        // The string is built from the array's size, not up to a terminator, so the columns line
        // up only while kMoneyWidth equals kColumnWidth.
        char text[reports::kMoneyWidth];
        reports::money_text(cell.value, text);
        return std::string(text, sizeof text);
    }
    if (cell.kind == Cell::Kind::kPercent) {
        // The sign is written separately because dividing drops it for small values: -5 has 0 as
        // its whole part, yet must read "-0.5%".
        const int64_t tenths = cell.value < 0 ? -cell.value : cell.value;
        char text[32];
        std::snprintf(text, sizeof text, "%s%lld.%lld%%", cell.value < 0 ? "-" : "",
                      static_cast<long long>(tenths / 10), static_cast<long long>(tenths % 10));
        return right_aligned(text);
    }
    return std::string(size_t(kColumnWidth), ' ');
}

void write_line(std::string line, std::ostream& out) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Conversion comes last because widths are counted in code page 437, one byte a character,
    // while UTF-8 may need several.
    out << cp437_to_utf8(line) << "\n";
}

std::string padded_label(const std::string& label) {
    // Cutting as well as padding makes every label exactly kLabelWidth long, so the first column
    // starts at the same place in each row.
    std::string text = label.substr(0, size_t(kLabelWidth));
    text.resize(size_t(kLabelWidth), ' ');
    return text;
}

// A title line in lines of at most width characters, broken at blanks (a longer word is cut).
std::vector<std::string> wrapped(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string line;
    for (std::string word; words >> word;) {
        // The 1 is the blank that would join the word to the line.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        // The line is empty whenever this loop runs, as a word this long has just forced it out.
        // With width 10, a word of 25 characters gives two full lines, and its last 5 begin the
        // next.
        while (word.size() > width) {
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

void write_monthly_text(const MonthlyTable& table, int width, std::ostream& out) {
    for (const std::string& title : table.title) {
        for (const std::string& line : wrapped(title, size_t(width))) write_line(line, out);
    }
    if (table.rows.empty()) return;
    const size_t columns = table.text_labels.size();
    // A width of 80 leaves room for (80 - 20) / 10 = 6 columns, so a year by month, 14 columns
    // with total and average, takes blocks of 6, 6 and 2. A width too small for one column still
    // gets one, which keeps the loop moving forward.
    const size_t per_block = size_t(std::max(1, (width - kLabelWidth) / kColumnWidth));
    for (size_t first = 0; first < columns; first += per_block) {
        const size_t end = std::min(columns, first + per_block);
        out << "\n";
        std::string header(size_t(kLabelWidth), ' ');
        for (size_t c = first; c < end; ++c) header += right_aligned(table.text_labels[c]);
        write_line(header, out);
        for (const TableRow& row : table.rows) {
            if (row.text_only) {
                write_line(row.label, out);
                continue;
            }
            std::string line = padded_label(row.label);
            // Needs a cell for each text label in every row that is not a heading.
            for (size_t c = first; c < end; ++c) line += cell_text(row.cells[c]);
            write_line(line, out);
        }
    }
}

}  // namespace homebooks

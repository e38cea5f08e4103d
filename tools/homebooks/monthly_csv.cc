// The CSV layout of the monthly table (monthly_table.h).
#include <cstdio>

#include "tools/homebooks/export.h"
#include "tools/homebooks/monthly_table.h"

namespace homebooks {

namespace {

// Money as "1234.56" and "-0.50", a percentage as "99.9"; nothing for an empty cell.
std::string cell_text(const Cell& cell) {
    // An empty cell stays distinct from a zero amount, which is written "0.00".
    if (cell.kind == Cell::Kind::kEmpty) return "";
    const int64_t magnitude = cell.value < 0 ? -cell.value : cell.value;
    const bool money = cell.kind == Cell::Kind::kMoney;
    // Money is held in cents and percentages in tenths: 999 is "9.99" as money and "99.9" as a
    // percentage. The sign is written separately, so -50 cents keeps it as "-0.50".
    const int64_t unit = money ? 100 : 10;
    char text[48];
    std::snprintf(text, sizeof text, money ? "%s%lld.%02lld" : "%s%lld.%lld",
                  cell.value < 0 ? "-" : "", static_cast<long long>(magnitude / unit),
                  static_cast<long long>(magnitude % unit));
    return text;
}

void write_row(const std::vector<std::string>& fields, std::ostream& out) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        // Fields stay in code page 437 up to here; they are converted first, so csv_field sees the
        // text as it will be written.
        line += csv_field(cp437_to_utf8(fields[i]));
    }
    out << line << "\r\n";
}

}  // namespace

void write_monthly_csv(const MonthlyTable& table, std::ostream& out) {
    // Four fixed columns come before the labels, matching the four fields that start each row
    // below; change both together.
    std::vector<std::string> header = {"group", "number", "name", "figure"};
    header.insert(header.end(), table.csv_labels.begin(), table.csv_labels.end());
    write_row(header, out);
    for (const TableRow& row : table.rows) {
        if (row.text_only) continue;
        std::vector<std::string> fields = {row.group, row.number, row.name, row.figure};
        for (const Cell& cell : row.cells) fields.push_back(cell_text(cell));
        write_row(fields, out);
    }
}

}  // namespace homebooks

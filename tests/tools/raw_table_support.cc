/*
 * Reads the whole file into memory, turns its field descriptors into offsets and widths, then uses
 * those to cut each record into trimmed text.
 */
#include "tools/raw_table_support.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tools/tool_test_support.h"

namespace tool_tests {

namespace {

std::string without_blanks_at_ends(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? "" : text.substr(start);
}

}  // namespace

std::vector<RawRecord> raw_records(const std::string& path) {
    std::string dbf = read_file(path);
    std::vector<RawRecord> records;
    if (dbf.size() < 32) return records;
    uint32_t count = u32_at(dbf, 4);
    size_t header = u16_at(dbf, 8);
    size_t length = u16_at(dbf, 10);
    struct Field {
        std::string name;
        size_t offset;
        size_t width;
    };
    std::vector<Field> fields;
    // Byte 0 of a record is the deletion flag, so widths 6 and 3 put fields at 1 and 7.
    size_t offset = 1;
    for (size_t d = 32; d + 32 <= header && dbf[d] != 0x0D; d += 32) {
        std::string name(dbf.c_str() + d, std::min<size_t>(11, strnlen(dbf.c_str() + d, 11)));
        // Without the unsigned cast, a width above 127 would turn negative where char is signed.
        size_t width = static_cast<uint8_t>(dbf[d + 16]);
        fields.push_back({name, offset, width});
        offset += width;
    }
    // The count alone is not enough: with header 97, length 20 and 130 bytes, record 1 would end
    // at 137, so only record 0 is returned.
    for (uint32_t r = 0; r < count && header + (r + 1) * length <= dbf.size(); ++r) {
        size_t at = header + r * length;
        RawRecord record;
        record.deleted = dbf.at(at) == '*';
        for (const Field& f : fields) {
            record.fields[f.name] = without_blanks_at_ends(dbf.substr(at + f.offset, f.width));
        }
        records.push_back(record);
    }
    return records;
}

}  // namespace tool_tests

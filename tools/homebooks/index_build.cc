#include "tools/homebooks/index_build.h"

#include <vector>

#include "tables/error_hook.h"
#include "tables/ndx.h"
#include "tools/homebooks/records.h"

namespace homebooks {

std::string error_name(int number) {
    const char* text = tables::error_text(number);
    if (text == nullptr) return "error " + std::to_string(number);
    std::string name = text;
    if (!name.empty() && name.back() == ':') name.pop_back();
    return name;
}

int build_index(const TableSchema& table, const IndexSchema& index, tables::DbfFile& dbf,
                tables::OpenMode mode, std::string* error) {
    std::string path = index.name + ".NDX";
    int e = 0;
    auto ndx = tables::NdxIndex::create(path, index.expression, index.numeric, index.key_length,
                                        false, mode, &e);
    if (!ndx) {
        *error = path + ": " + error_name(e != 0 ? e : tables::kErrorOpeningFile);
        return 1;
    }
    std::vector<char> buffer(static_cast<size_t>(dbf.record_length()));
    bool read_failed = false;
    auto produce = [&](uint32_t recno, uint8_t* key) {
        const char* record = dbf.mapped_record(recno);
        if (record == nullptr) {
            if (dbf.read(recno, buffer.data()) != 0) {
                read_failed = true;
                return false;
            }
            record = buffer.data();
        }
        return record_key(table, index, record, key);
    };
    e = ndx->rebuild(dbf.record_count(), produce);
    if (e == 0 && read_failed) e = tables::kErrorReadingFile;
    if (e == 0) e = ndx->flush();
    if (e != 0) {
        *error = path + ": " + error_name(e);
        return 1;
    }
    return 0;
}

}  // namespace homebooks

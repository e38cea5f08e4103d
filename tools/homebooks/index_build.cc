/*
 * Creates empty index files, fills them with the keys of a table's records and, for a replacement,
 * swaps the finished file in by rename. build_index runs create_index_file and then fill_index,
 * and the index must be released before its file is renamed or removed. Failures travel back as
 * null or 1, with *error naming the file concerned.
 */
#include "tools/homebooks/index_build.h"

#include <vector>

#include "tables/error_hook.h"
#include "tables/file.h"
#include "tools/homebooks/records.h"

namespace homebooks {

std::string error_name(int number) {
    const char* text = tables::error_text(number);
    if (text == nullptr) return "error " + std::to_string(number);
    std::string name = text;
    // One trailing colon goes, so that a text such as "Opening File:" can end a message.
    if (!name.empty() && name.back() == ':') name.pop_back();
    return name;
}

std::unique_ptr<tables::NdxIndex> create_index_file(const books::IndexSchema& index,
                                                    const std::string& path, tables::OpenMode mode,
                                                    std::string* error) {
    int e = 0;
    auto ndx = tables::NdxIndex::create(path, index.expression, index.numeric, index.key_length,
                                        false, mode, &e);
    if (!ndx) *error = path + ": " + error_name(e != 0 ? e : tables::kErrorOpeningFile);
    return ndx;
}

int fill_index(const books::TableSchema& table, const books::IndexSchema& index,
               tables::DbfFile& dbf, tables::NdxIndex& ndx, std::string* error) {
    std::vector<char> buffer(static_cast<size_t>(dbf.record_length()));
    bool read_failed = false;
    auto produce = [&](uint32_t recno, uint8_t* key) {
        const char* record = dbf.mapped_record(recno);
        if (record == nullptr) {
            if (dbf.read(recno, buffer.data()) != 0) {
                // False can also come from record_key, so the flag is what tells a failed read
                // apart after the rebuild.
                read_failed = true;
                return false;
            }
            record = buffer.data();
        }
        return record_key(table, index, record, key);
    };
    int e = ndx.rebuild(dbf.record_count(), produce);
    // Checked before the flush: flushing clears the "not closed cleanly" mark, which must stay on
    // an index that lacks keys.
    if (e == 0 && read_failed) e = tables::kErrorReadingFile;
    if (e == 0) e = ndx.flush();
    if (e != 0) {
        *error = ndx.path() + ": " + error_name(e);
        return 1;
    }
    return 0;
}

int build_index(const books::TableSchema& table, const books::IndexSchema& index,
                tables::DbfFile& dbf, tables::OpenMode mode, std::string* error) {
    const std::string path = index.name + ".NDX";
    const bool replacing = mode == tables::OpenMode::kCreateOrTrunc;
    const std::string target = replacing ? index.name + ".NX_" : path;
    auto ndx = create_index_file(index, target, mode, error);
    if (!ndx) return 1;
    int filled = fill_index(table, index, dbf, *ndx, error);
    // Closes the index before its file is removed or renamed below.
    ndx.reset();
    if (filled != 0) {
        // A new file that failed to fill stays under its own name; a replacement's draft goes, and
        // the old index remains in use.
        if (replacing) tables::file_system().remove(target);
        return 1;
    }
    if (replacing && tables::file_system().rename(target, path) != 0) {
        tables::file_system().remove(target);
        *error = path + ": " + error_name(tables::kErrorCreatingFile);
        return 1;
    }
    return 0;
}

}  // namespace homebooks

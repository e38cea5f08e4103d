// The verdict on the bytes past a table's counted records, and acting on it (table_tail.h).
#include "tables/table_tail.h"

#include <memory>

#include "tables/error_numbers.h"
#include "tables/expression.h"
#include "tables/file.h"
#include "tables/ndx.h"

namespace tables {

namespace {

constexpr uint8_t kEndMarker = 0x1A;
// The most bytes past the count that are read to see whether they are whole records the indexes
// hold (five million entries); a longer tail is no count lowered by a bit or two.
constexpr uint64_t kMostTailRead = uint64_t(256) << 20;

struct IndexFile {
    std::unique_ptr<NdxIndex> ndx;
    KeyExpr key;
};

// The table's index files that are there, opened read-only; *unreadable is set when one of them
// cannot be opened or does not key on a field of this table.
std::vector<IndexFile> open_index_files(DbfFile& dbf, const std::vector<std::string>& names,
                                        bool* unreadable) {
    std::vector<IndexFile> out;
    for (const std::string& name : names) {
        if (!file_system().exists(name)) continue;
        int error = 0;
        IndexFile f;
        f.ndx = NdxIndex::open(name, OpenMode::kReadOnly, &error);
        if (!f.ndx || parse_key_expression(f.ndx->expression(), dbf, &f.key) != 0 ||
            f.ndx->key_length() != f.key.length) {
            *unreadable = true;
            continue;
        }
        out.push_back(std::move(f));
    }
    return out;
}

// The bytes past the counted records, read whole (they are at most what the file holds past
// its count). False when they cannot be read.
bool read_tail(DbfFile& dbf, uint64_t from, uint64_t length, std::vector<char>* bytes) {
    bytes->resize(size_t(length));
    return length == 0 ||
           dbf.file().read_at(from, bytes->data(), size_t(length)) == int64_t(length);
}

// The number of whole records the tail holds when it is whole records (each with a deletion flag
// of blank or "*") and then the end marker or nothing; -1 otherwise.
int64_t whole_records_in(const std::vector<char>& tail, uint64_t record_length) {
    uint64_t size = tail.size();
    if (size % record_length == 1 && uint8_t(tail.back()) == kEndMarker) --size;
    if (size == 0 || size % record_length != 0) return -1;
    const uint64_t records = size / record_length;
    for (uint64_t i = 0; i < records; ++i) {
        const char flag = tail[size_t(i * record_length)];
        if (flag != ' ' && flag != '*') return -1;
    }
    return int64_t(records);
}

// Whether the index holds every record of the tail under its record number.
bool holds_all(IndexFile& f, const std::vector<char>& tail, uint64_t record_length,
               uint32_t first_recno, int64_t records) {
    std::vector<uint8_t> key(size_t(f.key.length));
    for (int64_t i = 0; i < records; ++i) {
        build_key(f.key, tail.data() + size_t(uint64_t(i) * record_length), key.data());
        NdxIndex::Cursor c;
        if (f.ndx->find(key.data(), first_recno + uint32_t(i), c) != 0) return false;
    }
    return true;
}

std::string unexplained_line(const std::string& table_name, uint64_t bytes) {
    return table_name + ": " + std::to_string(bytes) +
           " bytes past the last counted record that no append cut short explains: kept as they "
           "are (the record count may be wrong)";
}

}  // namespace

TailVerdict judge_tail(DbfFile& dbf, const std::string& table_name,
                       const std::vector<std::string>* index_files) {
    TailVerdict verdict;
    if (dbf.excess_bytes() == 0) return verdict;
    const uint64_t record_length = uint64_t(dbf.record_length());
    const uint64_t records_end =
        uint64_t(dbf.header_length()) + uint64_t(dbf.record_count()) * record_length;
    const uint64_t length = dbf.bytes_after_records();
    verdict.kind = TailKind::kUnexplained;
    verdict.line = unexplained_line(table_name, length);

    if (index_files == nullptr) return verdict;
    bool unreadable = false;
    std::vector<IndexFile> indexes = open_index_files(dbf, *index_files, &unreadable);
    for (const IndexFile& f : indexes) {
        if (f.ndx->not_closed_cleanly()) {
            verdict.kind = TailKind::kCutAppend;
            verdict.line.clear();
            return verdict;
        }
    }
    if (unreadable || length > kMostTailRead) return verdict;
    std::vector<char> tail;
    if (!read_tail(dbf, records_end, length, &tail)) return verdict;
    const int64_t whole = whole_records_in(tail, record_length);
    if (whole < 0 || uint64_t(dbf.record_count()) + uint64_t(whole) > UINT32_MAX) return verdict;
    const uint32_t first = dbf.record_count() + 1;
    for (IndexFile& f : indexes) {
        if (!holds_all(f, tail, record_length, first, whole)) return verdict;
    }
    verdict.kind = TailKind::kCountedOut;
    verdict.whole_records = uint32_t(whole);
    verdict.line = table_name + ": " + std::to_string(dbf.record_count() + uint32_t(whole)) +
                   " records in the file, the header said " + std::to_string(dbf.record_count()) +
                   "; the count was corrected";
    return verdict;
}

int settle_tail(DbfFile& dbf, const TailVerdict& verdict) {
    switch (verdict.kind) {
        case TailKind::kCutAppend:
            return dbf.truncate_records(dbf.record_count());
        case TailKind::kCountedOut:
            return dbf.count_appended(verdict.whole_records);
        case TailKind::kNone:
        case TailKind::kUnexplained:
            break;
    }
    return kErrorNone;
}

}  // namespace tables

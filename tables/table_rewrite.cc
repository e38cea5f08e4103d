// The shared steps of the rewrites of a table through a side file (see table_rewrite.h).
#include "tables/table_rewrite.h"

#include <cstring>

#include "tables/error_hook.h"

namespace tables {

namespace {

constexpr uint32_t kBatchRecords = 4096;

// Collects records and appends them to a table in batches.
class BatchAppender {
  public:
    explicit BatchAppender(DbfFile& dbf) : dbf_(dbf) {
        buffer_.reserve(size_t(kBatchRecords) * size_t(dbf.record_length()));
    }
    int add(const char* record) {
        buffer_.insert(buffer_.end(), record, record + dbf_.record_length());
        return ++pending_ == kBatchRecords ? flush() : kDbfOk;
    }
    int flush() {
        int result = dbf_.append_many(buffer_.data(), pending_);
        buffer_.clear();
        pending_ = 0;
        return result;
    }

  private:
    DbfFile& dbf_;
    std::vector<char> buffer_;
    uint32_t pending_ = 0;
};

}  // namespace

int write_kept_records(TableSlot& t, const std::string& side_name, OpenMode mode,
                       KeepVerdict verdict) {
    int error = 0;
    std::unique_ptr<DbfFile> side = DbfFile::create(side_name, t.dbf->fields(), mode, &error);
    if (!side) {
        report_error(100, {side_name});
        return -1;
    }
    DbfFile& dbf = *t.dbf;
    BatchAppender out(*side);
    int result = 0;
    for (uint32_t recno = 1; recno <= dbf.record_count() && result == 0; ++recno) {
        // Verdicts (the filters) look at the current record, so each record is read into the
        // buffer.
        if (read_current(t, recno) != 0) {
            result = -1;
            break;
        }
        int keep = verdict(t);
        if (keep < 0) {
            // A stopped copy must not become a shorter table: the rewrite is abandoned.
            result = -1;
            break;
        }
        if (keep == 0 && out.add(t.record.data()) != kDbfOk) {
            report_error(160, {side_name});
            result = -1;
        }
    }
    if (result == 0 &&
        (out.flush() != kDbfOk || side->stamp_header() != kDbfOk || side->sync() != kDbfOk)) {
        report_error(160, {side_name});
        result = -1;
    }
    side.reset();
    if (result != 0) file_system().remove(side_name);
    return result;
}

int refill_from(DbfFile& dbf, const std::string& table_name, const std::string& side_name) {
    int error = 0;
    std::unique_ptr<DbfFile> side = DbfFile::open(side_name, OpenMode::kReadOnly, &error);
    if (!side) {
        report_error(error, {side_name});
        return -1;
    }
    if (dbf.truncate_records(0) != kDbfOk) {
        report_error(160, {table_name});
        return -1;
    }
    BatchAppender out(dbf);
    std::vector<char> record(size_t(dbf.record_length()));
    for (uint32_t recno = 1; recno <= side->record_count(); ++recno) {
        const char* bytes = side->mapped_record(recno);
        if (bytes == nullptr) {
            if (side->read(recno, record.data()) != kDbfOk) {
                report_error(140, {side_name, "Record: " + std::to_string(recno)});
                return -1;
            }
            bytes = record.data();
        }
        if (out.add(bytes) != kDbfOk) {
            report_error(160, {table_name});
            return -1;
        }
    }
    if (out.flush() != kDbfOk || dbf.stamp_header() != kDbfOk || dbf.sync() != kDbfOk) {
        report_error(160, {table_name});
        return -1;
    }
    return 0;
}

int mark_indexes_out_of_step(TableSlot& t) {
    int result = 0;
    for (int ref : t.indexes) {
        IndexSlot* ix = index_at(ref);
        if (ix != nullptr && ix->ndx->mark_out_of_step() != 0) {
            report_error(160, {ix->name});
            result = -1;
        }
    }
    return result;
}

const char* record_of(DbfFile& dbf, uint32_t recno, std::vector<char>& buffer) {
    const char* mapped = dbf.mapped_record(recno);
    if (mapped != nullptr) return mapped;
    buffer.resize(size_t(dbf.record_length()));
    return dbf.read(recno, buffer.data()) == kDbfOk ? buffer.data() : nullptr;
}

int refilled_part_way(DbfFile& table, DbfFile& side) {
    if (table.record_length() != side.record_length()) return 0;
    if (table.record_count() > side.record_count()) return 0;
    const size_t length = size_t(table.record_length());
    std::vector<char> table_buffer;
    std::vector<char> side_buffer;
    for (uint32_t recno = 1; recno <= table.record_count(); ++recno) {
        const char* a = record_of(table, recno, table_buffer);
        const char* b = record_of(side, recno, side_buffer);
        if (a == nullptr || b == nullptr) return -1;
        if (std::memcmp(a, b, length) != 0) return 0;
    }
    return 1;
}

int rebuild_indexes(TableSlot& t) {
    int result = 0;
    for (int ref : t.indexes) {
        IndexSlot* ix = index_at(ref);
        if (ix != nullptr && rebuild_index(*ix) != 0) result = -1;
    }
    return result;
}

}  // namespace tables

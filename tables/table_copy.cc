// Record filters and the rewrite of a table through its backup file "<NAME>.BAK".
//
// The rewrite never loses a record the filters keep:
//   1. the kept records are copied, in record-number order, into a new .BAK file, which is then
//      synced; any failure here removes the partial .BAK and leaves the table untouched;
//   2. the table file is emptied in place (it keeps its open file and its whole-file lock, so no
//      other program can slip in between closing and re-creating it) and the .BAK records are
//      copied back and synced;
//   3. only then is the .BAK removed; a failure in step 2 leaves the .BAK with every kept record;
//   4. every open index of the table is rebuilt.
#include <cstring>

#include "tables/error_hook.h"
#include "tables/table_state.h"

using namespace tables;

namespace {

constexpr uint32_t kBatchRecords = 4096;

// Collects records and appends them to a table in batches.
class BatchAppender {
  public:
    BatchAppender(DbfFile& dbf) : dbf_(dbf) {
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

// 0 keeps the current record, above 0 leaves it out, below 0 stops the copy.
int apply_filters(const TableSlot& t) {
    for (RecordFilter filter : t.filters) {
        int verdict = filter();
        if (verdict != 0) return verdict;
    }
    return 0;
}

// Step 1: the kept records into the .BAK. 0, or -1 after reporting (the .BAK removed again).
int write_backup(TableSlot& t, const std::string& bak_name, int safety) {
    int error = 0;
    OpenMode mode = safety == 1 ? OpenMode::kCreateNew : OpenMode::kCreateOrTrunc;
    std::unique_ptr<DbfFile> bak = DbfFile::create(bak_name, t.dbf->fields(), mode, &error);
    if (!bak) {
        report_error(100, {bak_name});
        return -1;
    }
    DbfFile& dbf = *t.dbf;
    BatchAppender out(*bak);
    int result = 0;
    for (uint32_t recno = 1; recno <= dbf.record_count() && result == 0; ++recno) {
        // The filters look at the current record, so each record is read into the buffer.
        if (read_current(t, recno) != 0) {
            result = -1;
            break;
        }
        int verdict = apply_filters(t);
        if (verdict < 0) {
            // A stopped copy must not become a shorter table: the rewrite is abandoned.
            result = -2;
            break;
        }
        if (verdict == 0 && out.add(t.record.data()) != kDbfOk) {
            report_error(160, {bak_name});
            result = -1;
        }
    }
    if (result == 0 &&
        (out.flush() != kDbfOk || bak->stamp_header() != kDbfOk || bak->sync() != kDbfOk)) {
        report_error(160, {bak_name});
        result = -1;
    }
    bak.reset();
    if (result != 0) file_system().remove(bak_name);
    return result == -2 ? -1 : result;
}

// Step 2: the table emptied in place and filled from the .BAK. 0, or -1 after reporting.
int copy_back(TableSlot& t, const std::string& bak_name) {
    int error = 0;
    std::unique_ptr<DbfFile> bak = DbfFile::open(bak_name, OpenMode::kReadOnly, &error);
    if (!bak) {
        report_error(error, {bak_name});
        return -1;
    }
    DbfFile& dbf = *t.dbf;
    if (dbf.truncate_records(0) != kDbfOk) {
        report_error(160, {t.name});
        return -1;
    }
    BatchAppender out(dbf);
    std::vector<char> record(size_t(dbf.record_length()));
    for (uint32_t recno = 1; recno <= bak->record_count(); ++recno) {
        const char* bytes = bak->mapped_record(recno);
        if (bytes == nullptr) {
            if (bak->read(recno, record.data()) != kDbfOk) {
                report_error(140, {bak_name, "Record: " + std::to_string(recno)});
                return -1;
            }
            bytes = record.data();
        }
        if (out.add(bytes) != kDbfOk) {
            report_error(160, {t.name});
            return -1;
        }
    }
    if (out.flush() != kDbfOk || dbf.stamp_header() != kDbfOk || dbf.sync() != kDbfOk) {
        report_error(160, {t.name});
        return -1;
    }
    return 0;
}

}  // namespace

int table_filter_add(RecordFilter filter) {
    TableSlot* t = selected_table();
    if (t == nullptr) {
        report_error(240, {"When Calling 'table_filter_add()'"});
        return -1;
    }
    if (filter == nullptr) return -1;
    t->filters.push_back(filter);
    return 0;
}

int table_filter_clear() {
    TableSlot* t = selected_table();
    if (t != nullptr) t->filters.clear();
    return 0;
}

int table_copy_via_backup(int safety) {
    TableSlot* t = selected_table();
    if (t == nullptr) {
        report_error(240, {"When Calling 'table_copy_via_backup()'"});
        return -1;
    }
    const int ref = state().selected;
    if (write_back(*t) < 0) return -1;
    const std::string bak_name = with_extension(t->name, ".BAK");
    if (safety == 1 && file_system().exists(bak_name)) {
        report_error(100, {bak_name});
        return -1;
    }
    int result = write_backup(*t, bak_name, safety);
    if (result == 0) result = copy_back(*t, bak_name);
    if (result == 0 && file_system().remove(bak_name) != 0) {
        report_error(190, {bak_name});
        result = -1;
    }
    // The indexes follow the table as it now is, whatever step stopped.
    for (int each : t->indexes) {
        IndexSlot* ix = index_at(each);
        if (ix != nullptr && rebuild_index(*ix) != 0) result = -1;
    }
    unposition(*t);
    return result == 0 ? ref : -1;
}

// Records of the selected table: blanking, appending, writing, deletion marks and locks.
#include <cstring>

#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/table_state.h"

using namespace tables;

namespace {

int set_deletion_mark(int32_t recno, char mark, const char* caller) {
    TableSlot* t = selected_or_report(caller);
    if (t == nullptr) return -1;
    if (write_back(*t) < 0) return -1;
    if (recno < 1 || uint32_t(recno) > t->dbf->record_count()) {
        report_error(kErrorReadingFile, {t->name, "Record: " + std::to_string(recno)});
        return -1;
    }
    if (read_current(*t, uint32_t(recno)) != 0) return -1;
    t->bof = false;
    t->record[0] = mark;
    if (t->dbf->write(uint32_t(recno), t->record.data()) != kErrorNone) {
        report_error(kErrorWritingFile, {t->name});
        return -1;
    }
    t->stored[0] = mark;  // the mark is in no key: the indexes stay as they are
    return 0;
}

}  // namespace

void record_blank() {
    TableSlot* t = selected_table();
    if (t == nullptr) return;
    // Edits of the current record are not thrown away with the buffer.
    write_back(*t);
    std::memset(t->record.data(), ' ', t->record.size());
}

WriteResult table_append() {
    TableSlot* t = selected_or_report("table_append");
    if (t == nullptr) return kWriteFailed;
    WriteResult result = write_record(*t, 0);
    if (result == kWriteDone) t->bof = false;
    return result;
}

WriteResult record_stage() {
    TableSlot* t = selected_or_report("record_stage");
    if (t == nullptr) return kWriteFailed;
    t->staged.insert(t->staged.end(), t->record.begin(), t->record.end());
    ++t->staged_count;
    // The staged values are no edit of the current record: nothing writes them back over it.
    std::memcpy(t->record.data(), t->stored.data(), t->record.size());
    t->changed = false;
    return kWriteDone;
}

WriteResult table_append_staged() {
    TableSlot* t = selected_or_report("table_append_staged");
    if (t == nullptr) return kWriteFailed;
    std::vector<char> records = std::move(t->staged);
    const uint32_t n = t->staged_count;
    t->staged.clear();
    t->staged_count = 0;
    if (write_back(*t) < 0) return kWriteFailed;
    WriteResult result = append_records(*t, records.data(), n);
    if (result == kWriteDone) t->bof = false;
    return result;
}

WriteResult record_write(int32_t recno) {
    TableSlot* t = selected_or_report("record_write");
    if (t == nullptr) return kWriteFailed;
    if (recno < 0) {
        report_error(kErrorReadingFile, {t->name, "Record: " + std::to_string(recno)});
        return kWriteFailed;
    }
    WriteResult result = write_record(*t, uint32_t(recno));
    if (result == kWriteDone) t->bof = false;
    return result;
}

int record_delete(int32_t recno) {
    return set_deletion_mark(recno, '*', "record_delete");
}

int record_recall(int32_t recno) {
    return set_deletion_mark(recno, ' ', "record_recall");
}

int record_deleted() {
    TableSlot* t = selected_table();
    return t != nullptr && t->record[0] == '*' ? 1 : 0;
}

void record_discard_changes() {
    TableSlot* t = selected_table();
    if (t != nullptr) t->changed = false;
}

void record_discard_all_changes() {
    for (TableSlot& t : state().tables) {
        if (t.open) t.changed = false;
    }
}

void record_clear_deletion_mark() {
    TableSlot* t = selected_table();
    if (t != nullptr && !t->record.empty()) t->record[0] = ' ';
}

// One user holds the whole-file lock of every table for the run, so record locks always succeed.
int record_lock(int32_t) {
    return selected_table() != nullptr ? 0 : -1;
}

int table_unlock(UnlockScope) {
    return 0;
}

LockMode table_lock_mode(LockMode mode) {
    LockMode before = state().lock_mode;
    state().lock_mode = mode;
    return before;
}

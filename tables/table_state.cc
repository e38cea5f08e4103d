// The process-wide state of the table layer and the record-level helpers every operation shares:
// reading a record into the buffer, writing it back with its index keys, rebuilding an index.
#include "tables/table_state.h"

#include <cctype>
#include <cstring>

#include "tables/error_hook.h"
#include "tables/error_numbers.h"

namespace tables {

TablesState& state() {
    static TablesState s;
    return s;
}

TableSlot* table_at(int ref) {
    TablesState& s = state();
    if (ref < 0 || ref >= int(s.tables.size()) || !s.tables[size_t(ref)].open) return nullptr;
    return &s.tables[size_t(ref)];
}

TableSlot* selected_table() {
    return table_at(state().selected);
}

int report_no_open_table(const char* operation, const char* extra_line) {
    std::string when = std::string("When Calling '") + operation + "()'";
    if (extra_line == nullptr) return report_error(kErrorNoOpenDatabase, {when});
    return report_error(kErrorNoOpenDatabase, {when, extra_line});
}

TableSlot* selected_or_report(const char* operation) {
    TableSlot* t = selected_table();
    if (t == nullptr) report_no_open_table(operation);
    return t;
}

IndexSlot* index_at(int ref) {
    TablesState& s = state();
    if (ref < 0 || ref >= int(s.indexes.size()) || !s.indexes[size_t(ref)].open) return nullptr;
    return &s.indexes[size_t(ref)];
}

int table_ref_of(const TableSlot& t) {
    return int(&t - state().tables.data());
}

std::string file_name(const char* name, const char* extension) {
    std::string out;
    if (name != nullptr) {
        size_t begin = 0;
        size_t end = std::strlen(name);
        while (begin < end && name[begin] == ' ') ++begin;
        while (end > begin && name[end - 1] == ' ') --end;
        out.assign(name + begin, end - begin);
    }
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    size_t slash = out.rfind('/');
    size_t dot = out.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) out += extension;
    return out;
}

std::string with_extension(const std::string& name, const char* extension) {
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return name + extension;
    }
    return name.substr(0, dot) + extension;
}

void blank_buffer(TableSlot& t) {
    std::memset(t.record.data(), ' ', t.record.size());
    std::memset(t.stored.data(), ' ', t.stored.size());
}

void go_eof(TableSlot& t) {
    blank_buffer(t);
    t.recno = t.dbf->record_count() + 1;
    t.eof = true;
    t.changed = false;
    t.cursor_on_current = false;
}

void unposition(TableSlot& t) {
    blank_buffer(t);
    t.recno = 0;
    t.eof = false;
    t.bof = false;
    t.changed = false;
    t.cursor_on_current = false;
}

int read_current(TableSlot& t, uint32_t recno) {
    const char* mapped = t.dbf->mapped_record(recno);
    if (mapped != nullptr) {
        std::memcpy(t.record.data(), mapped, t.record.size());
    } else if (t.dbf->read(recno, t.record.data()) != kErrorNone) {
        report_error(kErrorReadingFile, {t.name, "Record: " + std::to_string(recno)});
        return -1;
    }
    std::memcpy(t.stored.data(), t.record.data(), t.record.size());
    t.recno = recno;
    t.eof = false;
    t.changed = false;
    t.cursor_on_current = false;
    return 0;
}

int write_back(TableSlot& t) {
    if (!t.changed) return 0;
    t.changed = false;
    // Only a record that exists in the file can be written back; a blank record at end-of-file
    // becomes a record only through table_append.
    if (t.recno == 0 || t.recno > t.dbf->record_count()) return 0;
    return write_record(t, t.recno);
}

namespace {

constexpr int kMaxKey = 256;

// True when a unique index of the table already holds the record's key for another record.
bool unique_conflict(TableSlot& t, uint32_t recno, const char* record) {
    for (int ref : t.indexes) {
        IndexSlot* ix = index_at(ref);
        if (ix == nullptr || !ix->ndx->unique()) continue;
        uint8_t key[kMaxKey];
        build_key(ix->key, record, key);
        NdxIndex::Cursor c;
        if (ix->ndx->seek(key, ix->key.length, c) == 0 && c.recno != recno) return true;
    }
    return false;
}

int report_index_failure(const IndexSlot& ix, int code) {
    report_error(is_error_number(code) ? code : kErrorWritingFile, {ix.name});
    return -1;
}

}  // namespace

int write_record(TableSlot& t, uint32_t recno) {
    const uint32_t count = t.dbf->record_count();
    if (recno > count) {
        report_error(kErrorReadingFile, {t.name, "Record: " + std::to_string(recno)});
        return -1;
    }
    const bool append = recno == 0;
    const uint32_t target = append ? count + 1 : recno;
    if (unique_conflict(t, target, t.record.data())) return -3;

    // The keys the record has in the indexes now: those of its bytes on disk.
    std::vector<char> old_bytes;
    const char* old_record = nullptr;
    if (!append) {
        if (target == t.recno && !t.eof) {
            old_record = t.stored.data();
        } else {
            old_bytes.resize(t.record.size());
            if (t.dbf->read(target, old_bytes.data()) != kErrorNone) {
                report_error(kErrorReadingFile, {t.name, "Record: " + std::to_string(target)});
                return -1;
            }
            old_record = old_bytes.data();
        }
    }

    int written = append ? t.dbf->append(t.record.data()) : t.dbf->write(target, t.record.data());
    if (written != kErrorNone) {
        report_error(kErrorWritingFile, {t.name});
        return -1;
    }

    int result = 0;
    for (int ref : t.indexes) {
        IndexSlot* ix = index_at(ref);
        if (ix == nullptr) continue;
        uint8_t new_key[kMaxKey];
        build_key(ix->key, t.record.data(), new_key);
        if (old_record != nullptr) {
            uint8_t old_key[kMaxKey];
            build_key(ix->key, old_record, old_key);
            if (std::memcmp(old_key, new_key, size_t(ix->key.length)) == 0) continue;
            int removed = ix->ndx->remove(old_key, target);
            if (removed != 0 && removed != 1) result = report_index_failure(*ix, removed);
        }
        int inserted = ix->ndx->insert(new_key, target);
        if (inserted != 0) result = report_index_failure(*ix, inserted);
    }

    std::memcpy(t.stored.data(), t.record.data(), t.record.size());
    t.recno = target;
    t.eof = false;
    t.changed = false;
    t.cursor_on_current = false;
    return result;
}

int rebuild_index(IndexSlot& ix) {
    TableSlot* t = table_at(ix.table);
    if (t == nullptr) return -1;
    DbfFile& dbf = *t->dbf;
    std::vector<char> buffer(size_t(dbf.record_length()));
    bool read_failed = false;
    int built = ix.ndx->rebuild(dbf.record_count(), [&](uint32_t recno, uint8_t* key) {
        const char* record = dbf.mapped_record(recno);
        if (record == nullptr) {
            if (dbf.read(recno, buffer.data()) != kErrorNone) {
                read_failed = true;
                std::memset(buffer.data(), ' ', buffer.size());
            }
            record = buffer.data();
        }
        build_key(ix.key, record, key);
        return true;
    });
    if (read_failed) {
        report_error(kErrorReadingFile, {t->name});
        return -1;
    }
    if (built != 0) {
        report_error(is_error_number(built) ? built : kErrorBuildingIndex, {ix.name});
        return -1;
    }
    if (ix.ndx->flush() != 0) {
        report_error(kErrorWritingFile, {ix.name});
        return -1;
    }
    t->cursor_on_current = false;
    return 0;
}

int seek_index(const TableSlot& t) {
    if (t.order >= 0) return t.order;
    return t.indexes.empty() ? -1 : t.indexes.back();
}

}  // namespace tables

void tables_reset_for_tests() {
    tables::TablesState& s = tables::state();
    s.indexes.clear();  // index objects close their files
    for (tables::TableSlot& t : s.tables) {
        if (t.open && t.locked) t.dbf->file().unlock();
    }
    s.tables.clear();
    s.selected = -1;
    s.lock_mode = 0;
    s.initialised = false;
    s.date_text.clear();
    s.field_text[0] = 0;
    s.expr_text[0] = 0;
}

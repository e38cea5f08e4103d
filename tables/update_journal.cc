// The update journal of a table <NAME>.DBF, beside the table:
//
//   <NAME>.UP$   the journal: while it is there, a batch of the table may be part written
//   <NAME>.UP_   its draft: written and synced, then renamed <NAME>.UP$; never read (a journal
//                that could not be removed is renamed to it too)
//
// The journal is binary; integers are little-endian:
//
//   offset      size    content
//   ----------  ------  ---------------------------------------------------------------------
//   0           16      "HOMEBOOKS UPDATE" (format tag)
//   16          4       u32 format version: 1
//   20          4       u32 R: the table's record length
//   24          4       u32 C: the table's record count before the batch
//   28          4       u32 n: the records the batch changes
//   32          4       u32 a: the records it appends (they become records C + 1 to C + a)
//   36          4       u32 k: the length of the table's file name
//   40          k       the table's file name, ASCII ("HOMEACC2.DBF")
//   40+k        4n      the numbers of the records changed, ascending, each from 1 to C
//   40+k+4n     nR      each changed record as it was before the batch (deletion flag first)
//   40+k+4n+nR  nR      each changed record as the batch writes it
//   40+k+4n+2nR aR      each record appended
//   end-8       8       u64 FNV-1a (64 bits) over every byte before it
//
// One batch writes in this order (a stop between two steps leaves the files of the earlier one):
//
//   step  file         what
//   ----  -----------  ----------------------------------------------------------------------
//   1     <NAME>.UP_   written whole, synced, renamed <NAME>.UP$   <- from here a stop is taken
//                      back: nothing of the table has changed yet
//   2     table        each changed record written in turn, every index whose key for it
//                      changes marked "not closed cleanly" first, then given the new key
//   3     table        the appended records written past the count, every index marked first
//                      and given their keys, then the count raised once for all of them
//   4     table        synced
//   5     <NAME>.UP$   removed (renamed <NAME>.UP_ when it cannot be)   <- the batch is done
//   6     indexes      flushed when the table is closed, which clears their marks
//
// What table_use finds, with the table's lock held, and does:
//
//   <NAME>.UP_ alone                 removed: a journal never completed (nothing was changed)
//   journal, table holding every     the journal removed (the stop came after step 4)
//     record as written and the
//     count C + a
//   journal, every changed record    the records written back as they were, the table cut to C
//     as it was, as written, or      records (appended ones go, counted or not), synced; the
//     part way between (each byte    journal removed. The indexes the batch changed carry
//     one of the two), the count C   their marks and are rebuilt as they are opened
//     or C + a
//   journal, table changed since     left as it is, reported once; the journal removed
//     (another count, or a record
//     holding other bytes)
//   journal that is not one of this  reported; the table is not used (it may hold part of a
//     table (tag, name, lengths,     batch)
//     checksum)
#include "tables/update_journal.h"

#include <cstring>
#include <memory>

#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/file.h"
#include "tables/table_rewrite.h"
#include "tables/table_state.h"

namespace tables {

namespace {

constexpr char kTag[] = "HOMEBOOKS UPDATE";
constexpr size_t kTagLength = sizeof kTag - 1;
constexpr uint32_t kVersion = 1;
constexpr size_t kFixedLength = 40;
constexpr size_t kChecksumLength = 8;
// A file name longer than this is no table's.
constexpr uint32_t kMaxNameLength = 4096;

std::string draft_name(const std::string& table_name) {
    return with_extension(table_name, ".UP_");
}

void put_u32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char(uint8_t(v >> (8 * i))));
}

uint32_t get_u32(const char* p) {
    const auto* b = reinterpret_cast<const uint8_t*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint64_t fnv1a(const char* data, size_t n) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= uint8_t(data[i]);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string journal_bytes(const UpdateJournal& j) {
    std::string out(kTag, kTagLength);
    put_u32(out, kVersion);
    put_u32(out, j.record_length);
    put_u32(out, j.count_before);
    put_u32(out, uint32_t(j.changed.size()));
    put_u32(out, j.appended_count());
    put_u32(out, uint32_t(j.table.size()));
    out += j.table;
    for (uint32_t recno : j.changed) put_u32(out, recno);
    out.append(j.before.data(), j.before.size());
    out.append(j.after.data(), j.after.size());
    out.append(j.appended.data(), j.appended.size());
    const uint64_t sum = fnv1a(out.data(), out.size());
    put_u32(out, uint32_t(sum));
    put_u32(out, uint32_t(sum >> 32));
    return out;
}

// Reads the journal's description from its bytes; an empty result, or what is wrong with them.
std::string parse_journal(const std::string& table_name, const std::string& bytes,
                          UpdateJournal* j) {
    if (bytes.size() < kFixedLength + kChecksumLength || bytes.compare(0, kTagLength, kTag) != 0) {
        return "not an update journal";
    }
    const char* p = bytes.data();
    const size_t body = bytes.size() - kChecksumLength;
    const uint64_t sum = uint64_t(get_u32(p + body)) | uint64_t(get_u32(p + body + 4)) << 32;
    if (fnv1a(p, body) != sum) return "its checksum does not match: the journal is damaged";
    if (get_u32(p + 16) != kVersion) return "an update journal of another version";
    j->record_length = get_u32(p + 20);
    j->count_before = get_u32(p + 24);
    const uint64_t n = get_u32(p + 28);
    const uint64_t a = get_u32(p + 32);
    const uint32_t k = get_u32(p + 36);
    const uint64_t length = j->record_length;
    if (length == 0 || k > kMaxNameLength ||
        kFixedLength + k + 4 * n + (2 * n + a) * length != body) {
        return "its lengths do not add up: the journal is damaged";
    }
    j->table.assign(p + kFixedLength, k);
    if (j->table != table_name) return "the journal of " + j->table + ", not of this table";
    const char* at = p + kFixedLength + k;
    j->changed.clear();
    for (uint64_t i = 0; i < n; ++i, at += 4) {
        const uint32_t recno = get_u32(at);
        const bool ascending = j->changed.empty() || recno > j->changed.back();
        if (recno == 0 || recno > j->count_before || !ascending) {
            return "record " + std::to_string(recno) + " is not one it may change";
        }
        j->changed.push_back(recno);
    }
    j->before.assign(at, at + n * length);
    at += n * length;
    j->after.assign(at, at + n * length);
    at += n * length;
    j->appended.assign(at, at + a * length);
    return "";
}

// The journal's bytes; false when it cannot be read.
bool read_journal_file(const std::string& name, std::string* bytes) {
    int os_error = 0;
    std::unique_ptr<File> file = file_system().open(name, OpenMode::kReadOnly, &os_error);
    if (!file) return false;
    const int64_t size = file->size();
    if (size < 0) return false;
    bytes->assign(size_t(size), '\0');
    return file->read_at(0, bytes->data(), bytes->size()) == size;
}

enum class BatchState {
    kWhole,         // every change and every appended record is in the table
    kPart,          // the table holds the records as before, as written, or part way between
    kChangedSince,  // some other writer changed the table since the stop
};

// Each byte of the record is the one before the batch or the one it writes: a record written
// in part is one of the batch's too.
bool between(const char* record, const char* before, const char* after, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (record[i] != before[i] && record[i] != after[i]) return false;
    }
    return true;
}

// What the batch left in the table; -1 when a record cannot be read.
int state_of_batch(DbfFile& dbf, const UpdateJournal& j, BatchState* state) {
    const size_t length = j.record_length;
    const uint32_t count = dbf.record_count();
    const uint32_t appended = j.appended_count();
    if (count != j.count_before && count != j.count_before + appended) {
        *state = BatchState::kChangedSince;
        return 0;
    }
    bool whole = count == j.count_before + appended;
    std::vector<char> buffer;
    for (size_t i = 0; i < j.changed.size(); ++i) {
        const char* record = record_of(dbf, j.changed[i], buffer);
        if (record == nullptr) return -1;
        const char* before = j.before.data() + i * length;
        const char* after = j.after.data() + i * length;
        if (std::memcmp(record, after, length) == 0) continue;
        whole = false;
        if (!between(record, before, after, length)) {
            *state = BatchState::kChangedSince;
            return 0;
        }
    }
    if (count == j.count_before + appended) {
        for (uint32_t i = 0; i < appended; ++i) {
            const char* record = record_of(dbf, j.count_before + 1 + i, buffer);
            if (record == nullptr) return -1;
            if (std::memcmp(record, j.appended.data() + i * length, length) != 0) {
                *state = BatchState::kChangedSince;
                return 0;
            }
        }
    }
    *state = whole ? BatchState::kWhole : BatchState::kPart;
    return 0;
}

// With the lock held.
int finish_or_take_back(DbfFile& dbf, const std::string& table_name) {
    FileSystem& fs = file_system();
    const std::string journal_name = update_journal_name(table_name);
    const std::string draft = draft_name(table_name);
    if (fs.exists(draft)) fs.remove(draft);
    if (!fs.exists(journal_name)) return 0;
    std::string bytes;
    if (!read_journal_file(journal_name, &bytes)) {
        report_error(kErrorReadingFile, {journal_name});
        return -1;
    }
    UpdateJournal j;
    std::string problem = parse_journal(table_name, bytes, &j);
    if (problem.empty() && j.record_length != uint32_t(dbf.record_length())) {
        problem = "it is of records of another length than the table's";
    }
    if (!problem.empty()) {
        report_error(kErrorReadingFile, {journal_name, problem});
        return -1;
    }
    BatchState state = BatchState::kWhole;
    if (state_of_batch(dbf, j, &state) != 0) {
        report_error(kErrorReadingFile, {table_name});
        return -1;
    }
    if (state == BatchState::kPart) {
        if (int error = restore_before_batch(dbf, j); error != kErrorNone) {
            report_error(error, {table_name});
            return -1;
        }
    } else if (state == BatchState::kChangedSince) {
        report_error(kErrorOpeningFile,
                     {journal_name,
                      "A change of " + std::to_string(j.changed.size() + j.appended_count()) +
                          " records of " + table_name + " was cut short and",
                      "the table changed since: it is left as it is."});
    }
    // One that cannot go is looked at again by the next table_use, and found as it is now.
    if (retire_update_journal(table_name) != 0) report_error(kErrorRemovingFile, {journal_name});
    return 0;
}

}  // namespace

std::string update_journal_name(const std::string& table_name) {
    return with_extension(table_name, ".UP$");
}

bool update_pending(const std::string& table_name) {
    return file_system().exists(update_journal_name(table_name));
}

int write_update_journal(const UpdateJournal& journal) {
    FileSystem& fs = file_system();
    const std::string draft = draft_name(journal.table);
    const std::string bytes = journal_bytes(journal);
    int os_error = 0;
    std::unique_ptr<File> file = fs.open(draft, OpenMode::kCreateOrTrunc, &os_error);
    bool written =
        file != nullptr && file->write_at(0, bytes.data(), bytes.size()) == 0 && file->sync() == 0;
    file.reset();
    if (written && fs.rename(draft, update_journal_name(journal.table)) == 0) return 0;
    fs.remove(draft);
    return -1;
}

int retire_update_journal(const std::string& table_name) {
    FileSystem& fs = file_system();
    const std::string name = update_journal_name(table_name);
    if (!fs.exists(name) || fs.remove(name) == 0 || fs.rename(name, draft_name(table_name)) == 0) {
        return 0;
    }
    return -1;
}

int restore_before_batch(DbfFile& dbf, const UpdateJournal& j) {
    const size_t length = j.record_length;
    // Read without the mapping, which every write takes away.
    std::vector<char> record(length);
    for (size_t i = 0; i < j.changed.size(); ++i) {
        const char* before = j.before.data() + i * length;
        bool as_before = dbf.read(j.changed[i], record.data()) == kErrorNone &&
                         std::memcmp(record.data(), before, length) == 0;
        if (as_before) continue;
        if (int error = dbf.write(j.changed[i], before); error != kErrorNone) return error;
    }
    if (dbf.record_count() > j.count_before || dbf.excess_bytes() > 0) {
        if (int error = dbf.truncate_records(j.count_before); error != kErrorNone) return error;
    }
    return dbf.sync();
}

int take_back_interrupted_batch(DbfFile& dbf, const std::string& table_name, bool locked) {
    FileSystem& fs = file_system();
    if (!fs.exists(update_journal_name(table_name)) && !fs.exists(draft_name(table_name))) {
        return 0;
    }
    // Without the lock for the run, only when no other program holds it: one may be writing a
    // batch right now.
    if (!locked && dbf.file().lock(false) != 0) return 0;
    int result = finish_or_take_back(dbf, table_name);
    if (!locked) dbf.file().unlock();
    return result;
}

}  // namespace tables

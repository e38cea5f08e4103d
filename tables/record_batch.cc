// A batch of changed and new records written as one unit through the update journal; the
// journal's layout and the order of writes are drawn in update_journal.cc.
#include "tables/record_batch.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/expression.h"
#include "tables/table_rewrite.h"
#include "tables/table_state.h"
#include "tables/update_journal.h"

using namespace tables;

namespace {

// The staged changes and records taken out of the table's slot into a journal's description:
// each changed record once (as staged last), in record-number order, and the new records.
UpdateJournal take_staged(TableSlot& t) {
    const size_t length = t.record.size();
    UpdateJournal j;
    j.table = t.name;
    j.record_length = uint32_t(length);
    j.count_before = t.dbf->record_count();
    const std::vector<uint32_t>& recnos = t.staged_change_recnos;
    std::vector<size_t> order(recnos.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return recnos[a] < recnos[b]; });
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t i = order[k];
        if (k + 1 < order.size() && recnos[order[k + 1]] == recnos[i]) continue;  // staged again
        j.changed.push_back(recnos[i]);
        const auto from = t.staged_changes.begin() + std::ptrdiff_t(i * length);
        j.after.insert(j.after.end(), from, from + std::ptrdiff_t(length));
    }
    j.appended = std::move(t.staged);
    t.staged.clear();
    t.staged_count = 0;
    t.staged_change_recnos.clear();
    t.staged_changes.clear();
    return j;
}

// The records as they are on disk now. 0, or -1 after reporting one that is not there.
int read_before_images(TableSlot& t, UpdateJournal& j) {
    std::vector<char> buffer;
    j.before.clear();
    j.before.reserve(j.after.size());
    for (uint32_t recno : j.changed) {
        const char* record =
            recno <= t.dbf->record_count() ? record_of(*t.dbf, recno, buffer) : nullptr;
        if (record == nullptr) {
            report_error(kErrorReadingFile, {t.name, "Record: " + std::to_string(recno)});
            return -1;
        }
        j.before.insert(j.before.end(), record, record + j.record_length);
    }
    return 0;
}

bool same_key(const IndexSlot& ix, const char* a, const char* b) {
    std::vector<uint8_t> key_a(size_t(ix.key.length)), key_b(size_t(ix.key.length));
    build_key(ix.key, a, key_a.data());
    build_key(ix.key, b, key_b.data());
    return key_a == key_b;
}

// The open indexes the batch gives other keys: every one when it appends records, else those
// whose key changes for a changed record.
std::vector<IndexSlot*> indexes_the_batch_changes(TableSlot& t, const UpdateJournal& j) {
    std::vector<IndexSlot*> out;
    for (int ref : t.indexes) {
        IndexSlot* ix = index_at(ref);
        if (ix == nullptr) continue;
        bool changes = j.appended_count() > 0;
        for (size_t i = 0; i < j.changed.size() && !changes; ++i) {
            const size_t at = i * j.record_length;
            changes = !same_key(*ix, j.before.data() + at, j.after.data() + at);
        }
        if (changes) out.push_back(ix);
    }
    return out;
}

// Each changed record through write_record (its indexes marked, then given the new keys), then
// the new records through append_records.
WriteResult write_the_batch(TableSlot& t, const UpdateJournal& j) {
    const size_t length = j.record_length;
    for (size_t i = 0; i < j.changed.size(); ++i) {
        std::memcpy(t.record.data(), j.after.data() + i * length, length);
        t.changed = false;
        if (WriteResult r = write_record(t, j.changed[i]); r != kWriteDone) return r;
    }
    if (j.appended_count() > 0) {
        if (WriteResult r = append_records(t, j.appended.data(), j.appended_count());
            r != kWriteDone) {
            return r;
        }
    }
    if (t.dbf->sync() != kErrorNone) {
        report_error(kErrorWritingFile, {t.name});
        return kWriteFailed;
    }
    return kWriteDone;
}

// After a failure part way: the records go back as they were and the indexes the batch changed
// are rebuilt from them, and the journal goes. When that fails too, the journal stays for the
// next table_use, and the indexes keep their marks until then.
void take_back(TableSlot& t, const UpdateJournal& j, const std::vector<IndexSlot*>& changed) {
    bool restored = restore_before_batch(*t.dbf, j) == kErrorNone;
    for (IndexSlot* ix : changed) {
        if (restored && rebuild_index(*ix) == 0) continue;
        ix->ndx->mark_out_of_step();
    }
    if (restored) retire_update_journal(t.name);
    go_eof(t);
}

}  // namespace

WriteResult record_stage_change() {
    TableSlot* t = selected_or_report("record_stage_change");
    if (t == nullptr) return kWriteFailed;
    if (t->recno == 0 || t->eof || t->recno > t->dbf->record_count()) {
        report_error(kErrorReadingFile, {t->name, "Record: " + std::to_string(t->recno)});
        return kWriteFailed;
    }
    t->staged_change_recnos.push_back(t->recno);
    t->staged_changes.insert(t->staged_changes.end(), t->record.begin(), t->record.end());
    // The staged values are no edit of the current record: nothing writes them back over it.
    std::memcpy(t->record.data(), t->stored.data(), t->record.size());
    t->changed = false;
    return kWriteDone;
}

WriteResult table_write_batch() {
    TableSlot* t = selected_or_report("table_write_batch");
    if (t == nullptr) return kWriteFailed;
    UpdateJournal j = take_staged(*t);
    if (write_back(*t) < 0) return kWriteFailed;
    if (j.changed.empty() && j.appended.empty()) return kWriteDone;
    if (read_before_images(*t, j) != 0) return kWriteFailed;
    if (write_update_journal(j) != 0) {
        report_error(kErrorCreatingFile, {update_journal_name(t->name)});
        return kWriteFailed;
    }
    const std::vector<IndexSlot*> changed = indexes_the_batch_changes(*t, j);
    if (WriteResult r = write_the_batch(*t, j); r != kWriteDone) {
        take_back(*t, j, changed);
        return r;
    }
    // Every change is on disk: a journal that cannot go is found whole by the next table_use.
    if (retire_update_journal(t->name) != 0) {
        report_error(kErrorRemovingFile, {update_journal_name(t->name)});
    }
    return kWriteDone;
}

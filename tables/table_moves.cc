// Moving through the selected table: in record-number order, or in the order of its ordering
// index through a cursor that stays on the current record, so a walk steps from entry to entry
// without descending the tree again. A table's walk filter (table_walk_filter) is applied on top
// of the plain moves: a move that lands on a record the filter refuses goes on in its direction
// until it lands on one it keeps or runs off the end. Without a filter every move is the plain
// one.
#include <cstring>

#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/table_state.h"

using namespace tables;

namespace {

constexpr int kMaxKey = 256;

IndexSlot* ordering_index(TableSlot& t) {
    return index_at(t.order);
}

int report_index_read(const IndexSlot& ix) {
    report_error(kErrorReadingFile, {ix.name});
    return -1;
}

MoveResult move_failed_reading(const IndexSlot& ix) {
    report_index_read(ix);
    return kMoveFailed;
}

SeekResult seek_failed_reading(const IndexSlot& ix) {
    report_index_read(ix);
    return kSeekFailed;
}

// How many records ahead of a forward walk in index order are fetched early: a walk reads its
// records in key order, all over the file, and waits for memory at nearly every one otherwise.
constexpr int kPrefetchAhead = 8;

// Reads the record the cursor is on and keeps the cursor as its position.
int read_at_cursor(TableSlot& t) {
    if (read_current(t, t.cursor.recno) != 0) return -1;
    t.cursor_on_current = true;
    return 0;
}

// Where a walk begins (and where it enters a leaf, whose entries the leaf before could not see)
// the records of the next entries are fetched early; from then on each step fetches only the
// one record that came into reach, the others having been fetched by the steps before.
void prefetch_ahead(TableSlot& t, IndexSlot& ix, bool walk_begins) {
    if (!walk_begins && !ix.ndx->at_leaf_start(t.cursor)) {
        t.dbf->prefetch_record(ix.ndx->recno_ahead(t.cursor, kPrefetchAhead));
        return;
    }
    uint32_t ahead[kPrefetchAhead];
    int n = ix.ndx->recnos_ahead(t.cursor, kPrefetchAhead, ahead);
    for (int i = 0; i < n; ++i) t.dbf->prefetch_record(ahead[i]);
}

// Puts the cursor on the current record. 0 on it; 1 when the record is not in the index (the
// cursor is then on the next entry, or invalid); negative on error.
int cursor_to_current(TableSlot& t, IndexSlot& ix) {
    if (t.cursor_on_current && t.cursor.valid && t.cursor.recno == t.recno) return 0;
    uint8_t key[kMaxKey];
    build_key(ix.key, t.stored.data(), key);
    int found = ix.ndx->find(key, t.recno, t.cursor);
    if (found == 0 || found == 1) return found;
    return report_index_read(ix);
}

MoveResult skip_in_record_order(TableSlot& t, int32_t count) {
    const int64_t records = t.dbf->record_count();
    int64_t target = int64_t(t.recno) + count;
    if (t.recno > records && count < 0) target = records + 1 + count;
    if (target > records) {
        go_eof(t);
        t.bof = false;
        return kMoveAtEnd;
    }
    if (target < 1) {
        if (records == 0) {
            go_eof(t);
            t.bof = true;
            return kMoveAtTop;
        }
        if (read_current(t, 1) != 0) return kMoveFailed;
        t.bof = true;
        return kMoveAtTop;
    }
    if (read_current(t, uint32_t(target)) != 0) return kMoveFailed;
    t.bof = false;
    return kMoveDone;
}

MoveResult skip_in_index_order(TableSlot& t, IndexSlot& ix, int32_t count) {
    NdxIndex& ndx = *ix.ndx;
    int64_t steps = count < 0 ? -int64_t(count) : count;
    const bool forward = count > 0;
    int moved = 0;
    const bool positioned = t.recno >= 1 && t.recno <= t.dbf->record_count();
    if (!positioned) {
        if (forward && t.recno != 0) {  // already after the last record
            go_eof(t);
            t.bof = false;
            return kMoveAtEnd;
        }
        moved = forward ? ndx.first(t.cursor) : ndx.last(t.cursor);
        if (t.recno == 0 && !forward) moved = 1;  // nothing is before "not positioned yet"
        --steps;
    } else {
        int at = cursor_to_current(t, ix);
        if (at < 0) return kMoveFailed;
        if (at == 1) {
            // The record is missing from the index: the cursor is on the next entry (a step
            // forward already taken), or after the last one.
            if (forward) {
                moved = t.cursor.valid ? 0 : 1;
                --steps;
            } else if (!t.cursor.valid) {
                moved = ndx.last(t.cursor);
                --steps;
            }
        }
    }
    while (moved == 0 && steps > 0) {
        moved = forward ? ndx.next(t.cursor) : ndx.prev(t.cursor);
        --steps;
    }
    if (moved < 0 || is_error_number(moved)) return move_failed_reading(ix);
    if (moved == 1) {
        if (forward) {
            go_eof(t);
            t.bof = false;
            return kMoveAtEnd;
        }
        int first = ndx.first(t.cursor);
        if (first == 1) {
            go_eof(t);
            t.bof = true;
            return kMoveAtTop;
        }
        if (first != 0 || read_at_cursor(t) != 0)
            return first != 0 ? move_failed_reading(ix) : kMoveFailed;
        t.bof = true;
        return kMoveAtTop;
    }
    if (read_at_cursor(t) != 0) return kMoveFailed;
    if (forward) prefetch_ahead(t, ix, false);
    t.bof = false;
    return kMoveDone;
}

// One plain step of count records in the order of ix, or in record-number order without one.
MoveResult step(TableSlot& t, IndexSlot* ix, int32_t count) {
    return ix == nullptr ? skip_in_record_order(t, count) : skip_in_index_order(t, *ix, count);
}

// True when the table is on a record that its walk filter refuses.
bool refused(const TableSlot& t) {
    if (t.walk_filter.keeps == nullptr || t.eof) return false;
    if (t.recno < 1 || t.recno > t.dbf->record_count()) return false;
    return !t.walk_filter.keeps(t.stored.data(), t.walk_filter.context);
}

// From a refused record, plain steps in the direction given up to the first record kept: what
// the last step gave (kMoveDone on a kept record, kMoveAtEnd, kMoveAtTop or kMoveFailed).
MoveResult pass_refused(TableSlot& t, IndexSlot* ix, int32_t direction) {
    MoveResult moved = kMoveDone;
    while (moved == kMoveDone && refused(t)) moved = step(t, ix, direction);
    return moved;
}

// A backward step passed the first record and left it current: the first kept record becomes
// current instead (after the last record when there is none), with table_bof() true.
MoveResult first_kept_at_top(TableSlot& t, IndexSlot* ix) {
    const MoveResult moved = pass_refused(t, ix, 1);
    if (moved == kMoveFailed) return kMoveFailed;
    t.bof = true;
    return kMoveAtTop;
}

// table_skip with a walk filter: each of the count steps goes on over refused records.
MoveResult skip_kept(TableSlot& t, IndexSlot* ix, int32_t count) {
    const int32_t direction = count > 0 ? 1 : -1;
    for (int64_t left = count > 0 ? int64_t(count) : -int64_t(count); left > 0; --left) {
        MoveResult moved = step(t, ix, direction);
        if (moved == kMoveDone) moved = pass_refused(t, ix, direction);
        if (moved == kMoveAtTop) return first_kept_at_top(t, ix);
        if (moved != kMoveDone) return moved;
    }
    return kMoveDone;
}

// Reads the first (or last) record in the current order; 3 when there is none.
MoveResult go_end(bool first) {
    TableSlot* t = selected_table();
    if (t == nullptr) {
        report_no_open_table(first ? "table_top" : "table_bottom");
        return kMoveFailed;
    }
    if (write_back(*t) < 0) return kMoveFailed;
    t->bof = false;
    IndexSlot* ix = ordering_index(*t);
    uint32_t records = t->dbf->record_count();
    if (ix == nullptr) {
        if (records == 0) {
            go_eof(*t);
            t->bof = true;
            return kMoveAtEnd;
        }
        return read_current(*t, first ? 1 : records) == 0 ? kMoveDone : kMoveFailed;
    }
    int got = first ? ix->ndx->first(t->cursor) : ix->ndx->last(t->cursor);
    if (got == 1) {
        go_eof(*t);
        t->bof = true;
        return kMoveAtEnd;
    }
    if (got != 0) return move_failed_reading(*ix);
    if (read_at_cursor(*t) != 0) return kMoveFailed;
    if (first) prefetch_ahead(*t, *ix, true);
    return kMoveDone;
}

// After a seek passed records the walk filter refuses: whether the key of the record it rests
// on still equals the value sought (0) or is greater (2).
int key_sought_or_greater(const TableSlot& t, const IndexSlot& ix, const uint8_t* key,
                          int prefix_length) {
    const uint8_t* found = t.cursor.key.data();
    if (ix.key.type == 'C') return std::memcmp(found, key, size_t(prefix_length)) == 0 ? 0 : 2;
    return ix.ndx->compare(found, key) == 0 ? 0 : 2;
}

// Seeks a key in the seek index: 0 exact, 1 prefix only (character keys), 2 next greater, 3 end.
SeekResult seek_key(TableSlot& t, IndexSlot& ix, const uint8_t* key, int prefix_length) {
    int got = ix.ndx->seek(key, prefix_length, t.cursor);
    if (got == 3) {
        go_eof(t);
        t.bof = false;
        return kSeekAtEnd;
    }
    if (got != 0 && got != 2) return seek_failed_reading(ix);
    if (read_at_cursor(t) != 0) return kSeekFailed;
    t.bof = false;
    if (refused(t)) {
        const MoveResult moved = pass_refused(t, &ix, 1);
        if (moved == kMoveAtEnd) return kSeekAtEnd;
        if (moved != kMoveDone) return kSeekFailed;
        if (got == 0) got = key_sought_or_greater(t, ix, key, prefix_length);
    }
    if (got == 0 && ix.key.type == 'C' && prefix_length < ix.key.length) {
        // Found on the text given; only a key whose remaining bytes are blanks equals it.
        uint8_t found[kMaxKey];
        build_key(ix.key, t.stored.data(), found);
        for (int i = prefix_length; i < ix.key.length; ++i) {
            if (found[i] != ' ') return kSeekFoundPrefix;
        }
    }
    return SeekResult(got);
}

// The table and index of a seek, after writing a changed record. Null after reporting.
IndexSlot* prepare_seek(const char* operation) {
    TableSlot* t = selected_or_report(operation);
    if (t == nullptr) return nullptr;
    if (write_back(*t) < 0) return nullptr;
    IndexSlot* ix = index_at(seek_index(*t));
    if (ix == nullptr) {
        report_error(kErrorSeekWithoutIndex, {t->name});
        return nullptr;
    }
    return ix;
}

}  // namespace

MoveResult table_top() {
    const MoveResult moved = go_end(true);
    TableSlot* t = selected_table();
    if (moved != kMoveDone || !refused(*t)) return moved;
    const MoveResult kept = pass_refused(*t, ordering_index(*t), 1);
    if (kept == kMoveAtEnd) t->bof = true;  // as at the top of an empty table
    return kept;
}

MoveResult table_bottom() {
    const MoveResult moved = go_end(false);
    TableSlot* t = selected_table();
    if (moved != kMoveDone || !refused(*t)) return moved;
    const MoveResult kept = pass_refused(*t, ordering_index(*t), -1);
    if (kept != kMoveAtTop) return kept;
    // Back past the first record: none is kept, as at the bottom of an empty table.
    go_eof(*t);
    t->bof = true;
    return kMoveAtEnd;
}

MoveResult table_skip(int32_t count) {
    TableSlot* t = selected_or_report("table_skip");
    if (t == nullptr) return kMoveFailed;
    if (write_back(*t) < 0) return kMoveFailed;
    if (count == 0) return t->eof ? kMoveAtEnd : kMoveDone;
    IndexSlot* ix = ordering_index(*t);
    if (t->walk_filter.keeps != nullptr) return skip_kept(*t, ix, count);
    return step(*t, ix, count);
}

int table_walk_filter(int table_ref, WalkFilter filter) {
    TableSlot* t = table_at(table_ref);
    if (t == nullptr) return -1;
    t->walk_filter = filter;
    return 0;
}

MoveResult table_go(int32_t recno) {
    TableSlot* t = selected_or_report("table_go");
    if (t == nullptr) return kMoveFailed;
    if (write_back(*t) < 0) return kMoveFailed;
    if (recno < 1 || uint32_t(recno) > t->dbf->record_count()) {
        report_error(kErrorReadingFile, {"Record: " + std::to_string(recno)});
        return kMoveFailed;
    }
    if (read_current(*t, uint32_t(recno)) != 0) return kMoveFailed;
    t->bof = false;
    return kMoveDone;
}

bool table_eof() {
    TableSlot* t = selected_table();
    return t != nullptr && t->eof;
}

bool table_bof() {
    TableSlot* t = selected_table();
    return t != nullptr && t->bof;
}

SeekResult table_seek_number(double value) {
    IndexSlot* ix = prepare_seek("table_seek_number");
    if (ix == nullptr) return kSeekFailed;
    TableSlot& t = *selected_table();
    if (ix->key.type == 'C') {  // a number is never found among character keys
        go_eof(t);
        t.bof = false;
        return kSeekAtEnd;
    }
    uint8_t key[8];
    ndx_numeric_key(value, key);
    return seek_key(t, *ix, key, 8);
}

SeekResult table_seek_text(const char* text) {
    IndexSlot* ix = prepare_seek("table_seek_text");
    if (ix == nullptr) return kSeekFailed;
    TableSlot& t = *selected_table();
    std::string value = text == nullptr ? "" : text;
    uint8_t key[kMaxKey];
    if (ix->key.type == 'N') {
        ndx_numeric_key(text_value(value.data(), int(value.size())), key);
        return seek_key(t, *ix, key, 8);
    }
    if (ix->key.type == 'D') {
        value.resize(8, ' ');
        ndx_numeric_key(ndx_julian_day(value.c_str()), key);
        return seek_key(t, *ix, key, 8);
    }
    int length = int(value.size()) < ix->key.length ? int(value.size()) : ix->key.length;
    std::memset(key, ' ', size_t(ix->key.length));
    std::memcpy(key, value.data(), size_t(length));
    // An empty text matches every key: the seek gives the first entry.
    return seek_key(t, *ix, key, length);
}

int32_t table_reccount() {
    TableSlot* t = selected_table();
    return t == nullptr ? 0 : int32_t(t->dbf->record_count());
}

int32_t table_recno() {
    TableSlot* t = selected_table();
    return t == nullptr ? 0 : int32_t(t->recno);
}

#include "tables/table_pass.h"

#include <vector>

#include "tables/ndx_node.h"
#include "tables/table_state.h"

using namespace tables;

namespace {

constexpr size_t kMostIndexes = 4;
constexpr int16_t kNoKey = INT16_MIN;  // no entry names the record (yet)
constexpr double kLargestKey = 32767;

bool whole_key(double value) {
    return value >= -kLargestKey && value <= kLargestKey && value == double(int16_t(value));
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The whole number a numeric field's text spells in the plain form: blanks, an optional minus
// sign, digits, and after a point only zeros; all blanks spell 0. False for any other text (whose
// number other readings could take differently).
bool plain_whole_number(const char* text, int length, int32_t* value) {
    int at = 0;
    while (at < length && text[at] == ' ') ++at;
    if (at == length) {
        *value = 0;
        return true;
    }
    const bool negative = text[at] == '-';
    if (negative) ++at;
    int64_t number = 0;
    int digits = 0;
    for (; at < length && digit(text[at]) && digits < 9; ++at, ++digits) {
        number = number * 10 + (text[at] - '0');
    }
    if (digits == 0) return false;
    if (at < length && text[at] == '.') {
        for (++at; at < length && text[at] == '0'; ++at) {
        }
    }
    if (at != length) return false;
    *value = int32_t(negative ? -number : number);
    return true;
}

// The key of every record in one index, by record number, from the index's entries walked in key
// order; false when the entries are not one each of the table's records under a whole key, or the
// tree does not walk whole in key order.
bool keys_by_record(IndexSlot& ix, uint32_t records, std::vector<int16_t>& keys) {
    if (ix.key.type != 'N' || ix.ndx->not_closed_cleanly()) return false;
    keys.assign(size_t(records) + 1, kNoKey);
    const int group = ix.ndx->group_length();
    uint64_t entries = 0;
    const bool walked = ix.ndx->for_each_leaf([&](const uint8_t* entry, int count) {
        for (int i = 0; i < count; ++i, entry += group) {
            const uint32_t recno = ndx_internal::get32(entry + 4);
            const double value = ndx_internal::key_double(entry + 8);
            if (recno == 0 || recno > records || keys[recno] != kNoKey) return false;
            if (!whole_key(value)) return false;
            keys[recno] = int16_t(value);
        }
        entries += uint64_t(count);
        return true;
    });
    return walked && entries == records;
}

}  // namespace

PassResult table_ordered_pass(int table_ref, std::span<const int> index_refs, PassVisit visit,
                              void* context) {
    TableSlot* t = table_at(table_ref);
    if (t == nullptr || index_refs.empty() || index_refs.size() > kMostIndexes) {
        return PassResult::kNotProven;
    }
    if (write_back(*t) < 0) return PassResult::kNotProven;
    const uint32_t records = t->dbf->record_count();
    // The records are read where the table's mapping holds them, one after another.
    const char* first = records > 0 ? t->dbf->mapped_record(1) : nullptr;
    if (records > 0 && (first == nullptr || t->dbf->mapped_record(records) == nullptr)) {
        return PassResult::kNotProven;
    }
    const size_t n = index_refs.size();
    std::vector<int16_t> keys[kMostIndexes];
    const IndexSlot* indexes[kMostIndexes] = {};
    for (size_t k = 0; k < n; ++k) {
        IndexSlot* ix = index_at(index_refs[k]);
        if (ix == nullptr || ix->table != table_ref) return PassResult::kNotProven;
        if (!keys_by_record(*ix, records, keys[k])) return PassResult::kNotProven;
        indexes[k] = ix;
    }
    // Each record's own key in each index must be the one its entry is under: then the walk's
    // order of records is an order of their keys, and each key gathers exactly its records. The
    // key is the field's number, which its plain text spells (the value the index builds from it).
    int32_t record_keys[kMostIndexes];
    const uint64_t length = uint64_t(t->dbf->record_length());
    const WalkFilter filter = t->walk_filter;
    for (uint32_t recno = 1; recno <= records; ++recno) {
        const char* record = first + uint64_t(recno - 1) * length;
        for (size_t k = 0; k < n; ++k) {
            const KeyExpr& key = indexes[k]->key;
            int32_t number = 0;
            if (!plain_whole_number(record + key.offset, key.field_length, &number) ||
                number != keys[k][recno]) {
                return PassResult::kNotProven;
            }
            record_keys[k] = number;
        }
        // The walk steps over the records its filter refuses, and so does the pass.
        if (filter.keeps != nullptr && !filter.keeps(record, filter.context)) continue;
        if (!visit(context, record, recno, record_keys)) return PassResult::kRefused;
    }
    return PassResult::kDone;
}

/*
 * Gathers the sums of all groups in one pass over the entries and puts the table where a walk
 * would have left it. The pass hands each record to a callback, which finds the group's place
 * through a table of slots indexed by number and adds the amounts there. The groups collect in the
 * order they are first met and are sorted by number at the end. When the pass cannot be made the
 * caller gets no value and has to walk instead.
 */
#include "reports/group_sums.h"

#include <algorithm>
#include <limits>

#include "tables/expression.h"
#include "tables/table_pass.h"

namespace reports {

namespace {

// Group numbers are index keys within +-32767: a slot per possible number.
constexpr int kNumberOffset = 32768;
// Covers -32768 to 32767: number -32767 uses slot 1, number 5 slot 32773 and number 32767 the last
// slot, 65535.
constexpr size_t kNumbers = 65536;
constexpr size_t kMostGroupings = 2;

// The offset stays -1 for a field that has no place in the record, which entry_sums checks before
// it starts the pass.
struct FieldBytes {
    int offset = -1;
    int length = 0;
};

FieldBytes bytes_of(FieldHandle field) {
    return {.offset = field_offset(field), .length = field_len(field)};
}

struct Grouping {
    std::vector<int32_t> slot_of;  // by number + kNumberOffset: the group's place in groups
    GroupSums groups;
};

// What the callback needs for one pass; only the first count groupings are in use.
struct PassSums {
    FieldBytes received, paid, reconciled;
    Grouping groupings[kMostGroupings];
    size_t count = 0;
};

// Adds one entry to its group in each grouping.
bool add_entry(void* context, const char* record, uint32_t recno, const int32_t* keys) {
    PassSums& s = *static_cast<PassSums*>(context);
    const Cents received = text_cents(record + s.received.offset, s.received.length);
    const Cents paid = text_cents(record + s.paid.offset, s.paid.length);
    const bool reconciled =
        tables::text_int(record + s.reconciled.offset, s.reconciled.length) != 0;
    // The keys come in the order of the indexes given to the pass, so key k belongs to grouping k.
    for (size_t k = 0; k < s.count; ++k) {
        Grouping& g = s.groupings[k];
        const int number = keys[k];  // the field's number, as field_int reads it
        // Nothing checks the range here: the slot lies inside the table only because keys keep
        // within the limits above.
        int32_t& slot = g.slot_of[size_t(number + kNumberOffset)];
        // A slot of -1 means the number is new. The entry that brings it in gives the group its
        // record, the one enter_group goes to later.
        if (slot < 0) {
            slot = int32_t(g.groups.size());
            g.groups.push_back({.number = number, .record = recno});
        }
        GroupSum& sum = g.groups[size_t(slot)];
        sum.received += received;
        sum.paid += paid;
        // This sum is received less paid for books and nominal accounts alike; turning it to a
        // side is left to the reader of the sum.
        if (reconciled) sum.reconciled += received - paid;
    }
    return true;
}

}  // namespace

std::optional<std::vector<GroupSums>> entry_sums(const books::EntriesRefs& entries,
                                                 std::span<const GroupBy> groupings) {
    // The arrays for groupings and indexes have fixed room, so a larger request is refused before
    // anything is filled.
    if (groupings.empty() || groupings.size() > kMostGroupings) return std::nullopt;
    PassSums sums;
    sums.received = bytes_of(entries.received);
    sums.paid = bytes_of(entries.paid);
    sums.reconciled = bytes_of(entries.reconciled);
    int indexes[kMostGroupings];
    for (const GroupBy group : groupings) {
        Grouping& g = sums.groupings[sums.count];
        g.slot_of.assign(kNumbers, -1);
        // Index and grouping are stored under the same count, which keeps the callback's keys
        // matched to their groups.
        indexes[sums.count++] = group_index(entries, group);
    }
    if (sums.received.offset < 0 || sums.paid.offset < 0 || sums.reconciled.offset < 0) {
        return std::nullopt;
    }
    const PassResult result = table_ordered_pass(
        entries.table, std::span<const int>(indexes, sums.count), &add_entry, &sums);
    if (result != PassResult::kDone) return std::nullopt;
    std::vector<GroupSums> found;
    for (size_t k = 0; k < sums.count; ++k) {
        GroupSums& groups = sums.groupings[k].groups;
        // Records that bring the groups 7, 3, 5 leave them in that order; sorting gives 3, 5, 7 as
        // the index would. Numbers are unique within a grouping, so no ties arise.
        std::sort(groups.begin(), groups.end(),
                  [](const GroupSum& a, const GroupSum& b) { return a.number < b.number; });
        found.push_back(std::move(groups));
    }
    return found;
}

void enter_group(const GroupSum& group) {
    table_go(static_cast<int32_t>(group.record));
}

void leave_at_number(int number) {
    table_seek_number(double(number));
}

// No group number reaches the largest double, so the seek runs past the last entry.
void leave_after_every_group() {
    table_seek_number(std::numeric_limits<double>::max());
}

}  // namespace reports

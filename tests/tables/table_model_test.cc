// Random sequences of operations checked against a simple in-memory model of a table and its
// indexes: records in a vector, each index an ordered list of record numbers (a key that is added
// goes after the keys equal to it; a rebuild orders equal keys by record number).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "table_fixture_support.h"
#include "tables/table_state.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

// Holds the three indexed values and the deletion flag; run() assigns no other field, so the rest
// of a record stays blank.
struct ModelRecord {
    std::string ref;  // padded to 6
    int acc = 0;
    int nl = 0;
    bool deleted = false;
};

// Between operations each order list holds each record number once, deleted records included.
// While pending is true, records already has the new values but the order lists still reflect
// before, until write_back brings them into line.
struct Model {
    std::vector<ModelRecord> records;  // record n at n - 1
    std::vector<uint32_t> order[3];    // HACC2 (REF), HACC3 (ACC_NO), HACC4 (NL_NO)
    uint32_t pos = 0;                  // 0 not positioned, count + 1 after the last
    bool eof = false;
    bool bof = false;
    // Starts at 2 because the fixture opens HACC4 last, which makes it the ordering index.
    int sel = 2;  // ordering index 0..2, or -1
    bool pending = false;
    ModelRecord before;  // the current record as last written

    uint32_t count() const { return uint32_t(records.size()); }
    // <0, 0, >0 comparing index i's keys of two records.
    static int compare(int i, const ModelRecord& a, const ModelRecord& b) {
        if (i == 0) return a.ref.compare(b.ref);
        int x = i == 1 ? a.acc : a.nl;
        int y = i == 1 ? b.acc : b.nl;
        return x < y ? -1 : x > y;
    }
    // Walks back from the end over greater keys and stops at the first one that is equal or less.
    // Adding 5 to keys 3, 5, 5, 8 passes the 8, stops at the second 5 and inserts between them.
    // The record must already be in records, since its key is read from there.
    void insert_key(int i, uint32_t recno) {
        const ModelRecord& r = records[recno - 1];
        auto& o = order[i];
        auto at = o.end();
        for (size_t k = o.size(); k > 0; --k) {
            if (compare(i, records[o[k - 1] - 1], r) <= 0) break;
            at = o.begin() + long(k - 1);
        }
        o.insert(at, recno);
    }
    void rebuild(int i) {
        order[i].clear();
        for (uint32_t r = 1; r <= count(); ++r) order[i].push_back(r);
        // The list starts in record order and the sort is stable, so equal keys end up by record
        // number. This can differ from insert_key: record 2 changed to the key of record 5 goes
        // after it, and a rebuild puts it in front.
        std::stable_sort(order[i].begin(), order[i].end(), [&](uint32_t a, uint32_t b) {
            return compare(i, records[a - 1], records[b - 1]) < 0;
        });
    }
    // Has to run before pos changes, because pos says which record was edited.
    void write_back() {
        if (!pending) return;
        pending = false;
        for (int i = 0; i < 3; ++i) {
            // An index whose key did not change keeps its entry where it is. A key changed and
            // then changed back counts as unchanged, so it does not move behind its equals.
            if (compare(i, before, records[pos - 1]) == 0) continue;
            auto& o = order[i];
            // The old entry goes first; otherwise the record would be listed twice and insert_key
            // would compare it with itself.
            o.erase(std::find(o.begin(), o.end(), pos));
            insert_key(i, pos);
        }
    }
    // Leaves bof alone, so callers set it themselves. Refreshing before here gives the next edit
    // the stored values to compare with.
    void go(uint32_t recno) {
        pos = recno;
        eof = false;
        before = records[recno - 1];
    }
    void to_eof() {
        pos = count() + 1;
        eof = true;
    }
    void unposition() {
        pos = 0;
        eof = bof = false;
    }
    // Returns 0 when it lands on a record, 1 when it would pass the first and 3 when it passes the
    // last. A skip of 0 still writes a pending edit but does not move.
    int skip(int n) {
        write_back();
        if (n == 0) return eof ? 3 : 0;
        std::vector<uint32_t> list;
        if (sel < 0) {
            for (uint32_t r = 1; r <= count(); ++r) list.push_back(r);
        } else {
            list = order[sel];
        }
        long at;  // index in list of the current position
        if (pos >= 1 && pos <= count()) {
            at = long(std::find(list.begin(), list.end(), pos) - list.begin());
        } else if (pos == 0) {
            at = -1;
            if (n < 0) at = -1000000;  // nothing is before "not positioned"
        } else {
            // After the last record the position counts as one past the list: with three entries,
            // at is 3 and a skip of -1 lands on index 2, the last. Unpositioned, at is -1, so a
            // skip of 1 lands on the first.
            at = long(list.size());
        }
        long target = at + n;
        // Testing the end first means a forward skip in an empty list gives 3; only a backward one
        // reaches the empty case below and sets both eof and bof.
        if (target >= long(list.size())) {
            to_eof();
            bof = false;
            return 3;
        }
        if (target < 0) {
            if (list.empty()) {
                to_eof();
                bof = true;
                return 1;
            }
            // Moving before the first record stays on it: from index 1, a skip of -3 gives target
            // -2, which goes to list[0] with bof set.
            go(list[0]);
            bof = true;
            return 1;
        }
        go(list[size_t(target)]);
        bof = false;
        return 0;
    }
    // Seeks in index i: 0 exact, 1 prefix only, 2 greater, 3 none.
    int seek(int i, const ModelRecord& key, size_t prefix) {
        write_back();
        // The list is in key order, so the first entry that is not less is the answer, and among
        // equal keys it is the one listed first.
        for (uint32_t recno : order[i]) {
            const ModelRecord& r = records[recno - 1];
            // Only REF is compared by prefix; the number indexes ignore that argument.
            int c = i == 0 ? r.ref.compare(0, prefix, key.ref, 0, prefix) : compare(i, r, key);
            if (c < 0) continue;
            go(recno);
            bof = false;
            if (c > 0) return 2;
            // Seeking "A" with prefix 1 returns 0 on "A     ", where only blanks follow, but 1 on
            // "AB    ", where B follows the matched part.
            if (i == 0 && r.ref.find_first_not_of(' ', prefix) != std::string::npos) return 1;
            return 0;
        }
        to_eof();
        bof = false;
        return 3;
    }
};

std::string pad6(const std::string& s) {
    std::string out = s.substr(0, 6);
    out.resize(6, ' ');
    return out;
}

class ModelTest : public EntriesTest {
  protected:
    // Translates the model's index numbers, used for order and sel, into the references the table
    // layer gave out.
    int index_of(int i) { return i == 0 ? by_ref : i == 1 ? by_acc : by_nl; }

    // A failed assertion here only returns to run(), which wraps the call in
    // ASSERT_NO_FATAL_FAILURE so that the sequence stops too.
    void check_position(const Model& m, const std::string& where) {
        ASSERT_EQ(uint32_t(table_recno()), m.pos) << where;
        ASSERT_EQ(table_eof(), m.eof) << where;
        ASSERT_EQ(table_reccount(), int(m.count())) << where;
        if (m.pos >= 1 && m.pos <= m.count()) {
            const ModelRecord& r = m.records[m.pos - 1];
            // Pending edits are compared as well: the model puts them in records at once, just as
            // the layer shows them in the current record.
            ASSERT_EQ(std::string(field_str(ref)), r.ref) << where;
            ASSERT_EQ(field_int(acc_no), r.acc) << where;
            ASSERT_EQ(field_int(nl_no), r.nl) << where;
            ASSERT_EQ(record_deleted(), r.deleted ? 1 : 0) << where;
        } else {
            // With no current record, before the first move or past the end, the fields must read
            // as blanks.
            ASSERT_EQ(std::string(field_str(ref)), "      ") << where;
        }
    }

    // Both sides must have written their pending edit before this, or the lists would differ by
    // the entry still to be moved.
    void check_indexes(const Model& m, const std::string& where) {
        for (int i = 0; i < 3; ++i) {
            std::vector<uint32_t> got;
            tables::index_at(index_of(i))->ndx->for_each([&](const uint8_t*, uint32_t recno) {
                got.push_back(recno);
            });
            ASSERT_EQ(got, m.order[i]) << where << " index " << i;
        }
    }

    void run(uint32_t seed, int steps) {
        // The standard fixes the sequence of mt19937 for a seed, and pick takes a plain remainder
        // instead of a library distribution, so a failing seed and step can be repeated with any
        // standard library.
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
        const char* refs[] = {"A", "AB", "ABC", "B", "B1", "C", "CHQ001", "CHQ002", "Z"};
        Model m;
        for (int step = 0; step < steps; ++step) {
            std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            int op = pick(100);
            int result = 0, expected = 0;
            bool positioned = m.pos >= 1 && m.pos <= m.count();
            if (op < 30) {  // append
                // Braces guarantee that the pick calls run from left to right, which keeps the
                // sequence the same across compilers.
                ModelRecord r{pad6(refs[pick(9)]), pick(15), pick(6), false};
                // The layer writes an edited record before moving to a new one, so the model
                // settles its own edit while pos still names that record.
                m.write_back();
                record_blank();
                field_assign_str(ref, r.ref.c_str());
                field_assign_int(acc_no, r.acc);
                field_assign_int(nl_no, r.nl);
                result = table_append();
                // The record is stored before its keys are inserted because insert_key looks it up
                // by number.
                m.records.push_back(r);
                for (int i = 0; i < 3; ++i) m.insert_key(i, m.count());
                m.go(m.count());
                m.bof = false;
            } else if (op < 40) {  // assign to the current record
                if (!positioned) continue;
                ModelRecord& r = m.records[m.pos - 1];
                // Only the first edit since the last write saves the old values. A second edit
                // would otherwise store unwritten ones, and write_back could then miss a changed
                // key or move an unchanged one.
                if (!m.pending) m.before = r;
                if (pick(2)) {
                    r.ref = pad6(refs[pick(9)]);
                    field_assign_str(ref, r.ref.c_str());
                } else {
                    r.acc = pick(15);
                    field_assign_int(acc_no, r.acc);
                }
                m.pending = true;
            } else if (op < 60) {  // skip
                // Gives -3 to 3, so standing still is tried too.
                int n = pick(7) - 3;
                result = table_skip(n);
                expected = m.skip(n);
            } else if (op < 64) {  // choose the order
                // Choosing an order neither moves nor writes the current record.
                int s = pick(4) - 1;
                index_select(s < 0 ? -1 : index_of(s));
                m.sel = s;
            } else if (op < 70) {  // seek a number in HACC3
                m.write_back();
                index_select(by_acc);
                m.sel = 1;
                ModelRecord key;
                // Gives -1 to 15 while stored values run from 0 to 14, so seeks below the first
                // key and above the last both occur.
                key.acc = pick(17) - 1;
                result = table_seek_number(key.acc);
                expected = m.seek(1, key, 8);
            } else if (op < 76) {  // seek a text in HACC2
                m.write_back();
                index_select(by_ref);
                m.sel = 0;
                std::string text = refs[pick(9)];
                if (pick(3) == 0) text = text.substr(0, 1);
                ModelRecord key;
                key.ref = pad6(text);
                result = table_seek_text(text.c_str());
                // The unpadded length is the prefix, so a text cut to one letter can match longer
                // references.
                expected = m.seek(0, key, text.size());
            } else if (op < 80) {  // top or bottom
                m.write_back();
                bool top = pick(2);
                result = top ? table_top() : table_bottom();
                std::vector<uint32_t> list;
                if (m.sel < 0) {
                    for (uint32_t r = 1; r <= m.count(); ++r) list.push_back(r);
                } else {
                    list = m.order[m.sel];
                }
                m.bof = false;
                if (list.empty()) {
                    // On an empty table both ends are reached at once, and top and bottom alike
                    // are expected to return 3.
                    m.to_eof();
                    m.bof = true;
                    expected = 3;
                } else {
                    m.go(top ? list.front() : list.back());
                }
            } else if (op < 84) {  // go
                if (m.count() == 0) continue;
                m.write_back();
                uint32_t recno = uint32_t(pick(int(m.count()))) + 1;
                result = table_go(int32_t(recno));
                m.go(recno);
                m.bof = false;
            } else if (op < 92) {  // delete or recall
                if (m.count() == 0) continue;
                m.write_back();
                uint32_t recno = uint32_t(pick(int(m.count()))) + 1;
                bool mark = pick(3) != 0;
                result = mark ? record_delete(int32_t(recno)) : record_recall(int32_t(recno));
                m.records[recno - 1].deleted = mark;
                // Marking a record also makes it the current one. The order lists stay as they
                // are, because deleted records keep their index entries until a pack.
                m.go(recno);
                m.bof = false;
            } else if (op < 95) {  // reindex
                m.write_back();
                int which = pick(4) - 1;  // -1 for every index of the table
                result = index_reindex(which < 0 ? -1 : index_of(which));
                for (int i = 0; i < 3; ++i) {
                    if (which < 0 || which == i) m.rebuild(i);
                }
                // Reindexing keeps the current record; a position past the end or none at all is
                // left as it was.
                if (m.pos >= 1 && m.pos <= m.count()) m.go(m.pos);
            } else {  // pack, in place or through the backup
                m.write_back();
                bool via_backup = pick(2);
                if (via_backup) {
                    table_filter_clear();
                    // The copy leaves out records for which record_deleted is non-zero, so both
                    // ways of packing must keep the same records.
                    table_filter_add(record_deleted);
                    int copied = table_copy_via_backup(BackupSafety::kRefuseExistingBackup);
                    // The copy returns the table's reference; turning that into 0 lets the common
                    // check on result cover it.
                    result = copied == table ? 0 : -1;
                } else {
                    result = table_pack();
                }
                std::vector<ModelRecord> kept;
                for (const ModelRecord& r : m.records) {
                    if (!r.deleted) kept.push_back(r);
                }
                m.records = kept;
                // Packing renumbers the records: with 2 of 4 removed, the old 3 and 4 become 2 and
                // 3. The old order lists are therefore useless and are built anew.
                for (int i = 0; i < 3; ++i) m.rebuild(i);
                m.unposition();
            }
            ASSERT_EQ(result, expected) << where << " op " << op;
            ASSERT_NO_FATAL_FAILURE(check_position(m, where + " op " + std::to_string(op)));
            // Flushing only now and then leaves edits pending across many steps, so the other
            // operations have to write them. Model and table are flushed together to stay in step.
            if (step % 97 == 0) {
                m.write_back();
                table_flush(-1);
                ASSERT_NO_FATAL_FAILURE(check_indexes(m, where));
            }
        }
        m.write_back();
        table_flush(-1);
        ASSERT_NO_FATAL_FAILURE(check_indexes(m, "end"));
        // The message is evaluated only when the check fails, so errors()[0] is not read from an
        // empty list.
        ASSERT_TRUE(errors().empty()) << errors()[0].number;
    }
};

TEST_F(ModelTest, RandomSequencesSeed1) {
    run(1, 4000);
}
TEST_F(ModelTest, RandomSequencesSeed2) {
    run(2, 4000);
}
TEST_F(ModelTest, RandomSequencesSeed3) {
    run(20260421, 4000);
}

}  // namespace

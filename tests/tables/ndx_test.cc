// Index files (.NDX): reading trees built here byte by byte from the documented layout, the
// bytes the writer produces, inserts and removals against a model, rebuilds through the
// spill-and-merge sort, and damaged files.
#include "tables/ndx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"

namespace tables {
namespace {

using Bytes = std::vector<uint8_t>;
using Entry = std::pair<Bytes, uint32_t>;

// Stores the low 16 bits of v with the low byte first, so 0x0102 becomes 02 01. Higher bits are
// dropped, so the caller keeps v below 65536.
void put16(uint8_t* p, uint32_t v) {
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}
// Reads the two bytes that put16 writes. Both promote to int before the shift, so the sum stays
// between 0 and 65535.
uint32_t get16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
// Each byte is widened to uint32_t before its shift. As a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Unsigned byte order of equally long keys (spelled out: the library's vector comparison draws a
// false overread warning from the compiler).
struct BytesLess {
    bool operator()(const Bytes& a, const Bytes& b) const {
        int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
        // When one key is a prefix of the other, the shorter sorts first. This keeps the ordering
        // strict, which the standard containers and sorts need.
        return c != 0 ? c < 0 : a.size() < b.size();
    }
};

// Pads with blanks to the key length and cuts longer text, so char_key("AB", 6) is AB followed by
// four blanks. The blanks are part of the key and take part in comparisons.
Bytes char_key(const std::string& text, int length) {
    Bytes k(length, ' ');
    std::memcpy(k.data(), text.data(), std::min<size_t>(text.size(), length));
    return k;
}
Bytes num_key(double v) {
    Bytes k(8);
    ndx_numeric_key(v, k.data());
    return k;
}
// A date is indexed as a number, the Julian day held in a double. A mistyped date would quietly
// become the key 0, because ndx_julian_day is expected to give 0 for one (see KeyConversion).
Bytes date_key(const char* ccyymmdd) {
    return num_key(ndx_julian_day(ccyymmdd));
}

// A fresh temporary directory per test.
class TempDir : public test_support::TempDir {
  public:
    TempDir() : test_support::TempDir("/tmp/ndx_test_") {}
    std::string file(const std::string& name) const { return path() + "/" + name; }
};

using test_support::file_bytes;
// Truncates any file already there, so no old bytes are left behind the new ones.
void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// --- Files built by hand from the documented layout --------------------------------------------

// Blocks of an index file, filled field by field at the documented offsets.
struct HandFile {
    int key_length;
    int group;
    Bytes bytes;

    // The block count includes the header, block 0. Everything starts as zero, so any field,
    // padding or end of text not filled in later reads as zero.
    HandFile(int key_length_, int group_, int blocks) : key_length(key_length_), group(group_) {
        bytes.assign(blocks * 512, 0);
    }
    uint8_t* block(int n) { return bytes.data() + n * 512; }
    // Stores the block count from the size of the buffer, so it agrees with the file that is
    // written. No terminator is copied after the expression, because the zero-filled block
    // supplies it. The text must therefore leave at least one byte free after offset 24.
    void header(uint32_t root, int type, int keys_per_block, bool unique, const std::string& expr) {
        uint8_t* h = block(0);
        put32(h, root);
        put32(h + 4, bytes.size() / 512);
        put16(h + 12, key_length);
        put16(h + 14, keys_per_block);
        put16(h + 16, type);
        put16(h + 18, group);
        h[23] = unique ? 1 : 0;
        std::memcpy(h + 24, expr.data(), expr.size());
    }
    // A node starts with a 16-bit entry count, and its entries begin at offset 4. Each entry is a
    // 4-byte child, a 4-byte record number and the key, padded to the group length. With a group
    // of 16 the second entry starts at 4 + 16 = 20.
    void leaf(int n, const std::vector<Entry>& entries) {
        uint8_t* b = block(n);
        put16(b, entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            uint8_t* e = b + 4 + i * group;
            // A child number of 0 marks a leaf entry. Block 0 is the header, so it can't be a real
            // child.
            put32(e, 0);
            put32(e + 4, entries[i].second);
            std::memcpy(e + 8, entries[i].first.data(), key_length);
        }
    }
    // Each pair is a child block and the last key in that child. The extra child takes whatever
    // sorts after the last of these keys, so a node with n entries has n + 1 children.
    void interior(int n, const std::vector<std::pair<uint32_t, Bytes>>& entries, uint32_t extra) {
        uint8_t* b = block(n);
        put16(b, entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            uint8_t* e = b + 4 + i * group;
            put32(e, entries[i].first);
            put32(e + 4, 0);
            std::memcpy(e + 8, entries[i].second.data(), key_length);
        }
        // The extra child stands where the child field of one more entry would be, with no record
        // number or key after it. With two entries of 16 bytes that is offset 4 + 32 = 36.
        put32(b + 4 + entries.size() * group, extra);
    }
};

// Eight keys k0 < k1 = k2 = k3 < k4 < k5 = k6 < k7, with a value between k4 and k5 and one
// above k7. The run k1..k3 crosses the boundary of the first two leaves.
struct HandCase {
    const char* name;
    int key_length;
    bool numeric;
    int group;
    int keys_per_block;
    std::vector<Bytes> keys;
    Bytes between;
    Bytes above;
};

// The group is 8 bytes of child and record number plus the key, rounded up to a multiple of 4: 8 +
// 6 gives 16 and 8 + 15 gives 24. Beside the 4-byte count and the 4-byte extra child, 504 bytes
// remain, which hold 31 groups of 16 or 21 of 24. Lower-case keys come last because they sort
// after capitals by byte value.
std::vector<HandCase> hand_cases() {
    auto c6 = [](const char* t) { return char_key(t, 6); };
    auto c15 = [](const char* t) { return char_key(t, 15); };
    return {
        {"C6",
         6,
         false,
         16,
         31,
         {c6("ALPHA"), c6("BRAVO"), c6("BRAVO"), c6("BRAVO"), c6("DELTA"), c6("ECHO"), c6("ECHO"),
          c6("golf")},
         c6("DEZ"),
         c6("zulu")},
        {"C15",
         15,
         false,
         24,
         21,
         {c15("ABBOTT JOHN"), c15("BAKER & SONS"), c15("BAKER & SONS"), c15("BAKER & SONS"),
          c15("CARTER MARY"), c15("DIXON PAUL"), c15("DIXON PAUL"), c15("EVANS HOLLY")},
         c15("CARTER MARYANNE"),
         c15("ZZZ")},
        {"Numeric",
         8,
         true,
         16,
         31,
         {num_key(-3.5), num_key(0), num_key(0), num_key(0), num_key(2), num_key(10), num_key(10),
          num_key(1e6)},
         num_key(5),
         num_key(2e6)},
        {"Date",
         8,
         true,
         16,
         31,
         {date_key("19991231"), date_key("20000101"), date_key("20000101"), date_key("20000101"),
          date_key("20000229"), date_key("20260101"), date_key("20260101"), date_key("20261231")},
         date_key("20251231"),
         date_key("20270101")},
    };
}

// The numbers don't follow key order, so a walk that returned entries by record number would show
// up. Record 6 is missing on purpose: SeeksAndFinds looks for it and must not find it.
const uint32_t kHandRecnos[8] = {5, 2, 7, 9, 1, 3, 4, 8};

class HandBuiltTree : public ::testing::TestWithParam<HandCase> {
  protected:
    // Leaves of 3, 2 and 3 entries in blocks 4, 2 and 1; the root in block 3.
    void SetUp() override {
        const HandCase& c = GetParam();
        // Five blocks: the header and four nodes. The nodes are deliberately out of key order in
        // the file, so a reader has to follow child numbers and can't simply go through the blocks
        // in sequence.
        HandFile f(c.key_length, c.group, 5);
        f.header(3, c.numeric ? 1 : 0, c.keys_per_block, false, "KEYEXPR");
        std::vector<Entry> e;
        for (int i = 0; i < 8; ++i) e.emplace_back(c.keys[i], kHandRecnos[i]);
        f.leaf(4, {e[0], e[1], e[2]});
        f.leaf(2, {e[3], e[4]});
        f.leaf(1, {e[5], e[6], e[7]});
        // The separator of block 4 is k2, and block 2 starts with k3, which equals k2. A search
        // for that key must therefore go down to the left child to reach the first of the run.
        f.interior(3, {{4, c.keys[2]}, {2, c.keys[4]}}, 1);
        path_ = dir_.file("HAND.NDX");
        write_file(path_, f.bytes);
        int error = -1;
        index_ = NdxIndex::open(path_, OpenMode::kReadOnly, &error);
        ASSERT_NE(index_, nullptr) << error;
    }

    TempDir dir_;
    std::string path_;
    std::unique_ptr<NdxIndex> index_;
};

// Besides the header accessors this runs verify, so the hand-made tree is also shown to satisfy
// the index's own structure check.
TEST_P(HandBuiltTree, ReadsTheHeader) {
    const HandCase& c = GetParam();
    EXPECT_EQ(index_->key_length(), c.key_length);
    EXPECT_EQ(index_->numeric(), c.numeric);
    EXPECT_EQ(index_->group_length(), c.group);
    EXPECT_EQ(index_->keys_per_block(), c.keys_per_block);
    EXPECT_FALSE(index_->unique());
    EXPECT_EQ(index_->expression(), "KEYEXPR");
    std::string problem;
    EXPECT_TRUE(index_->verify(&problem)) << problem;
}

// Goes over the tree with next, with prev and with for_each, and expects the same order from all
// three. first, last, next and prev return 0 while the cursor stands on an entry and 1 once there
// is none.
TEST_P(HandBuiltTree, WalksBothWays) {
    const HandCase& c = GetParam();
    NdxIndex::Cursor cur;
    ASSERT_EQ(index_->first(cur), 0);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(cur.valid);
        EXPECT_EQ(cur.recno, kHandRecnos[i]) << i;
        EXPECT_EQ(cur.key, c.keys[i]) << i;
        // The step from i = 7 leaves the tree, so it returns 1 and the cursor becomes invalid, as
        // checked after the loop.
        EXPECT_EQ(index_->next(cur), i < 7 ? 0 : 1);
    }
    EXPECT_FALSE(cur.valid);
    ASSERT_EQ(index_->last(cur), 0);
    for (int i = 7; i >= 0; --i) {
        EXPECT_EQ(cur.recno, kHandRecnos[i]) << i;
        EXPECT_EQ(index_->prev(cur), i > 0 ? 0 : 1);
    }
    std::vector<uint32_t> seen;
    EXPECT_TRUE(index_->for_each([&](const uint8_t*, uint32_t r) { seen.push_back(r); }));
    EXPECT_EQ(seen, std::vector<uint32_t>(kHandRecnos, kHandRecnos + 8));
}

// seek looks for a key only: 0 is a match, 2 means the cursor is on the next greater key, 3 means
// all keys are smaller. find looks for one key and record number together: 0 when present, 1 when
// not, with the cursor on the next greater key if there is one.
TEST_P(HandBuiltTree, SeeksAndFinds) {
    const HandCase& c = GetParam();
    NdxIndex::Cursor cur;
    // The first of equal keys, although the run crosses a leaf boundary.
    EXPECT_EQ(index_->seek(c.keys[1].data(), c.key_length, cur), 0);
    EXPECT_EQ(cur.recno, 2u);
    EXPECT_EQ(index_->seek(c.keys[0].data(), c.key_length, cur), 0);
    EXPECT_EQ(cur.recno, 5u);
    EXPECT_EQ(index_->seek(c.keys[7].data(), c.key_length, cur), 0);
    EXPECT_EQ(cur.recno, 8u);
    // The value lies between k4 (record 1) and k5 (record 3), so the cursor must stop at record 3,
    // the first of the two equal keys k5 and k6.
    EXPECT_EQ(index_->seek(c.between.data(), c.key_length, cur), 2);
    EXPECT_EQ(cur.recno, 3u);
    EXPECT_EQ(index_->seek(c.above.data(), c.key_length, cur), 3);
    EXPECT_FALSE(cur.valid);

    // Record 9 is the third of the equal keys and sits in the second leaf. find has to pass
    // records 2 and 7 in the first leaf and cross over to reach it.
    EXPECT_EQ(index_->find(c.keys[3].data(), 9, cur), 0);
    EXPECT_EQ(cur.recno, 9u);
    EXPECT_EQ(index_->next(cur), 0);
    EXPECT_EQ(cur.recno, 1u);
    EXPECT_EQ(index_->find(c.keys[1].data(), 6, cur), 1);  // no such record: the next key
    EXPECT_TRUE(cur.valid);
    EXPECT_EQ(cur.recno, 1u);
    // k7 is the last key, so no greater key follows. The result is still 1, but the cursor is
    // invalid; callers have to look at cur.valid before using it.
    EXPECT_EQ(index_->find(c.keys[7].data(), 1, cur), 1);
    EXPECT_FALSE(cur.valid);
}

INSTANTIATE_TEST_SUITE_P(Keys, HandBuiltTree, ::testing::ValuesIn(hand_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A seek value shorter than the key is compared over its own length only. The tree is a single
// leaf that is also the root, which is the smallest index with entries.
TEST(HandBuiltPrefixSeek, ShorterValueMatchesAsPrefix) {
    TempDir dir;
    HandFile f(6, 16, 2);
    f.header(1, 0, 31, false, "REF");
    f.leaf(1, {{char_key("AB1", 6), 4}, {char_key("AB2", 6), 3}, {char_key("AC", 6), 2}});
    write_file(dir.file("P.NDX"), f.bytes);
    auto index = NdxIndex::open(dir.file("P.NDX"), OpenMode::kReadOnly, nullptr);
    ASSERT_NE(index, nullptr);
    NdxIndex::Cursor cur;
    struct {
        const char* value;
        int result;
        // "AB" matches both AB1 and AB2 and must give the first, record 4. "AB3" matches nothing
        // and lands on AC, record 2, with result 2. "B" is above every key, so the result is 3 and
        // its record number here is not compared.
        uint32_t recno;
    } cases[] = {{"AB", 0, 4}, {"AB2", 0, 3}, {"AB3", 2, 2}, {"A", 0, 4}, {"B", 3, 0}};
    for (const auto& c : cases) {
        int len = std::strlen(c.value);
        EXPECT_EQ(index->seek(reinterpret_cast<const uint8_t*>(c.value), len, cur), c.result)
            << c.value;
        if (c.result != 3) {
            EXPECT_EQ(cur.recno, c.recno) << c.value;
        }
    }
    // Over the whole key length "AB" is below "AB1   ": not an exact match.
    EXPECT_EQ(index->seek(char_key("AB", 6).data(), 6, cur), 2);
    EXPECT_EQ(cur.recno, 4u);
}

// Converts dates and doubles to key values. A blank, impossible or short date gives 0 instead of
// an error, so such records sort before those with real dates.
TEST(KeyConversion, JulianDaysAndDoubles) {
    EXPECT_EQ(ndx_julian_day("20000101"), 2451545.0);
    EXPECT_EQ(ndx_julian_day("20000301") - ndx_julian_day("20000228"), 2.0);  // leap year
    EXPECT_EQ(ndx_julian_day("19000301") - ndx_julian_day("19000228"), 1.0);  // not leap
    EXPECT_EQ(ndx_julian_day("        "), 0.0);
    EXPECT_EQ(ndx_julian_day("20230229"), 0.0);
    EXPECT_EQ(ndx_julian_day("20231301"), 0.0);
    EXPECT_EQ(ndx_julian_day("2023010"), 0.0);
    // The IEEE double 1.0 is 0x3FF0000000000000, stored with its low byte first.
    const uint8_t one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(num_key(1.0), Bytes(one, one + 8));
    EXPECT_EQ(ndx_key_double(one), 1.0);
    // -0.0 and 0.0 are equal as numbers but differ in the sign bit. The conversion must give the
    // same bytes for both, or an equal value would be a different key when bytes are compared.
    EXPECT_EQ(num_key(-0.0), num_key(0.0));
}

// --- A reader written from the layout alone, for what the writer produces ----------------------

struct RawTree {
    uint32_t root = 0;
    uint32_t blocks = 0;
    int key_length = 0;
    int group = 0;
    std::vector<Entry> entries;
    // Depth of the leaves, with the root at 0; -1 until the first leaf is met. Later leaves have
    // to match it.
    int depth = -1;
    // Cleared on a break of the layout and not set again, so one check after the walk covers the
    // whole tree.
    bool ok = true;
};

// Collects leaf entries from left to right, which is index order. Block 0, a block beyond the file
// and a depth above 16 are refused; the depth limit also ends a descent through children that lead
// back up.
void raw_walk(const Bytes& f, RawTree& t, uint32_t block, int depth) {
    if (depth > 16 || block == 0 || (block + 1) * 512 > f.size()) {
        t.ok = false;
        return;
    }
    const uint8_t* b = f.data() + block * 512;
    uint32_t n = get16(b);
    // The first child field tells the kinds of node apart. An empty root is all zeros and so
    // counts as a leaf with no entries. An interior node with count 0 still has its extra child
    // here and is read as interior.
    bool leaf = get32(b + 4) == 0;
    if (leaf) {
        if (t.depth < 0) t.depth = depth;
        if (t.depth != depth) t.ok = false;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* e = b + 4 + i * t.group;
            t.entries.emplace_back(Bytes(e + 8, e + 8 + t.key_length), get32(e + 4));
        }
        return;
    }
    // Runs to n inclusive to take in the extra child. For i = n only the child number is read,
    // since no record number or key belongs to it.
    for (uint32_t i = 0; i <= n; ++i) {
        const uint8_t* e = b + 4 + i * t.group;
        if (i < n && get32(e + 4) != 0) t.ok = false;  // interior record numbers are 0
        raw_walk(f, t, get32(e), depth + 1);
    }
}

// Takes group and key length from the file's own header, so the walk depends on what was written
// and not on what the test asked for. Fewer than 1024 bytes can't hold a header and one node.
RawTree raw_read(const std::string& path) {
    Bytes f = file_bytes(path);
    RawTree t;
    if (f.size() < 1024) {
        t.ok = false;
        return t;
    }
    t.root = get32(f.data());
    t.blocks = get32(f.data() + 4);
    t.key_length = get16(f.data() + 12);
    t.group = get16(f.data() + 18);
    raw_walk(f, t, t.root, 0);
    return t;
}

// group and keys_per_block are expectations only. create is given just the key length and type and
// must derive the other two itself.
struct LayoutCase {
    const char* name;
    int key_length;
    bool numeric;
    int group;
    int keys_per_block;
};

class WriterLayout : public ::testing::TestWithParam<LayoutCase> {};

// A new index is exactly two blocks: the header and an empty leaf as root. The index is closed
// before the file is read, so the bytes checked are those left on disk.
TEST_P(WriterLayout, EmptyIndexAndHeaderFields) {
    const LayoutCase& c = GetParam();
    TempDir dir;
    std::string path = dir.file("NEW.NDX");
    int error = -1;
    auto index = NdxIndex::create(path, "ACC_NO", c.numeric, c.key_length, true,
                                  OpenMode::kCreateNew, &error);
    ASSERT_NE(index, nullptr) << error;
    index.reset();
    Bytes f = file_bytes(path);
    ASSERT_EQ(f.size(), 1024u);
    EXPECT_EQ(get32(&f[0]), 1u);
    EXPECT_EQ(get32(&f[4]), 2u);
    EXPECT_EQ(get32(&f[8]), 0u);
    EXPECT_EQ(get16(&f[12]), uint32_t(c.key_length));
    EXPECT_EQ(get16(&f[14]), uint32_t(c.keys_per_block));
    EXPECT_EQ(get16(&f[16]), c.numeric ? 1u : 0u);
    EXPECT_EQ(get16(&f[18]), uint32_t(c.group));
    EXPECT_EQ(f[20] | f[21] | f[22], 0);
    EXPECT_EQ(f[23], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[24])), "ACC_NO");
    // ACC_NO takes the 6 bytes from offset 24, so the rest of the header from offset 30 must be
    // zero.
    EXPECT_TRUE(std::all_of(f.begin() + 24 + 6, f.begin() + 512, [](uint8_t b) { return !b; }));
    EXPECT_TRUE(std::all_of(f.begin() + 512, f.end(), [](uint8_t b) { return b == 0; }));
}

// Inserts enough entries to split the root more than once, closes the index and checks the bytes
// in two ways: raw_read follows the children from the root, then a second loop looks at each block
// by number.
TEST_P(WriterLayout, InsertedTreeFollowsTheLayout) {
    const LayoutCase& c = GetParam();
    TempDir dir;
    std::string path = dir.file("INS.NDX");
    auto index = NdxIndex::create(path, "EXPR", c.numeric, c.key_length, false,
                                  OpenMode::kCreateNew, nullptr);
    ASSERT_NE(index, nullptr);
    // Expected order: by key, equal keys in insertion order (multimaps insert after equals).
    std::multimap<Bytes, uint32_t, BytesLess> chars;
    // Numeric keys need a map of their own, ordered by value, because the stored low-byte-first
    // doubles don't sort numerically as bytes. Both maps are filled, and the comparison below
    // picks the one that suits the key type.
    std::multimap<double, uint32_t> numbers;
    std::mt19937 rng(7);
    for (uint32_t r = 1; r <= 1500; ++r) {
        int v = rng() % 400;
        // 400 values over 1500 records give many equal keys. 7919 shares no factor with 1000, so
        // distinct v give distinct texts: 1 becomes 919 and 2 becomes 838. At most three digits
        // result, which fits even the 3-byte key.
        Bytes k =
            c.numeric ? num_key(v - 200) : char_key(std::to_string(v * 7919 % 1000), c.key_length);
        ASSERT_EQ(index->insert(k.data(), r), 0);
        chars.emplace(k, r);
        numbers.emplace(v - 200, r);
    }
    ASSERT_EQ(index->flush(), 0);
    index.reset();  // closing gives back the blocks written ahead
    RawTree t = raw_read(path);
    EXPECT_TRUE(t.ok);
    // Depth 2 means three levels, so interior nodes have been split as well as leaves.
    EXPECT_GE(t.depth, 2);
    EXPECT_NE(t.root, 1u);  // the root moved when it split
    EXPECT_EQ(t.blocks * 512, file_bytes(path).size());
    if (c.numeric) {
        using Numbers = std::vector<std::pair<double, uint32_t>>;
        Numbers raw_values;
        for (auto& e : t.entries) raw_values.emplace_back(ndx_key_double(e.first.data()), e.second);
        EXPECT_EQ(raw_values, Numbers(numbers.begin(), numbers.end()));
    } else {
        EXPECT_EQ(t.entries, std::vector<Entry>(chars.begin(), chars.end()));
    }
    // Leaves: child 0 and a record number in every entry, zero padding after the key.
    Bytes f = file_bytes(path);
    // Goes over all blocks after the header, including any that the walk from the root would not
    // reach.
    for (uint32_t b = 1; b < t.blocks; ++b) {
        const uint8_t* node = &f[b * 512];
        uint32_t n = get16(node);
        ASSERT_LE(n, uint32_t(c.keys_per_block));
        bool leaf = get32(node + 4) == 0;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* e = node + 4 + i * c.group;
            if (leaf) {
                EXPECT_EQ(get32(e), 0u);
                EXPECT_NE(get32(e + 4), 0u);
            } else {
                EXPECT_NE(get32(e), 0u);
                EXPECT_EQ(get32(e + 4), 0u);
            }
            // For a 6-byte key in a group of 16 these are bytes 14 and 15. An 8-byte key fills its
            // group and has no padding to check.
            for (int p = 8 + c.key_length; p < c.group; ++p) EXPECT_EQ(e[p], 0);
        }
        if (!leaf) {
            EXPECT_NE(get32(node + 4 + n * c.group), 0u) << "extra child of " << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, WriterLayout,
                         ::testing::Values(LayoutCase{"C6", 6, false, 16, 31},
                                           LayoutCase{"C15", 15, false, 24, 21},
                                           LayoutCase{"C3", 3, false, 12, 42},
                                           LayoutCase{"N8", 8, true, 16, 31}),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks one whole entry byte by byte: child 0, record number 3, then the double 1.0.
TEST(WriterLayout, NumericKeyBytes) {
    TempDir dir;
    std::string path = dir.file("N.NDX");
    auto index = NdxIndex::create(path, "ACC_NO", true, 8, false, OpenMode::kCreateNew, nullptr);
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->insert(num_key(1.0).data(), 3), 0);
    ASSERT_EQ(index->flush(), 0);
    // The index is still open here, so flush alone must have brought the entry into the file.
    Bytes f = file_bytes(path);
    const uint8_t expected[16] = {0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(get16(&f[512]), 1u);
    // Block 1 starts at 512 and its entries 4 bytes later, at 516. One group of 16 bytes ends at
    // 532.
    EXPECT_EQ(Bytes(&f[516], &f[532]), Bytes(expected, expected + 16));
}

// --- Inserts and removals against a model ------------------------------------------------------

// Entries in index order: equal keys in insertion order.
class Model {
  public:
    explicit Model(bool numeric) : numeric_(numeric) {}
    // upper_bound finds the place after all equal keys, so among equals the latest insert comes
    // last, which is the order the index must keep.
    void insert(const Bytes& k, uint32_t r) {
        auto it = std::upper_bound(v_.begin(), v_.end(), k, [&](const Bytes& a, const Entry& e) {
            return less(a, e.first);
        });
        v_.insert(it, {k, r});
    }
    // Key and record number must both match, so one entry of a run of equal keys is taken out and
    // the others keep their order.
    bool remove(const Bytes& k, uint32_t r) {
        for (auto it = v_.begin(); it != v_.end(); ++it) {
            if (it->first == k && it->second == r) {
                v_.erase(it);
                return true;
            }
        }
        return false;
    }
    // Index of the first entry >= k, or size().
    size_t lower(const Bytes& k) const {
        return std::lower_bound(v_.begin(), v_.end(), k,
                                [&](const Entry& e, const Bytes& a) { return less(e.first, a); }) -
               v_.begin();
    }
    // Numeric keys are compared by value, since the order of their bytes is different: 1.0 ends in
    // F0 3F and 2.0 in 00 40, so memcmp would put 2.0 first.
    bool less(const Bytes& a, const Bytes& b) const {
        if (numeric_) return ndx_key_double(a.data()) < ndx_key_double(b.data());
        return BytesLess()(a, b);
    }
    const std::vector<Entry>& entries() const { return v_; }

  private:
    bool numeric_;
    std::vector<Entry> v_;
};

// Stops at any result but 0, so an error halfway gives a shorter list, and the caller's comparison
// with the model then fails.
std::vector<Entry> walk_forward(NdxIndex& index) {
    std::vector<Entry> out;
    NdxIndex::Cursor c;
    for (int r = index.first(c); r == 0; r = index.next(c)) out.emplace_back(c.key, c.recno);
    return out;
}

// Reversed at the end, so the result can be compared directly with a forward listing.
std::vector<Entry> walk_backward(NdxIndex& index) {
    std::vector<Entry> out;
    NdxIndex::Cursor c;
    for (int r = index.last(c); r == 0; r = index.prev(c)) out.emplace_back(c.key, c.recno);
    std::reverse(out.begin(), out.end());
    return out;
}

// Checks the structure with verify and the contents through three separate paths: cursor forward,
// cursor backward and for_each. An error in only one of them therefore shows.
void expect_matches(NdxIndex& index, const Model& model) {
    std::string problem;
    EXPECT_TRUE(index.verify(&problem)) << problem;
    EXPECT_EQ(walk_forward(index), model.entries());
    EXPECT_EQ(walk_backward(index), model.entries());
    std::vector<Entry> listed;
    EXPECT_TRUE(index.for_each([&](const uint8_t* k, uint32_t r) {
        listed.emplace_back(Bytes(k, k + index.key_length()), r);
    }));
    EXPECT_EQ(listed, model.entries());
}

struct ModelCase {
    const char* name;
    int key_length;
    bool numeric;
    // Number of blocks the index may keep in memory. The small setting is less than the trees of
    // these tests need, so blocks have to be written out and read again.
    size_t cache_blocks;
};

class ModelTest : public ::testing::TestWithParam<ModelCase> {
  protected:
    Bytes random_key(std::mt19937& rng) {
        const ModelCase& c = GetParam();
        int v = rng() % 300;  // many duplicates
        // Multiples of 1.25 in this range, -187.5 to 186.25, are exact in binary, so equal v give
        // equal key bytes.
        if (c.numeric) return num_key((v - 150) * 1.25);
        // 37 shares no factor with 300, so the 300 values stay distinct while their order is
        // scrambled. The longest text, such as K299, has four characters and fits both key
        // lengths.
        std::string text = std::string("K").append(std::to_string(v * 37 % 300));
        return char_key(text, c.key_length);
    }
    TempDir dir_;
};

// Applies the same random changes to the index and to the model and compares them after the
// inserts, after the removals and after a reopen. 4000 records over 300 keys make runs of about 13
// equal keys.
TEST_P(ModelTest, RandomInsertsAndRemovals) {
    const ModelCase& c = GetParam();
    std::string path = dir_.file("M.NDX");
    auto index = NdxIndex::create(path, "KEY", c.numeric, c.key_length, false, OpenMode::kCreateNew,
                                  nullptr);
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->set_cache_blocks(c.cache_blocks), 0);
    Model model(c.numeric);
    std::mt19937 rng(11);
    // Entries still in the index, kept apart from the model so that they can be shuffled into a
    // removal order.
    std::vector<Entry> live;
    for (uint32_t r = 1; r <= 4000; ++r) {
        Bytes k = random_key(rng);
        ASSERT_EQ(index->insert(k.data(), r), 0) << r;
        model.insert(k, r);
        live.emplace_back(k, r);
    }
    expect_matches(*index, model);

    // Seeks land on the first of equal keys, or the next greater.
    for (int i = 0; i < 300; ++i) {
        Bytes k = random_key(rng);
        NdxIndex::Cursor cur;
        size_t at = model.lower(k);
        int r = index->seek(k.data(), c.key_length, cur);
        if (at == model.entries().size()) {
            EXPECT_EQ(r, 3);
        } else {
            // The model tells an exact hit from a next greater key. The record number must be that
            // of the first entry of the run in both cases.
            EXPECT_EQ(r, model.entries()[at].first == k ? 0 : 2);
            EXPECT_EQ(cur.recno, model.entries()[at].second);
        }
    }

    // Remove two thirds in random order, including whole runs of equal keys.
    std::shuffle(live.begin(), live.end(), rng);
    for (size_t i = 0; i < live.size() * 2 / 3; ++i) {
        ASSERT_EQ(index->remove(live[i].first.data(), live[i].second), 0) << i;
        model.remove(live[i].first, live[i].second);
        // verify walks the tree, so it runs only at every 500th removal. That is often enough to
        // narrow down where a removal broke the structure.
        if (i % 500 == 0) {
            std::string problem;
            ASSERT_TRUE(index->verify(&problem)) << problem;
        }
    }
    EXPECT_EQ(index->remove(live[0].first.data(), live[0].second), 1);  // already gone
    expect_matches(*index, model);

    // Refill, then reopen from disk.
    for (uint32_t r = 5000; r < 6000; ++r) {
        // Record numbers from 5000 up can't collide with the earlier ones, which end at 4000, so
        // each pair of key and record number stays unique.
        Bytes k = random_key(rng);
        ASSERT_EQ(index->insert(k.data(), r), 0);
        model.insert(k, r);
    }
    // Closed before it is opened again, so what is compared next has been through the file.
    index.reset();
    index = NdxIndex::open(path, OpenMode::kReadWrite, nullptr);
    ASSERT_NE(index, nullptr);
    expect_matches(*index, model);
}

// Random removal order empties nodes all over the tree, down to none. An empty index must then
// answer like a new one: first and last give 1, seek gives 3.
TEST_P(ModelTest, RemovingEverythingLeavesAnEmptyIndex) {
    const ModelCase& c = GetParam();
    std::string path = dir_.file("E.NDX");
    auto index = NdxIndex::create(path, "KEY", c.numeric, c.key_length, false, OpenMode::kCreateNew,
                                  nullptr);
    ASSERT_NE(index, nullptr);
    std::mt19937 rng(5);
    std::vector<Entry> live;
    for (uint32_t r = 1; r <= 2000; ++r) {
        live.emplace_back(random_key(rng), r);
        ASSERT_EQ(index->insert(live.back().first.data(), r), 0);
    }
    std::shuffle(live.begin(), live.end(), rng);
    for (const Entry& e : live) ASSERT_EQ(index->remove(e.first.data(), e.second), 0);
    std::string problem;
    EXPECT_TRUE(index->verify(&problem)) << problem;
    NdxIndex::Cursor cur;
    EXPECT_EQ(index->first(cur), 1);
    EXPECT_EQ(index->last(cur), 1);
    EXPECT_EQ(index->seek(live[0].first.data(), c.key_length, cur), 3);
    // The tree grows again from its empty root.
    Model model(c.numeric);
    for (uint32_t r = 1; r <= 500; ++r) {
        Bytes k = random_key(rng);
        ASSERT_EQ(index->insert(k.data(), r), 0);
        model.insert(k, r);
    }
    expect_matches(*index, model);
}

// Uses one cursor while the tree changes under it: first with inserts during a walk, then with the
// cursor's own entry removed.
TEST_P(ModelTest, CursorsFollowChangesOfTheTree) {
    const ModelCase& c = GetParam();
    auto index = NdxIndex::create(dir_.file("C.NDX"), "KEY", c.numeric, c.key_length, false,
                                  OpenMode::kCreateNew, nullptr);
    ASSERT_NE(index, nullptr);
    Model model(c.numeric);
    std::mt19937 rng(3);
    for (uint32_t r = 1; r <= 1000; ++r) {
        Bytes k = random_key(rng);
        ASSERT_EQ(index->insert(k.data(), r), 0);
        model.insert(k, r);
    }
    // Walk forward while inserting keys elsewhere: every original entry is still met in order.
    NdxIndex::Cursor cur;
    ASSERT_EQ(index->first(cur), 0);
    std::vector<Entry> before = model.entries();
    size_t matched = 0;
    uint32_t next_recno = 2000;
    for (int r = 0; r == 0; r = index->next(cur)) {
        Entry here(cur.key, cur.recno);
        // Counts an entry only if it is the next one expected from the original list. Newly
        // inserted entries met on the way are passed over, while a lost or misplaced original
        // stops the count.
        if (matched < before.size() && here == before[matched]) ++matched;
        // Only original records trigger an insert, and only every tenth, so 100 entries are added
        // in all. New ones have numbers from 2000 up and trigger nothing; otherwise the walk could
        // keep feeding itself.
        if (cur.recno < 2000 && cur.recno % 10 == 0) {
            Bytes k = random_key(rng);
            ASSERT_EQ(index->insert(k.data(), next_recno++), 0);
        }
    }
    EXPECT_EQ(matched, before.size());

    // The cursor's own entry removed: next goes on with the first greater key, prev with the
    // last smaller one.
    Model now(c.numeric);
    // The inserts made during the walk did not go into the first model, so a second one is filled
    // from the index. The walk gives equal keys in their stored order, and Model::insert keeps
    // that order.
    for (const Entry& e : walk_forward(*index)) now.insert(e.first, e.second);
    const std::vector<Entry>& all = now.entries();
    size_t mid = all.size() / 2;
    while (mid + 1 < all.size() && all[mid + 1].first == all[mid].first) ++mid;  // last of a run
    ASSERT_EQ(index->find(all[mid].first.data(), all[mid].second, cur), 0);
    ASSERT_EQ(index->remove(all[mid].first.data(), all[mid].second), 0);
    ASSERT_EQ(index->next(cur), 0);
    EXPECT_EQ(Entry(cur.key, cur.recno), all[mid + 1]);
    // The entry at mid is already gone, and mid + 1 was the first of its run. With that removed
    // too, the last smaller entry is mid - 1, which the check below expects.
    ASSERT_EQ(index->find(all[mid + 1].first.data(), all[mid + 1].second, cur), 0);
    ASSERT_EQ(index->remove(all[mid + 1].first.data(), all[mid + 1].second), 0);
    ASSERT_EQ(index->prev(cur), 0);
    EXPECT_EQ(Entry(cur.key, cur.recno), all[mid - 1]);
}

INSTANTIATE_TEST_SUITE_P(Keys, ModelTest,
                         ::testing::Values(ModelCase{"C6", 6, false, 6144},
                                           ModelCase{"C15SmallCache", 15, false, 64},
                                           ModelCase{"NumericSmallCache", 8, true, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

// Far more blocks than the cache holds, with hot runs of equal keys: blocks are evicted and
// written back in batches all the time, and read back later.
TEST(SmallCache, EvictionKeepsTheTreeWhole) {
    TempDir dir;
    std::string path = dir.file("S.NDX");
    auto index = NdxIndex::create(path, "NL_NO", true, 8, false, OpenMode::kCreateNew, nullptr);
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->set_cache_blocks(64), 0);
    Model model(true);
    for (uint32_t r = 1; r <= 30000; ++r) {
        // 7919 shares no factor with 999, so each stretch of 999 records uses every key once, and
        // successive inserts fall in different parts of the tree. The product stays below 2^32 for
        // 30000 records.
        Bytes k = num_key(r * 7919 % 999);
        ASSERT_EQ(index->insert(k.data(), r), 0);
        model.insert(k, r);
    }
    expect_matches(*index, model);
    index.reset();
    // Read from the closed file with the separate reader, so the check doesn't go through the
    // index's own cache.
    EXPECT_EQ(raw_read(path).entries, model.entries());
}

// In a unique index the key alone decides: a new record number doesn't make an equal key
// acceptable. The refused inserts must leave the 100 entries as they were.
TEST(UniqueIndex, RefusesAnEqualKey) {
    TempDir dir;
    auto index =
        NdxIndex::create(dir.file("U.NDX"), "REF", false, 6, true, OpenMode::kCreateNew, nullptr);
    ASSERT_NE(index, nullptr);
    for (uint32_t r = 1; r <= 100; ++r) {
        ASSERT_EQ(index->insert(char_key(std::to_string(r), 6).data(), r), 0);
    }
    EXPECT_EQ(index->insert(char_key("1", 6).data(), 200), kErrorKeyNotUnique);
    EXPECT_EQ(index->insert(char_key("64", 6).data(), 201), kErrorKeyNotUnique);
    EXPECT_EQ(index->insert(char_key("100", 6).data(), 202), kErrorKeyNotUnique);
    EXPECT_EQ(walk_forward(*index).size(), 100u);
}

// Both insert and rebuild must be refused with the write error. The rebuild is refused even though
// it asks for no records at all.
TEST(ReadOnlyIndex, RefusesChanges) {
    TempDir dir;
    std::string path = dir.file("R.NDX");
    // Creates an empty index and closes it at once, because the read-only open below needs an
    // existing file.
    NdxIndex::create(path, "REF", false, 6, false, OpenMode::kCreateNew, nullptr).reset();
    auto index = NdxIndex::open(path, OpenMode::kReadOnly, nullptr);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->insert(char_key("A", 6).data(), 1), kErrorWritingFile);
    EXPECT_EQ(index->rebuild(0, [](uint32_t, uint8_t*) { return true; }), kErrorWritingFile);
}

// --- Rebuilds ------------------------------------------------------------------------------------

// Forwards to the POSIX file system and notes every file opened and removed.
class RecordingFileSystem : public FileSystem {
  public:
    // The path is noted before the open is tried, so failed opens are listed too. The real work
    // goes to the POSIX file system, so files really appear and vanish on disk.
    std::unique_ptr<File> open(const std::string& path, OpenMode mode, int* error) override {
        opened.insert(path);
        return posix_file_system().open(path, mode, error);
    }
    int rename(const std::string& from, const std::string& to) override {
        return posix_file_system().rename(from, to);
    }
    int remove(const std::string& path) override {
        removed.insert(path);
        return posix_file_system().remove(path);
    }
    bool exists(const std::string& path) override { return posix_file_system().exists(path); }
    void sleep_retry() override {}

    std::set<std::string> opened;
    std::set<std::string> removed;
};

struct RebuildCase {
    const char* name;
    int key_length;
    bool numeric;
    bool unique;
    // Memory the sort may use for one run. A value well below the size of all entries forces
    // sorted runs into temporary files and a merge.
    size_t run_bytes;
    uint32_t count;
};

class RebuildTest : public ::testing::TestWithParam<RebuildCase> {
  protected:
    // Puts the default file system back even when a test ends early, so the next test doesn't
    // start with a replaced one.
    void TearDown() override { set_file_system(nullptr); }
};

// Rebuilds an index from a callback that supplies one key per record, then checks contents,
// temporary files and the bytes on disk. Equal keys must come out in record order, whether or not
// the sort went through files.
TEST_P(RebuildTest, SortsStablyThroughRuns) {
    const RebuildCase& c = GetParam();
    TempDir dir;
    std::string path = dir.file("HACC3.NDX");
    auto index = NdxIndex::create(path, "KEY", c.numeric, c.key_length, c.unique,
                                  OpenMode::kCreateNew, nullptr);
    ASSERT_NE(index, nullptr);
    // An entry from before the rebuild. It is not in the model, so expect_matches fails if the
    // rebuild lets it survive.
    index->insert(c.numeric ? num_key(1).data() : char_key("OLD", c.key_length).data(), 99);
    index->set_sort_run_bytes(c.run_bytes);

    // Keys of records; every 7th record is left out.
    std::mt19937 rng(17);
    // Record numbers start at 1, so slot 0 stays unused and keys[r] belongs to record r.
    std::vector<Bytes> keys(c.count + 1);
    for (uint32_t r = 1; r <= c.count; ++r) {
        int v = rng() % 500;
        // Odd values become negative and even ones positive: 3 gives -1.5 and 4 gives 12. This has
        // the sort order both signs by value.
        keys[r] = c.numeric ? num_key(v % 2 ? -v * 0.5 : v * 3.0)
                            : char_key(std::string("N").append(std::to_string(v * 7 % 500)),
                                       c.key_length);
    }
    Model model(c.numeric);
    std::set<Bytes, BytesLess> seen_keys;
    for (uint32_t r = 1; r <= c.count; ++r) {
        if (r % 7 == 0) continue;
        // With a unique index only the first record of each key is expected. Later ones are left
        // out without making the rebuild fail.
        if (c.unique && !seen_keys.insert(keys[r]).second) continue;
        model.insert(keys[r], r);
    }
    RecordingFileSystem fs;
    set_file_system(&fs);
    // Returning false leaves the record out. Otherwise the callback fills out with exactly
    // key_length bytes, which is the size of each entry in keys.
    int result = index->rebuild(c.count, [&](uint32_t r, uint8_t* out) {
        if (r % 7 == 0) return false;
        std::memcpy(out, keys[r].data(), keys[r].size());
        return true;
    });
    // fs is local to this test, so it is uninstalled before any assertion can end the function and
    // leave a pointer to a dead object.
    set_file_system(nullptr);
    ASSERT_EQ(result, 0);
    expect_matches(*index, model);

    std::set<std::string> temps;
    for (const std::string& p : fs.opened) {
        if (p != path) temps.insert(p);
    }
    // Estimates 16 bytes for each record: 5000 records make 80000, far above a run of 4096, while
    // 16 MiB is well above any count used. When runs are spilled, at least two files are expected,
    // named after the index with extensions such as S00.
    if (c.run_bytes < c.count * 16) {
        EXPECT_GE(temps.size(), 2u);
        EXPECT_TRUE(temps.count(dir.file("HACC3.S00")));
    } else {
        EXPECT_TRUE(temps.empty());
    }
    // The files removed must be exactly the temporary ones: none left over, and the index file
    // itself not removed.
    EXPECT_EQ(fs.removed, temps);
    for (const std::string& p : temps) EXPECT_FALSE(std::filesystem::exists(p)) << p;

    // What is on disk follows the layout: full leaves, then the levels above, root last.
    RawTree t = raw_read(path);
    EXPECT_TRUE(t.ok);
    // Blocks are numbered from 0, so the last one, the root, is the block count less one.
    EXPECT_EQ(t.root, t.blocks - 1);
    EXPECT_EQ(t.entries, model.entries());
    EXPECT_EQ(uint64_t(t.blocks) * 512, file_bytes(path).size());
    size_t kpb = index->keys_per_block();
    // Rounds up, so a partly filled last leaf counts: 2572 entries at 31 to a leaf give 83 leaves.
    // The file also has the header, hence leaves + 1 as the lower limit below.
    size_t leaves = (model.entries().size() + kpb - 1) / kpb;
    EXPECT_EQ(get16(file_bytes(path).data() + 512), std::min(kpb, model.entries().size()));
    EXPECT_GE(t.blocks, leaves + 1);

    // Inserts after a rebuild go on from the written tree.
    index->insert(keys[1].data(), c.count + 1);
    if (!(c.unique && model.lower(keys[1]) < model.entries().size())) {
        model.insert(keys[1], c.count + 1);
    }
    if (!c.unique) expect_matches(*index, model);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RebuildTest,
    ::testing::Values(RebuildCase{"ShortCharInMemory", 6, false, false, 16u << 20, 3000},
                      RebuildCase{"ShortCharSpilled", 6, false, false, 4096, 5000},
                      RebuildCase{"LongCharSpilled", 15, false, false, 6000, 5000},
                      RebuildCase{"NumericSpilled", 8, true, false, 4096, 5000},
                      RebuildCase{"NumericInMemory", 8, true, false, 16u << 20, 5000},
                      RebuildCase{"UniqueSpilled", 6, false, true, 4096, 5000}),
    [](const auto& info) { return std::string(info.param.name); });

// The index first grows past one leaf with 100 equal keys. A rebuild without records must cut the
// file back to the header and an empty root, the same bytes a new index has, and must do so before
// the index is closed.
TEST(Rebuild, NoRecordsGivesTheEmptyLayout) {
    TempDir dir;
    std::string path = dir.file("Z.NDX");
    auto index = NdxIndex::create(path, "REF", false, 6, false, OpenMode::kCreateNew, nullptr);
    ASSERT_NE(index, nullptr);
    for (uint32_t r = 1; r <= 100; ++r) index->insert(char_key("X", 6).data(), r);
    ASSERT_EQ(index->rebuild(100, [](uint32_t, uint8_t*) { return false; }), 0);
    Bytes f = file_bytes(path);
    ASSERT_EQ(f.size(), 1024u);
    EXPECT_EQ(get32(&f[0]), 1u);
    EXPECT_EQ(get32(&f[4]), 2u);
    EXPECT_TRUE(std::all_of(f.begin() + 512, f.end(), [](uint8_t b) { return b == 0; }));
}

// --- Damaged files -------------------------------------------------------------------------------

// Files in memory, with a mapping, so that thousands of damaged copies open quickly.
class MemoryFileSystem : public FileSystem {
  public:
    // Holds a plain pointer to the bytes in the files map. Map elements stay in place when others
    // are added, so the pointer is good until this file's own entry is erased.
    class MemFile : public File {
      public:
        explicit MemFile(Bytes* data) : data_(data) {}
        // Short reads behave as at the end of a real file: with 1000 bytes stored, reading 512 at
        // offset 900 returns 100, and at or past the end 0.
        int64_t read_at(uint64_t offset, void* buffer, size_t n) override {
            if (offset >= data_->size()) return 0;
            size_t got = std::min<uint64_t>(n, data_->size() - offset);
            std::memcpy(buffer, data_->data() + offset, got);
            return got;
        }
        int write_at(uint64_t offset, const void* data, size_t n) override {
            // A write past the end grows the file, and resize fills any gap with zeros. Growing
            // may move the vector, so a pointer taken from map() before it must be fetched again.
            if (data_->size() < offset + n) data_->resize(offset + n);
            std::memcpy(data_->data() + offset, data, n);
            return 0;
        }
        int sync() override { return 0; }
        int truncate(uint64_t size) override {
            data_->resize(size);
            return 0;
        }
        int64_t size() override { return data_->size(); }
        int lock(bool) override { return 0; }
        int unlock() override { return 0; }
        const uint8_t* map() override { return data_->empty() ? nullptr : data_->data(); }

      private:
        Bytes* data_;
    };

    std::unique_ptr<File> open(const std::string& path, OpenMode mode, int* error) override {
        auto it = files.find(path);
        // Only the two plain open modes need an existing file. The create modes fall through and
        // start with an empty one, and here kCreateNew empties an existing file too.
        if (it == files.end() && (mode == OpenMode::kReadWrite || mode == OpenMode::kReadOnly)) {
            if (error) *error = 2;
            return nullptr;
        }
        if (mode == OpenMode::kCreateOrTrunc || mode == OpenMode::kCreateNew) files[path].clear();
        return std::make_unique<MemFile>(&files[path]);
    }
    int rename(const std::string&, const std::string&) override { return -1; }
    int remove(const std::string& path) override { return files.erase(path) ? 0 : -2; }
    bool exists(const std::string& path) override { return files.count(path) > 0; }
    void sleep_retry() override {}

    std::map<std::string, Bytes> files;
};

class DamagedFile : public ::testing::Test {
  protected:
    // A three-level tree of 2000 entries made by inserts (nodes half full and full).
    void SetUp() override {
        set_file_system(&fs_);
        auto index =
            NdxIndex::create("D.NDX", "REF", false, 6, false, OpenMode::kCreateNew, nullptr);
        ASSERT_NE(index, nullptr);
        std::mt19937 rng(23);
        for (uint32_t r = 1; r <= 2000; ++r) {
            ASSERT_EQ(index->insert(char_key(std::to_string(rng() % 5000), 6).data(), r), 0);
        }
        index.reset();
        // A clean copy to damage. Tests change copies of it and put them into the file system
        // under the same name.
        good_ = fs_.files["D.NDX"];
    }
    void TearDown() override { set_file_system(nullptr); }

    // Opens the damaged copy and walks it every way; returns the open error (0 when it opened).
    // A walk that does not end within twice the entries counts as a hang.
    int open_and_walk(const Bytes& bytes) {
        fs_.files["D.NDX"] = bytes;
        int error = 0;
        auto index = NdxIndex::open("D.NDX", OpenMode::kReadWrite, &error);
        if (!index) return error;
        NdxIndex::Cursor c;
        int steps = 0;
        int r = index->first(c);
        while (r == 0 && steps < 4000) {
            r = index->next(c);
            ++steps;
        }
        EXPECT_LT(steps, 4000) << "forward walk did not end";
        steps = 0;
        r = index->last(c);
        while (r == 0 && steps < 4000) {
            r = index->prev(c);
            ++steps;
        }
        EXPECT_LT(steps, 4000) << "backward walk did not end";
        std::vector<Bytes> listed;
        bool listed_ok = index->for_each(
            [&](const uint8_t* k, uint32_t) { listed.emplace_back(k, k + index->key_length()); });
        std::string problem;
        // Sorted order is demanded only of files that verify accepts. For the others it is enough
        // that the walks end, since damaged keys can be in any order.
        if (index->verify(&problem)) {
            EXPECT_TRUE(listed_ok);
            EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(), BytesLess()));
        }
        // Changes must not crash either (keys as long as the damaged header says).
        Bytes k = char_key("2500", index->key_length());
        // The results are ignored, because on a damaged tree these calls may succeed or fail. The
        // header may have changed the key length, which is why k is built from key_length().
        index->seek(k.data(), index->key_length(), c);
        index->insert(k.data(), 9999);
        index->remove(k.data(), 9999);
        return 0;
    }

    MemoryFileSystem fs_;
    Bytes good_;
};

// Shows that the starting point is good, so failures in the other tests come from the damage. The
// verify here runs after open_and_walk has inserted and removed an entry, so it covers that change
// too.
TEST_F(DamagedFile, TheUndamagedFileIsSound) {
    EXPECT_GE(good_.size(), 60u * 512);
    EXPECT_EQ(open_and_walk(good_), 0);
    auto index = NdxIndex::open("D.NDX", OpenMode::kReadOnly, nullptr);
    ASSERT_NE(index, nullptr);
    std::string problem;
    EXPECT_TRUE(index->verify(&problem)) << problem;
}

// Tries cuts inside a block as well as at each block boundary. Each leaves the file shorter than
// the block count in its header, and open must refuse it.
TEST_F(DamagedFile, TruncatedFilesAreRefused) {
    std::vector<size_t> lengths = {0, 1, 100, 511, 513, 1023, 1025, good_.size() - 1};
    for (size_t n = 512; n < good_.size(); n += 512) lengths.push_back(n);
    for (size_t n : lengths) {
        Bytes cut(good_.begin(), good_.begin() + n);
        EXPECT_EQ(open_and_walk(cut), kErrorNotAnIndex) << n;
    }
    // Longer than the block count says: accepted, the extra blocks are unused.
    Bytes longer = good_;
    longer.resize(good_.size() + 1024, 0xAB);
    EXPECT_EQ(open_and_walk(longer), 0);
}

TEST_F(DamagedFile, HeaderDamageIsRefusedOrHarmless) {
    struct {
        size_t offset;
        uint8_t value;
    } refused[] = {{12, 0}, {12, 101}, {13, 1}, {14, 32}, {14, 1}, {16, 2}, {18, 20}, {18, 12},
                   {23, 2}, {24, 0},   {24, 7}, {0, 0},   {1, 1},  {4, 1},  {5, 9},   {7, 0x80}};
    for (const auto& d : refused) {
        Bytes bad = good_;
        bad[d.offset] = d.value;
        EXPECT_EQ(open_and_walk(bad), kErrorNotAnIndex) << d.offset << " " << int(d.value);
    }
    // XOR with a nonzero value changes the byte in each case. Some changes leave an acceptable
    // header, so either outcome is allowed, but no other error and no crash.
    for (size_t offset = 0; offset < 64; ++offset) {
        for (uint8_t flip : {0x01, 0x10, 0x80, 0xFF}) {
            Bytes bad = good_;
            bad[offset] ^= flip;
            int r = open_and_walk(bad);
            EXPECT_TRUE(r == 0 || r == kErrorNotAnIndex) << offset;
        }
    }
}

// Damage past the header must not stop the file from opening; it has to be met later, by the walks
// and by verify.
TEST_F(DamagedFile, NodeDamageNeverCrashesOrHangs) {
    int refused_walks = 0;
    // 13 shares no factor with 512 or with the group of 16, so the damaged byte falls on different
    // fields from block to block: counts, children, record numbers, keys and padding.
    for (size_t offset = 512; offset < good_.size(); offset += 13) {
        for (uint8_t flip : {0x01, 0xFF}) {
            Bytes bad = good_;
            bad[offset] ^= flip;
            ASSERT_EQ(open_and_walk(bad), 0) << offset;
            // open_and_walk may have written to the stored file, so the damaged bytes are put back
            // before verify looks at them.
            fs_.files["D.NDX"] = bad;
            auto index = NdxIndex::open("D.NDX", OpenMode::kReadOnly, nullptr);
            std::string problem;
            if (!index->verify(&problem)) ++refused_walks;
        }
        // Ends after the first offset that failed, so one fault isn't reported for thousands of
        // copies.
        if (HasFailure()) break;
    }
    EXPECT_GT(refused_walks, 0);  // the damage is seen, not only survived
}

TEST_F(DamagedFile, ChildPointingBackUpIsCaught) {
    auto index = NdxIndex::open("D.NDX", OpenMode::kReadOnly, nullptr);
    ASSERT_NE(index, nullptr);
    uint32_t root = get32(good_.data());
    const uint8_t* root_node = good_.data() + root * 512;
    // The node's first entry starts at offset 4 with its child number, so this is the block of the
    // root's first child.
    uint32_t child = get32(root_node + 4);
    index.reset();
    // The first child of the root's first child points back to the root: a cycle.
    Bytes bad = good_;
    put32(bad.data() + child * 512 + 4, root);
    fs_.files["D.NDX"] = bad;
    index = NdxIndex::open("D.NDX", OpenMode::kReadOnly, nullptr);
    ASSERT_NE(index, nullptr);
    std::string problem;
    EXPECT_FALSE(index->verify(&problem));
    NdxIndex::Cursor c;
    // first goes down through first children, which is exactly the path of the cycle. It must
    // notice and return an error instead of circling.
    EXPECT_EQ(index->first(c), kErrorNotAnIndex);
    EXPECT_FALSE(index->for_each([](const uint8_t*, uint32_t) {}));
    // A child pointing to a sibling's leaf: a block reached twice.
    bad = good_;
    // 16 is the group length of a 6-byte key, so the number copied is the child of the root's
    // second entry. The first two entries then name the same block, which makes no cycle but would
    // list its entries twice.
    put32(bad.data() + root * 512 + 4, get32(root_node + 4 + 16));
    fs_.files["D.NDX"] = bad;
    index = NdxIndex::open("D.NDX", OpenMode::kReadOnly, nullptr);
    ASSERT_NE(index, nullptr);
    EXPECT_FALSE(index->verify(&problem));
    EXPECT_FALSE(index->for_each([](const uint8_t*, uint32_t) {}));
}

// Patches one header field at a time and compares the full message. Values next to the allowed
// limits are included, and two of the patched headers are expected to open.
TEST_F(DamagedFile, EachRefusedHeaderFieldIsNamedWithTheValuesAllowed) {
    const uint32_t blocks = uint32_t(good_.size() / 512);
    const std::string last = std::to_string(blocks - 1);
    const std::string count = std::to_string(blocks);
    struct Case {
        size_t offset;
        int width;  // 2 or 4 bytes, little-endian
        uint32_t value;
        std::string problem;  // empty: accepted
    };
    // A key length of 5 needs 13 bytes, rounded up to 16, so the group still fits and the file
    // opens. A length of 9 needs 17, rounded up to 20, so it is the group that is reported. A root
    // of blocks - 1 is the highest number allowed and is accepted, although the entry tree may
    // start elsewhere.
    const Case cases[] = {
        {0, 4, 0, "root block 0 outside blocks 1 to " + last},
        {0, 4, blocks, "root block " + count + " outside blocks 1 to " + last},
        {0, 4, blocks - 1, ""},
        {0, 4, 0xFFFFFFFF, "root block 4294967295 outside blocks 1 to " + last},
        {4, 4, 0, "block count 0 (2 to the file's " + count + ")"},
        {4, 4, 1, "block count 1 (2 to the file's " + count + ")"},
        {4, 4, blocks + 1,
         "block count " + std::to_string(blocks + 1) + " (2 to the file's " + count + ")"},
        {4, 4, 0xFFFFFFFF, "block count 4294967295 (2 to the file's " + count + ")"},
        {12, 2, 0, "key length 0 (1 to 100)"},
        {12, 2, 101, "key length 101 (1 to 100)"},
        {12, 2, 0xFFFF, "key length 65535 (1 to 100)"},
        {12, 2, 5, ""},  // the same group length: the table's key decides (error 360)
        {12, 2, 9, "group length 16 for key length 9 (20)"},
        {16, 2, 1, "key length 6 for a numeric key (8)"},
        {16, 2, 2, "key type 2 (0 or 1)"},
        {16, 2, 0xFFFF, "key type 65535 (0 or 1)"},
        {18, 2, 12, "group length 12 for key length 6 (16)"},
        {18, 2, 0, "group length 0 for key length 6 (16)"},
        {14, 2, 0, "keys per block 0 (2 to 31)"},
        {14, 2, 1, "keys per block 1 (2 to 31)"},
        {14, 2, 32, "keys per block 32 (2 to 31)"},
        {14, 2, 0xFFFF, "keys per block 65535 (2 to 31)"},
        {23, 1, 2, "unique flag 2 (0 or 1)"},
        {23, 1, 0xFF, "unique flag 255 (0 or 1)"},
        {24, 1, 0, "no key expression"},
        {24, 1, 0x07, "the key expression is not text"},
    };
    for (const Case& c : cases) {
        Bytes bad = good_;
        // Writes the value low byte first over width bytes. The type and flag cases rely on this
        // to leave neighbouring fields alone.
        for (int i = 0; i < c.width; ++i) bad[c.offset + size_t(i)] = uint8_t(c.value >> (8 * i));
        fs_.files["D.NDX"] = bad;
        int error = 0;
        // Starts with text that no case expects, so a successful open must clear it for the
        // comparison with the empty string to hold.
        std::string problem = "not set";
        auto index = NdxIndex::open("D.NDX", OpenMode::kReadOnly, &error, &problem);
        EXPECT_EQ(problem, c.problem) << c.offset << " " << c.value;
        EXPECT_EQ(index == nullptr, !c.problem.empty()) << c.offset << " " << c.value;
        if (index == nullptr) {
            EXPECT_EQ(error, kErrorNotAnIndex) << c.offset << " " << c.value;
        }
    }
}

}  // namespace
}  // namespace tables

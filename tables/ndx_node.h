// The node blocks of an index file (.NDX) and the keys in them. Shared by the block store (which
// checks every node it brings in), the tree, the checker and the rebuild's tree writer. All
// integers little-endian; a node is one 512-byte block:
//
//   offset                 size
//   0                      u16  number of keys n
//   2                      u16  unused (0)
//   4 + i x group length   one entry for each i < n:
//
//     +0       +4              +8                        +8 + key length
//     +--------+---------------+-------------------------+--------------------------+
//     | u32    | u32           | key bytes               | zero padding to the      |
//     | child  | record number | (key length)            | group length             |
//     +--------+---------------+-------------------------+--------------------------+
//
//   Leaf: child 0 in every entry, record number 1 or more.
//   Interior: record number 0, and one more child pointer at 4 + n x group length, so n keys have
//   n + 1 children. Key i is the highest key of child i's subtree; the last child holds the keys
//   above key n - 1. All leaves are at the same depth.
//
// Keys are key length bytes in their on-disk form: the blank-padded characters of a character key,
// compared as unsigned bytes, or the little-endian IEEE double of a numeric or date key (a date as
// its Julian day number), compared as a number.
#pragma once

#include <cstdint>
#include <cstring>

namespace tables::ndx_internal {

constexpr uint32_t kBlockSize = 512;
constexpr int kMaxKeyLength = 100;
constexpr int kMaxKeys = (512 - 8) / 12;  // the most keys of any group length
constexpr int kMaxDepth = 16;             // the deepest tree this layer walks

inline uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A numeric key's value (the little-endian IEEE double it holds).
inline double key_double(const uint8_t* key) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | key[i];
    double value = 0;
    std::memcpy(&value, &bits, 8);
    return value;
}

// Key length + 8 rounded up to a multiple of 4.
inline int group_length_for(int key_length) {
    return (key_length + 8 + 3) / 4 * 4;
}

// Numeric keys as unsigned integers that sort like the numbers they hold: -0 is taken as +0,
// negative values have all bits flipped, positive values only the sign bit.
inline uint64_t numeric_sort_bits(const uint8_t key[8]) {
    constexpr uint64_t kSign = 0x8000000000000000ull;
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | key[i];
    if (bits == kSign) bits = 0;  // -0 sorts and compares as +0
    return (bits & kSign) ? ~bits : (bits | kSign);
}

// The shape of the nodes of one index, from its header, and the entries of its nodes.
struct NodeShape {
    int key_length = 0;
    int group_length = 0;
    int keys_per_block = 0;  // the node capacity
    bool numeric = false;

    static int count(const uint8_t* node) { return get16(node); }
    static bool is_leaf(const uint8_t* node) { return get32(node + 4) == 0; }
    uint8_t* entry(uint8_t* node, int i) const { return node + 4 + i * group_length; }
    uint32_t child(const uint8_t* node, int i) const { return get32(node + 4 + i * group_length); }
    uint32_t recno(const uint8_t* node, int i) const { return get32(node + 8 + i * group_length); }
    const uint8_t* key(const uint8_t* node, int i) const { return node + 12 + i * group_length; }

    void write_entry(uint8_t* node, int i, uint32_t child_block, uint32_t rec,
                     const uint8_t* k) const {
        uint8_t* e = entry(node, i);
        put32(e, child_block);
        put32(e + 4, rec);
        std::memcpy(e + 8, k, key_length);
        std::memset(e + 8 + key_length, 0, group_length - 8 - key_length);
    }

    // Compares the first len bytes of two keys (<0, 0, >0); numeric keys as numbers.
    int compare(const uint8_t* a, const uint8_t* b, int len) const {
        if (numeric) {
            uint64_t x = numeric_sort_bits(a);
            uint64_t y = numeric_sort_bits(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return std::memcmp(a, b, len);
    }

    // The checks made on every node read from the file; a node failing them is never used.
    // block_count is the header's: children must lie inside the file.
    bool sane(const uint8_t* node, uint32_t block, uint32_t block_count) const {
        int n = count(node);
        if (n > keys_per_block) return false;
        if (is_leaf(node)) return true;
        for (int i = 0; i <= n; ++i) {
            uint32_t c = child(node, i);
            if (c == 0 || c >= block_count || c == block) return false;
        }
        return true;
    }
};

}  // namespace tables::ndx_internal

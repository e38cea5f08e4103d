// dBASE III index files (.NDX). All integers little-endian; the file is a sequence of 512-byte
// blocks, block n at offset n x 512.
//
// Block 0, the header:
//
//   offset size
//   0      u32  root block
//   4      u32  number of blocks, header included (the next block to allocate)
//   8      4    reserved: 0, or "OPEN" while this layer has changes not yet flushed (below)
//   12     u16  key length (field width for a character key, 8 for numeric and date keys)
//   14     u16  keys per block = (512 - 8) / group length (31 for group 16, 21 for group 24)
//   16     u16  key type: 0 character, 1 numeric (a date key is numeric: the Julian day number)
//   18     u16  group length = key length + 8 rounded up to a multiple of 4
//   20     3    zero
//   23     u8   unique flag, 0 or 1
//   24     ...  key expression, ASCII, NUL-terminated, zeros to the end of the block
//
// Node blocks:
//
//   0      u16  number of keys n            2  u16 unused (0)
//   4 + i x group length, for i < n, one entry:
//          +0 u32 child block   +4 u32 record number   +8 key bytes   then zero padding
//   Leaf: child 0 in every entry, record number 1 or more.
//   Interior: record number 0, and one more child pointer at 4 + n x group length, so n keys have
//   n + 1 children. Key i is the highest key of child i's subtree; the last child holds the keys
//   above key n - 1. All leaves are at the same depth.
//
// An empty index is a header with root 1 and 2 blocks, and block 1 all zero.
//
// Equal keys: a new key goes after the keys equal to it, so the descent for an insertion takes
// the first separator greater than the key. Runs of equal keys may cross leaf boundaries.
//
// Reading is defensive: the header is checked on opening, every node is checked when it is
// loaded (key count within keys per block, children inside the file), descents stop at
// kMaxDepth levels and must reach the leaves at one depth, and whole-tree walks never visit a
// block twice. A damaged file gives kNdxNotAnIndex, never a crash or an endless walk.
//
// Decisions for files written elsewhere or left behind by a crash:
// - A file larger than the block count says is accepted (blocks past the count are unused); a
//   smaller one, or one whose size is not a multiple of 512, is refused.
// - A keys-per-block value below (512 - 8) / group length is accepted and used as the node
//   capacity (at least 2).
// - Separators above the highest key of their subtree (left by removals elsewhere) are accepted.
// - Removal frees no blocks: an emptied leaf leaves the tree and its block stays unused until the
//   next rebuild (dBASE does the same); verify() does not count unused blocks as errors. An
//   interior node left with one child and no keys is kept (it is a valid node).
//
// A writable index whose file system offers a shared writable mapping works on the blocks in
// place: nodes are pointers into the mapping, and a change is in the page cache (and so survives
// the process, as a write would) the moment it is made. The mapping always covers the whole
// file, which is grown (and mapped again) only between operations, by enough blocks for the
// largest insertion, so no pointer into it is held across a remap. Otherwise blocks are read
// through a cache of 512-byte buffers (clock eviction, write-back of changed blocks); misses are
// copied from the file's read-only mapping when there is one.
//
// The "not closed cleanly" mark: changed blocks wait in the cache until a flush (mapped, the
// header waits), so a process killed in between leaves a file whose tree may not match its header
// or its table. Before the first change after opening or flushing, the four ASCII bytes "OPEN"
// are written into the reserved bytes 8-11 of the header (one small write, before any changed
// block can reach the file); a complete flush, and so closing, writes 0 there again. A file
// found with the mark is reported by not_closed_cleanly() and keeps the mark until it is rebuilt.
// A rebuild first lays down a marked header over an empty tree, so that one cut short is marked
// too. Other writers may keep counters in these bytes: only the exact mark counts, anything else
// is ignored.
#include "tables/ndx.h"

#include <algorithm>
#include <cstring>

#include "tables/ndx_sort.h"

namespace tables {

namespace {

using ndx_internal::numeric_sort_bits;

constexpr uint32_t kBlockSize = 512;
constexpr int kMaxDepth = 16;
constexpr int kMaxKeyLength = 100;
constexpr int kMaxExpression = 220;
constexpr int kMaxKeys = (512 - 8) / 12;  // the most keys of any group length
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
constexpr size_t kDefaultCacheBlocks = 6144;  // 3 MiB of blocks
constexpr size_t kMinCacheBlocks = 64;        // more than one operation ever holds
constexpr size_t kEvictBatch = 32;
constexpr uint8_t kOpenMark[4] = {'O', 'P', 'E', 'N'};
constexpr uint8_t kNoMark[4] = {0, 0, 0, 0};

uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

int group_length_for(int key_length) {
    return (key_length + 8 + 3) / 4 * 4;
}

// The index file's name without its extension: the stem of the sort's temporary files.
std::string temp_stem(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

}  // namespace

struct NdxIndex::Impl {
    using Path = std::vector<std::pair<uint32_t, int>>;

    struct Slot {
        uint32_t block = 0;  // 0: slot holds nothing
        bool dirty = false;
        bool referenced = false;
        uint64_t pin = 0;  // the operation that last used the slot: not evicted during it
        uint8_t data[kBlockSize];
    };

    std::string path;
    std::string expression;
    std::unique_ptr<File> file;
    bool writable = false;

    uint32_t root = 1;
    uint32_t block_count = 2;
    int key_length = 0;
    int group_length = 0;
    int keys_per_block = 0;
    bool numeric = false;
    bool unique = false;
    bool header_dirty = false;
    // The file carried the mark when it was opened (or a rebuild of it failed): its tree may miss
    // changes, and the mark stays until a rebuild succeeds.
    bool stale = false;
    bool mark_on_disk = false;  // the mark is in the file now

    uint64_t generation = 1;  // changes with every change of the tree
    int leaf_depth = -1;      // levels below the root, -1 until a descent has found it
    size_t run_bytes = 16u << 20;
    Path scratch;  // the path of an insert or removal, kept to spare an allocation each time

    size_t cache_capacity = kDefaultCacheBlocks;
    std::vector<Slot> slots;        // reserved to cache_capacity: slots never move
    std::vector<uint32_t> slot_of;  // block -> slot, kNoSlot when not cached
    std::vector<uint32_t> free_slots;
    std::vector<Slot*> victims;  // scratch of evict_batch
    size_t hand = 0;             // clock hand
    uint64_t epoch = 1;          // one per operation
    const uint8_t* map = nullptr;
    uint64_t map_size = 0;
    bool map_stale = true;
    // The file's size as this index has made it: blocks are written ahead of the header's block
    // count in chunks (zero blocks), so that the file and its mapping seldom grow.
    uint64_t file_size = 0;
    // The shared writable mapping of [0, file_size) when the blocks are worked on in place, or
    // null (then the cache above is used). checked[b] is set once block b has passed node_sane:
    // from then on this index alone changes it, keeping it sane.
    uint8_t* shared = nullptr;
    std::vector<bool> checked;

    // --- Keys ---------------------------------------------------------------------------------

    int compare(const uint8_t* a, const uint8_t* b, int len) const {
        if (numeric) {
            uint64_t x = numeric_sort_bits(a);
            uint64_t y = numeric_sort_bits(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return std::memcmp(a, b, len);
    }

    // --- Nodes --------------------------------------------------------------------------------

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

    // The checks made on every node read from the file; a node failing them is never used.
    bool node_sane(const uint8_t* node, uint32_t block) const {
        int n = count(node);
        if (n > keys_per_block) return false;
        if (is_leaf(node)) return true;
        for (int i = 0; i <= n; ++i) {
            uint32_t c = child(node, i);
            if (c == 0 || c >= block_count || c == block) return false;
        }
        return true;
    }

    // First index in [0, n) whose key is >= k (strict: > k) over len bytes; n when none.
    int search(const uint8_t* node, const uint8_t* k, int len, bool strict) const {
        int lo = 0;
        int hi = count(node);
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            int c = compare(key(node, mid), k, len);
            if (strict ? c <= 0 : c < 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo;
    }

    // --- Blocks in place -----------------------------------------------------------------------

    // Maps the whole file writable, once it is open for writing. False when the file system
    // offers no such mapping: the cache is used instead.
    bool map_in_place() {
        shared = writable ? file->map_writable(file_size) : nullptr;
        checked.clear();
        return shared != nullptr;
    }

    // Before an operation that may allocate up to blocks new blocks: the file and the mapping
    // reach that far, so that no remap happens while the operation holds nodes.
    int reserve_in_place(uint64_t blocks) {
        uint64_t needed = (uint64_t(block_count) + blocks) * kBlockSize;
        if (needed <= file_size) return 0;
        uint64_t ahead = std::max<uint64_t>(256, block_count / 8);
        uint64_t grown = needed + ahead * kBlockSize;
        if (file->truncate(grown) != 0) return kNdxWriting;
        file_size = grown;
        shared = file->map_writable(file_size);
        return shared != nullptr ? 0 : kNdxWriting;
    }

    uint8_t* node_in_place(uint32_t block, int* error) {
        uint8_t* node = shared + uint64_t(block) * kBlockSize;
        if (block < checked.size() && checked[block]) return node;
        if (!node_sane(node, block)) {
            *error = kNdxNotAnIndex;
            return nullptr;
        }
        if (block >= checked.size())
            checked.resize(std::max<size_t>(block + 1, block_count), false);
        checked[block] = true;
        return node;
    }

    // --- Block cache --------------------------------------------------------------------------

    void refresh_map() {
        map = file->map();
        map_size = map ? file_size : 0;
        if (map_size == 0) map = nullptr;
        map_stale = false;
    }

    int read_from_file(uint32_t block, uint8_t* out) {
        uint64_t offset = uint64_t(block) * kBlockSize;
        if (map_stale || (map != nullptr && offset + kBlockSize > map_size)) refresh_map();
        if (map != nullptr && offset + kBlockSize <= map_size) {
            std::memcpy(out, map + offset, kBlockSize);
            return 0;
        }
        int64_t got = file->read_at(offset, out, kBlockSize);
        return got == kBlockSize ? 0 : kNdxReading;
    }

    int write_to_file(uint32_t block, const uint8_t* data) {
        map_stale = true;
        map = nullptr;
        uint64_t offset = uint64_t(block) * kBlockSize;
        if (offset + kBlockSize > file_size) {
            uint64_t ahead = std::max<uint64_t>(256, block_count / 8);
            uint64_t grown = (uint64_t(block) + 1 + ahead) * kBlockSize;
            if (file->truncate(grown) != 0) return kNdxWriting;
            file_size = grown;
        }
        return file->write_at(offset, data, kBlockSize) == 0 ? 0 : kNdxWriting;
    }

    // Gives back the blocks written ahead: the file ends with its last block.
    int trim() {
        uint64_t end = uint64_t(block_count) * kBlockSize;
        if (!writable || file_size <= end) return 0;
        map = nullptr;
        map_stale = true;
        shared = nullptr;  // the file's truncate ends the mapping
        if (file->truncate(end) != 0) return kNdxWriting;
        file_size = end;
        return 0;
    }

    void forget_slot(Slot& s) {
        if (s.block != 0 && s.block < slot_of.size()) slot_of[s.block] = kNoSlot;
        s.block = 0;
        s.dirty = false;
    }

    // A free slot. When the cache is full, a batch of slots not used by the current operation
    // is freed at once (changed ones written back in block order), which keeps the writes and the
    // mapping refreshes that follow them few.
    int take_slot(Slot** out) {
        if (free_slots.empty()) {
            if (slots.size() < cache_capacity) {
                slots.emplace_back();
                *out = &slots.back();
                return 0;
            }
            int r = evict_batch();
            if (r != 0) return r;
            if (free_slots.empty()) return kNdxReading;  // all in use by one operation: cannot be
        }
        *out = &slots[free_slots.back()];
        free_slots.pop_back();
        return 0;
    }

    int evict_batch() {
        victims.clear();
        for (size_t tries = 0; tries < 2 * slots.size() + 1 && victims.size() < kEvictBatch;
             ++tries) {
            Slot& s = slots[hand];
            hand = (hand + 1) % slots.size();
            if (s.pin == epoch) continue;  // in use, or already chosen in this sweep
            if (s.block != 0 && s.referenced) {
                s.referenced = false;
                continue;
            }
            s.pin = epoch;
            victims.push_back(&s);
        }
        std::sort(victims.begin(), victims.end(),
                  [](const Slot* a, const Slot* b) { return a->block < b->block; });
        for (Slot* s : victims) {
            if (s->dirty) {
                int r = write_to_file(s->block, s->data);
                if (r != 0) return r;  // this one and the rest stay cached and changed
            }
            forget_slot(*s);
            free_slots.push_back(static_cast<uint32_t>(s - slots.data()));
        }
        return 0;
    }

    void bind_slot(Slot* s, uint32_t block) {
        if (block >= slot_of.size()) slot_of.resize(block + 1, kNoSlot);
        slot_of[block] = static_cast<uint32_t>(s - slots.data());
        s->block = block;
        s->dirty = false;
        s->referenced = true;
        s->pin = epoch;
    }

    Slot* cached(uint32_t block) {
        if (block >= slot_of.size() || slot_of[block] == kNoSlot) return nullptr;
        return &slots[slot_of[block]];
    }

    // The node in block, held for the rest of the current operation. Null with *error set when
    // the block number is out of range, the read fails or the node is not sane.
    uint8_t* node_at(uint32_t block, int* error) {
        if (block == 0 || block >= block_count) {
            *error = kNdxNotAnIndex;
            return nullptr;
        }
        if (shared != nullptr) return node_in_place(block, error);
        if (Slot* s = cached(block)) {
            s->referenced = true;
            s->pin = epoch;
            return s->data;
        }
        Slot* s = nullptr;
        int r = take_slot(&s);
        if (r == 0) r = read_from_file(block, s->data);
        if (r == 0 && !node_sane(s->data, block)) r = kNdxNotAnIndex;
        if (r != 0) {
            if (s != nullptr) {
                forget_slot(*s);
                free_slots.push_back(static_cast<uint32_t>(s - slots.data()));
            }
            *error = r;
            return nullptr;
        }
        bind_slot(s, block);
        return s->data;
    }

    uint8_t* changed_node_at(uint32_t block, int* error) {
        uint8_t* node = node_at(block, error);
        if (node != nullptr && shared == nullptr) slots[slot_of[block]].dirty = true;
        return node;
    }

    // A new zeroed block at the end of the file.
    uint8_t* new_node(uint32_t* block, int* error) {
        if (shared != nullptr) {
            if (uint64_t(block_count + 1) * kBlockSize > file_size) {
                *error = kNdxWriting;  // not reserved: cannot happen
                return nullptr;
            }
            *block = block_count++;
            header_dirty = true;
            if (*block >= checked.size()) checked.resize(*block + 1, false);
            checked[*block] = true;
            uint8_t* node = shared + uint64_t(*block) * kBlockSize;
            std::memset(node, 0, kBlockSize);
            return node;
        }
        Slot* s = nullptr;
        int r = take_slot(&s);
        if (r != 0) {
            *error = r;
            return nullptr;
        }
        *block = block_count++;
        header_dirty = true;
        bind_slot(s, *block);
        s->dirty = true;
        std::memset(s->data, 0, kBlockSize);
        return s->data;
    }

    // A copy of a node for whole-tree walks, without filling the cache with it.
    int copy_node(uint32_t block, uint8_t* out) {
        if (block == 0 || block >= block_count) return kNdxNotAnIndex;
        if (shared != nullptr) {
            std::memcpy(out, shared + uint64_t(block) * kBlockSize, kBlockSize);
            return node_sane(out, block) ? 0 : kNdxNotAnIndex;
        }
        if (Slot* s = cached(block)) {
            std::memcpy(out, s->data, kBlockSize);
            return 0;
        }
        int r = read_from_file(block, out);
        if (r != 0) return r;
        return node_sane(out, block) ? 0 : kNdxNotAnIndex;
    }

    // --- The "not closed cleanly" mark ----------------------------------------------------------

    int write_mark(const uint8_t bytes[4]) {
        map_stale = true;
        map = nullptr;
        return file->write_at(8, bytes, 4) == 0 ? 0 : kNdxWriting;
    }

    // Called before every change: the first one after opening or flushing marks the file.
    int mark_changing() {
        if (mark_on_disk) return 0;
        int r = write_mark(kOpenMark);
        if (r == 0) mark_on_disk = true;
        return r;
    }

    void drop_cache() {
        slots.clear();
        slot_of.clear();
        free_slots.clear();
        hand = 0;
    }

    void encode_header(uint8_t* h) const {
        std::memset(h, 0, kBlockSize);
        put32(h, root);
        put32(h + 4, block_count);
        put16(h + 12, key_length);
        put16(h + 14, keys_per_block);
        put16(h + 16, numeric ? 1 : 0);
        put16(h + 18, group_length);
        h[23] = unique ? 1 : 0;
        std::memcpy(h + 24, expression.data(), expression.size());
        if (stale) std::memcpy(h + 8, kOpenMark, 4);
    }

    // Changed blocks in block order, then the header, which clears the mark (unless the file was
    // found marked: then only a rebuild clears it).
    int flush() {
        if (!writable) return 0;
        std::vector<Slot*> dirty;
        for (Slot& s : slots) {
            if (s.dirty && s.block != 0) dirty.push_back(&s);
        }
        std::sort(dirty.begin(), dirty.end(),
                  [](const Slot* a, const Slot* b) { return a->block < b->block; });
        for (Slot* s : dirty) {
            int r = write_to_file(s->block, s->data);
            if (r != 0) return r;
            s->dirty = false;
        }
        if (header_dirty) {
            uint8_t h[kBlockSize];
            encode_header(h);
            if (shared != nullptr) {
                std::memcpy(shared, h, kBlockSize);
            } else if (int r = write_to_file(0, h); r != 0) {
                return r;
            }
            header_dirty = false;
            mark_on_disk = stale;
        } else if (mark_on_disk && !stale) {
            int r = write_mark(kNoMark);
            if (r != 0) return r;
            mark_on_disk = false;
        }
        return 0;
    }

    // --- Header -------------------------------------------------------------------------------

    // Reads and checks block 0. 0 or an NdxError.
    int load_header() {
        int64_t size = file->size();
        if (size < 0) return kNdxReading;
        if (size < 2 * int64_t{kBlockSize} || size % kBlockSize != 0) return kNdxNotAnIndex;
        file_size = static_cast<uint64_t>(size);
        uint8_t h[kBlockSize];
        if (file->read_at(0, h, kBlockSize) != kBlockSize) return kNdxReading;
        root = get32(h);
        block_count = get32(h + 4);
        key_length = get16(h + 12);
        keys_per_block = get16(h + 14);
        int type = get16(h + 16);
        group_length = get16(h + 18);
        if (key_length < 1 || key_length > kMaxKeyLength) return kNdxNotAnIndex;
        if (type > 1) return kNdxNotAnIndex;
        numeric = type == 1;
        if (numeric && key_length != 8) return kNdxNotAnIndex;
        if (group_length != group_length_for(key_length)) return kNdxNotAnIndex;
        if (keys_per_block < 2 || keys_per_block > (512 - 8) / group_length) {
            return kNdxNotAnIndex;
        }
        if (h[23] > 1) return kNdxNotAnIndex;
        unique = h[23] == 1;
        stale = std::memcmp(h + 8, kOpenMark, 4) == 0;
        mark_on_disk = stale;
        if (block_count < 2 || uint64_t(block_count) * kBlockSize > uint64_t(size)) {
            return kNdxNotAnIndex;
        }
        if (root < 1 || root >= block_count) return kNdxNotAnIndex;
        const uint8_t* text = h + 24;
        int length = 0;
        while (length < int(kBlockSize) - 24 && text[length] != 0) {
            if (text[length] < 0x20 || text[length] > 0x7E) return kNdxNotAnIndex;
            ++length;
        }
        if (length == 0 || length > kMaxExpression) return kNdxNotAnIndex;
        expression.assign(reinterpret_cast<const char*>(text), length);
        return 0;
    }

    // --- Descents -----------------------------------------------------------------------------

    int check_depth(int depth) {
        if (leaf_depth < 0) leaf_depth = depth;
        return depth == leaf_depth ? 0 : kNdxNotAnIndex;
    }

    // From the root to the leaf position of the first key >= k (strict: > k) over len bytes. The
    // leaf index may be the leaf's count (the position lies after its last entry).
    int descend(const uint8_t* k, int len, bool strict, Path& p) {
        p.clear();
        uint32_t block = root;
        for (int depth = 0; depth < kMaxDepth; ++depth) {
            int err = 0;
            const uint8_t* node = node_at(block, &err);
            if (node == nullptr) return err;
            int i = search(node, k, len, strict);
            p.emplace_back(block, i);
            if (is_leaf(node)) return check_depth(depth);
            block = child(node, i);
        }
        return kNdxNotAnIndex;
    }

    // From block (at depth p.size()) down its leftmost or rightmost edge. A rightmost descent
    // into an empty leaf leaves index -1.
    int descend_edge(uint32_t block, bool rightmost, Path& p) {
        while (p.size() < size_t{kMaxDepth}) {
            int err = 0;
            const uint8_t* node = node_at(block, &err);
            if (node == nullptr) return err;
            int n = count(node);
            if (is_leaf(node)) {
                p.emplace_back(block, rightmost ? n - 1 : 0);
                return check_depth(static_cast<int>(p.size()) - 1);
            }
            int i = rightmost ? n : 0;
            p.emplace_back(block, i);
            block = child(node, i);
        }
        return kNdxNotAnIndex;
    }

    // Leaves the current leaf for the nearest non-empty leaf in the direction: its first entry
    // going forward, its last going back. 0, 1 past the end, or an NdxError.
    int step_leaf(Path& p, bool forward) {
        for (;;) {
            p.pop_back();
            for (;;) {
                if (p.empty()) return 1;
                int err = 0;
                const uint8_t* node = node_at(p.back().first, &err);
                if (node == nullptr) return err;
                int i = p.back().second;
                if (forward ? i < count(node) : i > 0) {
                    int next = forward ? i + 1 : i - 1;
                    p.back().second = next;
                    int r = descend_edge(child(node, next), !forward, p);
                    if (r != 0) return r;
                    break;
                }
                p.pop_back();
            }
            int err = 0;
            const uint8_t* leaf = node_at(p.back().first, &err);
            if (leaf == nullptr) return err;
            if (count(leaf) > 0) return 0;
        }
    }
    int next_leaf(Path& p) { return step_leaf(p, true); }
    int prev_leaf(Path& p) { return step_leaf(p, false); }

    // Makes the leaf position an entry: moves forward past the end of a leaf.
    int settle_forward(Path& p) {
        int err = 0;
        const uint8_t* leaf = node_at(p.back().first, &err);
        if (leaf == nullptr) return err;
        if (p.back().second < count(leaf)) return 0;
        return next_leaf(p);
    }

    int settle_backward(Path& p) {
        if (p.back().second >= 0) return 0;
        return prev_leaf(p);
    }

    // One entry forward or back. 0, 1 off the end, or an NdxError. Entering a new leaf, its key
    // must not go against the order (a damaged tree could lead back to earlier leaves).
    int step(Path& p, bool forward) {
        int err = 0;
        const uint8_t* leaf = node_at(p.back().first, &err);
        if (leaf == nullptr) return err;
        int i = p.back().second;
        if (forward && i + 1 < count(leaf)) {
            p.back().second = i + 1;
            return 0;
        }
        if (!forward && i > 0) {
            p.back().second = i - 1;
            return 0;
        }
        uint8_t before[kMaxKeyLength];
        std::memcpy(before, key(leaf, i), key_length);
        int r = forward ? next_leaf(p) : prev_leaf(p);
        if (r != 0) return r;
        const uint8_t* now = node_at(p.back().first, &err);
        if (now == nullptr) return err;
        int c = compare(key(now, p.back().second), before, key_length);
        if (forward ? c < 0 : c > 0) return kNdxNotAnIndex;
        return 0;
    }

    // Positions on the entry (k, rec): 0 found; 1 absent, p on the first entry after the keys
    // equal to k (empty at the end); or an NdxError.
    int locate(const uint8_t* k, uint32_t rec, Path& p) {
        int r = descend(k, key_length, false, p);
        if (r == 0) r = settle_forward(p);
        for (;;) {
            if (r == 1) {
                p.clear();
                return 1;
            }
            if (r != 0) return r;
            int err = 0;
            const uint8_t* leaf = node_at(p.back().first, &err);
            if (leaf == nullptr) return err;
            int i = p.back().second;
            if (compare(key(leaf, i), k, key_length) != 0) return 1;
            if (recno(leaf, i) == rec) return 0;
            r = step(p, true);
        }
    }

    // --- Cursors ------------------------------------------------------------------------------

    int load_cursor(Cursor& c) {
        int err = 0;
        const uint8_t* leaf = node_at(c.path.back().first, &err);
        if (leaf == nullptr) return err;
        int i = c.path.back().second;
        c.valid = true;
        c.recno = recno(leaf, i);
        c.key.assign(key(leaf, i), key(leaf, i) + key_length);
        c.generation = generation;
        return 0;
    }

    // r: 0 on an entry, 1 off the end; anything else is passed on.
    int finish_cursor(Cursor& c, int r) {
        if (r == 0) return load_cursor(c);
        c.valid = false;
        c.path.clear();
        return r;
    }

    // Puts the cursor on the first entry, or on the last one with at_end: 0, 1 when the index is
    // empty, or an NdxError.
    int cursor_to_edge(Cursor& c, bool at_end) {
        ++epoch;
        c.path.clear();
        int r = descend_edge(root, at_end, c.path);
        if (r == 0) r = at_end ? settle_backward(c.path) : settle_forward(c.path);
        return finish_cursor(c, r);
    }

    // A cursor made before the tree changed finds its place again. 0 when it stands on its
    // entry; 1 when that entry is gone and the path stands on the entry after it (empty path at
    // the end); or an NdxError.
    int resync(Cursor& c) {
        if (c.generation == generation && !c.path.empty()) return 0;
        if (c.key.size() != size_t(key_length)) return kNdxNotAnIndex;
        std::vector<uint8_t> k = c.key;
        return locate(k.data(), c.recno, c.path);
    }

    // --- Changes ------------------------------------------------------------------------------

    // The children and keys of an interior node, for splits and removals.
    struct Interior {
        int n = 0;
        uint32_t children[kMaxKeys + 2];
        uint8_t keys[(kMaxKeys + 1) * kMaxKeyLength];
    };

    void decode(const uint8_t* node, Interior& in) const {
        in.n = count(node);
        for (int i = 0; i < in.n; ++i) {
            in.children[i] = child(node, i);
            std::memcpy(in.keys + i * key_length, key(node, i), key_length);
        }
        in.children[in.n] = child(node, in.n);
    }

    // Writes keys [from, from + n) and children [from, from + n] of in into node.
    void encode(uint8_t* node, const Interior& in, int from, int n) const {
        std::memset(node, 0, kBlockSize);
        put16(node, n);
        for (int i = 0; i < n; ++i) {
            write_entry(node, i, in.children[from + i], 0, in.keys + (from + i) * key_length);
        }
        put32(node + 4 + n * group_length, in.children[from + n]);
    }

    // The node at level d split into left (its old block) with highest key sep, and right.
    // Hooks the pair into the parent, splitting upwards as needed; a split root gets a new root.
    int add_separator(const Path& p, int d, uint32_t left, const uint8_t* sep, uint32_t right) {
        int err = 0;
        if (d == 0) {
            uint32_t block = 0;
            uint8_t* node = new_node(&block, &err);
            if (node == nullptr) return err;
            put16(node, 1);
            write_entry(node, 0, left, 0, sep);
            put32(node + 4 + group_length, right);
            root = block;
            header_dirty = true;
            if (leaf_depth >= 0) ++leaf_depth;
            return 0;
        }
        uint32_t parent = p[d - 1].first;
        int i = p[d - 1].second;
        uint8_t* node = changed_node_at(parent, &err);
        if (node == nullptr) return err;
        Interior in;
        decode(node, in);
        int n = in.n;
        std::memmove(in.keys + (i + 1) * key_length, in.keys + i * key_length,
                     (n - i) * key_length);
        std::memcpy(in.keys + i * key_length, sep, key_length);
        std::memmove(in.children + i + 2, in.children + i + 1, (n - i) * sizeof(uint32_t));
        in.children[i] = left;
        in.children[i + 1] = right;
        int m = n + 1;
        if (m <= keys_per_block) {
            encode(node, in, 0, m);
            return 0;
        }
        // Split: keys [0, h) stay, key h goes up, keys (h, m) move to a new block. A split at
        // the far right (appends in key order) leaves the old node nearly full.
        int h = (i == n) ? m - 2 : m / 2;
        uint32_t block = 0;
        uint8_t* fresh = new_node(&block, &err);
        if (fresh == nullptr) return err;
        encode(node, in, 0, h);
        encode(fresh, in, h + 1, m - h - 1);
        uint8_t up[kMaxKeyLength];
        std::memcpy(up, in.keys + h * key_length, key_length);
        return add_separator(p, d - 1, parent, up, block);
    }

    int split_leaf(const Path& p, const uint8_t* k, uint32_t rec) {
        int err = 0;
        uint32_t block = p.back().first;
        int i = p.back().second;
        uint8_t* leaf = changed_node_at(block, &err);
        if (leaf == nullptr) return err;
        int n = count(leaf);
        uint8_t all[(kMaxKeys + 1) * (kMaxKeyLength + 8 + 3)];
        std::memcpy(all, leaf + 4, i * group_length);
        std::memset(all + i * group_length, 0, group_length);
        uint8_t* e = all + i * group_length;
        put32(e + 4, rec);
        std::memcpy(e + 8, k, key_length);
        std::memcpy(all + (i + 1) * group_length, leaf + 4 + i * group_length,
                    (n - i) * group_length);
        int total = n + 1;
        int left = (i == n) ? n : (total + 1) / 2;  // appends in key order keep leaves full
        uint32_t right_block = 0;
        uint8_t* right = new_node(&right_block, &err);
        if (right == nullptr) return err;
        std::memset(leaf, 0, kBlockSize);
        put16(leaf, left);
        std::memcpy(leaf + 4, all, left * group_length);
        put16(right, total - left);
        std::memcpy(right + 4, all + left * group_length, (total - left) * group_length);
        uint8_t sep[kMaxKeyLength];
        std::memcpy(sep, key(leaf, left - 1), key_length);
        return add_separator(p, static_cast<int>(p.size()) - 1, block, sep, right_block);
    }

    int insert(const uint8_t* k, uint32_t rec) {
        Path& p = scratch;
        if (unique) {
            int r = descend(k, key_length, false, p);
            if (r == 0) r = settle_forward(p);
            if (r == 0) {
                int err = 0;
                const uint8_t* leaf = node_at(p.back().first, &err);
                if (leaf == nullptr) return err;
                if (compare(key(leaf, p.back().second), k, key_length) == 0) return kNdxNotUnique;
            } else if (r != 1) {
                return r;
            }
        }
        int r = descend(k, key_length, true, p);
        if (r != 0) return r;
        ++generation;
        int err = 0;
        uint8_t* leaf = changed_node_at(p.back().first, &err);
        if (leaf == nullptr) return err;
        int n = count(leaf);
        int i = p.back().second;
        if (n < keys_per_block) {
            std::memmove(entry(leaf, i + 1), entry(leaf, i), (n - i) * group_length);
            write_entry(leaf, i, 0, rec, k);
            put16(leaf, n + 1);
            return 0;
        }
        return split_leaf(p, k, rec);
    }

    // The subtree at level d has a new highest key: the separators above it follow.
    int raise_max(const Path& p, int d, const uint8_t* max_key) {
        for (int e = d - 1; e >= 0; --e) {
            int err = 0;
            uint8_t* node = changed_node_at(p[e].first, &err);
            if (node == nullptr) return err;
            int i = p[e].second;
            if (i < count(node)) {
                std::memcpy(entry(node, i) + 8, max_key, key_length);
                return 0;
            }
        }
        return 0;
    }

    // Takes the child at p[d].second out of the interior node at level d.
    int remove_child(const Path& p, int d) {
        int err = 0;
        uint32_t block = p[d].first;
        int i = p[d].second;
        uint8_t* node = changed_node_at(block, &err);
        if (node == nullptr) return err;
        Interior in;
        decode(node, in);
        int n = in.n;
        if (n == 0) {  // its only child is gone: the node goes too
            if (d == 0) {
                std::memset(node, 0, kBlockSize);  // the root becomes an empty leaf
                leaf_depth = 0;
                return 0;
            }
            return remove_child(p, d - 1);
        }
        uint8_t new_max[kMaxKeyLength];
        bool max_changed = i == n;
        if (max_changed) {
            std::memcpy(new_max, in.keys + (n - 1) * key_length, key_length);
            // The last child goes; the one before it takes its place and loses its key.
        } else {
            std::memmove(in.keys + i * key_length, in.keys + (i + 1) * key_length,
                         (n - 1 - i) * key_length);
            std::memmove(in.children + i, in.children + i + 1, (n - i) * sizeof(uint32_t));
        }
        encode(node, in, 0, n - 1);
        if (max_changed) return raise_max(p, d, new_max);
        return 0;
    }

    // A root left with one child and no keys hands over to that child.
    int collapse_root() {
        for (int guard = 0; guard < kMaxDepth; ++guard) {
            int err = 0;
            const uint8_t* node = node_at(root, &err);
            if (node == nullptr) return err;
            if (is_leaf(node) || count(node) > 0) return 0;
            root = child(node, 0);
            header_dirty = true;
            leaf_depth = -1;
        }
        return kNdxNotAnIndex;
    }

    int remove(const uint8_t* k, uint32_t rec) {
        Path& p = scratch;
        int r = locate(k, rec, p);
        if (r != 0) return r;
        ++generation;
        int err = 0;
        uint8_t* leaf = changed_node_at(p.back().first, &err);
        if (leaf == nullptr) return err;
        int n = count(leaf);
        int i = p.back().second;
        std::memmove(entry(leaf, i), entry(leaf, i + 1), (n - 1 - i) * group_length);
        --n;
        put16(leaf, n);
        std::memset(leaf + 4 + n * group_length, 0, kBlockSize - 4 - n * group_length);
        int d = static_cast<int>(p.size()) - 1;
        if (d == 0) return 0;
        if (n == 0) {
            r = remove_child(p, d - 1);
        } else if (i == n) {
            uint8_t new_max[kMaxKeyLength];
            std::memcpy(new_max, key(leaf, n - 1), key_length);
            r = raise_max(p, d, new_max);
        }
        if (r != 0) return r;
        return collapse_root();
    }

    // --- Whole-tree walks ---------------------------------------------------------------------

    struct Walk {
        std::vector<bool> seen;
        int leaf_depth = -1;
        bool check = false;  // verify: also the separator rules
        std::string problem;
        bool have_last = false;
        uint8_t last[kMaxKeyLength];
        const std::function<void(const uint8_t*, uint32_t)>* visit = nullptr;
    };

    bool fail(Walk& w, const std::string& what, uint32_t block) {
        w.problem = what + " (block " + std::to_string(block) + ")";
        return false;
    }

    // Visits the subtree at block; on return *has_keys tells whether it holds any key, and
    // lo/hi its lowest and highest key.
    bool walk(Walk& w, uint32_t block, int depth, bool* has_keys, uint8_t* lo, uint8_t* hi) {
        if (depth >= kMaxDepth)
            return fail(w, "tree deeper than " + std::to_string(kMaxDepth), block);
        if (block == 0 || block >= block_count) return fail(w, "block number out of range", block);
        if (w.seen[block]) return fail(w, "block reached twice", block);
        w.seen[block] = true;
        uint8_t node[kBlockSize];
        int r = copy_node(block, node);
        if (r == kNdxReading) return fail(w, "block cannot be read", block);
        if (r != 0) return fail(w, "bad key count or child block", block);
        int n = count(node);
        *has_keys = false;
        if (is_leaf(node)) {
            if (w.leaf_depth < 0) w.leaf_depth = depth;
            if (depth != w.leaf_depth) return fail(w, "leaves at different depths", block);
            for (int i = 0; i < n; ++i) {
                if (w.check && child(node, i) != 0)
                    return fail(w, "leaf entry with a child", block);
                if (w.check && recno(node, i) == 0)
                    return fail(w, "leaf entry with record 0", block);
                if (w.have_last && compare(key(node, i), w.last, key_length) < 0) {
                    return fail(w, "keys out of order", block);
                }
                std::memcpy(w.last, key(node, i), key_length);
                w.have_last = true;
                if (w.visit) (*w.visit)(key(node, i), recno(node, i));
            }
            if (n > 0) {
                *has_keys = true;
                std::memcpy(lo, key(node, 0), key_length);
                std::memcpy(hi, key(node, n - 1), key_length);
            }
            return true;
        }
        uint8_t child_lo[kMaxKeyLength];
        uint8_t child_hi[kMaxKeyLength];
        for (int i = 0; i <= n; ++i) {
            bool child_keys = false;
            if (!walk(w, child(node, i), depth + 1, &child_keys, child_lo, child_hi)) return false;
            if (w.check && child_keys) {
                if (i < n && compare(child_hi, key(node, i), key_length) > 0) {
                    return fail(w, "separator " + std::to_string(i) + " below its subtree", block);
                }
                if (i > 0 && compare(child_lo, key(node, i - 1), key_length) < 0) {
                    return fail(w, "subtree " + std::to_string(i) + " below its separator", block);
                }
            }
            if (child_keys) {
                if (!*has_keys) std::memcpy(lo, child_lo, key_length);
                std::memcpy(hi, child_hi, key_length);
                *has_keys = true;
            }
        }
        if (w.check && n > 0) {
            for (int i = 1; i < n; ++i) {
                if (compare(key(node, i - 1), key(node, i), key_length) > 0) {
                    return fail(w, "separators out of order", block);
                }
            }
        }
        return true;
    }

    bool walk_tree(Walk& w) {
        w.seen.assign(block_count, false);
        bool has_keys = false;
        uint8_t lo[kMaxKeyLength];
        uint8_t hi[kMaxKeyLength];
        return walk(w, root, 0, &has_keys, lo, hi);
    }
};

NdxIndex::NdxIndex() : impl_(std::make_unique<Impl>()) {}

NdxIndex::~NdxIndex() {
    if (impl_ && impl_->file && impl_->flush() == 0) impl_->trim();
}

std::unique_ptr<NdxIndex> NdxIndex::open(const std::string& path, OpenMode mode, int* error) {
    int dummy = 0;
    if (error == nullptr) error = &dummy;
    *error = 0;
    int os_error = 0;
    std::unique_ptr<File> file = file_system().open(path, mode, &os_error);
    if (!file) {
        *error = kNdxOpening;
        return nullptr;
    }
    std::unique_ptr<NdxIndex> index(new NdxIndex());
    Impl& x = *index->impl_;
    x.path = path;
    x.file = std::move(file);
    x.writable = mode != OpenMode::kReadOnly;
    int r = x.load_header();
    if (r != 0) {
        x.file.reset();  // nothing to flush
        *error = r;
        return nullptr;
    }
    if (!x.map_in_place()) x.slots.reserve(x.cache_capacity);
    return index;
}

std::unique_ptr<NdxIndex> NdxIndex::create(const std::string& path, const std::string& expression,
                                           bool numeric, int key_length, bool unique, OpenMode mode,
                                           int* error) {
    int dummy = 0;
    if (error == nullptr) error = &dummy;
    *error = 0;
    if (key_length > kMaxKeyLength) {
        *error = kNdxKeyTooLong;
        return nullptr;
    }
    bool bad_expression = expression.empty() || expression.size() > size_t{kMaxExpression};
    for (char ch : expression) bad_expression = bad_expression || ch < 0x20 || ch > 0x7E;
    if (key_length < 1 || (numeric && key_length != 8) || bad_expression ||
        mode == OpenMode::kReadOnly) {
        *error = kNdxBuilding;
        return nullptr;
    }
    int os_error = 0;
    std::unique_ptr<File> file = file_system().open(path, mode, &os_error);
    if (!file) {
        *error = kNdxOpening;
        return nullptr;
    }
    std::unique_ptr<NdxIndex> index(new NdxIndex());
    Impl& x = *index->impl_;
    x.path = path;
    x.expression = expression;
    x.file = std::move(file);
    x.writable = true;
    x.numeric = numeric;
    x.unique = unique;
    x.key_length = key_length;
    x.group_length = group_length_for(key_length);
    x.keys_per_block = (512 - 8) / x.group_length;
    x.root = 1;
    x.block_count = 2;
    x.leaf_depth = 0;
    uint8_t blocks[2 * kBlockSize];
    x.encode_header(blocks);
    std::memset(blocks + kBlockSize, 0, kBlockSize);
    if (x.file->truncate(0) != 0 || x.file->write_at(0, blocks, sizeof blocks) != 0) {
        x.file.reset();
        *error = kNdxWriting;
        return nullptr;
    }
    x.file_size = sizeof blocks;
    if (!x.map_in_place()) x.slots.reserve(x.cache_capacity);
    return index;
}

const std::string& NdxIndex::path() const {
    return impl_->path;
}
const std::string& NdxIndex::expression() const {
    return impl_->expression;
}
bool NdxIndex::numeric() const {
    return impl_->numeric;
}
bool NdxIndex::unique() const {
    return impl_->unique;
}
int NdxIndex::key_length() const {
    return impl_->key_length;
}
int NdxIndex::group_length() const {
    return impl_->group_length;
}
int NdxIndex::keys_per_block() const {
    return impl_->keys_per_block;
}

int NdxIndex::compare(const uint8_t* a, const uint8_t* b) const {
    return impl_->compare(a, b, impl_->key_length);
}

int NdxIndex::insert(const uint8_t* key, uint32_t recno) {
    if (!impl_->writable) return kNdxWriting;
    ++impl_->epoch;
    if (int r = impl_->mark_changing(); r != 0) return r;
    if (impl_->shared != nullptr) {
        // A split may reach every level and add a root: the leaf depth + 2 blocks (the
        // deepest tree this layer walks when the depth is not known yet).
        int depth = impl_->leaf_depth >= 0 ? impl_->leaf_depth + 1 : kMaxDepth;
        if (int r = impl_->reserve_in_place(uint64_t(depth) + 2); r != 0) return r;
    }
    return impl_->insert(key, recno);
}

int NdxIndex::remove(const uint8_t* key, uint32_t recno) {
    if (!impl_->writable) return kNdxWriting;
    ++impl_->epoch;
    if (int r = impl_->mark_changing(); r != 0) return r;
    return impl_->remove(key, recno);
}

bool NdxIndex::not_closed_cleanly() const {
    return impl_->stale;
}

int NdxIndex::mark_out_of_step() {
    Impl& x = *impl_;
    if (!x.writable) return kNdxWriting;
    x.stale = true;
    x.mark_on_disk = false;  // written again even if there already
    return x.mark_changing();
}

int NdxIndex::first(Cursor& c) {
    return impl_->cursor_to_edge(c, false);
}

int NdxIndex::last(Cursor& c) {
    return impl_->cursor_to_edge(c, true);
}

int NdxIndex::next(Cursor& c) {
    Impl& x = *impl_;
    ++x.epoch;
    if (!c.valid) return 1;
    int r = x.resync(c);
    if (r == 1) return x.finish_cursor(c, c.path.empty() ? 1 : 0);  // the entry after the lost one
    if (r != 0) return x.finish_cursor(c, r);
    return x.finish_cursor(c, x.step(c.path, true));
}

int NdxIndex::prev(Cursor& c) {
    Impl& x = *impl_;
    ++x.epoch;
    if (!c.valid) return 1;
    int r = x.resync(c);
    if (r == 1) {
        // The entry is gone: the last entry with a smaller key.
        std::vector<uint8_t> k = c.key;
        int d = x.descend(k.data(), x.key_length, false, c.path);
        if (d == 0) d = x.settle_forward(c.path);
        if (d == 1) return last(c);
        if (d != 0) return x.finish_cursor(c, d);
        return x.finish_cursor(c, x.step(c.path, false));
    }
    if (r != 0) return x.finish_cursor(c, r);
    return x.finish_cursor(c, x.step(c.path, false));
}

int NdxIndex::seek(const uint8_t* key, int prefix_length, Cursor& c) {
    Impl& x = *impl_;
    ++x.epoch;
    int len = x.numeric ? 8 : std::clamp(prefix_length, 0, x.key_length);
    int r = x.descend(key, len, false, c.path);
    if (r == 0) r = x.settle_forward(c.path);
    if (r == 1) {
        x.finish_cursor(c, 1);
        return 3;
    }
    r = x.finish_cursor(c, r);
    if (r != 0) return r;
    return x.compare(c.key.data(), key, len) == 0 ? 0 : 2;
}

int NdxIndex::recnos_ahead(const Cursor& c, int n, uint32_t* out) {
    Impl& x = *impl_;
    if (!c.valid || c.generation != x.generation || c.path.empty()) return 0;
    const uint32_t block = c.path.back().first;
    const uint8_t* leaf = nullptr;
    if (x.shared != nullptr) {
        if (block < x.checked.size() && x.checked[block])
            leaf = x.shared + uint64_t(block) * kBlockSize;
    } else if (const Impl::Slot* s = x.cached(block)) {
        leaf = s->data;
    }
    if (leaf == nullptr) return 0;
    const int count = Impl::count(leaf);
    int got = 0;
    for (int i = c.path.back().second + 1; i < count && got < n; ++i) out[got++] = x.recno(leaf, i);
    return got;
}

int NdxIndex::find(const uint8_t* key, uint32_t recno, Cursor& c) {
    Impl& x = *impl_;
    ++x.epoch;
    int r = x.locate(key, recno, c.path);
    if (r == 0) return x.finish_cursor(c, 0);
    if (r == 1) {
        if (c.path.empty()) return x.finish_cursor(c, 1);
        int loaded = x.finish_cursor(c, 0);
        return loaded != 0 ? loaded : 1;
    }
    return x.finish_cursor(c, r);
}

int NdxIndex::rebuild(uint32_t count, const std::function<bool(uint32_t, uint8_t*)>& produce) {
    Impl& x = *impl_;
    if (!x.writable) return kNdxWriting;
    ++x.epoch;
    ++x.generation;
    ndx_internal::SortShape shape;
    shape.key_length = x.key_length;
    shape.numeric = x.numeric;
    shape.temp_stem = temp_stem(x.path);
    shape.run_bytes = x.run_bytes;
    ndx_internal::PairSorter sorter(shape, count);
    uint8_t key[kMaxKeyLength];
    for (uint32_t rec = 1; rec <= count && rec != 0; ++rec) {
        std::memset(key, x.numeric ? 0 : ' ', x.key_length);
        if (!produce(rec, key)) continue;
        int r = sorter.add(key, rec);
        if (r != 0) return r;
    }
    int r = sorter.finish();
    if (r != 0) return r;
    // The old tree is abandoned: its cached blocks are not written back. Until the new header
    // goes down last, the file holds a marked header over an empty leaf: a rebuild cut short
    // leaves an index that opens as not closed cleanly, to be rebuilt again.
    x.drop_cache();
    x.map = nullptr;
    x.map_stale = true;
    const bool in_place = x.shared != nullptr;
    x.shared = nullptr;  // the tree is written anew with writes; mapped again afterwards
    x.checked.clear();
    // The placeholder goes down before the file is cut, so that at no moment is it without a
    // header (a longer file than its block count is accepted on opening).
    x.stale = true;
    uint8_t placeholder[2 * kBlockSize];
    x.encode_header(placeholder);
    put32(placeholder, 1);
    put32(placeholder + 4, 2);
    std::memset(placeholder + kBlockSize, 0, kBlockSize);
    if (x.file->write_at(0, placeholder, sizeof placeholder) != 0) return kNdxWriting;
    x.mark_on_disk = true;
    if (x.file->truncate(sizeof placeholder) != 0) return kNdxWriting;
    x.file_size = sizeof placeholder;
    ndx_internal::TreeShape tree;
    tree.key_length = x.key_length;
    tree.group_length = x.group_length;
    tree.keys_per_block = x.keys_per_block;
    tree.unique = x.unique;
    tree.numeric = x.numeric;
    ndx_internal::TreeResult result;
    r = ndx_internal::write_tree(*x.file, sorter, tree, &result);
    x.map_stale = true;
    if (r != 0) {
        int64_t size = x.file->size();
        x.file_size = size > 0 ? static_cast<uint64_t>(size) : 0;
        x.header_dirty = false;  // the marked placeholder header stays
        if (in_place && x.file_size >= 2 * kBlockSize) x.map_in_place();
        return r;
    }
    x.stale = false;
    x.root = result.root;
    x.block_count = result.block_count;
    x.file_size = uint64_t(result.block_count) * kBlockSize;
    x.leaf_depth = result.depth;
    x.header_dirty = true;
    if (in_place) x.map_in_place();
    return x.flush();
}

int NdxIndex::flush() {
    ++impl_->epoch;
    return impl_->flush();
}

bool NdxIndex::verify(std::string* problem) {
    Impl& x = *impl_;
    ++x.epoch;
    std::string scratch;
    if (problem == nullptr) problem = &scratch;
    problem->clear();
    bool dirty = x.header_dirty;
    for (const Impl::Slot& s : x.slots) dirty = dirty || s.dirty;
    if (!dirty) {
        int64_t size = x.file->size();
        if (size < 0 || uint64_t(size) < uint64_t(x.block_count) * kBlockSize) {
            *problem = "file shorter than its block count";
            return false;
        }
    }
    if (x.root == 0 || x.root >= x.block_count) {
        *problem = "root block out of range";
        return false;
    }
    Impl::Walk w;
    w.check = true;
    if (!x.walk_tree(w)) {
        *problem = w.problem;
        return false;
    }
    return true;
}

bool NdxIndex::for_each(const std::function<void(const uint8_t* key, uint32_t recno)>& visit) {
    Impl& x = *impl_;
    ++x.epoch;
    Impl::Walk w;
    w.visit = &visit;
    return x.walk_tree(w);
}

void NdxIndex::set_sort_run_bytes(size_t bytes) {
    impl_->run_bytes = bytes;
}

int NdxIndex::set_cache_blocks(size_t blocks) {
    Impl& x = *impl_;
    int r = x.flush();
    if (r != 0) return r;
    x.drop_cache();
    x.shared = nullptr;  // from now on through the cache, even on a file that could be mapped
    x.checked.clear();
    x.cache_capacity = std::max(blocks, kMinCacheBlocks);
    x.slots.reserve(x.cache_capacity);
    return 0;
}

void ndx_numeric_key(double value, uint8_t out[8]) {
    if (value == 0.0) value = 0.0;  // -0 is stored as +0
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

double ndx_key_double(const uint8_t key[8]) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | key[i];
    double value = 0;
    std::memcpy(&value, &bits, 8);
    return value;
}

double ndx_julian_day(const char* ccyymmdd) {
    if (ccyymmdd == nullptr) return 0;
    int parts[8];
    for (int i = 0; i < 8; ++i) {
        char ch = ccyymmdd[i];
        if (ch < '0' || ch > '9') return 0;  // blanks, a short text or other characters
        parts[i] = ch - '0';
    }
    int year = parts[0] * 1000 + parts[1] * 100 + parts[2] * 10 + parts[3];
    int month = parts[4] * 10 + parts[5];
    int day = parts[6] * 10 + parts[7];
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day > days) return 0;
    // Julian day number of a Gregorian date (Fliegel and Van Flandern).
    int a = (14 - month) / 12;
    int y = year + 4800 - a;
    int m = month + 12 * a - 3;
    long jdn = day + (153 * m + 2) / 5 + 365L * y + y / 4 - y / 100 + y / 400 - 32045;
    return static_cast<double>(jdn);
}

}  // namespace tables

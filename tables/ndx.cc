// The B-tree of a dBASE III index file (.NDX): descents, cursors, insertion and removal, over
// the nodes the block store hands out (ndx_blocks.h). The node layout is drawn in ndx_node.h and
// the header in ndx_blocks.cc; the tree over them:
//
//                        root (any block; the header says which)
//                 +-----------------------------+
//                 | c0  k0 | c1  k1 | ... | cn  |    interior: n keys, n + 1 children
//                 +-----------------------------+
//                    |        |             |
//                    v        v             v
//              +---------+ +---------+  +---------+
//              | r k ... | | r k ... |  | r k ... |  leaves, all at one depth: record number
//              +---------+ +---------+  +---------+  and key, keys in order from leaf to leaf
//
//   k_i is the highest key of c_i's subtree; cn holds the keys above k_(n-1).
//
// Equal keys: a new key goes after the keys equal to it, so the descent for an insertion takes
// the first separator greater than the key. Runs of equal keys may cross leaf boundaries.
//
// Reading is defensive: every node is checked when the store brings it in (key count within keys
// per block, children inside the file), descents stop at kMaxDepth levels and must reach the
// leaves at one depth, and entering a new leaf must not go against the key order. A damaged file
// gives kErrorNotAnIndex, never a crash or an endless walk.
//
// Decisions for files written elsewhere or left behind by a crash:
// - Separators above the highest key of their subtree (left by removals elsewhere) are accepted.
// - Removal frees no blocks: an emptied leaf leaves the tree and its block stays unused until the
//   next rebuild (dBASE does the same); verify() does not count unused blocks as errors. An
//   interior node left with one child and no keys is kept (it is a valid node).
//
// The structural checker and the walk in key order are in ndx_check.cc, the rebuild in
// ndx_rebuild.cc and ndx_sort.cc.
#include "tables/ndx.h"

#include <algorithm>
#include <cstring>

#include "tables/ndx_blocks.h"
#include "tables/ndx_check.h"
#include "tables/ndx_sort.h"

namespace tables {

using ndx_internal::kBlockSize;
using ndx_internal::kMaxDepth;
using ndx_internal::kMaxExpression;
using ndx_internal::kMaxKeyLength;
using ndx_internal::kMaxKeys;
using ndx_internal::NdxBlocks;
using ndx_internal::NdxHeader;
using ndx_internal::NodeShape;
using ndx_internal::put16;
using ndx_internal::put32;

struct NdxIndex::Impl {
    using Path = std::vector<std::pair<uint32_t, int>>;

    std::unique_ptr<NdxBlocks> blocks;
    NodeShape shape;  // the header's, fixed while the index is open

    uint64_t generation = 1;  // changes with every change of the tree
    int leaf_depth = -1;      // levels below the root, -1 until a descent has found it
    size_t run_bytes = 16u << 20;
    Path scratch;  // the path of an insert or removal, kept to spare an allocation each time

    // An insert or removal the file could not take (no room on the disk, a failed write): the
    // index no longer holds what its owner expects, so it is marked to be rebuilt (best effort:
    // the mark is one small write into the header block). Returns result.
    int change_failed(int result) {
        if (result == kErrorWritingFile) blocks->mark_out_of_step();
        return result;
    }

    // The key count after an insert or removal: moved by one when it was made, as it was when it
    // was refused before any change, unknown after any other failure (which may have stopped
    // part way).
    void count_change(int result, bool refused, int added) {
        if (result == 0) {
            blocks->count_keys(added);
        } else if (!refused) {
            blocks->set_key_count(-1);
        }
    }

    // --- Nodes --------------------------------------------------------------------------------

    // First index in [0, n) whose key is >= k (strict: > k) over len bytes; n when none.
    int search(const uint8_t* node, const uint8_t* k, int len, bool strict) const {
        int lo = 0;
        int hi = shape.count(node);
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            int c = shape.compare(shape.key(node, mid), k, len);
            if (strict ? c <= 0 : c < 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo;
    }

    // --- Descents -----------------------------------------------------------------------------

    int check_depth(int depth) {
        if (leaf_depth < 0) leaf_depth = depth;
        return depth == leaf_depth ? 0 : kErrorNotAnIndex;
    }

    // From the root to the leaf position of the first key >= k (strict: > k) over len bytes. The
    // leaf index may be the leaf's count (the position lies after its last entry).
    int descend(const uint8_t* k, int len, bool strict, Path& p) {
        p.clear();
        uint32_t block = blocks->header().root;
        for (int depth = 0; depth < kMaxDepth; ++depth) {
            int err = 0;
            const uint8_t* node = blocks->node(block, &err);
            if (node == nullptr) return err;
            int i = search(node, k, len, strict);
            p.emplace_back(block, i);
            if (shape.is_leaf(node)) return check_depth(depth);
            block = shape.child(node, i);
        }
        return kErrorNotAnIndex;
    }

    // From block (at depth p.size()) down its leftmost or rightmost edge. A rightmost descent
    // into an empty leaf leaves index -1.
    int descend_edge(uint32_t block, bool rightmost, Path& p) {
        while (p.size() < size_t{kMaxDepth}) {
            int err = 0;
            const uint8_t* node = blocks->node(block, &err);
            if (node == nullptr) return err;
            int n = shape.count(node);
            if (shape.is_leaf(node)) {
                p.emplace_back(block, rightmost ? n - 1 : 0);
                return check_depth(static_cast<int>(p.size()) - 1);
            }
            int i = rightmost ? n : 0;
            p.emplace_back(block, i);
            block = shape.child(node, i);
        }
        return kErrorNotAnIndex;
    }

    // Leaves the current leaf for the nearest non-empty leaf in the direction: its first entry
    // going forward, its last going back. 0, 1 past the end, or an error number.
    int step_leaf(Path& p, bool forward) {
        for (;;) {
            p.pop_back();
            for (;;) {
                if (p.empty()) return 1;
                int err = 0;
                const uint8_t* node = blocks->node(p.back().first, &err);
                if (node == nullptr) return err;
                int i = p.back().second;
                if (forward ? i < shape.count(node) : i > 0) {
                    int next = forward ? i + 1 : i - 1;
                    p.back().second = next;
                    int r = descend_edge(shape.child(node, next), !forward, p);
                    if (r != 0) return r;
                    break;
                }
                p.pop_back();
            }
            int err = 0;
            const uint8_t* leaf = blocks->node(p.back().first, &err);
            if (leaf == nullptr) return err;
            if (shape.count(leaf) > 0) return 0;
        }
    }
    int next_leaf(Path& p) { return step_leaf(p, true); }
    int prev_leaf(Path& p) { return step_leaf(p, false); }

    // Makes the leaf position an entry: moves forward past the end of a leaf.
    int settle_forward(Path& p) {
        int err = 0;
        const uint8_t* leaf = blocks->node(p.back().first, &err);
        if (leaf == nullptr) return err;
        if (p.back().second < shape.count(leaf)) return 0;
        return next_leaf(p);
    }

    int settle_backward(Path& p) {
        if (p.back().second >= 0) return 0;
        return prev_leaf(p);
    }

    // One entry forward or back. 0, 1 off the end, or an error number. Entering a new leaf, its key
    // must not go against the order (a damaged tree could lead back to earlier leaves).
    int step(Path& p, bool forward) {
        int err = 0;
        const uint8_t* leaf = blocks->node(p.back().first, &err);
        if (leaf == nullptr) return err;
        int i = p.back().second;
        if (forward && i + 1 < shape.count(leaf)) {
            p.back().second = i + 1;
            return 0;
        }
        if (!forward && i > 0) {
            p.back().second = i - 1;
            return 0;
        }
        uint8_t before[kMaxKeyLength];
        std::memcpy(before, shape.key(leaf, i), shape.key_length);
        int r = forward ? next_leaf(p) : prev_leaf(p);
        if (r != 0) return r;
        const uint8_t* now = blocks->node(p.back().first, &err);
        if (now == nullptr) return err;
        int c = shape.compare(shape.key(now, p.back().second), before, shape.key_length);
        if (forward ? c < 0 : c > 0) return kErrorNotAnIndex;
        return 0;
    }

    // Positions on the entry (k, rec): 0 found; 1 absent, p on the first entry after the keys
    // equal to k (empty at the end); or an error number.
    int locate(const uint8_t* k, uint32_t rec, Path& p) {
        int r = descend(k, shape.key_length, false, p);
        if (r == 0) r = settle_forward(p);
        for (;;) {
            if (r == 1) {
                p.clear();
                return 1;
            }
            if (r != 0) return r;
            int err = 0;
            const uint8_t* leaf = blocks->node(p.back().first, &err);
            if (leaf == nullptr) return err;
            int i = p.back().second;
            if (shape.compare(shape.key(leaf, i), k, shape.key_length) != 0) return 1;
            if (shape.recno(leaf, i) == rec) return 0;
            r = step(p, true);
        }
    }

    // --- Cursors ------------------------------------------------------------------------------

    // The step of a walk that stays in its leaf, made in place: the cursor, made since the last
    // change of the tree, moves to the entry before or after its own in the leaf in memory, as
    // resync, step and load_cursor would move it. False, changing nothing, for any other step.
    bool step_in_leaf(Cursor& c, int direction) {
        if (c.generation != generation || c.path.empty()) return false;
        if (c.key.size() != size_t(shape.key_length)) return false;
        const uint8_t* leaf = blocks->node_in_memory(c.path.back().first);
        if (leaf == nullptr) return false;
        const int i = c.path.back().second + direction;
        if (i < 0 || i >= shape.count(leaf)) return false;
        c.path.back().second = i;
        c.recno = shape.recno(leaf, i);
        std::memcpy(c.key.data(), shape.key(leaf, i), size_t(shape.key_length));
        return true;
    }

    int load_cursor(Cursor& c) {
        int err = 0;
        const uint8_t* leaf = blocks->node(c.path.back().first, &err);
        if (leaf == nullptr) return err;
        int i = c.path.back().second;
        c.valid = true;
        c.recno = shape.recno(leaf, i);
        c.key.assign(shape.key(leaf, i), shape.key(leaf, i) + shape.key_length);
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
    // empty, or an error number.
    int cursor_to_edge(Cursor& c, bool at_end) {
        blocks->begin_operation();
        c.path.clear();
        int r = descend_edge(blocks->header().root, at_end, c.path);
        if (r == 0) r = at_end ? settle_backward(c.path) : settle_forward(c.path);
        return finish_cursor(c, r);
    }

    // A cursor made before the tree changed finds its place again. 0 when it stands on its
    // entry; 1 when that entry is gone and the path stands on the entry after it (empty path at
    // the end); or an error number.
    int resync(Cursor& c) {
        if (c.generation == generation && !c.path.empty()) return 0;
        if (c.key.size() != size_t(shape.key_length)) return kErrorNotAnIndex;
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
        in.n = shape.count(node);
        for (int i = 0; i < in.n; ++i) {
            in.children[i] = shape.child(node, i);
            std::memcpy(in.keys + i * shape.key_length, shape.key(node, i), shape.key_length);
        }
        in.children[in.n] = shape.child(node, in.n);
    }

    // Writes keys [from, from + n) and children [from, from + n] of in into node.
    void encode(uint8_t* node, const Interior& in, int from, int n) const {
        std::memset(node, 0, kBlockSize);
        put16(node, n);
        for (int i = 0; i < n; ++i) {
            shape.write_entry(node, i, in.children[from + i], 0,
                              in.keys + (from + i) * shape.key_length);
        }
        put32(node + 4 + n * shape.group_length, in.children[from + n]);
    }

    // The node at level d split into left (its old block) with highest key sep, and right.
    // Hooks the pair into the parent, splitting upwards as needed; a split root gets a new root.
    int add_separator(const Path& p, int d, uint32_t left, const uint8_t* sep, uint32_t right) {
        int err = 0;
        if (d == 0) {
            uint32_t block = 0;
            uint8_t* node = blocks->new_node(&block, &err);
            if (node == nullptr) return err;
            put16(node, 1);
            shape.write_entry(node, 0, left, 0, sep);
            put32(node + 4 + shape.group_length, right);
            blocks->set_root(block);
            if (leaf_depth >= 0) ++leaf_depth;
            return 0;
        }
        uint32_t parent = p[d - 1].first;
        int i = p[d - 1].second;
        uint8_t* node = blocks->changed_node(parent, &err);
        if (node == nullptr) return err;
        Interior in;
        decode(node, in);
        int n = in.n;
        std::memmove(in.keys + (i + 1) * shape.key_length, in.keys + i * shape.key_length,
                     (n - i) * shape.key_length);
        std::memcpy(in.keys + i * shape.key_length, sep, shape.key_length);
        std::memmove(in.children + i + 2, in.children + i + 1, (n - i) * sizeof(uint32_t));
        in.children[i] = left;
        in.children[i + 1] = right;
        int m = n + 1;
        if (m <= shape.keys_per_block) {
            encode(node, in, 0, m);
            return 0;
        }
        // Split: keys [0, h) stay, key h goes up, keys (h, m) move to a new block. A split at
        // the far right (appends in key order) leaves the old node nearly full.
        int h = (i == n) ? m - 2 : m / 2;
        uint32_t block = 0;
        uint8_t* fresh = blocks->new_node(&block, &err);
        if (fresh == nullptr) return err;
        encode(node, in, 0, h);
        encode(fresh, in, h + 1, m - h - 1);
        uint8_t up[kMaxKeyLength];
        std::memcpy(up, in.keys + h * shape.key_length, shape.key_length);
        return add_separator(p, d - 1, parent, up, block);
    }

    int split_leaf(const Path& p, const uint8_t* k, uint32_t rec) {
        int err = 0;
        uint32_t block = p.back().first;
        int i = p.back().second;
        uint8_t* leaf = blocks->changed_node(block, &err);
        if (leaf == nullptr) return err;
        int n = shape.count(leaf);
        uint8_t all[(kMaxKeys + 1) * (kMaxKeyLength + 8 + 3)];
        std::memcpy(all, leaf + 4, i * shape.group_length);
        std::memset(all + i * shape.group_length, 0, shape.group_length);
        uint8_t* e = all + i * shape.group_length;
        put32(e + 4, rec);
        std::memcpy(e + 8, k, shape.key_length);
        std::memcpy(all + (i + 1) * shape.group_length, leaf + 4 + i * shape.group_length,
                    (n - i) * shape.group_length);
        int total = n + 1;
        int left = (i == n) ? n : (total + 1) / 2;  // appends in key order keep leaves full
        uint32_t right_block = 0;
        uint8_t* right = blocks->new_node(&right_block, &err);
        if (right == nullptr) return err;
        std::memset(leaf, 0, kBlockSize);
        put16(leaf, left);
        std::memcpy(leaf + 4, all, left * shape.group_length);
        put16(right, total - left);
        std::memcpy(right + 4, all + left * shape.group_length,
                    (total - left) * shape.group_length);
        uint8_t sep[kMaxKeyLength];
        std::memcpy(sep, shape.key(leaf, left - 1), shape.key_length);
        return add_separator(p, static_cast<int>(p.size()) - 1, block, sep, right_block);
    }

    int insert(const uint8_t* k, uint32_t rec) {
        Path& p = scratch;
        if (blocks->header().unique) {
            int r = descend(k, shape.key_length, false, p);
            if (r == 0) r = settle_forward(p);
            if (r == 0) {
                int err = 0;
                const uint8_t* leaf = blocks->node(p.back().first, &err);
                if (leaf == nullptr) return err;
                if (shape.compare(shape.key(leaf, p.back().second), k, shape.key_length) == 0)
                    return kErrorKeyNotUnique;
            } else if (r != 1) {
                return r;
            }
        }
        int r = descend(k, shape.key_length, true, p);
        if (r != 0) return r;
        ++generation;
        int err = 0;
        uint8_t* leaf = blocks->changed_node(p.back().first, &err);
        if (leaf == nullptr) return err;
        int n = shape.count(leaf);
        int i = p.back().second;
        if (n < shape.keys_per_block) {
            std::memmove(shape.entry(leaf, i + 1), shape.entry(leaf, i),
                         (n - i) * shape.group_length);
            shape.write_entry(leaf, i, 0, rec, k);
            put16(leaf, n + 1);
            return 0;
        }
        return split_leaf(p, k, rec);
    }

    // The subtree at level d has a new highest key: the separators above it follow.
    int raise_max(const Path& p, int d, const uint8_t* max_key) {
        for (int e = d - 1; e >= 0; --e) {
            int err = 0;
            uint8_t* node = blocks->changed_node(p[e].first, &err);
            if (node == nullptr) return err;
            int i = p[e].second;
            if (i < shape.count(node)) {
                std::memcpy(shape.entry(node, i) + 8, max_key, shape.key_length);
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
        uint8_t* node = blocks->changed_node(block, &err);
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
            std::memcpy(new_max, in.keys + (n - 1) * shape.key_length, shape.key_length);
            // The last child goes; the one before it takes its place and loses its key.
        } else {
            std::memmove(in.keys + i * shape.key_length, in.keys + (i + 1) * shape.key_length,
                         (n - 1 - i) * shape.key_length);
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
            const uint8_t* node = blocks->node(blocks->header().root, &err);
            if (node == nullptr) return err;
            if (shape.is_leaf(node) || shape.count(node) > 0) return 0;
            blocks->set_root(shape.child(node, 0));
            leaf_depth = -1;
        }
        return kErrorNotAnIndex;
    }

    int remove(const uint8_t* k, uint32_t rec) {
        Path& p = scratch;
        int r = locate(k, rec, p);
        if (r != 0) return r;
        ++generation;
        int err = 0;
        uint8_t* leaf = blocks->changed_node(p.back().first, &err);
        if (leaf == nullptr) return err;
        int n = shape.count(leaf);
        int i = p.back().second;
        std::memmove(shape.entry(leaf, i), shape.entry(leaf, i + 1),
                     (n - 1 - i) * shape.group_length);
        --n;
        put16(leaf, n);
        std::memset(leaf + 4 + n * shape.group_length, 0, kBlockSize - 4 - n * shape.group_length);
        int d = static_cast<int>(p.size()) - 1;
        if (d == 0) return 0;
        if (n == 0) {
            r = remove_child(p, d - 1);
        } else if (i == n) {
            uint8_t new_max[kMaxKeyLength];
            std::memcpy(new_max, shape.key(leaf, n - 1), shape.key_length);
            r = raise_max(p, d, new_max);
        }
        if (r != 0) return r;
        return collapse_root();
    }
};

NdxIndex::NdxIndex() : impl_(std::make_unique<Impl>()) {}

NdxIndex::~NdxIndex() = default;  // the block store flushes and closes the file

std::unique_ptr<NdxIndex> NdxIndex::open(const std::string& path, OpenMode mode, int* error,
                                         std::string* problem) {
    int dummy = 0;
    if (error == nullptr) error = &dummy;
    *error = 0;
    if (problem != nullptr) problem->clear();
    std::unique_ptr<NdxBlocks> blocks = NdxBlocks::open(path, mode, error, problem);
    if (!blocks) return nullptr;
    std::unique_ptr<NdxIndex> index(new NdxIndex());
    index->impl_->shape = blocks->header().shape;
    index->impl_->blocks = std::move(blocks);
    return index;
}

std::unique_ptr<NdxIndex> NdxIndex::create(const std::string& path, const std::string& expression,
                                           bool numeric, int key_length, bool unique, OpenMode mode,
                                           int* error) {
    int dummy = 0;
    if (error == nullptr) error = &dummy;
    *error = 0;
    if (key_length > kMaxKeyLength) {
        *error = kErrorKeyTooLong;
        return nullptr;
    }
    bool bad_expression = expression.empty() || expression.size() > size_t{kMaxExpression};
    for (char ch : expression) bad_expression = bad_expression || ch < 0x20 || ch > 0x7E;
    if (key_length < 1 || (numeric && key_length != 8) || bad_expression ||
        mode == OpenMode::kReadOnly) {
        *error = kErrorBuildingIndex;
        return nullptr;
    }
    NdxHeader header;
    header.shape.key_length = key_length;
    header.shape.group_length = ndx_internal::group_length_for(key_length);
    header.shape.keys_per_block = (512 - 8) / header.shape.group_length;
    header.shape.numeric = numeric;
    header.unique = unique;
    header.expression = expression;
    std::unique_ptr<NdxBlocks> blocks = NdxBlocks::create(path, header, mode, error);
    if (!blocks) return nullptr;
    std::unique_ptr<NdxIndex> index(new NdxIndex());
    index->impl_->shape = header.shape;
    index->impl_->blocks = std::move(blocks);
    index->impl_->leaf_depth = 0;
    return index;
}

const std::string& NdxIndex::path() const {
    return impl_->blocks->path();
}
const std::string& NdxIndex::expression() const {
    return impl_->blocks->header().expression;
}
bool NdxIndex::numeric() const {
    return impl_->shape.numeric;
}
bool NdxIndex::unique() const {
    return impl_->blocks->header().unique;
}
int NdxIndex::key_length() const {
    return impl_->shape.key_length;
}
int NdxIndex::group_length() const {
    return impl_->shape.group_length;
}
int NdxIndex::keys_per_block() const {
    return impl_->shape.keys_per_block;
}

int NdxIndex::compare(const uint8_t* a, const uint8_t* b) const {
    return impl_->shape.compare(a, b, impl_->shape.key_length);
}

int NdxIndex::insert(const uint8_t* key, uint32_t recno) {
    Impl& x = *impl_;
    if (!x.blocks->writable()) return kErrorWritingFile;
    x.blocks->begin_operation();
    if (int r = x.blocks->mark_changing(); r != 0) return r;
    // A split may reach every level and add a root: the leaf depth + 2 blocks (the deepest tree
    // this layer walks when the depth is not known yet).
    int depth = x.leaf_depth >= 0 ? x.leaf_depth + 1 : kMaxDepth;
    if (int r = x.blocks->reserve(uint64_t(depth) + 2); r != 0) return x.change_failed(r);
    const int r = x.insert(key, recno);
    x.count_change(r, r == kErrorKeyNotUnique, 1);
    return x.change_failed(r);
}

int NdxIndex::remove(const uint8_t* key, uint32_t recno) {
    Impl& x = *impl_;
    if (!x.blocks->writable()) return kErrorWritingFile;
    x.blocks->begin_operation();
    if (int r = x.blocks->mark_changing(); r != 0) return r;
    const int r = x.remove(key, recno);
    x.count_change(r, r == 1, -1);
    return x.change_failed(r);
}

bool NdxIndex::not_closed_cleanly() const {
    return impl_->blocks->not_closed_cleanly();
}

int NdxIndex::mark_changing() {
    if (!impl_->blocks->writable()) return kErrorWritingFile;
    return impl_->blocks->mark_changing();
}

int NdxIndex::mark_out_of_step() {
    if (!impl_->blocks->writable()) return kErrorWritingFile;
    return impl_->blocks->mark_out_of_step();
}

int NdxIndex::first(Cursor& c) {
    return impl_->cursor_to_edge(c, false);
}

int NdxIndex::last(Cursor& c) {
    return impl_->cursor_to_edge(c, true);
}

int NdxIndex::next(Cursor& c) {
    Impl& x = *impl_;
    x.blocks->begin_operation();
    if (!c.valid) return 1;
    if (x.step_in_leaf(c, 1)) return 0;
    int r = x.resync(c);
    if (r == 1) return x.finish_cursor(c, c.path.empty() ? 1 : 0);  // the entry after the lost one
    if (r != 0) return x.finish_cursor(c, r);
    return x.finish_cursor(c, x.step(c.path, true));
}

int NdxIndex::prev(Cursor& c) {
    Impl& x = *impl_;
    x.blocks->begin_operation();
    if (!c.valid) return 1;
    if (x.step_in_leaf(c, -1)) return 0;
    int r = x.resync(c);
    if (r == 1) {
        // The entry is gone: the last entry with a smaller key.
        std::vector<uint8_t> k = c.key;
        int d = x.descend(k.data(), x.shape.key_length, false, c.path);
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
    x.blocks->begin_operation();
    int len = x.shape.numeric ? 8 : std::clamp(prefix_length, 0, x.shape.key_length);
    int r = x.descend(key, len, false, c.path);
    if (r == 0) r = x.settle_forward(c.path);
    if (r == 1) {
        x.finish_cursor(c, 1);
        return 3;
    }
    r = x.finish_cursor(c, r);
    if (r != 0) return r;
    return x.shape.compare(c.key.data(), key, len) == 0 ? 0 : 2;
}

int NdxIndex::recnos_ahead(const Cursor& c, int n, uint32_t* out) {
    Impl& x = *impl_;
    if (!c.valid || c.generation != x.generation || c.path.empty()) return 0;
    const uint8_t* leaf = x.blocks->node_in_memory(c.path.back().first);
    if (leaf == nullptr) return 0;
    const int count = NodeShape::count(leaf);
    int got = 0;
    for (int i = c.path.back().second + 1; i < count && got < n; ++i) {
        out[got++] = x.shape.recno(leaf, i);
    }
    return got;
}

uint32_t NdxIndex::recno_ahead(const Cursor& c, int distance) {
    Impl& x = *impl_;
    if (!c.valid || c.generation != x.generation || c.path.empty()) return 0;
    const uint8_t* leaf = x.blocks->node_in_memory(c.path.back().first);
    if (leaf == nullptr) return 0;
    const int at = c.path.back().second + distance;
    return at < NodeShape::count(leaf) ? x.shape.recno(leaf, at) : 0;
}

bool NdxIndex::at_leaf_start(const Cursor& c) const {
    return c.valid && c.generation == impl_->generation && !c.path.empty() &&
           c.path.back().second == 0;
}

int NdxIndex::find(const uint8_t* key, uint32_t recno, Cursor& c) {
    Impl& x = *impl_;
    x.blocks->begin_operation();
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
    if (!x.blocks->writable()) return kErrorWritingFile;
    x.blocks->begin_operation();
    ++x.generation;
    return ndx_internal::rebuild_tree(*x.blocks, count, produce, x.run_bytes, &x.leaf_depth);
}

void NdxIndex::close_without_writing() {
    impl_->blocks->close_without_writing();
}

int NdxIndex::flush() {
    impl_->blocks->begin_operation();
    return impl_->blocks->flush();
}

bool NdxIndex::verify(std::string* problem) {
    impl_->blocks->begin_operation();
    std::string scratch;
    if (problem == nullptr) problem = &scratch;
    problem->clear();
    return ndx_internal::verify_tree(*impl_->blocks, problem);
}

bool NdxIndex::for_each(const std::function<void(const uint8_t* key, uint32_t recno)>& visit) {
    impl_->blocks->begin_operation();
    return ndx_internal::visit_entries(*impl_->blocks, visit);
}

bool NdxIndex::for_each_leaf(const std::function<bool(const uint8_t*, int)>& visit) {
    impl_->blocks->begin_operation();
    return ndx_internal::visit_leaves(*impl_->blocks, visit);
}

int64_t NdxIndex::key_count() {
    impl_->blocks->begin_operation();
    const int64_t keys = ndx_internal::count_entries(*impl_->blocks);
    if (keys >= 0) impl_->blocks->set_key_count(keys);
    return keys;
}

int64_t NdxIndex::known_key_count() const {
    return impl_->blocks->known_key_count();
}

void NdxIndex::set_sort_run_bytes(size_t bytes) {
    impl_->run_bytes = bytes;
}

int NdxIndex::set_cache_blocks(size_t blocks) {
    return impl_->blocks->use_cache(blocks);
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

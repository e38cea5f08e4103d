// Whole-tree walks of an index file (.NDX): the structural checker, the walk in key order and the
// count of the keys. Each goes depth first from the root over the nodes as the block store has
// them for a walk (in place in a mapping, or copied; the cache is not filled with them) and never
// visits a block twice. The rules checked, over the layouts drawn in ndx_blocks.cc (the
// header) and ndx_node.h (the nodes):
//
//   header      root inside the file; the file (once flushed) at least block count x 512 long
//   every node  block number in 1 .. block count - 1, reached once, at most keys-per-block keys,
//               interior children non-zero, inside the file and not the node itself
//   leaves      all at one depth, at most 16 levels down; child 0 and record number 1 or more in
//               every entry; keys in order across the whole walk
//   interior    keys in order; key i not below the highest key of child i's subtree, and child
//               i + 1's keys not below key i
//
// Accepted, as the tree code leaves or accepts them: separators above the highest key of their
// subtree (left by removals), blocks no node refers to (removal frees no block; an emptied leaf
// leaves the tree and its block stays unused until the next rebuild), and an interior node with
// one child and no keys.
#include "tables/ndx_check.h"

#include <cstring>

#include "tables/error_numbers.h"
#include "tables/ndx_blocks.h"

namespace tables::ndx_internal {

namespace {

struct Walk {
    NdxBlocks* blocks = nullptr;
    NodeShape shape;
    std::vector<bool> seen;
    int leaf_depth = -1;
    bool check = false;  // verify: also the separator rules
    std::string problem;
    bool have_last = false;
    uint8_t last[kMaxKeyLength];
    int64_t keys = 0;  // the leaf entries walked
    const std::function<void(const uint8_t*, uint32_t)>* visit = nullptr;
    const std::function<bool(const uint8_t*, int)>* visit_leaf = nullptr;
};

bool fail(Walk& w, const std::string& what, uint32_t block) {
    w.problem = what + " (block " + std::to_string(block) + ")";
    return false;
}

// Visits the leaf entries of node (block), checking and passing them on. Each key is compared
// with the one before it: in the leaf, or the last of the leaf before for its first.
bool walk_leaf(Walk& w, const uint8_t* node, uint32_t block, int depth, bool* has_keys, uint8_t* lo,
               uint8_t* hi) {
    const NodeShape& s = w.shape;
    const int n = NodeShape::count(node);
    if (w.leaf_depth < 0) w.leaf_depth = depth;
    if (depth != w.leaf_depth) return fail(w, "leaves at different depths", block);
    for (int i = 0; i < n; ++i) {
        if (w.check && s.child(node, i) != 0) return fail(w, "leaf entry with a child", block);
        if (w.check && s.recno(node, i) == 0) return fail(w, "leaf entry with record 0", block);
        const uint8_t* before = i > 0 ? s.key(node, i - 1) : w.have_last ? w.last : nullptr;
        if (before != nullptr && s.compare(s.key(node, i), before, s.key_length) < 0) {
            return fail(w, "keys out of order", block);
        }
        if (w.visit) (*w.visit)(s.key(node, i), s.recno(node, i));
    }
    if (w.visit_leaf && !(*w.visit_leaf)(node + 4, n)) return fail(w, "walk stopped", block);
    w.keys += n;
    if (n > 0) {
        std::memcpy(w.last, s.key(node, n - 1), s.key_length);
        w.have_last = true;
        *has_keys = true;
        std::memcpy(lo, s.key(node, 0), s.key_length);
        std::memcpy(hi, s.key(node, n - 1), s.key_length);
    }
    return true;
}

// Visits the subtree at block; on return *has_keys tells whether it holds any key, and lo/hi its
// lowest and highest key.
bool walk(Walk& w, uint32_t block, int depth, bool* has_keys, uint8_t* lo, uint8_t* hi) {
    const NodeShape& s = w.shape;
    const uint32_t block_count = w.blocks->header().block_count;
    if (depth >= kMaxDepth) return fail(w, "tree deeper than " + std::to_string(kMaxDepth), block);
    if (block == 0 || block >= block_count) return fail(w, "block number out of range", block);
    if (w.seen[block]) return fail(w, "block reached twice", block);
    w.seen[block] = true;
    uint8_t scratch[kBlockSize];
    int r = 0;
    const uint8_t* node = w.blocks->node_for_walk(block, scratch, &r);
    if (r == kErrorReadingFile) return fail(w, "block cannot be read", block);
    if (node == nullptr) return fail(w, "bad key count or child block", block);
    *has_keys = false;
    if (NodeShape::is_leaf(node)) return walk_leaf(w, node, block, depth, has_keys, lo, hi);
    const int n = NodeShape::count(node);
    uint8_t child_lo[kMaxKeyLength];
    uint8_t child_hi[kMaxKeyLength];
    for (int i = 0; i <= n; ++i) {
        bool child_keys = false;
        if (!walk(w, s.child(node, i), depth + 1, &child_keys, child_lo, child_hi)) return false;
        if (w.check && child_keys) {
            if (i < n && s.compare(child_hi, s.key(node, i), s.key_length) > 0) {
                return fail(w, "separator " + std::to_string(i) + " below its subtree", block);
            }
            if (i > 0 && s.compare(child_lo, s.key(node, i - 1), s.key_length) < 0) {
                return fail(w, "subtree " + std::to_string(i) + " below its separator", block);
            }
        }
        if (child_keys) {
            if (!*has_keys) std::memcpy(lo, child_lo, s.key_length);
            std::memcpy(hi, child_hi, s.key_length);
            *has_keys = true;
        }
    }
    if (w.check && n > 0) {
        for (int i = 1; i < n; ++i) {
            if (s.compare(s.key(node, i - 1), s.key(node, i), s.key_length) > 0) {
                return fail(w, "separators out of order", block);
            }
        }
    }
    return true;
}

bool walk_tree(Walk& w) {
    const NdxHeader& h = w.blocks->header();
    w.shape = h.shape;
    w.seen.assign(h.block_count, false);
    bool has_keys = false;
    uint8_t lo[kMaxKeyLength];
    uint8_t hi[kMaxKeyLength];
    return walk(w, h.root, 0, &has_keys, lo, hi);
}

}  // namespace

bool verify_tree(NdxBlocks& blocks, std::string* problem) {
    const NdxHeader& h = blocks.header();
    // Changes not yet written may leave the file shorter than its block count for now.
    if (!blocks.has_unwritten_changes()) {
        int64_t size = blocks.file_size_on_disk();
        if (size < 0 || uint64_t(size) < uint64_t(h.block_count) * kBlockSize) {
            *problem = "file shorter than its block count";
            return false;
        }
    }
    if (h.root == 0 || h.root >= h.block_count) {
        *problem = "root block out of range";
        return false;
    }
    Walk w;
    w.blocks = &blocks;
    w.check = true;
    if (!walk_tree(w)) {
        *problem = w.problem;
        return false;
    }
    return true;
}

bool visit_entries(NdxBlocks& blocks,
                   const std::function<void(const uint8_t* key, uint32_t recno)>& visit) {
    Walk w;
    w.blocks = &blocks;
    w.visit = &visit;
    return walk_tree(w);
}

bool visit_leaves(NdxBlocks& blocks,
                  const std::function<bool(const uint8_t* entries, int count)>& visit) {
    Walk w;
    w.blocks = &blocks;
    w.visit_leaf = &visit;
    return walk_tree(w);
}

int64_t count_entries(NdxBlocks& blocks) {
    Walk w;
    w.blocks = &blocks;
    return walk_tree(w) ? w.keys : -1;
}

}  // namespace tables::ndx_internal

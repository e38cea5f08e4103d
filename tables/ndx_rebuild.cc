// The rebuild of an index file (.NDX): the keys of every record are sorted (ndx_sort.cc) and the
// file is written anew in this order, so that a rebuild cut short at any moment leaves a file
// that opens as "not closed cleanly" (and is rebuilt again):
//
//   1. block 0: a header marked "OPEN" with root 1 and 2 blocks; block 1: an empty leaf
//   2. the file cut to those two blocks
//   3. the new tree in blocks 1, 2, ... (leaves, then each interior level, the root last)
//   4. the real header, unmarked, last
//
// The header and the mark are drawn in ndx_blocks.cc, the nodes in ndx_node.h.
#include <cstring>

#include "tables/ndx_blocks.h"
#include "tables/ndx_sort.h"

namespace tables::ndx_internal {

namespace {

// The index file's name without its extension: the stem of the sort's temporary files.
std::string temp_stem(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

}  // namespace

int rebuild_tree(NdxBlocks& blocks, uint32_t count,
                 const std::function<bool(uint32_t, uint8_t*)>& produce, size_t run_bytes,
                 int* depth) {
    const NdxHeader& header = blocks.header();
    const NodeShape& node = header.shape;
    SortShape shape;
    shape.key_length = node.key_length;
    shape.numeric = node.numeric;
    shape.temp_stem = temp_stem(blocks.path());
    shape.run_bytes = run_bytes;
    PairSorter sorter(shape, count);
    uint8_t key[kMaxKeyLength];
    for (uint32_t rec = 1; rec <= count && rec != 0; ++rec) {
        std::memset(key, node.numeric ? 0 : ' ', node.key_length);
        if (!produce(rec, key)) continue;
        int r = sorter.add(key, rec);
        if (r != 0) return r;
    }
    int r = sorter.finish();
    if (r != 0) return r;
    r = blocks.begin_rewrite();
    if (r != 0) return r;
    TreeShape tree;
    tree.key_length = node.key_length;
    tree.group_length = node.group_length;
    tree.keys_per_block = node.keys_per_block;
    tree.unique = header.unique;
    tree.numeric = node.numeric;
    TreeResult result;
    r = write_tree(blocks.file(), sorter, tree, &result);
    if (r == 0) {
        *depth = result.depth;
        blocks.set_key_count(int64_t(result.keys));
    }
    return blocks.end_rewrite(r, result.root, result.block_count);
}

}  // namespace tables::ndx_internal

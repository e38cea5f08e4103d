// Whole-tree walks of an index: the structural checker behind NdxIndex::verify and the walk in
// key order behind NdxIndex::for_each. Used only by ndx.cc.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tables::ndx_internal {

class NdxBlocks;

// The checks of NdxIndex::verify over the tree in blocks. True when sound; otherwise false with
// *problem (not null) saying what is wrong and in which block.
bool verify_tree(NdxBlocks& blocks, std::string* problem);
// Calls visit with every (key, record number) in key order. False on a read failure or a damaged
// tree (the walk stops there).
bool visit_entries(NdxBlocks& blocks,
                   const std::function<void(const uint8_t* key, uint32_t recno)>& visit);
// Calls visit with the entries of each leaf in key order (the first entry and how many there
// are, one group length apart), walked as visit_entries walks them. False on a read failure, a
// damaged tree, or when visit returns false (the walk stops there).
bool visit_leaves(NdxBlocks& blocks,
                  const std::function<bool(const uint8_t* entries, int count)>& visit);
// The number of entries in the tree, walked as visit_entries walks it; -1 where it would fail.
int64_t count_entries(NdxBlocks& blocks);

}  // namespace tables::ndx_internal

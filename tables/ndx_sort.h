// The bulk path of an index rebuild: sorting (key, record number) pairs within a bounded memory
// budget, spilling sorted runs to temporary files beside the index, and writing the sorted
// stream as a B-tree bottom-up (ndx_sort.cc); and the rebuild that drives them over the block
// store (ndx_rebuild.cc). Used only by NdxIndex::rebuild (ndx.cc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tables/file.h"

namespace tables::ndx_internal {

class NdxBlocks;

// The inverse of numeric_sort_bits (ndx_node.h).
void numeric_from_sort_bits(uint64_t bits, uint8_t key[8]);

struct SortShape {
    int key_length = 0;
    bool numeric = false;
    // Temporary run files are named temp_stem + ".S00", ".S01", ... (hexadecimal run numbers).
    std::string temp_stem;
    // Bytes of pairs sorted in memory at once.
    size_t run_bytes = 16u << 20;
};

// Takes pairs in record order, hands them back in (key, record number) order.
class PairSorter {
  public:
    PairSorter(const SortShape& shape, uint64_t expected_count);
    ~PairSorter();  // removes the temporary files

    // 0 or an error number (kErrorWritingFile when a run cannot be spilled, kErrorBuildingIndex
    // when there are too many runs).
    int add(const uint8_t* key, uint32_t recno);
    // Ends the input. 0 or an error number.
    int finish();
    // The next pair in order: 1 with *key_out (key_length bytes, on-disk form) and *recno set,
    // 0 at the end, or an error number.
    int next(uint8_t* key_out, uint32_t* recno);

    size_t spilled_runs() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct TreeShape {
    int key_length = 0;
    int group_length = 0;
    int keys_per_block = 0;
    bool unique = false;  // keep only the first of equal keys
    bool numeric = false;
};

struct TreeResult {
    uint32_t root = 1;
    uint32_t block_count = 2;
    int depth = 0;      // levels below the root
    uint64_t keys = 0;  // the entries in the leaves
};

// Writes the tree built from the sorted pairs into blocks 1, 2, ... of file (leaves first, full,
// then each interior level with its children spread evenly, the root last). Block 0 is not
// written. 0 or an error number.
int write_tree(File& file, PairSorter& sorted, const TreeShape& shape, TreeResult* result);

// Rebuilds the tree in blocks from produce as NdxIndex::rebuild describes, sorting runs of
// run_bytes. *depth is set to the new tree's leaf depth once the tree is written (even when the
// final flush fails), and the blocks' key count to the keys written. 0 or an error number.
int rebuild_tree(NdxBlocks& blocks, uint32_t count,
                 const std::function<bool(uint32_t, uint8_t*)>& produce, size_t run_bytes,
                 int* depth);

}  // namespace tables::ndx_internal

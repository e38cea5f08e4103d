// The bulk path of an index rebuild: sorting (key, record number) pairs within a bounded memory
// budget, spilling sorted runs to temporary files beside the index, and writing the sorted
// stream as a B-tree bottom-up. Used only by NdxIndex::rebuild (ndx.cc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tables/file.h"

namespace tables::ndx_internal {

// Numeric keys as unsigned integers that sort like the numbers they hold: -0 is taken as +0,
// negative values have all bits flipped, positive values only the sign bit.
inline uint64_t numeric_sort_bits(const uint8_t key[8]) {
    constexpr uint64_t kSign = 0x8000000000000000ull;
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | key[i];
    if (bits == kSign) bits = 0;  // -0 sorts and compares as +0
    return (bits & kSign) ? ~bits : (bits | kSign);
}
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

    // 0 or an NdxError (kNdxWriting when a run cannot be spilled, kNdxBuilding when there are
    // too many runs).
    int add(const uint8_t* key, uint32_t recno);
    // Ends the input. 0 or an NdxError.
    int finish();
    // The next pair in order: 1 with *key_out (key_length bytes, on-disk form) and *recno set,
    // 0 at the end, or an NdxError.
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
    int depth = 0;  // levels below the root
};

// Writes the tree built from the sorted pairs into blocks 1, 2, ... of file (leaves first, full,
// then each interior level with its children spread evenly, the root last). Block 0 is not
// written. 0 or an NdxError.
int write_tree(File& file, PairSorter& sorted, const TreeShape& shape, TreeResult* result);

}  // namespace tables::ndx_internal

// The block store of an index file (.NDX): the file's 512-byte blocks, worked on in place through
// a shared writable mapping when the file system offers one and the index is writable, read in
// place from the file's read-only mapping while nothing has been changed, otherwise through a
// cache of block buffers; the header block; the "not closed cleanly" mark; flushing.
// The header layout and the rules of the mark are drawn in ndx_blocks.cc, the node layout in
// ndx_node.h. The store knows nothing of the tree: it hands out nodes by block number, each
// checked (NodeShape::sane) when it is first brought in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tables/file.h"
#include "tables/ndx_node.h"

namespace tables::ndx_internal {

constexpr int kMaxExpression = 220;

// Block 0 as this layer holds it.
struct NdxHeader {
    uint32_t root = 1;
    uint32_t block_count = 2;  // header included: the next block to allocate
    NodeShape shape;           // key length, group length, keys per block, key type
    bool unique = false;
    std::string expression;
};

class NdxBlocks {
  public:
    // Opens an existing index file and reads and checks its header. Null with *error set
    // (kErrorOpeningFile, kErrorReadingFile, kErrorNotAnIndex) on failure.
    static std::unique_ptr<NdxBlocks> open(const std::string& path, OpenMode mode, int* error,
                                           std::string* problem = nullptr);
    // Creates the file (mode kCreateNew or kCreateOrTrunc) holding header, which must be valid
    // (its root and block count are made 1 and 2), and block 1 all zero: an empty root leaf.
    // The header carries the "not closed cleanly" mark until the first flush. Null with *error set
    // (kErrorOpeningFile, kErrorWritingFile) on failure.
    static std::unique_ptr<NdxBlocks> create(const std::string& path, const NdxHeader& header,
                                             OpenMode mode, int* error);
    // Flushes, then cuts back the blocks written ahead (the file ends with its last block).
    ~NdxBlocks();

    NdxBlocks(const NdxBlocks&) = delete;
    NdxBlocks& operator=(const NdxBlocks&) = delete;

    const std::string& path() const { return path_; }
    const NdxHeader& header() const { return header_; }
    bool writable() const { return writable_; }

    // Starts an operation: the nodes handed out from now on stay where they are (not evicted)
    // until the next call. Every public operation of the index starts with one.
    void begin_operation() { ++epoch_; }

    // The node in block, for reading, held for the rest of the current operation. Null with
    // *error set when the block number is out of range, the read fails or the node is not sane.
    uint8_t* node(uint32_t block, int* error);
    // The same node, to be changed: it is written back by the next flush (mapped: at once).
    uint8_t* changed_node(uint32_t block, int* error);
    // A new zeroed block at the end of the file (the header's block count grows). Mapped, the
    // block must have been reserved.
    uint8_t* new_node(uint32_t* block, int* error);
    // A node for a whole-tree walk, checked, without filling the cache: in place in a mapping
    // when there is one, else the cached block, else a copy read into scratch (kBlockSize
    // bytes). Valid until the next change or the next call that reads into the same scratch.
    // Null with *error set (kErrorReadingFile, kErrorNotAnIndex) on failure.
    const uint8_t* node_for_walk(uint32_t block, uint8_t* scratch, int* error);
    // The node in block when it is in memory already and checked, else null. Reads nothing.
    const uint8_t* node_in_memory(uint32_t block) const;
    // Before an operation that may allocate up to blocks new blocks: room is made for them on the
    // disk (File::reserve) and, mapped, the mapping is made to reach that far, so that no remap
    // happens while the operation holds nodes. 0, or kErrorWritingFile when the disk or the
    // file-size limit has no room (nothing is changed then).
    int reserve(uint64_t blocks);
    // A new root block: the header is written by the next flush.
    void set_root(uint32_t block);

    // Called before every change: the first one after opening or flushing writes the mark. 0 or
    // kErrorWritingFile.
    int mark_changing();
    // Writes the mark now and keeps it until a rebuild succeeds. 0 or kErrorWritingFile.
    int mark_out_of_step();
    // The file was found marked, or mark_out_of_step was called, and no rebuild has succeeded.
    bool not_closed_cleanly() const { return stale_; }

    // Writes the changed blocks in block order, then the header, which clears the mark (unless
    // the file is not closed cleanly); a file left clean whose key count is known gets the note
    // of its count (ndx_count_note.h). 0 or kErrorWritingFile.
    int flush();
    // True while a changed block or the header waits for a flush.
    bool has_unwritten_changes() const;
    // Drops every change not yet written and closes the file without writing or trimming it.
    void close_without_writing();
    // The file's size on disk (< 0 when it cannot be had).
    int64_t file_size_on_disk() { return file_->size(); }

    // The number of keys in the tree when it is known (from the file's note when it was opened,
    // or counted or kept up to date since), else -1. The tree's user says how each change moved
    // it (a key added or removed, a rebuild's count), or that it is not known any more.
    int64_t known_key_count() const { return known_keys_; }
    void count_keys(int64_t added) {
        if (known_keys_ >= 0) known_keys_ += added;
    }
    void set_key_count(int64_t keys) { known_keys_ = keys; }

    // Flushes, empties the cache and goes on through a cache of that many block buffers (at least
    // 64), even on a file that could be mapped. 0 or kErrorWritingFile.
    int use_cache(size_t blocks);

    // Writing the tree anew with the file's own writes (the rebuild). begin_rewrite abandons the
    // old tree (changed cached blocks are not written back) and lays down a header marked "not
    // closed cleanly" over an empty leaf before it cuts the file to those two blocks, so that the
    // file has a header at every moment and a rewrite cut short leaves it marked. The new tree
    // then goes into blocks 1, 2, ... of file(). end_rewrite takes the result: on success the
    // header gets root and block_count, loses the mark and is flushed last; on failure the marked
    // placeholder header stays. Each returns 0 or an error number (end_rewrite: result when it
    // is not 0).
    int begin_rewrite();
    File& file() { return *file_; }
    int end_rewrite(int result, uint32_t root, uint32_t block_count);

  private:
    static constexpr size_t kDefaultCacheBlocks = 6144;  // 3 MiB of blocks
    static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

    struct Slot {
        uint32_t block = 0;  // 0: slot holds nothing
        bool dirty = false;
        bool referenced = false;
        uint64_t pin = 0;  // the operation that last used the slot: not evicted during it
        uint8_t data[kBlockSize];
    };

    NdxBlocks() = default;
    // A store over the file opened in that mode, its header not read yet; null with *error set.
    static std::unique_ptr<NdxBlocks> over_file(const std::string& path, OpenMode mode, int* error);

    uint8_t* bring_in(uint32_t block, int* error);
    int load_header(std::string* problem);
    void encode_header(uint8_t* block) const;
    int write_mark(const uint8_t bytes[4]);

    bool map_in_place();
    void map_or_cache();
    int make_room(uint64_t end);
    void go_on_through_cache();
    int rewrite_failed(int error);
    uint8_t* node_in_place(uint32_t block, int* error);
    const uint8_t* node_read_in_place(uint32_t block, int* error);
    bool in_read_map(uint32_t block);
    void stop_reading_in_place();

    int flush_changes();
    void write_count_note();

    void refresh_map();
    int read_from_file(uint32_t block, uint8_t* out);
    int write_to_file(uint32_t block, const uint8_t* data);
    int trim();

    void forget_slot(Slot& s);
    int take_slot(Slot** out);
    int evict_batch();
    void bind_slot(Slot* s, uint32_t block);
    Slot* cached(uint32_t block);
    const Slot* cached(uint32_t block) const;
    void drop_cache();

    std::string path_;
    std::unique_ptr<File> file_;
    bool writable_ = false;
    NdxHeader header_;
    bool header_dirty_ = false;
    // The file carried the mark when it was opened (or a rebuild of it failed): its tree may miss
    // changes, and the mark stays until a rebuild succeeds.
    bool stale_ = false;
    bool mark_on_disk_ = false;      // the mark is in the file now
    bool rewrite_in_place_ = false;  // a rewrite began on a mapped file: map it again after

    size_t cache_capacity_ = kDefaultCacheBlocks;
    std::vector<Slot> slots_;        // reserved to cache_capacity_: slots never move
    std::vector<uint32_t> slot_of_;  // block -> slot, kNoSlot when not cached
    std::vector<uint32_t> free_slots_;
    std::vector<Slot*> victims_;  // scratch of evict_batch
    size_t hand_ = 0;             // clock hand
    uint64_t epoch_ = 1;          // one per operation
    const uint8_t* map_ = nullptr;
    uint64_t map_size_ = 0;
    bool map_stale_ = true;
    // The end of the room this store has made in the file (File::reserve): blocks below it have
    // their place on the disk, so that a store into them cannot fail. Room is made ahead of the
    // header's block count in chunks (zero blocks), so that the file and its mapping seldom grow.
    uint64_t room_end_ = 0;
    // The shared writable mapping of [0, room_end_) when the blocks are worked on in place, or
    // null (then the cache above is used). checked_[b] is set once block b has passed the node
    // check: from then on this store's user alone changes it, keeping it sane.
    uint8_t* shared_ = nullptr;
    std::vector<bool> checked_;
    // Without the writable mapping, the nodes are read in place from the read-only one (map_,
    // taken at the first read and then never anew) until the first change: checked_ says which
    // blocks have passed the node check there. A change goes on through the cache.
    bool read_in_place_ = false;
    int64_t known_keys_ = -1;
    // The file's note names known_keys_ and is believed: nothing was written since it was.
    bool note_current_ = false;
};

// The hot path: a node already checked in the mapping, or in the cache. Everything else (range
// checks, reads, the node check) is bring_in's.
inline uint8_t* NdxBlocks::node(uint32_t block, int* error) {
    if (block != 0 && block < header_.block_count) {
        if (shared_ != nullptr) {
            if (block < checked_.size() && checked_[block]) {
                return shared_ + uint64_t(block) * kBlockSize;
            }
        } else if (block < slot_of_.size() && slot_of_[block] != kNoSlot) {
            Slot& s = slots_[slot_of_[block]];
            s.referenced = true;
            s.pin = epoch_;
            return s.data;
        } else if (read_in_place_ && block < checked_.size() && checked_[block]) {
            return const_cast<uint8_t*>(map_) + uint64_t(block) * kBlockSize;
        }
    }
    return bring_in(block, error);
}

}  // namespace tables::ndx_internal

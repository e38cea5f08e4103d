// The block store of dBASE III index files (.NDX). All integers little-endian; the file is a
// sequence of 512-byte blocks, block n at offset n x 512:
//
//   block 0              the header (below)
//   blocks 1 .. c - 1    nodes (ndx_node.h), in no particular order: new blocks go at the end
//                        and the root moves when it splits
//   blocks c ..          zero blocks made room for ahead while the index is open, cut back on
//                        closing
//
// Block 0, the header:
//
//   offset size
//   0      u32  root block
//   4      u32  number of blocks c, header included (the next block to allocate)
//   8      4    reserved: 0, or "OPEN" while this layer has changes not yet flushed (below)
//   12     u16  key length (field width for a character key, 8 for numeric and date keys)
//   14     u16  keys per block = (512 - 8) / group length (31 for group 16, 21 for group 24)
//   16     u16  key type: 0 character, 1 numeric (a date key is numeric: the Julian day number)
//   18     u16  group length = key length + 8 rounded up to a multiple of 4
//   20     3    zero
//   23     u8   unique flag, 0 or 1
//   24     ...  key expression, ASCII, NUL-terminated, zeros to the end of the block
//
// An empty index is a header with root 1 and 2 blocks, and block 1 all zero.
//
// Reading is defensive: the header is checked on opening and every node when it is first brought
// in (key count within keys per block, children inside the file). Decisions for files written
// elsewhere or left behind by a crash:
// - A file larger than the block count says is accepted (blocks past the count are unused); a
//   smaller one, or one whose size is not a multiple of 512, is refused.
// - A keys-per-block value below (512 - 8) / group length is accepted and used as the node
//   capacity (at least 2).
//
// A writable index whose file system offers a shared writable mapping works on the blocks in
// place: nodes are pointers into the mapping, and a change is in the page cache (and so survives
// the process, as a write would) the moment it is made. The mapping always covers the room made
// in the file, which is grown (and mapped again) only between operations, by enough blocks for
// the largest insertion, so no pointer into it is held across a remap. The room is made on the
// disk before the mapping reaches it (File::reserve, which allocates): a store into a sparse
// block of a full disk cannot fail softly (it raises SIGBUS), while a failed reservation is an
// ordinary kErrorWritingFile before the operation has changed anything. Otherwise the nodes are
// read in place from the file's read-only mapping when there is one (each checked the first time),
// until the first change; from then on, and without a mapping, blocks go through a cache of
// 512-byte buffers (clock eviction, write-back of changed blocks), misses copied from the mapping
// or read from the file.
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
#include "tables/ndx_blocks.h"

#include <algorithm>
#include <cstring>

#include "tables/error_numbers.h"
#include "tables/ndx_count_note.h"

namespace tables::ndx_internal {

namespace {

constexpr size_t kMinCacheBlocks = 64;  // more than one operation ever holds
constexpr size_t kEvictBatch = 32;
constexpr uint8_t kOpenMark[4] = {'O', 'P', 'E', 'N'};
constexpr uint8_t kNoMark[4] = {0, 0, 0, 0};

}  // namespace

// --- Opening and closing ------------------------------------------------------------------------

std::unique_ptr<NdxBlocks> NdxBlocks::over_file(const std::string& path, OpenMode mode,
                                                int* error) {
    int os_error = 0;
    std::unique_ptr<File> file = file_system().open(path, mode, &os_error);
    if (!file) {
        *error = kErrorOpeningFile;
        return nullptr;
    }
    std::unique_ptr<NdxBlocks> blocks(new NdxBlocks());
    blocks->path_ = path;
    blocks->file_ = std::move(file);
    blocks->writable_ = mode != OpenMode::kReadOnly;
    return blocks;
}

std::unique_ptr<NdxBlocks> NdxBlocks::open(const std::string& path, OpenMode mode, int* error,
                                           std::string* problem) {
    std::unique_ptr<NdxBlocks> blocks = over_file(path, mode, error);
    if (!blocks) return nullptr;
    std::string scratch;
    int r = blocks->load_header(problem != nullptr ? problem : &scratch);
    if (r != 0) {
        blocks->file_.reset();  // nothing to flush
        *error = r;
        return nullptr;
    }
    blocks->map_or_cache();
    // A marked file is rebuilt whatever its note says.
    if (!blocks->stale_) {
        blocks->known_keys_ = noted_key_count(*blocks->file_);
        blocks->note_current_ = blocks->known_keys_ >= 0;
    }
    return blocks;
}

std::unique_ptr<NdxBlocks> NdxBlocks::create(const std::string& path, const NdxHeader& header,
                                             OpenMode mode, int* error) {
    std::unique_ptr<NdxBlocks> blocks = over_file(path, mode, error);
    if (!blocks) return nullptr;
    blocks->writable_ = true;
    blocks->header_ = header;
    blocks->header_.root = 1;
    blocks->header_.block_count = 2;
    // Marked until the first flush: a file written over (kCreateOrTrunc) that a crash leaves
    // empty must not pass for a sound index of its table.
    uint8_t first_two[2 * kBlockSize];
    blocks->encode_header(first_two);
    std::memcpy(first_two + 8, kOpenMark, 4);
    std::memset(first_two + kBlockSize, 0, kBlockSize);
    File& f = *blocks->file_;
    if (f.truncate(0) != 0 || f.write_at(0, first_two, sizeof first_two) != 0) {
        blocks->file_.reset();
        *error = kErrorWritingFile;
        return nullptr;
    }
    blocks->mark_on_disk_ = true;
    blocks->known_keys_ = 0;
    blocks->room_end_ = sizeof first_two;
    blocks->map_or_cache();
    return blocks;
}

// The note goes last: cutting the file back changes it.
NdxBlocks::~NdxBlocks() {
    if (file_ && flush_changes() == 0 && trim() == 0) write_count_note();
}

// --- Header -------------------------------------------------------------------------------------

// Reads and checks block 0 against the file. 0, or an error number with *problem saying what is
// wrong for kErrorNotAnIndex.
int NdxBlocks::load_header(std::string* problem) {
    auto refuse = [problem](std::string why) {
        *problem = std::move(why);
        return int(kErrorNotAnIndex);
    };
    int64_t size = file_->size();
    if (size < 0) return kErrorReadingFile;
    if (size < 2 * int64_t{kBlockSize}) {
        return refuse("shorter than two blocks (" + std::to_string(size) + " bytes)");
    }
    uint8_t h[kBlockSize];
    if (file_->read_at(0, h, kBlockSize) != kBlockSize) return kErrorReadingFile;
    // A file that is no whole number of blocks long is one whose writing stopped part way
    // through a block: acceptable only under the mark, which has it rebuilt before use.
    if (size % kBlockSize != 0 && std::memcmp(h + 8, kOpenMark, 4) != 0) {
        return refuse("size " + std::to_string(size) + " is no whole number of blocks");
    }
    NdxHeader& x = header_;
    NodeShape& shape = x.shape;
    x.root = get32(h);
    x.block_count = get32(h + 4);
    shape.key_length = get16(h + 12);
    shape.keys_per_block = get16(h + 14);
    int type = get16(h + 16);
    shape.group_length = get16(h + 18);
    const std::string key_length = std::to_string(shape.key_length);
    if (shape.key_length < 1 || shape.key_length > kMaxKeyLength) {
        return refuse("key length " + key_length + " (1 to " + std::to_string(kMaxKeyLength) + ")");
    }
    if (type > 1) return refuse("key type " + std::to_string(type) + " (0 or 1)");
    shape.numeric = type == 1;
    if (shape.numeric && shape.key_length != 8) {
        return refuse("key length " + key_length + " for a numeric key (8)");
    }
    if (shape.group_length != group_length_for(shape.key_length)) {
        return refuse("group length " + std::to_string(shape.group_length) + " for key length " +
                      key_length + " (" + std::to_string(group_length_for(shape.key_length)) + ")");
    }
    const int most_keys = (512 - 8) / shape.group_length;
    if (shape.keys_per_block < 2 || shape.keys_per_block > most_keys) {
        return refuse("keys per block " + std::to_string(shape.keys_per_block) + " (2 to " +
                      std::to_string(most_keys) + ")");
    }
    if (h[23] > 1) return refuse("unique flag " + std::to_string(h[23]) + " (0 or 1)");
    x.unique = h[23] == 1;
    stale_ = std::memcmp(h + 8, kOpenMark, 4) == 0;
    mark_on_disk_ = stale_;
    const uint64_t file_blocks = uint64_t(size) / kBlockSize;
    if (x.block_count < 2 || x.block_count > file_blocks) {
        return refuse("block count " + std::to_string(x.block_count) + " (2 to the file's " +
                      std::to_string(file_blocks) + ")");
    }
    // Only the tree's blocks are known to have room on the disk: the rest of a longer file (the
    // blocks ahead of a process that stopped) may be holes.
    room_end_ = uint64_t(x.block_count) * kBlockSize;
    if (x.root < 1 || x.root >= x.block_count) {
        return refuse("root block " + std::to_string(x.root) + " outside blocks 1 to " +
                      std::to_string(x.block_count - 1));
    }
    const uint8_t* text = h + 24;
    int length = 0;
    while (length < int(kBlockSize) - 24 && text[length] != 0) {
        if (text[length] < 0x20 || text[length] > 0x7E) {
            return refuse("the key expression is not text");
        }
        ++length;
    }
    if (length == 0) return refuse("no key expression");
    if (length > kMaxExpression) return refuse("the key expression is too long");
    x.expression.assign(reinterpret_cast<const char*>(text), length);
    return 0;
}

void NdxBlocks::encode_header(uint8_t* h) const {
    const NdxHeader& x = header_;
    std::memset(h, 0, kBlockSize);
    put32(h, x.root);
    put32(h + 4, x.block_count);
    put16(h + 12, x.shape.key_length);
    put16(h + 14, x.shape.keys_per_block);
    put16(h + 16, x.shape.numeric ? 1 : 0);
    put16(h + 18, x.shape.group_length);
    h[23] = x.unique ? 1 : 0;
    std::memcpy(h + 24, x.expression.data(), x.expression.size());
    if (stale_) std::memcpy(h + 8, kOpenMark, 4);
}

void NdxBlocks::set_root(uint32_t block) {
    header_.root = block;
    header_dirty_ = true;
}

// --- The "not closed cleanly" mark --------------------------------------------------------------

int NdxBlocks::write_mark(const uint8_t bytes[4]) {
    stop_reading_in_place();
    note_current_ = false;
    map_stale_ = true;
    map_ = nullptr;
    return file_->write_at(8, bytes, 4) == 0 ? 0 : kErrorWritingFile;
}

int NdxBlocks::mark_changing() {
    if (mark_on_disk_) return 0;
    int r = write_mark(kOpenMark);
    if (r == 0) mark_on_disk_ = true;
    return r;
}

int NdxBlocks::mark_out_of_step() {
    stale_ = true;
    mark_on_disk_ = false;  // written again even if there already
    return mark_changing();
}

// --- Flushing -----------------------------------------------------------------------------------

int NdxBlocks::flush() {
    int r = flush_changes();
    if (r == 0) write_count_note();
    return r;
}

// Changed blocks in block order, then the header, which clears the mark (unless the file was
// found marked: then only a rebuild clears it).
int NdxBlocks::flush_changes() {
    if (!writable_) return 0;
    std::vector<Slot*> dirty;
    for (Slot& s : slots_) {
        if (s.dirty && s.block != 0) dirty.push_back(&s);
    }
    std::sort(dirty.begin(), dirty.end(),
              [](const Slot* a, const Slot* b) { return a->block < b->block; });
    for (Slot* s : dirty) {
        int r = write_to_file(s->block, s->data);
        if (r != 0) return r;
        s->dirty = false;
    }
    if (header_dirty_) {
        uint8_t h[kBlockSize];
        encode_header(h);
        if (shared_ != nullptr) {
            std::memcpy(shared_, h, kBlockSize);
        } else if (int r = write_to_file(0, h); r != 0) {
            return r;
        }
        header_dirty_ = false;
        note_current_ = false;
        mark_on_disk_ = stale_;
    } else if (mark_on_disk_ && !stale_) {
        int r = write_mark(kNoMark);
        if (r != 0) return r;
        mark_on_disk_ = false;
    }
    return 0;
}

// The count of a file left clean, once per state of the file: a change since, or a note not
// believed when the file was opened, writes it anew. Only a file that cannot lag behind its
// writer is noted: not marked, nothing waiting for a flush, the count known.
void NdxBlocks::write_count_note() {
    if (!writable_ || note_current_ || stale_ || mark_on_disk_ || known_keys_ < 0) return;
    if (has_unwritten_changes()) return;
    note_current_ = note_key_count(*file_, known_keys_) == 0;
}

void NdxBlocks::close_without_writing() {
    for (Slot& s : slots_) s.dirty = false;
    header_dirty_ = false;
    file_.reset();
}

bool NdxBlocks::has_unwritten_changes() const {
    bool dirty = header_dirty_;
    for (const Slot& s : slots_) dirty = dirty || s.dirty;
    return dirty;
}

// Gives back the blocks written ahead: the file ends with its last block. The file's own size
// decides, as it may run on past the room this store made (a file left longer by another run).
int NdxBlocks::trim() {
    if (!writable_) return 0;
    uint64_t end = uint64_t(header_.block_count) * kBlockSize;
    int64_t on_disk = file_->size();
    if (on_disk >= 0 && uint64_t(on_disk) <= end) return 0;
    map_ = nullptr;
    map_stale_ = true;
    shared_ = nullptr;  // the file's truncate ends the mapping
    note_current_ = false;
    if (file_->truncate(end) != 0) return kErrorWritingFile;
    room_end_ = end;
    return 0;
}

// --- Blocks in place ----------------------------------------------------------------------------

// Maps the room made in the file writable, once it is open for writing. False when the file
// system offers no such mapping: the cache is used instead.
bool NdxBlocks::map_in_place() {
    shared_ = writable_ ? file_->map_writable(room_end_) : nullptr;
    checked_.clear();
    return shared_ != nullptr;
}

// In place when the file can be mapped, else through the cache, whose slots are reserved so that
// they never move while an operation holds them, reading in place from the read-only mapping
// until the first change.
void NdxBlocks::map_or_cache() {
    if (map_in_place()) return;
    slots_.reserve(cache_capacity_);
    read_in_place_ = true;
}

// Whether the block is read in place from the read-only mapping, which is taken at the first
// read (as far as the file reaches then: one cut short before is read with read_at, which
// reports the missing blocks).
bool NdxBlocks::in_read_map(uint32_t block) {
    if (!read_in_place_) return false;
    if (map_stale_) refresh_map();
    return map_ != nullptr && uint64_t(block + 1) * kBlockSize <= map_size_;
}

// The first change ends the reads in place: changed blocks live in the cache, and a write may
// end the read-only mapping's validity.
void NdxBlocks::stop_reading_in_place() {
    if (!read_in_place_) return;
    read_in_place_ = false;
    checked_.clear();
}

// Mapped or cached, the room is made before the operation changes anything, so that running out
// of disk (or of the file-size limit) fails the operation whole, and a store through the mapping
// never meets a block without its place on the disk.
int NdxBlocks::reserve(uint64_t blocks) {
    if (!writable_) return 0;
    uint64_t needed = (uint64_t(header_.block_count) + blocks) * kBlockSize;
    if (needed <= room_end_) return 0;
    if (int r = make_room(needed); r != 0) return r;
    if (shared_ != nullptr) {
        uint8_t* view = file_->map_writable(room_end_);
        if (view == nullptr) {
            go_on_through_cache();  // the changes made in place are in the file already
        } else {
            shared_ = view;
        }
    }
    return 0;
}

// Room up to at least end, and a chunk of blocks ahead so that the file and its mapping seldom
// grow. When the disk has no room for the chunk, the blocks needed alone are tried, so that the
// last of the space is used. 0 or kErrorWritingFile.
int NdxBlocks::make_room(uint64_t end) {
    uint64_t ahead = std::max<uint64_t>(256, header_.block_count / 8) * kBlockSize;
    // A file system may make the room by writing, which ends the file's read-only view: it is
    // taken anew before the next read through it.
    note_current_ = false;  // the file grows
    if (file_->reserve(room_end_, end + ahead - room_end_) == 0) {
        room_end_ = end + ahead;
        map_stale_ = true;
        return 0;
    }
    if (file_->reserve(room_end_, end - room_end_) == 0) {
        room_end_ = end;
        map_stale_ = true;
        return 0;
    }
    return kErrorWritingFile;
}

void NdxBlocks::go_on_through_cache() {
    read_in_place_ = false;
    shared_ = nullptr;
    checked_.clear();
    slots_.reserve(cache_capacity_);
}

uint8_t* NdxBlocks::node_in_place(uint32_t block, int* error) {
    uint8_t* node = shared_ + uint64_t(block) * kBlockSize;
    if (block < checked_.size() && checked_[block]) return node;
    if (!header_.shape.sane(node, block, header_.block_count)) {
        *error = kErrorNotAnIndex;
        return nullptr;
    }
    if (block >= checked_.size())
        checked_.resize(std::max<size_t>(block + 1, header_.block_count), false);
    checked_[block] = true;
    return node;
}

// A node of the read-only mapping, checked the first time it is read there.
const uint8_t* NdxBlocks::node_read_in_place(uint32_t block, int* error) {
    const uint8_t* node = map_ + uint64_t(block) * kBlockSize;
    if (block < checked_.size() && checked_[block]) return node;
    if (!header_.shape.sane(node, block, header_.block_count)) {
        *error = kErrorNotAnIndex;
        return nullptr;
    }
    if (block >= checked_.size())
        checked_.resize(std::max<size_t>(block + 1, header_.block_count), false);
    checked_[block] = true;
    return node;
}

// --- Block cache --------------------------------------------------------------------------------

// The view is used only as far as the file reaches now: a file another program has cut short is
// then read with read_at, which reports the missing blocks, instead of faulting in the mapping.
void NdxBlocks::refresh_map() {
    map_ = file_->map();
    int64_t on_disk = map_ != nullptr ? file_->size() : 0;
    map_size_ = on_disk > 0 ? std::min<uint64_t>(room_end_, uint64_t(on_disk)) : 0;
    if (map_size_ == 0) map_ = nullptr;
    map_stale_ = false;
}

// While nodes are read in place the mapping is never taken anew (pointers into it are held): a
// block beyond it is read with read_at.
int NdxBlocks::read_from_file(uint32_t block, uint8_t* out) {
    uint64_t offset = uint64_t(block) * kBlockSize;
    const bool beyond = map_ != nullptr && offset + kBlockSize > map_size_;
    if (map_stale_ || (beyond && !read_in_place_)) refresh_map();
    if (map_ != nullptr && offset + kBlockSize <= map_size_) {
        std::memcpy(out, map_ + offset, kBlockSize);
        return 0;
    }
    int64_t got = file_->read_at(offset, out, kBlockSize);
    return got == kBlockSize ? 0 : kErrorReadingFile;
}

int NdxBlocks::write_to_file(uint32_t block, const uint8_t* data) {
    stop_reading_in_place();
    note_current_ = false;
    map_stale_ = true;
    map_ = nullptr;
    uint64_t offset = uint64_t(block) * kBlockSize;
    if (offset + kBlockSize > room_end_) {
        if (int r = make_room(offset + kBlockSize); r != 0) return r;
    }
    return file_->write_at(offset, data, kBlockSize) == 0 ? 0 : kErrorWritingFile;
}

void NdxBlocks::forget_slot(Slot& s) {
    if (s.block != 0 && s.block < slot_of_.size()) slot_of_[s.block] = kNoSlot;
    s.block = 0;
    s.dirty = false;
}

// A free slot. When the cache is full, a batch of slots not used by the current operation is
// freed at once (changed ones written back in block order), which keeps the writes and the
// mapping refreshes that follow them few.
int NdxBlocks::take_slot(Slot** out) {
    if (free_slots_.empty()) {
        if (slots_.size() < cache_capacity_) {
            slots_.emplace_back();
            *out = &slots_.back();
            return 0;
        }
        int r = evict_batch();
        if (r != 0) return r;
        if (free_slots_.empty()) return kErrorReadingFile;  // all in use by one operation
    }
    *out = &slots_[free_slots_.back()];
    free_slots_.pop_back();
    return 0;
}

int NdxBlocks::evict_batch() {
    victims_.clear();
    for (size_t tries = 0; tries < 2 * slots_.size() + 1 && victims_.size() < kEvictBatch;
         ++tries) {
        Slot& s = slots_[hand_];
        hand_ = (hand_ + 1) % slots_.size();
        if (s.pin == epoch_) continue;  // in use, or already chosen in this sweep
        if (s.block != 0 && s.referenced) {
            s.referenced = false;
            continue;
        }
        s.pin = epoch_;
        victims_.push_back(&s);
    }
    std::sort(victims_.begin(), victims_.end(),
              [](const Slot* a, const Slot* b) { return a->block < b->block; });
    for (Slot* s : victims_) {
        if (s->dirty) {
            int r = write_to_file(s->block, s->data);
            if (r != 0) return r;  // this one and the rest stay cached and changed
        }
        forget_slot(*s);
        free_slots_.push_back(static_cast<uint32_t>(s - slots_.data()));
    }
    return 0;
}

void NdxBlocks::bind_slot(Slot* s, uint32_t block) {
    if (block >= slot_of_.size()) slot_of_.resize(block + 1, kNoSlot);
    slot_of_[block] = static_cast<uint32_t>(s - slots_.data());
    s->block = block;
    s->dirty = false;
    s->referenced = true;
    s->pin = epoch_;
}

NdxBlocks::Slot* NdxBlocks::cached(uint32_t block) {
    if (block >= slot_of_.size() || slot_of_[block] == kNoSlot) return nullptr;
    return &slots_[slot_of_[block]];
}

const NdxBlocks::Slot* NdxBlocks::cached(uint32_t block) const {
    if (block >= slot_of_.size() || slot_of_[block] == kNoSlot) return nullptr;
    return &slots_[slot_of_[block]];
}

void NdxBlocks::drop_cache() {
    slots_.clear();
    slot_of_.clear();
    free_slots_.clear();
    hand_ = 0;
}

int NdxBlocks::use_cache(size_t blocks) {
    int r = flush();
    if (r != 0) return r;
    drop_cache();
    stop_reading_in_place();
    shared_ = nullptr;  // from now on through the cache, even on a file that could be mapped
    checked_.clear();
    cache_capacity_ = std::max(blocks, kMinCacheBlocks);
    slots_.reserve(cache_capacity_);
    return 0;
}

// --- Nodes --------------------------------------------------------------------------------------

uint8_t* NdxBlocks::bring_in(uint32_t block, int* error) {
    if (block == 0 || block >= header_.block_count) {
        *error = kErrorNotAnIndex;
        return nullptr;
    }
    if (shared_ != nullptr) return node_in_place(block, error);
    if (in_read_map(block)) return const_cast<uint8_t*>(node_read_in_place(block, error));
    if (Slot* s = cached(block)) {
        s->referenced = true;
        s->pin = epoch_;
        return s->data;
    }
    Slot* s = nullptr;
    int r = take_slot(&s);
    if (r == 0) r = read_from_file(block, s->data);
    if (r == 0 && !header_.shape.sane(s->data, block, header_.block_count)) r = kErrorNotAnIndex;
    if (r != 0) {
        if (s != nullptr) {
            forget_slot(*s);
            free_slots_.push_back(static_cast<uint32_t>(s - slots_.data()));
        }
        *error = r;
        return nullptr;
    }
    bind_slot(s, block);
    return s->data;
}

uint8_t* NdxBlocks::changed_node(uint32_t block, int* error) {
    stop_reading_in_place();  // a changed block lives in the cache
    uint8_t* n = node(block, error);
    if (n != nullptr && shared_ == nullptr) slots_[slot_of_[block]].dirty = true;
    return n;
}

uint8_t* NdxBlocks::new_node(uint32_t* block, int* error) {
    if (shared_ != nullptr) {
        if (uint64_t(header_.block_count + 1) * kBlockSize > room_end_) {
            *error = kErrorWritingFile;  // not reserved: cannot happen
            return nullptr;
        }
        *block = header_.block_count++;
        header_dirty_ = true;
        if (*block >= checked_.size()) checked_.resize(*block + 1, false);
        checked_[*block] = true;
        uint8_t* n = shared_ + uint64_t(*block) * kBlockSize;
        std::memset(n, 0, kBlockSize);
        return n;
    }
    stop_reading_in_place();
    Slot* s = nullptr;
    int r = take_slot(&s);
    if (r != 0) {
        *error = r;
        return nullptr;
    }
    *block = header_.block_count++;
    header_dirty_ = true;
    bind_slot(s, *block);
    s->dirty = true;
    std::memset(s->data, 0, kBlockSize);
    return s->data;
}

const uint8_t* NdxBlocks::node_for_walk(uint32_t block, uint8_t* scratch, int* error) {
    const uint32_t count = header_.block_count;
    if (block == 0 || block >= count) {
        *error = kErrorNotAnIndex;
        return nullptr;
    }
    if (shared_ != nullptr) return node_in_place(block, error);
    if (in_read_map(block)) return node_read_in_place(block, error);
    if (const Slot* s = cached(block)) return s->data;
    if (int r = read_from_file(block, scratch); r != 0) {
        *error = r;
        return nullptr;
    }
    if (!header_.shape.sane(scratch, block, count)) {
        *error = kErrorNotAnIndex;
        return nullptr;
    }
    return scratch;
}

const uint8_t* NdxBlocks::node_in_memory(uint32_t block) const {
    if (shared_ != nullptr || read_in_place_) {
        if (block < checked_.size() && checked_[block])
            return (shared_ != nullptr ? shared_ : map_) + uint64_t(block) * kBlockSize;
        return nullptr;
    }
    const Slot* s = cached(block);
    return s != nullptr ? s->data : nullptr;
}

// --- Rewriting ----------------------------------------------------------------------------------

int NdxBlocks::begin_rewrite() {
    // The old tree is abandoned: its cached blocks are not written back.
    stop_reading_in_place();
    drop_cache();
    note_current_ = false;
    known_keys_ = -1;  // the rewrite says how many it wrote
    map_ = nullptr;
    map_stale_ = true;
    rewrite_in_place_ = shared_ != nullptr;
    shared_ = nullptr;  // the tree is written anew with writes; mapped again afterwards
    checked_.clear();
    // The placeholder goes down before the file is cut, so that at no moment is it without a
    // header (a longer file than its block count is accepted on opening).
    stale_ = true;
    uint8_t placeholder[2 * kBlockSize];
    encode_header(placeholder);
    put32(placeholder, 1);
    put32(placeholder + 4, 2);
    std::memset(placeholder + kBlockSize, 0, kBlockSize);
    if (file_->write_at(0, placeholder, sizeof placeholder) != 0) {
        return rewrite_failed(kErrorWritingFile);
    }
    mark_on_disk_ = true;
    if (file_->truncate(sizeof placeholder) != 0) return rewrite_failed(kErrorWritingFile);
    room_end_ = sizeof placeholder;
    return 0;
}

int NdxBlocks::end_rewrite(int result, uint32_t root, uint32_t block_count) {
    map_stale_ = true;
    if (result != 0) {
        int64_t size = file_->size();
        room_end_ = size > 0 ? static_cast<uint64_t>(size) : 0;
        header_dirty_ = false;  // the marked placeholder header stays
        if (rewrite_in_place_ && room_end_ >= 2 * kBlockSize) map_in_place();
        return rewrite_failed(result);
    }
    stale_ = false;
    header_.root = root;
    header_.block_count = block_count;
    room_end_ = uint64_t(block_count) * kBlockSize;
    header_dirty_ = true;
    if (rewrite_in_place_) map_or_cache();
    return flush();
}

// A rewrite stopped short. A file that was worked on in place and is not mapped again goes on
// through the cache, whose slots must not move while an operation holds them.
int NdxBlocks::rewrite_failed(int error) {
    if (shared_ == nullptr) slots_.reserve(cache_capacity_);
    return error;
}

}  // namespace tables::ndx_internal

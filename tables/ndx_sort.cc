// Sorting and bottom-up writing for an index rebuild.
//
// Pairs are kept in memory as 16-byte records: the first 8 key bytes as a big-endian integer (a
// numeric key as its order-preserving bits), the record number, and for keys longer than 8 bytes
// the index of the rest of the key in a side array. When the run budget is full the run is sorted
// and spilled to a temporary file as fixed records of
//
//   +--------------------------------+------------------------+
//   | key, key_length bytes,         | record number, 4 bytes |
//   | in sortable form (numeric: BE) | big-endian             |
//   +--------------------------------+------------------------+
//
// so that whole records compare with memcmp; the runs are then merged with a heap. Record
// numbers come in increasing order, so sorting by (key, record number) keeps equal keys in record
// order. The sorted stream then goes into blocks 1, 2, ... of the index in the node layout drawn
// in ndx_node.h: full leaves first, then each interior level, the root last.
#include "tables/ndx_sort.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <queue>

#include "tables/error_numbers.h"
#include "tables/ndx_node.h"

namespace tables::ndx_internal {

namespace {

constexpr uint64_t kSign = 0x8000000000000000ull;
constexpr size_t kMaxRuns = 256;
constexpr size_t kMergeBufferBudget = 8u << 20;
constexpr size_t kWriteChunk = 64u << 10;

void store_le64(uint64_t v, uint8_t* p) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t load_be(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | (i < n ? p[i] : 0);
    return v;
}

void store_be64(uint64_t v, uint8_t* p) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}

void store_be32(uint32_t v, uint8_t* p) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

uint32_t load_be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

struct Rec {
    uint64_t head;
    uint32_t recno;
    uint32_t tail;  // index of the rest of the key (keys longer than 8 bytes)
};

// Reads one spilled run back through a buffer.
struct RunReader {
    std::unique_ptr<File> file;
    uint64_t offset = 0;
    uint64_t end = 0;
    std::vector<uint8_t> buffer;
    size_t pos = 0;
    size_t len = 0;
    size_t record = 0;

    const uint8_t* current() const { return buffer.data() + pos; }

    // 1 on a record, 0 at the end, or an error.
    int fill() {
        if (pos + record <= len) return 1;
        if (offset >= end) return 0;
        size_t want = std::min<uint64_t>(buffer.size() / record * record, end - offset);
        int64_t got = file->read_at(offset, buffer.data(), want);
        if (got != static_cast<int64_t>(want)) return kErrorReadingFile;
        offset += want;
        pos = 0;
        len = want;
        return 1;
    }
    int advance() {
        pos += record;
        return fill();
    }
};

bool head_then_recno(const Rec& a, const Rec& b) {
    return a.head != b.head ? a.head < b.head : a.recno < b.recno;
}

// In-place most-significant-byte radix sort by (head, recno): one counting pass per key byte
// (skipped when every record shares the byte), buckets permuted in place, small buckets and
// runs of equal heads finished by comparison. Needs no second buffer, so the whole run budget
// holds records.
void radix_sort(Rec* begin, Rec* end, int byte) {
    size_t n = static_cast<size_t>(end - begin);
    if (n < 64) {
        std::sort(begin, end, head_then_recno);
        return;
    }
    if (byte == 8) {  // equal heads: record order
        std::sort(begin, end, [](const Rec& a, const Rec& b) { return a.recno < b.recno; });
        return;
    }
    const int shift = 56 - 8 * byte;
    size_t count[256] = {};
    for (Rec* p = begin; p != end; ++p) ++count[(p->head >> shift) & 0xFF];
    for (size_t c : count) {
        if (c == n) {
            radix_sort(begin, end, byte + 1);
            return;
        }
    }
    size_t start[257];
    size_t next[256];
    start[0] = 0;
    for (int b = 0; b < 256; ++b) {
        start[b + 1] = start[b] + count[b];
        next[b] = start[b];
    }
    for (int b = 0; b < 256; ++b) {
        while (next[b] < start[b + 1]) {
            Rec r = begin[next[b]];
            int d = static_cast<int>((r.head >> shift) & 0xFF);
            while (d != b) {
                std::swap(r, begin[next[d]++]);
                d = static_cast<int>((r.head >> shift) & 0xFF);
            }
            begin[next[b]++] = r;
        }
    }
    for (int b = 0; b < 256; ++b) {
        if (count[b] > 1) radix_sort(begin + start[b], begin + start[b + 1], byte + 1);
    }
}

}  // namespace

void numeric_from_sort_bits(uint64_t s, uint8_t key[8]) {
    uint64_t bits = (s & kSign) ? (s & ~kSign) : ~s;
    store_le64(bits, key);
}

struct PairSorter::Impl {
    SortShape shape;
    size_t tail_length = 0;  // key bytes beyond the first 8
    size_t record_size = 0;  // bytes of a spilled record
    size_t run_capacity = 0;
    std::vector<Rec> recs;
    std::vector<uint8_t> tails;
    std::vector<std::string> run_names;
    // Output state.
    bool merging = false;
    size_t out_pos = 0;
    std::vector<RunReader> readers;
    std::vector<size_t> heap;  // reader indices, smallest record on top

    bool less(const Rec& a, const Rec& b) const {
        if (a.head != b.head) return a.head < b.head;
        if (tail_length > 0) {
            int c = std::memcmp(&tails[a.tail * tail_length], &tails[b.tail * tail_length],
                                tail_length);
            if (c != 0) return c < 0;
        }
        return a.recno < b.recno;
    }

    void sort_run() {
        if (tail_length == 0) {
            radix_sort(recs.data(), recs.data() + recs.size(), 0);
        } else {
            std::sort(recs.begin(), recs.end(),
                      [this](const Rec& a, const Rec& b) { return less(a, b); });
        }
    }

    // The sortable bytes of a record (key, then big-endian record number).
    void encode(const Rec& r, uint8_t* out) const {
        uint8_t head[8];
        store_be64(r.head, head);
        size_t first = std::min<size_t>(8, shape.key_length);
        std::memcpy(out, head, first);
        if (tail_length > 0) std::memcpy(out + 8, &tails[r.tail * tail_length], tail_length);
        store_be32(r.recno, out + shape.key_length);
    }

    // A sortable record back to the on-disk key.
    void decode(const uint8_t* in, uint8_t* key_out, uint32_t* recno) const {
        if (shape.numeric) {
            numeric_from_sort_bits(load_be(in, 8), key_out);
        } else {
            std::memcpy(key_out, in, shape.key_length);
        }
        *recno = load_be32(in + shape.key_length);
    }

    std::string run_name(size_t n) const {
        char ext[8];
        std::snprintf(ext, sizeof ext, ".S%02zX", n);
        return shape.temp_stem + ext;
    }

    int spill() {
        if (recs.empty()) return 0;
        if (run_names.size() >= kMaxRuns) return kErrorBuildingIndex;
        sort_run();
        std::string name = run_name(run_names.size());
        int err = 0;
        std::unique_ptr<File> f = file_system().open(name, OpenMode::kCreateOrTrunc, &err);
        if (!f) return kErrorWritingFile;
        run_names.push_back(name);
        std::vector<uint8_t> chunk;
        size_t per_chunk = std::max<size_t>(1, kWriteChunk / record_size);
        chunk.resize(per_chunk * record_size);
        uint64_t offset = 0;
        size_t used = 0;
        for (const Rec& r : recs) {
            encode(r, chunk.data() + used);
            used += record_size;
            if (used == chunk.size()) {
                if (f->write_at(offset, chunk.data(), used) != 0) return kErrorWritingFile;
                offset += used;
                used = 0;
            }
        }
        if (used > 0 && f->write_at(offset, chunk.data(), used) != 0) return kErrorWritingFile;
        recs.clear();
        tails.clear();
        return 0;
    }

    bool heap_greater(size_t a, size_t b) const {
        int c = std::memcmp(readers[a].current(), readers[b].current(), record_size);
        return c > 0;
    }
    void push_heap(size_t reader) {
        heap.push_back(reader);
        std::push_heap(heap.begin(), heap.end(),
                       [this](size_t a, size_t b) { return heap_greater(a, b); });
    }
    size_t pop_heap() {
        std::pop_heap(heap.begin(), heap.end(),
                      [this](size_t a, size_t b) { return heap_greater(a, b); });
        size_t top = heap.back();
        heap.pop_back();
        return top;
    }

    int start_merge() {
        merging = true;
        size_t per_run = std::max<size_t>(16u << 10, kMergeBufferBudget / run_names.size());
        per_run = std::max(per_run / record_size, size_t{1}) * record_size;
        readers.resize(run_names.size());
        for (size_t i = 0; i < run_names.size(); ++i) {
            int err = 0;
            RunReader& r = readers[i];
            r.file = file_system().open(run_names[i], OpenMode::kReadOnly, &err);
            if (!r.file) return kErrorReadingFile;
            int64_t size = r.file->size();
            if (size < 0) return kErrorReadingFile;
            r.end = static_cast<uint64_t>(size);
            r.record = record_size;
            r.buffer.resize(per_run);
            int got = r.fill();
            if (got < 0 || got > 1) return got > 1 ? got : kErrorReadingFile;
            if (got == 1) push_heap(i);
        }
        return 0;
    }
};

PairSorter::PairSorter(const SortShape& shape, uint64_t expected_count)
    : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.shape = shape;
    s.tail_length = shape.key_length > 8 ? shape.key_length - 8 : 0;
    s.record_size = shape.key_length + 4;
    s.run_capacity = std::max<size_t>(16, shape.run_bytes / (sizeof(Rec) + s.tail_length));
    size_t reserve = std::min<uint64_t>(s.run_capacity, expected_count);
    s.recs.reserve(reserve);
    s.tails.reserve(reserve * s.tail_length);
}

PairSorter::~PairSorter() {
    impl_->readers.clear();  // close before removing
    for (const std::string& name : impl_->run_names) file_system().remove(name);
}

int PairSorter::add(const uint8_t* key, uint32_t recno) {
    Impl& s = *impl_;
    if (s.recs.size() >= s.run_capacity) {
        int r = s.spill();
        if (r != 0) return r;
    }
    Rec rec;
    rec.head = s.shape.numeric ? numeric_sort_bits(key) : load_be(key, s.shape.key_length);
    rec.recno = recno;
    rec.tail = 0;
    if (s.tail_length > 0) {
        rec.tail = static_cast<uint32_t>(s.recs.size());
        s.tails.insert(s.tails.end(), key + 8, key + s.shape.key_length);
    }
    s.recs.push_back(rec);
    return 0;
}

int PairSorter::finish() {
    Impl& s = *impl_;
    if (s.run_names.empty()) {
        s.sort_run();  // everything fits in memory: hand the run out directly
        return 0;
    }
    int r = s.spill();
    if (r != 0) return r;
    std::vector<Rec>().swap(s.recs);  // give the run memory back before merging
    std::vector<uint8_t>().swap(s.tails);
    return s.start_merge();
}

int PairSorter::next(uint8_t* key_out, uint32_t* recno) {
    Impl& s = *impl_;
    if (!s.merging) {
        if (s.out_pos >= s.recs.size()) return 0;
        uint8_t buffer[128];
        s.encode(s.recs[s.out_pos++], buffer);
        s.decode(buffer, key_out, recno);
        return 1;
    }
    if (s.heap.empty()) return 0;
    size_t top = s.pop_heap();
    s.decode(s.readers[top].current(), key_out, recno);
    int r = s.readers[top].advance();
    if (r == 1) {
        s.push_heap(top);
    } else if (r != 0) {
        return r;
    }
    return 1;
}

size_t PairSorter::spilled_runs() const {
    return impl_->run_names.size();
}

namespace {

// Hands out consecutive zeroed blocks from block 1 on and writes them in large chunks.
class BlockWriter {
  public:
    explicit BlockWriter(File& file) : file_(file), chunk_(kWriteChunk) {}

    uint8_t* next_block(uint32_t* number, int* error) {
        if (used_ == chunk_.size()) {
            *error = flush();
            if (*error != 0) return nullptr;
        }
        uint8_t* p = chunk_.data() + used_;
        std::memset(p, 0, kBlockSize);
        used_ += kBlockSize;
        *number = next_++;
        return p;
    }
    int flush() {
        if (used_ == 0) return 0;
        if (file_.write_at(uint64_t(first_) * kBlockSize, chunk_.data(), used_) != 0) {
            return kErrorWritingFile;
        }
        first_ += static_cast<uint32_t>(used_ / kBlockSize);
        used_ = 0;
        return 0;
    }
    uint32_t blocks_used() const { return next_; }  // header included

  private:
    File& file_;
    std::vector<uint8_t> chunk_;
    size_t used_ = 0;
    uint32_t first_ = 1;  // block number of chunk_[0]
    uint32_t next_ = 1;
};

// One level of the tree as it is written: each node's block and highest key.
struct Level {
    std::vector<uint32_t> blocks;
    std::vector<uint8_t> max_keys;
};

void put_entry(uint8_t* node, int i, const TreeShape& shape, uint32_t child, uint32_t recno,
               const uint8_t* key) {
    uint8_t* e = node + 4 + i * shape.group_length;
    put32(e, child);
    put32(e + 4, recno);
    std::memcpy(e + 8, key, shape.key_length);
}

int write_leaves(BlockWriter& out, PairSorter& sorted, const TreeShape& shape, Level* leaves,
                 uint64_t* keys) {
    const size_t kl = shape.key_length;
    uint8_t key[128];
    uint8_t previous[128];
    bool have_previous = false;
    uint8_t* node = nullptr;
    int n = 0;
    for (;;) {
        uint32_t recno = 0;
        int r = sorted.next(key, &recno);
        if (r == 0) break;
        if (r != 1) return r;
        if (shape.unique && have_previous) {
            bool same = shape.numeric ? numeric_sort_bits(key) == numeric_sort_bits(previous)
                                      : std::memcmp(key, previous, kl) == 0;
            if (same) continue;  // a unique index keeps the first record of a key
        }
        std::memcpy(previous, key, kl);
        have_previous = true;
        if (node == nullptr || n == shape.keys_per_block) {
            uint32_t block = 0;
            int err = 0;
            node = out.next_block(&block, &err);
            if (node == nullptr) return err;
            leaves->blocks.push_back(block);
            leaves->max_keys.resize(leaves->blocks.size() * kl);
            n = 0;
        }
        put_entry(node, n, shape, 0, recno, key);
        ++n;
        ++*keys;
        put16(node, n);
        std::memcpy(&leaves->max_keys[(leaves->blocks.size() - 1) * kl], key, kl);
    }
    if (node == nullptr) {  // no keys: one empty leaf
        uint32_t block = 0;
        int err = 0;
        if (out.next_block(&block, &err) == nullptr) return err;
        leaves->blocks.push_back(block);
        leaves->max_keys.resize(kl);
    }
    return 0;
}

int write_interior_level(BlockWriter& out, const Level& below, const TreeShape& shape,
                         Level* level) {
    const size_t kl = shape.key_length;
    const size_t children = below.blocks.size();
    const size_t fan = shape.keys_per_block + 1;
    const size_t nodes = (children + fan - 1) / fan;
    size_t next_child = 0;
    for (size_t j = 0; j < nodes; ++j) {
        size_t take = children / nodes + (j < children % nodes ? 1 : 0);
        uint32_t block = 0;
        int err = 0;
        uint8_t* node = out.next_block(&block, &err);
        if (node == nullptr) return err;
        int keys = static_cast<int>(take) - 1;
        put16(node, keys);
        for (int i = 0; i < keys; ++i) {
            put_entry(node, i, shape, below.blocks[next_child + i], 0,
                      &below.max_keys[(next_child + i) * kl]);
        }
        size_t last = next_child + take - 1;
        put32(node + 4 + keys * shape.group_length, below.blocks[last]);
        level->blocks.push_back(block);
        level->max_keys.insert(level->max_keys.end(), &below.max_keys[last * kl],
                               &below.max_keys[last * kl] + kl);
        next_child += take;
    }
    return 0;
}

}  // namespace

int write_tree(File& file, PairSorter& sorted, const TreeShape& shape, TreeResult* result) {
    BlockWriter out(file);
    Level level;
    uint64_t keys = 0;
    int r = write_leaves(out, sorted, shape, &level, &keys);
    if (r != 0) return r;
    int depth = 0;
    while (level.blocks.size() > 1) {
        Level up;
        r = write_interior_level(out, level, shape, &up);
        if (r != 0) return r;
        level = std::move(up);
        ++depth;
    }
    r = out.flush();
    if (r != 0) return r;
    result->root = level.blocks[0];
    result->block_count = out.blocks_used();
    result->depth = depth;
    result->keys = keys;
    return 0;
}

}  // namespace tables::ndx_internal

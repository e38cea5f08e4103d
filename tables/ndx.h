// A dBASE III single-key index file (.NDX): a B-tree of 512-byte blocks. The file's layout is
// drawn in ndx_blocks.cc (the file and its header) and ndx_node.h (the nodes). Keys are handled in
// their on-disk form: key_length() bytes, either the blank-padded characters of a character key or
// a little-endian IEEE double for a numeric or date key (a date key holds the Julian day number).
// This class knows nothing of tables or expressions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tables/error_numbers.h"
#include "tables/file.h"

namespace tables {

// Failures are reported with the error numbers of error_numbers.h: kErrorOpeningFile,
// kErrorReadingFile, kErrorWritingFile, kErrorBuildingIndex, kErrorNotAnIndex,
// kErrorKeyNotUnique and kErrorKeyTooLong.

class NdxIndex {
  public:
    // A position in key order. Stays usable across inserts and removals: a cursor made before
    // the tree changed finds its place again from the key and record number it remembers. When
    // its own entry has been removed, next() goes on with the first greater key and prev() with
    // the last smaller key.
    struct Cursor {
        bool valid = false;  // false: before the first or after the last entry
        uint32_t recno = 0;
        std::vector<uint8_t> key;
        // Implementation state: the path from the root and the tree generation it was made at.
        std::vector<std::pair<uint32_t, int>> path;
        uint64_t generation = 0;
    };

    // Opens an existing index and checks its header against the file: key length, type, group
    // length and keys per block consistent, the unique flag 0 or 1, root and block count inside
    // the file (kErrorNotAnIndex when it is not one, with *problem, when given, saying what is
    // wrong in a few words).
    static std::unique_ptr<NdxIndex> open(const std::string& path, OpenMode mode, int* error,
                                          std::string* problem = nullptr);
    // Creates an empty index (header, empty root leaf). numeric is true for numeric and date
    // keys; key_length is 8 for them. The header goes down marked "not closed cleanly", so that a
    // file replaced (kCreateOrTrunc) and not yet filled is rebuilt on its next use; the first
    // complete flush (or a rebuild) clears the mark.
    static std::unique_ptr<NdxIndex> create(const std::string& path, const std::string& expression,
                                            bool numeric, int key_length, bool unique,
                                            OpenMode mode, int* error);

    const std::string& path() const;
    const std::string& expression() const;
    bool numeric() const;
    bool unique() const;
    int key_length() const;
    int group_length() const;
    int keys_per_block() const;

    // Compares two keys of this index (<0, 0, >0): unsigned bytes, or doubles.
    int compare(const uint8_t* a, const uint8_t* b) const;

    // Adds a key after any equal keys. 0; kErrorKeyNotUnique when a unique index has the key; or
    // an error number.
    int insert(const uint8_t* key, uint32_t recno);
    // Removes the entry (key, recno). 0; 1 when there is no such entry; or an error number.
    int remove(const uint8_t* key, uint32_t recno);

    // Positioning. Results: 0 on an entry, 1 off either end (cursor invalid), or an error number
    // (kErrorNotAnIndex for a damaged tree). next() and prev() on an invalid cursor return 1 and
    // leave it invalid: start again with first(), last() or seek().
    int first(Cursor& c);
    int last(Cursor& c);
    int next(Cursor& c);
    int prev(Cursor& c);
    // The first entry whose key equals key (for a character key, the first prefix_length bytes
    // are compared: a shorter value matches as a prefix); otherwise the first greater key.
    // 0 exact, 2 greater, 3 none greater (cursor invalid), or an error number.
    int seek(const uint8_t* key, int prefix_length, Cursor& c);
    // Positions on the entry (key, recno). 0 found; 1 not present (cursor on the first entry with
    // a greater key, or invalid); or an error number.
    int find(const uint8_t* key, uint32_t recno, Cursor& c);
    // The record numbers of up to n entries after the cursor's in the same leaf, into out; the
    // count given. Reads nothing from the file (0 when the leaf is not cached or the tree has
    // changed since the cursor was made): a cheap look ahead for walks that fetch records early.
    int recnos_ahead(const Cursor& c, int n, uint32_t* out);
    // The record number of the entry `distance` entries after the cursor's in the same leaf, or
    // 0 when there is none there or it is not known without reading (as recnos_ahead).
    uint32_t recno_ahead(const Cursor& c, int distance);
    // Whether the cursor stands on the first entry of its leaf (false when that is not known
    // without reading: an invalid cursor, or the tree changed since it was made).
    bool at_leaf_start(const Cursor& c) const;

    // Rebuilds the whole tree. produce(i, key_out) is called for recno 1..count in order and
    // writes the key of that record (return false to leave the record out). Equal keys keep
    // record order; a unique index keeps the first record of each key. key_out comes filled with
    // blanks (character keys) or zeros. Sorts within a bounded memory budget, spilling runs to
    // temporary files beside the index (its name with the extension .S00, .S01, ...; removed
    // afterwards). The file is truncated and written anew: first a header marked "not closed
    // cleanly" over an empty tree, then the tree, the real header last. 0 or an error number.
    int rebuild(uint32_t count, const std::function<bool(uint32_t, uint8_t*)>& produce);

    // True when the file carried the "not closed cleanly" mark when it was opened (a process
    // changed it and stopped before flushing), or mark_out_of_step was called since: its tree may
    // not match its table, so it must be rebuilt before use. The mark then stays on the file until
    // a rebuild succeeds.
    bool not_closed_cleanly() const;
    // Writes the mark now, to stay until the next successful rebuild: for callers about to change
    // the table behind the index's back. 0 or an error number.
    int mark_out_of_step();

    // Writes the "not closed cleanly" mark now, unless it is on the file already, as the first
    // change would: for callers about to change the table ahead of the index (the mark must be
    // on disk before the table holds what the index does not). The next complete flush clears
    // it. 0 or an error number.
    int mark_changing();

    // Writes every changed block and the header, and clears the "not closed cleanly" mark that
    // the first change wrote (see not_closed_cleanly). 0 or an error number. While the index is
    // open the file may run on past its last block (blocks are written ahead in chunks); closing
    // (the destructor, which also flushes) cuts it back. Readers accept such a longer file.
    int flush();
    // Closes the file without writing anything: changes not yet written are lost, the file is
    // left as it is on disk. The index must not be used afterwards.
    void close_without_writing();

    // Structural check of the whole file: header, block numbers, key counts, key order across
    // the walk, separator keys (not below the highest key of their subtree, not above the next
    // subtree's keys), equal leaf depth, no block reached twice. Blocks no node refers to (left
    // by removals) are not errors. Returns true when sound; otherwise false with *problem set.
    bool verify(std::string* problem);
    // Every (key, recno) in key order; false on a read failure.
    bool for_each(const std::function<void(const uint8_t* key, uint32_t recno)>& visit);
    // The leaves in key order, each as its first entry and its number of entries: entry i is
    // group_length() bytes after entry i - 1, its record number (u32) 4 bytes into it and its key
    // 8 bytes into it (ndx_node.h). The entries are where the file's mapping holds them when it
    // has one, valid until visit returns. True when every leaf was visited; false on a read
    // failure, a damaged tree or keys out of order, or when visit returned false.
    bool for_each_leaf(const std::function<bool(const uint8_t* entries, int count)>& visit);
    // The number of entries in the tree (a walk of every leaf); -1 on a read failure or a
    // damaged tree.
    int64_t key_count();
    // The number of entries without a walk, where it is known: from the note the file carried
    // when it was opened (ndx_count_note.h), or counted or kept up to date since. -1 otherwise.
    int64_t known_key_count() const;

    // Tuning, mainly for tests: the bytes of pairs a rebuild sorts in memory before it spills a
    // run to a temporary file (default 16 MiB), and the number of 512-byte blocks the cache
    // holds (default 6144, at least 64; flushes and empties the cache; 0 or an error number). A
    // writable index whose file can be mapped works on its blocks in place and has no cache:
    // setting a cache size turns that off, so that the cache can be tried on real files.
    void set_sort_run_bytes(size_t bytes);
    int set_cache_blocks(size_t blocks);

    ~NdxIndex();

  private:
    NdxIndex();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Key conversions shared by the table layer and the tools.
void ndx_numeric_key(double value, uint8_t out[8]);
double ndx_key_double(const uint8_t key[8]);
// Julian day number of a CCYYMMDD date (0 for blanks or an invalid date).
double ndx_julian_day(const char* ccyymmdd);

}  // namespace tables

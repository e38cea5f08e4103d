// The small text files the table layer keeps beside a table while a write of many records is
// under way (the rewrite journal "<NAME>.RW$", the batch journal "<NAME>.AP$"): lines of ASCII
// text, written whole under a draft name, synced and renamed into place, so that the file is
// there complete or not at all; read back line by line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tables {

// Far more than a journal of any table name takes; a longer file is not one.
constexpr size_t kMaxJournalBytes = 4096;

// Writes text under draft, syncs it and renames it over name. 0, or -1 (nothing reported; a
// file under name stays as it was, and no draft is left).
int write_journal_file(const std::string& draft, const std::string& name, const std::string& text);

// The whole text of a small file; false when it cannot be read or is longer than
// kMaxJournalBytes.
bool read_journal_file(const std::string& name, std::string* text);

// The lines of a text, each without its "\n"; false when the last one has none.
bool split_journal_lines(const std::string& text, std::vector<std::string>* lines);

// A decimal number without sign that fits 32 bits, and nothing else.
bool parse_journal_u32(const std::string& text, uint32_t* value);

// Removes a journal, or, when it cannot be removed, renames it to its draft name (which is never
// read). 0, or -1 when it is still there under its name.
int remove_journal_file(const std::string& name, const std::string& draft);

}  // namespace tables

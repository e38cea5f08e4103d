// Why a table file would not open, in words for the user: missing, truncated (the header
// counts more records than the file holds), or not a dBASE table at all; and whether a pack of
// the table was cut short (its rewrite journal, or a side file or marker of the earlier protocol,
// is still there), in which case the table may hold only part of its records until a program
// opens it and finishes the pack.
#pragma once

#include <string>

namespace homebooks {

// The reason, without the file name, for DbfFile::open's error on path.
std::string describe_open_failure(const std::string& path, int error);

// True when an interrupted pack (or rewrite through the .BAK) of the table file at path is
// pending.
bool pack_pending(const std::string& path);
// The words for it, without the file name.
std::string pack_pending_text(const std::string& table_name);

}  // namespace homebooks

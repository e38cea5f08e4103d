// Why a table file would not open, in words for the user: missing, truncated (the header
// counts more records than the file holds), or not a dBASE table at all.
#pragma once

#include <string>

namespace homebooks {

// The reason, without the file name, for DbfFile::open's error on path.
std::string describe_open_failure(const std::string& path, int error);

}  // namespace homebooks

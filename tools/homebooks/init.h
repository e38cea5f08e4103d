// `homebooks init`: the ten data files of one program, new in the current directory.
#pragma once

#include <cstdint>
#include <string>

#include "books/table_set.h"

namespace homebooks {

struct InitRequest {
    const books::ProgramSchema* program = nullptr;
    bool demo = false;     // add the demonstration household's names and year of entries
    uint64_t entries = 0;  // synthetic entries added after any demonstration entries
    uint64_t seed = 1;
};

// Creates the program's tables (options record included) and indexes. Refuses when any of the
// files exists, before creating anything; removes what it created when a later step fails.
// 0, or 1 with *error set to one line.
int init_files(const InitRequest& request, std::string* error);

}  // namespace homebooks

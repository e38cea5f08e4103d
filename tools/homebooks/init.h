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

// Creates the program's tables (options record included) and indexes as one unit: every file is
// written whole under a draft name, the init journal (init_journal.h) names them all, and then
// they take their own names. Refuses when any of the files exists, before creating anything;
// removes what it created when a later step fails or a stop signal came before the journal
// (stop_signals.h: then *error is empty). An init cut short before (its journal there) is
// completed first, and said in *notice: when it was asked the same, that is this init's work
// (0); otherwise its files are there and this one refuses. 0, or 1 with *error set to one line.
int init_files(const InitRequest& request, std::string* error, std::string* notice = nullptr);

}  // namespace homebooks

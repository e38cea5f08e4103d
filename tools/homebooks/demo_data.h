// The records `init` writes: the options record, the demonstration household's names and year of
// entries, and synthetic entries for scale tests.
#pragma once

#include <cstdint>
#include <functional>

#include "books/table_set.h"
#include "tools/homebooks/records.h"

namespace homebooks {

// Receives each record built, in the order it is to be appended.
using RecordSink = std::function<void(const RecordBuilder&)>;

// The one options record: OPTION 1, the whole account range (0 to 999, or 0 to 99), PAGE 23,
// PAUSE 0, REPTYPE 0 and, for accounts, PRADD 0. With demo set the user's name (and, for
// accounts, address) are filled in.
void options_record(const books::ProgramSchema& program, bool demo, const RecordSink& sink);
// A household's names: bank and cash books, a few ledger accounts, nominal codes.
void demo_names(const books::ProgramSchema& program, const RecordSink& sink);
// A year (2024) of that household's entries.
void demo_entries(const books::ProgramSchema& program, const RecordSink& sink);
// count synthetic entries (synthetic.h) for the seed; fewer when stop (asked every few thousand
// entries) says to stop.
void synthetic_entries(const books::ProgramSchema& program, uint64_t count, uint64_t seed,
                       const RecordSink& sink, bool (*stop)() = nullptr);

}  // namespace homebooks

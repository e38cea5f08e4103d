// `homebooks report accounts|cashbook monthly [--period P] [--by month|quarter|year]
// [--width N] [--csv] [--budget FILE]`: the nominal accounts' figures month by month, side by
// side, with the book balances at each month's end (monthly_table.h draws the table), read from
// the books of the current directory as `homebooks report` reads them: headless, read-only,
// refusing books a program has open.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "books/table_set.h"

namespace homebooks {

// The narrowest and widest text layout --width allows.
constexpr int kNarrowestTable = 30;
constexpr int kWidestTable = 1000;

// Runs the command with its options (what follows "monthly"): the table to out; to err a line
// for each fault of the options or the budget file (and then nothing to out: exit 1), the table
// layer's failures, or the entries left out for a blank or impossible date. 0; 1; kExitInUse
// (2) when a program has the books open.
int run_monthly_command(const books::ProgramSchema& program,
                        const std::vector<std::string>& options, std::ostream& out,
                        std::ostream& err);

}  // namespace homebooks

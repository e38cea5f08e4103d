// The resets of every module's process-wide state, gathered in one place so that tests can put
// the whole process back as it was at its start with one call, and a new module cannot be
// forgotten: each module with state registers its reset from the file that keeps the state,
//
//   const bool kRegistered = tables::register_state_reset(&toolkit_state_reset);
//
// and a test calls reset_process_state_for_tests() (then installs what it needs: its console,
// its error reporter). Only tests reset; the programs never do.
#pragma once

namespace tables {

using StateReset = void (*)();

// Adds a reset to those reset_process_state_for_tests runs (once, however often it is
// registered). Returns true, so that it can initialise a namespace-scope constant.
bool register_state_reset(StateReset reset);

}  // namespace tables

// Runs every registered reset: the open tables and indexes let go of without writing, the hooks,
// the file system and the clock of the table layer back to their defaults, the toolkit's windows,
// forms, browse screen, DOS handles and console, the report frame, the programs' references and
// forms.
void reset_process_state_for_tests();

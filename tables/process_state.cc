// The registry of the modules' resets.
#include "tables/process_state.h"

#include <algorithm>
#include <vector>

namespace tables {

namespace {

// Made on first use: registrations run from other files' static initialisers, in no fixed order.
std::vector<StateReset>& resets() {
    static std::vector<StateReset> registered;
    return registered;
}

}  // namespace

bool register_state_reset(StateReset reset) {
    std::vector<StateReset>& all = resets();
    if (reset != nullptr && std::find(all.begin(), all.end(), reset) == all.end()) {
        all.push_back(reset);
    }
    return true;
}

}  // namespace tables

void reset_process_state_for_tests() {
    for (tables::StateReset reset : tables::resets()) reset();
}

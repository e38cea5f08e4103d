/*
 * Holds the toolkit's windows, menu items and entry fields in record tables inside one shared
 * state, built on first use. Other code refers to records by integer ref: the take functions hand
 * one out, the free functions return it, and the lookups turn it into a pointer. Table failures
 * are reported to the user here.
 */
#include "toolkit/toolkit_state.h"

#include "tables/error_numbers.h"
#include "tables/process_state.h"
#include "toolkit/error_display.h"

namespace toolkit {

namespace {

template <typename Record>
int take(RecordTable<Record>& table) {
    int ref = table.allocate();
    // Both failure codes become -1 after their own message, so callers test one value and need not
    // report again.
    if (ref == kRecordBeyondLimit) {
        error_report(tables::kErrorMemoryAllocation, "h4create()", nullptr);
        return -1;
    }
    if (ref == kRecordNoMemory) {
        error_report(tables::kErrorOutOfMemory, nullptr);
        return -1;
    }
    return ref;
}

template <typename Record>
void give_back(RecordTable<Record>& table, int ref) {
    if (!table.release(ref)) error_report(tables::kErrorOverwrittenMemory, "H4FREE", nullptr);
}

// The window table is not set here and keeps its defaults.
void configure_tables(ToolkitState& state) {
    state.items.configure(20, 20, kItemTableLimit);
    state.fields.configure(20, 10, kFieldTableLimit);
}

}  // namespace

ToolkitState& toolkit_state() {
    static ToolkitState* state = [] {
        // Never deleted, so exit handlers and static destructors can still use it.
        auto* made = new ToolkitState;
        configure_tables(*made);
        return made;
    }();
    return *state;
}

void toolkit_state_reset() {
    ToolkitState& state = toolkit_state();
    // Assigning in place keeps references from toolkit_state() valid, but drops the table
    // settings, hence the second configure.
    state = ToolkitState{};
    configure_tables(state);
}

int take_record(RecordTable<Window>& table) {
    return take(table);
}
int take_record(RecordTable<MenuItem>& table) {
    return take(table);
}
int take_record(RecordTable<EntryField>& table) {
    return take(table);
}
void free_record(RecordTable<Window>& table, int ref) {
    give_back(table, ref);
}
void free_record(RecordTable<MenuItem>& table, int ref) {
    give_back(table, ref);
}
void free_record(RecordTable<EntryField>& table, int ref) {
    give_back(table, ref);
}

Window* window_record(int ref) {
    ToolkitState& state = toolkit_state();
    // The live check comes before indexing, so a stale ref gives null.
    return state.windows.live(ref) ? &state.windows[ref] : nullptr;
}

Window* current_window() {
    return window_record(toolkit_state().current);
}

MenuItem* item_record(int ref) {
    ToolkitState& state = toolkit_state();
    return state.items.live(ref) ? &state.items[ref] : nullptr;
}

}  // namespace toolkit

namespace {
// Initialised only for its side effect: registering the reset during static initialisation.
const bool kStateResetRegistered = tables::register_state_reset(&toolkit::toolkit_state_reset);
}  // namespace

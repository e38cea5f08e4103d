/*
 * Holds one process-wide pointer to the program's name and puts that name before each error line,
 * which goes out unbuffered in separate pieces.
 */
#include "tables/program_name.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

#include "tables/process_state.h"

namespace tables {

namespace {

constexpr const char* kDefaultName = "homebooks";

// Read from signal handlers: a lock-free atomic at namespace scope (constant-initialised).
std::atomic<const char*> name_in_use{kDefaultName};

void reset_program_name() {
    name_in_use.store(kDefaultName);
}

}  // namespace

void set_program_name(const char* name) {
    // Null brings back the default, so program_name never returns null to the strlen in
    // write_standard_error.
    name_in_use.store(name != nullptr ? name : kDefaultName);
}

const char* program_name() {
    return name_in_use.load();
}

void write_standard_error(const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t put = ::write(STDERR_FILENO, text, left);
        if (put <= 0) return;
        // A write may take only part: after 4 of 10 bytes, the next turn sends the remaining 6.
        text += put;
        left -= static_cast<size_t>(put);
    }
}

void write_error_line(const char* text) {
    write_standard_error(program_name());
    write_standard_error(": ");
    write_standard_error(text);
    write_standard_error("\n");
}

}  // namespace tables

namespace {
// Exists only for its initialiser, which registers the reset during static initialisation.
const bool kResetRegistered = tables::register_state_reset(&tables::reset_program_name);
}  // namespace

// What the entry form sources share: the module's own state, working out lengths, formatting a
// variable into an edit buffer, storing a buffer back, the date rules and the line editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/tables.h"
#include "toolkit/toolkit_state.h"

namespace toolkit {

// State of the entry forms beyond ToolkitState (which holds the insert setting, the bell setting
// and the help-line length).
struct FormState {
    // The table field bound to each field ref by get_field, -1 for a field on a variable. Every
    // field is made by get_at, which resets its entry, so a reused ref never keeps a binding.
    std::vector<FieldHandle> bound_fields;
    int current_year = 0;  // 0: the clock's
};
FormState& form_state();
// The table field a field ref is bound to, or -1.
FieldHandle bound_field(int field_ref);

// Works out length, width and decimals of a field from its type, picture and variable.
void work_out_lengths(EntryField& field);
// The picture the field is edited through: its own, or the default of its type (may be empty).
std::string field_picture(const EntryField& field);
// The variable formatted for display and editing: length characters (width for d, i and l).
std::string format_field(const EntryField& field);
// Stores an edit buffer into the field's variable.
void store_field(const EntryField& field, const std::string& buffer);
// Shows a field from its variable: delimiters in the window's attribute, the text in the field's.
void show_field(const EntryField& field);

// The date rules.
bool date_valid(const char* date);
int current_year();
// The two century digits for a two-digit year typed without a century: the century that puts
// the year within the 100 years from 80 years before `this_year` to 19 years after it.
int century_for_year(int year_in_century, int this_year);

// The line editor on one field's buffer.
struct LineEdit {
    std::string buffer;
    std::string picture;
    int length = 0;  // characters edited (== buffer size)
    int width = 0;   // characters shown
    int decimals = 0;
    char type = 'C';
    int cursor = 0;
    int first_shown = 0;  // horizontal scroll
    // Set on entering a numeric field: the first character typed, if the picture takes it, blanks
    // the field before it is stored, so that it starts a new number. Any cursor or editing key
    // first clears it, and the old value is then edited in place.
    bool blank_on_first_character = false;
    // Set once the first character typed has started a new number (the field was blanked for
    // it); any cursor or editing key clears it: the number is then edited in place.
    bool typing_new_number = false;
    // Set when typing a new number filled the whole part of a number with decimals, so that the
    // cursor went on past the point: a further digit then belongs to the whole part, which has no
    // room for it, and is refused (rather than taken as the first decimal). "." or any cursor or
    // editing key clears it.
    bool whole_part_full = false;
};
LineEdit make_line_edit(const EntryField& field);
bool editable_at(const LineEdit& edit, int position);
// Applies a key that edits the field (cursor keys, Backspace, Del, Ctrl-Y, Ins, typed
// characters, ignored control keys). Returns false for a key that leaves the field.
bool apply_edit_key(LineEdit& edit, int key);
// Writes a bell (character 7) to standard output.
void ring_bell();

}  // namespace toolkit

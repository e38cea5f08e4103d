// Entry forms: making fields on the current window, their setters, form_read (entering, editing
// and leaving fields), releasing fields, and showing table fields.
#include "toolkit/form.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "toolkit/console.h"
#include "toolkit/form_internal.h"
#include "toolkit/help_line.h"
#include "toolkit/keys.h"
#include "toolkit/message_box.h"
#include "toolkit/picture.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace toolkit {

namespace {

// The window's last field, or null when the current window has none.
EntryField* last_field() {
    Window* w = current_window();
    // A current window without fields has -1 here, so the setters below that go through this
    // function do nothing until a field has been made.
    if (!w || w->last_field < 0) return nullptr;
    return &toolkit_state().fields[w->last_field];
}

void release_all_fields(Window& w) {
    ToolkitState& s = toolkit_state();
    for (int field = w.first_field; field >= 0;) {
        // The link is read before the record is given back, because the record's contents are not
        // to be relied on after that.
        int next = s.fields[field].next;
        free_record(s.fields, field);
        field = next;
    }
    // -1 at both ends is the empty list: get_at tests last_field to link a new field, and
    // form_read_from tests first_field to see whether there is anything to edit.
    w.first_field = -1;
    w.last_field = -1;
}

int last_in_list(int first) {
    ToolkitState& s = toolkit_state();
    int field = first;
    while (field >= 0 && s.fields[field].next >= 0) field = s.fields[field].next;
    return field;
}

// Writes at most edit.width characters, starting at index from of the edit buffer. With width 10
// and length 25, from 20 writes the last 5; a from at or past the end writes nothing.
void show_text(const EntryField& field, const LineEdit& edit, int from) {
    int n = std::min(edit.width, edit.length - from);
    if (n > 0) {
        window_write_attribute(field.row, field.col, edit.buffer.data() + from, n, field.attribute);
    }
}

// Scrolls so that the cursor is visible, shows the visible part and places the cursor on it.
void show_editing(const EntryField& field, LineEdit& edit) {
    // Moves the view by the least that brings the cursor into it. With width 10, first_shown 0 and
    // cursor 12, first_shown becomes 3, so characters 3 to 12 show and the cursor stands in the
    // last cell, col + 9.
    if (edit.cursor >= edit.first_shown + edit.width) {
        edit.first_shown = edit.cursor + 1 - edit.width;
    } else if (edit.cursor < edit.first_shown) {
        edit.first_shown = edit.cursor;
    }
    show_text(field, edit, edit.first_shown);
    window_cursor(field.row, field.col + edit.cursor - edit.first_shown);
}

// Changes only a to z; accented letters of code page 437 and key codes outside that range come
// back as they are.
int upper_case(int key) {
    return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
}

// Where a key that leaves a field goes.
enum class Leave { kNext, kPrevious, kFirst, kLast, kEnd };

// Sorts a key that the editing code did not use. Both edit_field (to put the cursor back) and
// form_read_from (to choose the next field) ask here, so a key added to a case changes both.
Leave leave_for(int key) {
    switch (key) {
        case kKeyEnter:
        case kKeyTab:
        case ctrl_key('B'):
        case kKeyDown:
            return Leave::kNext;
        case kKeyUp:
        case kKeyShiftTab:
        case ctrl_key('Z'):
            return Leave::kPrevious;
        case kKeyCtrlHome:
            return Leave::kFirst;
        case kKeyCtrlEnd:
            return Leave::kLast;
        default:
            return Leave::kEnd;  // Esc, Ctrl-Q, Ctrl-W, other extended keys, negative codes
    }
}

// Stores the edit buffer, marking a bound table record changed when its bytes changed.
void store_edit(int field_ref, const LineEdit& edit) {
    EntryField& field = toolkit_state().fields[field_ref];
    FieldHandle table_field = bound_field(field_ref);
    if (table_field < 0) {
        store_field(field, edit.buffer);
        return;
    }
    // For a bound field the variable is the table record's own storage, as get_field set it, so
    // the old bytes must be copied before store_field overwrites them. A date is compared over 8
    // bytes whatever its length says. Storing the same value again does not mark the record
    // changed.
    const char* bytes = static_cast<const char*>(field.variable);
    int size = field.type == 'D' ? 8 : field.length;
    std::string before(bytes, static_cast<size_t>(size));
    store_field(field, edit.buffer);
    if (std::memcmp(before.data(), bytes, static_cast<size_t>(size)) != 0) {
        field_changed(table_field);
    }
}

// Checks done when leaving by a key other than Esc and Ctrl-Q; false keeps the cursor in the
// field.
bool may_leave(int field_ref, const LineEdit& edit) {
    // Runs after store_edit, so the valid function finds the new value in the field's variable. A
    // result other than 0 refuses to leave, and the date check is then not reached.
    EntryField& field = toolkit_state().fields[field_ref];
    if (field.valid_function && field.valid_function(&field) != 0) return false;
    if (field.type == 'D' && !date_valid(static_cast<const char*>(field.variable))) {
        std::string text = edit.buffer;
        message_box(" Illegal Date: ", text.c_str(), nullptr);
        return false;
    }
    return true;
}

// Edits one field until a key leaves it; returns that key (the field is stored and shown).
int edit_field(int field_ref, int32_t window_attr) {
    ToolkitState& s = toolkit_state();
    help_line_show(s.fields[field_ref].message, &s.form_help_length);
    LineEdit edit = make_line_edit(s.fields[field_ref]);
    for (;;) {
        // Looked up by reference on each pass, since key and valid functions are callers' code
        // that may make or release fields between passes.
        EntryField& field = s.fields[field_ref];
        window_attribute(field.attribute);
        int key;
        if (edit.cursor >= edit.length) {
            // Typing the last character of a field moves on as Enter does.
            show_text(field, edit, 0);
            key = kKeyEnter;
        } else if (picture_literal_at(edit.picture, edit.cursor)) {
            // A literal of the picture is put into the buffer and stepped over before any key is
            // read. If it is the last character, the next pass finds the cursor at the end and
            // leaves the field.
            edit.buffer[static_cast<size_t>(edit.cursor)] =
                edit.picture[static_cast<size_t>(edit.cursor)];
            ++edit.cursor;
            continue;
        } else {
            show_editing(field, edit);
            key = 0;
            if (field.key_function) {
                // The function works on the edit buffer itself. -1 starts the pass again, showing
                // what it changed, without reading a key; 0 reads the keyboard as usual; any other
                // result is handled as if that key had been typed.
                key = field.key_function(&field, edit.buffer.data(), field.key_value);
                if (key == -1) continue;
            }
            if (key == 0) key = key_read();
            char p = picture_at(edit.picture, edit.cursor);
            if ((s.fields[field_ref].upper || p == '!') && key >= kKeySpace && key <= 255) {
                key = upper_case(key);
            }
        }
        if (apply_edit_key(edit, key)) continue;

        // The key leaves the field. Keys towards the next field put the cursor back to 0 first,
        // so a field that may not be left is edited again from its start; after any other key
        // editing goes on where the cursor was.
        if (leave_for(key) == Leave::kNext) edit.cursor = 0;
        // The checks below may draw, so the window gets the form's attribute back first; the next
        // pass sets the field's again.
        window_attribute(window_attr);
        if (s.bell_on_leaving) ring_bell();
        // Stored before the checks because they read the variable, not the buffer. Esc and Ctrl-Q
        // skip the checks but not this, so the edited text is stored for them too.
        store_edit(field_ref, edit);
        if (key != kKeyEsc && key != ctrl_key('Q') && !may_leave(field_ref, edit)) continue;
        show_field(s.fields[field_ref]);
        return key;
    }
}

}  // namespace

// Makes a field at the end of the current window's list, which is also the order in which
// form_read visits the fields. Returns null when there is no current window or no record to take.
EntryField* get_at(int row, int col, void* variable, char type) {
    ToolkitState& s = toolkit_state();
    Window* w = current_window();
    if (!w) return nullptr;
    int window_ref = s.current;
    int ref = take_record(s.fields);
    if (ref < 0) return nullptr;
    // Looked up again by reference, so that nothing below depends on a window pointer obtained
    // before take_record.
    w = window_record(window_ref);
    EntryField& field = s.fields[ref];
    // Clears whatever an earlier use of the record left, the links included, before it joins the
    // list.
    field = EntryField{};
    field.row = row;
    field.col = col;
    field.type = type;
    field.variable = variable;
    field.attribute = w->field_attribute;
    field.left_delim = w->delimiters[0];
    field.right_delim = w->delimiters[1];
    field.prev = w->last_field;
    if (w->last_field >= 0) {
        s.fields[w->last_field].next = ref;
    } else {
        w->first_field = ref;
    }
    w->last_field = ref;
    std::vector<FieldHandle>& bound = form_state().bound_fields;
    // bound_fields runs parallel to the field records: taking record 4 when it holds 2 entries
    // grows it to 5, the new ones -1. The entry is also set to -1 outright, or a reused record
    // would keep the table binding of its former field.
    if (static_cast<int>(bound.size()) <= ref) bound.resize(static_cast<size_t>(ref) + 1, -1);
    bound[static_cast<size_t>(ref)] = -1;
    return &field;
}

EntryField* get_char(int row, int col, char* text) {
    return get_at(row, col, text, 'C');
}
EntryField* get_date(int row, int col, char* date) {
    return get_at(row, col, date, 'D');
}
// The case of the letter matters: 'd' is a double, 'D' a date.
EntryField* get_double(int row, int col, double* value) {
    return get_at(row, col, value, 'd');
}
EntryField* get_int(int row, int col, int16_t* value) {
    return get_at(row, col, value, 'i');
}
EntryField* get_long(int row, int col, int32_t* value) {
    return get_at(row, col, value, 'l');
}

// Makes a field that edits the table record in place. Type F is entered as N, and L as a C field
// with the picture "L"; other types keep their letter. Type M, an unknown type or a missing
// pointer makes no field.
void get_field(int row, int col, FieldHandle handle) {
    char table_type = field_type(handle);
    char* bytes = field_ptr(handle);
    if (table_type == 0 || table_type == 'M' || !bytes) return;
    char type = table_type == 'F' ? 'N' : table_type == 'L' ? 'C' : table_type;
    EntryField* field = get_at(row, col, bytes, type);
    if (!field) return;
    if (table_type == 'L') field->picture = "L";
    if (type != 'D') {
        field->length = std::min(field_len(handle), 256);
        field->width = field->length;
        field->decimals = field_decimals(handle);
    }
    // Must come after get_at, which sets the entry to -1; the field just made is the window's last
    // one. This binding is what lets store_edit report a change to the table.
    form_state().bound_fields[static_cast<size_t>(current_window()->last_field)] = handle;
}

// Like the setters after it, this acts on the field made last in the current window, so it must be
// called before the next field is made.
void get_message(const char* text) {
    if (EntryField* field = last_field()) field->message = text;
}

void get_picture(const char* picture) {
    if (EntryField* field = last_field()) field->picture = picture;
}

// A value of 0 or less leaves that measure as it is. A width below the length makes the field
// scroll while it is edited.
void get_width(int length, int width) {
    EntryField* field = last_field();
    if (!field) return;
    if (length > 0) field->length = length;
    if (width > 0) field->width = width;
}

void get_upper() {
    if (EntryField* field = last_field()) field->upper = true;
}

void get_key_function(FieldKeyFunction function, int value) {
    EntryField* field = last_field();
    if (!field) return;
    field->key_function = function;
    field->key_value = value;
}

void get_valid(FieldValidFunction function) {
    if (EntryField* field = last_field()) field->valid_function = function;
}

// get_at copies the delimiters into each new field, so this affects fields made afterwards and not
// those already in the list.
void form_delimiters(char left, char right) {
    Window* w = current_window();
    if (!w) return;
    w->delimiters[0] = left;
    w->delimiters[1] = right;
}

int form_read() {
    return form_read_from(-1);
}

int form_last_field() {
    Window* w = current_window();
    return w ? w->last_field : -1;
}

// Starts at field_ref if it is in this window's list, otherwise at the first field; form_read
// passes -1, which matches none. Returns the key that ended the form, or 0 when there is no window
// or no field.
int form_read_from(int field_ref) {
    ToolkitState& s = toolkit_state();
    Window* w = current_window();
    if (!w) return 0;
    int window_ref = s.current;
    // Kept because edit_field switches the window to each field's attribute; it is put back when
    // the form ends.
    int32_t window_attr = w->attribute;
    form_show_all();
    int current = window_record(window_ref)->first_field;
    if (current < 0) return 0;
    for (int ref = current; ref >= 0; ref = s.fields[ref].next) {
        if (ref == field_ref) current = ref;
    }
    console().buffer().cursor_shape = s.insert ? CursorShape::kHalfBlock : CursorShape::kUnderline;

    int key = 0;
    for (;;) {
        key = edit_field(current, window_attr);
        // The window is found again by its reference before it or its fields are used, since a key
        // or valid function may have closed it.
        Window* alive = window_record(window_ref);
        if (!alive) return key;  // a field function closed the form's window
        Window& form = *alive;
        EntryField& field = s.fields[current];
        Leave leave = leave_for(key);
        if (leave == Leave::kNext) {
            // Moving on from the last field ends the form, while moving back from the first edits
            // that field again.
            if (field.next < 0) break;
            current = field.next;
        } else if (leave == Leave::kPrevious) {
            if (field.prev >= 0) current = field.prev;
        } else if (leave == Leave::kFirst) {
            current = form.first_field;
        } else if (leave == Leave::kLast) {
            current = last_in_list(form.first_field);
        } else {
            break;
        }
    }

    Window& form = *window_record(window_ref);  // checked in the loop above
    if (form.release_fields != FieldRelease::kKeepFields) release_all_fields(form);
    form.attribute = window_attr;
    help_line_show(nullptr, &s.form_help_length);
    window_cursor(-1, -1);
    return key;
}

int form_release(FieldRelease release) {
    Window* w = current_window();
    if (!w) return 0;
    // The choice is remembered for the end of the next form_read, which releases the fields unless
    // it is kKeepFields; kFreeNow also releases them here.
    w->release_fields = release;
    if (release == FieldRelease::kFreeNow) release_all_fields(*w);
    return 0;
}

void field_display(int row, int col, FieldHandle handle) {
    char type = field_type(handle);
    const char* bytes = field_ptr(handle);
    if (!bytes || type == 'M' || type == 0) return;
    if (type == 'D') {
        // A date goes through a temporary field so that it gets the same formatting as in a form;
        // other types are written as their stored bytes.
        EntryField date;
        date.type = 'D';
        date.variable = const_cast<char*>(bytes);
        date.length = 8;
        std::string text = format_field(date);
        window_write_len(row, col, text.data(), static_cast<int>(text.size()));
        return;
    }
    window_write_len(row, col, bytes, field_len(handle));
}

void form_show_all() {
    ToolkitState& s = toolkit_state();
    Window* w = current_window();
    if (!w) return;
    for (int ref = w->first_field; ref >= 0; ref = s.fields[ref].next) {
        // Lengths are worked out before the field is drawn, and form_read_from calls this before
        // editing, so changes made by the setters are taken in by then.
        work_out_lengths(s.fields[ref]);
        show_field(s.fields[ref]);
    }
}

// Puts all the window's fields on one row, keeping their columns. Nothing is redrawn until the
// fields are next shown.
void form_set_row(int row) {
    ToolkitState& s = toolkit_state();
    Window* w = current_window();
    if (!w) return;
    for (int ref = w->first_field; ref >= 0; ref = s.fields[ref].next) s.fields[ref].row = row;
}

void form_set_attribute(int32_t attribute) {
    ToolkitState& s = toolkit_state();
    Window* w = current_window();
    if (!w) return;
    for (int ref = w->first_field; ref >= 0; ref = s.fields[ref].next) {
        s.fields[ref].attribute = attribute;
    }
}

// Either pointer may be null; when the result is false neither is written to.
bool form_first_field(int* row, int* col) {
    Window* w = current_window();
    if (!w || w->first_field < 0) return false;
    const EntryField& field = toolkit_state().fields[w->first_field];
    if (row) *row = field.row;
    if (col) *col = field.col;
    return true;
}

bool form_insert() {
    return toolkit_state().insert;
}

void form_set_insert(bool on) {
    // Sets only the flag; form_read_from picks the cursor shape from it when a form starts.
    toolkit_state().insert = on;
}

// The bell sounds before the checks in edit_field, so it is heard even when the field then may not
// be left.
void form_set_bell_on_leaving(bool on) {
    toolkit_state().bell_on_leaving = on;
}

}  // namespace toolkit

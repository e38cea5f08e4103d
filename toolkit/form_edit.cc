// The line editor of entry fields: cursor movement over the editable positions of a picture,
// deleting, blanking, insert mode, typing through the picture, the decimal-point rule of
// numeric fields and a new number typed over the old one.
#include <algorithm>
#include <string>

#include "toolkit/console.h"
#include "toolkit/dos_handle.h"
#include "toolkit/form_internal.h"
#include "toolkit/keys.h"
#include "toolkit/picture.h"
#include "toolkit/toolkit_state.h"

namespace toolkit {

namespace {

char& at(LineEdit& edit, int position) {
    return edit.buffer[static_cast<size_t>(position)];
}

int next_editable(const LineEdit& edit, int position) {
    for (int p = position + 1; p < edit.length; ++p) {
        if (editable_at(edit, p)) return p;
    }
    return -1;
}

int previous_editable(const LineEdit& edit, int position) {
    for (int p = position - 1; p >= 0; --p) {
        if (editable_at(edit, p)) return p;
    }
    return -1;
}

int last_editable(const LineEdit& edit) {
    return previous_editable(edit, edit.length);
}

// One past the end of the run of editable positions that starts at the position.
int run_end(const LineEdit& edit, int position) {
    int end = position;
    while (end < edit.length && editable_at(edit, end)) ++end;
    return end;
}

void move_end(LineEdit& edit) {
    int last_filled = -1;
    for (int p = 0; p < edit.length; ++p) {
        char c = at(edit, p);
        if (c != ' ' && c != '\0') last_filled = p;
    }
    int target = next_editable(edit, last_filled);
    // On a full field the position after the last character is past the end: the field is
    // left as by Enter, as when its last character is typed.
    edit.cursor = target >= 0 ? target : edit.length;
}

void move_right(LineEdit& edit) {
    int target = next_editable(edit, edit.cursor);
    if (target < 0) target = last_editable(edit);
    if (target >= 0) edit.cursor = target;
}

void move_left(LineEdit& edit) {
    int target = previous_editable(edit, edit.cursor);
    if (target >= 0) edit.cursor = target;
}

void delete_at_cursor(LineEdit& edit) {
    int end = run_end(edit, edit.cursor);
    if (end <= edit.cursor) return;
    for (int p = edit.cursor; p + 1 < end; ++p) at(edit, p) = at(edit, p + 1);
    at(edit, end - 1) = ' ';
}

void blank_to_run_end(LineEdit& edit) {
    int end = run_end(edit, edit.cursor);
    for (int p = edit.cursor; p < end; ++p) at(edit, p) = ' ';
}

void toggle_insert() {
    ToolkitState& s = toolkit_state();
    s.insert = !s.insert;
    // Half block in insert mode, underline otherwise (the console scales for its adapter).
    console().buffer().cursor_shape = s.insert ? CursorShape::kHalfBlock : CursorShape::kUnderline;
    console().update();
}

bool has_decimal_point(const LineEdit& edit) {
    char p = picture_at(edit.picture, edit.cursor);
    return edit.decimals > 0 && (p == '9' || p == '#');
}

// "." typed in a number: the integer part typed so far moves right to end just before the point,
// the decimal places become "0" and the cursor goes to the first of them. Typed among the
// decimal places, the integer part is already before the point and stays as it is.
void type_decimal_point(LineEdit& edit) {
    int point = edit.length - edit.decimals - 1;
    if (point < 0) return;
    if (edit.cursor <= point && edit.cursor > 0 && at(edit, edit.cursor - 1) != ' ') {
        std::string typed = edit.buffer.substr(0, static_cast<size_t>(edit.cursor));
        std::string integer(static_cast<size_t>(point - edit.cursor), ' ');
        edit.buffer.replace(0, static_cast<size_t>(point), integer + typed);
    }
    for (int p = point + 1; p < edit.length; ++p) at(edit, p) = '0';
    at(edit, point) = '.';
    edit.cursor = point + 1;
}

bool numeric_type(char type) {
    return type == 'd' || type == 'i' || type == 'l' || type == 'N';
}

// Blanks every editable position; literals of the picture stay.
void blank_editable(LineEdit& edit) {
    for (int p = 0; p < edit.length; ++p) {
        if (editable_at(edit, p)) at(edit, p) = ' ';
    }
}

// The first character typed into a numeric field starts a new number: the old one goes first.
void start_new_number(LineEdit& edit) {
    if (!edit.blank_on_first_character) return;
    edit.blank_on_first_character = false;
    edit.typing_new_number = true;
    blank_editable(edit);
}

// The position of the decimal point of a number whose picture shows it, or -1.
int decimal_point_position(const LineEdit& edit) {
    if (!numeric_type(edit.type) || edit.decimals <= 0) return -1;
    int point = edit.length - edit.decimals - 1;
    return point >= 0 && picture_literal_at(edit.picture, point) ? point : -1;
}

// A digit typed just after the whole part filled up: the user is still typing the whole part.
bool whole_part_overflows(const LineEdit& edit, int key) {
    int point = decimal_point_position(edit);
    return edit.whole_part_full && point >= 0 && edit.cursor == point + 1 && key >= '0' &&
           key <= '9';
}

void type_character(LineEdit& edit, int key) {
    if (whole_part_overflows(edit, key)) {
        ring_bell();
        return;
    }
    PictureContext context;
    context.date_field = edit.type == 'D';
    context.month_names = context.date_field && picture_month_letters(edit.picture) > 2;
    int stored = picture_accept(picture_at(edit.picture, edit.cursor), key, context);
    if (stored < 0) {
        // A refused character changes nothing, not even the old number.
        ring_bell();
        return;
    }
    start_new_number(edit);
    if (toolkit_state().insert) {
        int end = run_end(edit, edit.cursor);
        for (int p = end - 1; p > edit.cursor; --p) at(edit, p) = at(edit, p - 1);
    }
    at(edit, edit.cursor) = static_cast<char>(stored);
    ++edit.cursor;
    int point = decimal_point_position(edit);
    edit.whole_part_full = edit.typing_new_number && point >= 0 && edit.cursor == point;
}

// Applies a key that moves the cursor or edits the text in place; false for any other key.
bool apply_cursor_or_editing_key(LineEdit& edit, int key) {
    switch (key) {
        case kKeyHome:
        case ctrl_key('A'):
            edit.cursor = 0;
            return true;
        case kKeyEnd:
        case ctrl_key('F'):
            move_end(edit);
            return true;
        case kKeyRight:
        case ctrl_key('D'):
            move_right(edit);
            return true;
        case kKeyLeft:
        case ctrl_key('S'):
            move_left(edit);
            return true;
        case kKeyBackspace:
            // Left, then Del where the cursor ends up: at the first editable position, where Left
            // does not move, this takes away the character under the cursor.
            move_left(edit);
            delete_at_cursor(edit);
            return true;
        case kKeyDel:
        case ctrl_key('G'):
            delete_at_cursor(edit);
            return true;
        case ctrl_key('Y'):
            blank_to_run_end(edit);
            return true;
        case kKeyIns:
        case ctrl_key('V'):
            toggle_insert();
            return true;
        default:
            return false;
    }
}

}  // namespace

void ring_bell() {
    static const char kBell = 7;
    toolkit_dos_write(kHandleStdOut, &kBell, 1);
}

bool editable_at(const LineEdit& edit, int position) {
    return position >= 0 && position < edit.length && !picture_literal_at(edit.picture, position);
}

LineEdit make_line_edit(const EntryField& field) {
    LineEdit edit;
    edit.buffer = format_field(field);
    edit.length = static_cast<int>(edit.buffer.size());
    edit.width = std::min(field.width, edit.length);
    edit.decimals = std::max(0, field.decimals);
    edit.type = field.type;
    edit.picture = field_picture(field);
    edit.blank_on_first_character = numeric_type(field.type);
    return edit;
}

bool apply_edit_key(LineEdit& edit, int key) {
    if (apply_cursor_or_editing_key(edit, key)) {
        // The old value is being edited: later characters overwrite it where the cursor is.
        edit.blank_on_first_character = false;
        edit.typing_new_number = false;
        edit.whole_part_full = false;
        return true;
    }
    if (key == '.' && has_decimal_point(edit)) {
        edit.whole_part_full = false;
        start_new_number(edit);  // "." first: ".5" is 0.50
        type_decimal_point(edit);
        return true;
    }
    if (key >= kKeySpace && key <= 255) {
        type_character(edit, key);
        return true;
    }
    // Control keys that neither edit nor leave are ignored.
    bool leaves = key == kKeyEnter || key == kKeyTab || key == ctrl_key('B') || key == kKeyEsc ||
                  key == ctrl_key('Q') || key == ctrl_key('W') || key == ctrl_key('Z');
    return key >= 0 && key < kKeySpace && !leaves;
}

}  // namespace toolkit

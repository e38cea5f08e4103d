// Entry forms: the list of entry fields of one window, edited one field at a time.
//
// Each field binds a window position to a caller's variable (a text buffer, an 8-character
// CCYYMMDD date buffer, a double, a 16-bit int, a 32-bit long) or to a field of the current
// record of a table, with an optional picture template, a display width and a help message.
// form_read shows every field of the current window, runs a small line editor on one field at a
// time, stores each field back into its variable when the cursor leaves it, checks dates and
// returns the key that ended the form.
//
// Field types: 'C' text, 'D' date, 'N' numeric text (a table's numeric field), 'd' double,
// 'i' int16_t, 'l' int32_t.
//
// Pictures have one character per position. Template characters are the eleven of "!9#ALNYXCMD";
// any other character (codes 32 to 127) is a literal, shown and stored unchanged and skipped by
// the cursor. Positions beyond the end of the picture accept any character.
//
// The setters (get_message, get_picture, get_width and the rest) act on the window's last field,
// the one added last, and do nothing when the current window has none. Texts, pictures and
// messages are referenced, not copied: they must outlive the form.
//
// Fields bound to a table field (get_field) edit the bytes of the table's record buffer in place.
// When storing a field changes those bytes, the record is marked changed (field_changed); a field
// left with its bytes as they were does not mark the record. Writing the record to its file is
// left to the caller.
//
// The line editor: Home/Ctrl-A, End/Ctrl-F (after the last non-blank; on a full field past the
// end, which leaves the field as Enter does), Right/Ctrl-D, Left/Ctrl-S, Backspace (Left, then
// Del), Del/Ctrl-G and Ctrl-Y (within the run of editable positions at the cursor), Ins/Ctrl-V
// (insert mode, half-block cursor). Enter, Tab, Ctrl-B and Down go to the next field, Up, Shift-Tab
// and Ctrl-Z to the previous one, Ctrl-Home and Ctrl-End to the first and last; Esc, Ctrl-Q, Ctrl-W
// and every other extended key end the form. Every leaving key stores the field; all but Esc and
// Ctrl-Q check it (an invalid date shows " Illegal Date: " and keeps the cursor in the field:
// at position 0 after the keys towards the next field, which reset it, else where it was).
//
// Numbers ('d', 'i', 'l', 'N') are typed as new: a character typed as the first key after the
// cursor enters such a field blanks it first, so "1234" over "    0.00" is 1234.00, and "." first
// gives the decimal places of a blank number (".5" is 0.50). A cursor or editing key first (the
// line editor's keys above) keeps the old value to be changed in place, the typed characters then
// overwriting it where the cursor is. A character the picture refuses changes nothing, the old
// number included. Entering the field again (with Up, say) starts afresh; staying in it after a
// refused leave does not. Once a new number typed has filled the whole part of a number with
// decimals (the cursor then skips the point), a further digit is refused with the bell: "123456"
// in a "99999.99" field is 12345.00; "." there goes on to the decimals ("12345.6" is 12345.60).
// A number edited in place is overwritten where the cursor stands, its decimals included.
//
// Dates typed through a picture without a century take the century that puts the year within the
// 100 years from 80 years before the current year to 19 years after it (in 2026: "26" is 2026,
// "45" is 2045, "47" is 1947). A date whose year is left as it was keeps its century, so passing
// through a field never moves a date by a hundred years. A picture with a century stores what was
// typed. A date with some but not all of its digits typed ("31/01/  ", " 1/01/25") is stored with
// its blanks, which no valid date has: it gets the " Illegal Date: " box like 31/02/26.
#pragma once

#include <cstdint>

#include "tables/tables.h"
#include "toolkit/toolkit_state.h"

namespace toolkit {

// --- Making fields (on the current window) ----------------------------------------------------

// Adds a field at window position (row, col) bound to the variable, of one of the field types
// above, after the window's last field; null when there is no current window. Running out of
// field records is error kErrorMemoryAllocation (fatal).
EntryField* get_at(int row, int col, void* variable, char type);
EntryField* get_char(int row, int col, char* text);       // 'C'; the buffer is not NUL-terminated
EntryField* get_date(int row, int col, char* date);       // 'D'; 8 characters CCYYMMDD, blanks none
EntryField* get_double(int row, int col, double* value);  // 'd'
EntryField* get_int(int row, int col, int16_t* value);    // 'i'
EntryField* get_long(int row, int col, int32_t* value);   // 'l'
// A field bound to the current record of the field's table: memo fields get no entry field,
// float fields are edited as 'N', logical fields as 'C' with picture "L". Length and width are the
// table field's width (at most 256) and decimals its decimals; date fields use 8 and "DD/MM/YY".
void get_field(int row, int col, FieldHandle field);

// --- Setters (on the window's last field) -----------------------------------------------------

void get_message(const char* text);
void get_picture(const char* picture);
// Sets length and width; a value of 0 or less leaves that setting unchanged.
void get_width(int length, int width);
// Letters typed into the field are made upper case.
void get_upper();
// function(field, edit buffer, value) is called before each key of the field is read. It returns
// -1 to run the step again without a key, 0 to read a key, anything else to be taken as the key.
void get_key_function(FieldKeyFunction function, int value);
// function(field) is called when the cursor leaves the field (not on Esc or Ctrl-Q); a non-zero
// result keeps the cursor in the field.
void get_valid(FieldValidFunction function);
// The two characters drawn just before and after each field made from now on in the current
// window (0 = none).
void form_delimiters(char left, char right);

// --- Reading and releasing --------------------------------------------------------------------

// Runs the form of the current window; returns the key that ended it (kKeyEnter after Enter on
// the last field, kKeyEsc, kKeyPgDn, ...), 0 when the window has no fields.
int form_read();
// As form_read, with the cursor starting in the field field_ref (from the first field when it is
// not one of the current window's fields).
int form_read_from(int field_ref);
// The ref of the current window's last field (the one added last), -1 when it has none.
int form_last_field();
// Sets what form_read does with the current window's fields when it ends (FieldRelease in
// toolkit_state.h); kFreeNow also frees all of them at once. Returns 0.
int form_release(FieldRelease release);

// --- Showing ----------------------------------------------------------------------------------

// Writes the table field of the current record at the window position: character, float,
// logical and numeric fields as their raw bytes, dates through "DD/MM/YY", memo fields not at all.
void field_display(int row, int col, FieldHandle field);

// What the browse and edit screen needs: the fields of the current window as a whole.
// Works out every field's lengths and shows it (delimiters and formatted text).
void form_show_all();
// Moves every field of the current window to a window row.
void form_set_row(int row);
// Gives every field of the current window an attribute.
void form_set_attribute(int32_t attribute);
// Row and column of the current window's first field; false (nothing written) when it has none.
bool form_first_field(int* row, int* col);

// True when the 8-character CCYYMMDD date is blank or a real calendar date: the check made when a
// date field is left by any key but Esc and Ctrl-Q.
bool form_date_valid(const char* date);

// --- Toolkit-wide settings --------------------------------------------------------------------

// Insert mode of the line editor (shared by all forms; initially off).
bool form_insert();
void form_set_insert(bool on);
// A bell is written to standard output every time a field is left (initially off).
void form_set_bell_on_leaving(bool on);
// The year the century rule of dates counts from; 0 (the default) takes it from the clock.
void form_set_current_year(int year);
// Puts the settings of this module that toolkit_state_reset does not cover back as at start.
void form_state_reset();

}  // namespace toolkit

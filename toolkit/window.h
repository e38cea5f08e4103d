// Windows and screen output.
//
// The toolkit keeps a table of rectangular windows named by small refs (the index of their
// record; -1 means none or, as an argument, the current window). Windows are shown and hidden in
// a stacking order with optional borders and titles; a window can keep an image of itself (so it
// is redrawn whole after something covered it) and save the cells beneath it (put back when it
// goes away). Text and numbers are written at window-relative positions, onto the text buffer or,
// when the window is routed to a DOS handle, as a character stream of text, line ends, blanks
// and form feeds.
//
// Every operation works on the current window unless a ref is passed. Texts (titles, borders) are
// referenced, not copied: they must outlive their window. Window 0 is the full-screen base window,
// made when the toolkit starts; the error display and fatal_exit use it, so it is never closed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/keys.h"
#include "toolkit/toolkit_state.h"

namespace toolkit {

// The three border strings: top, bottom, left, right, top-left, top-right, bottom-left,
// bottom-right (code page 437).
extern const char kBorderDouble[9];
extern const char kBorderSingle[9];
extern const char kBorderDoubleTopSingleSides[9];

// Starts the toolkit once: the window table (first_size records, growing by 5) and the base
// window. The table layer's start hook uses 5; window_define and window_clear(-1) use 10.
void toolkit_start(int first_size);
bool toolkit_started();
// True once the base window exists (errors can be shown on the screen).
bool base_window_exists();

int window_define(int top, int left, int bottom, int right);
void window_activate(int ref);
void window_deactivate(int ref);
void window_close(int ref);
int window_select(int ref);
void window_clear(int row);
void window_title(int row, int col, const char* text, int32_t attribute);
void window_border(const char* border_chars, int32_t attribute);
void window_keep_image();
void window_save_beneath();
int32_t window_attribute(int32_t attribute);
int window_height(int height);

void window_write(int row, int col, const char* text);
void window_write_len(int row, int col, const char* text, int count);
void window_write_int(int row, int col, int16_t value, int width);
void window_write_long(int row, int col, int32_t value, int width);
void window_write_double(int row, int col, double value, int width, int decimals);
int window_row();
int window_col();
void window_cursor(int row, int col);
int window_output_handle(int handle);
void window_eject();

int key_read();
// message_box(title, line, ..., nullptr): a centred box that waits for one key and returns it;
// -1 when the title is null.
int message_box(const char* title, ...) __attribute__((sentinel));
[[noreturn]] void fatal_exit(int code);

// Writes a help message on screen row 24 in the current window's item attribute, blanking what
// remains of the message shown before (whose length *shown_length holds and is updated); a null
// message only blanks. Menus and entry forms keep one length each.
void help_line_show(const char* message, int* shown_length);

// Replaces where DOS-handle output goes (tests capture it); null restores dos_write. Returns the
// writer in place before.
DosWriter set_dos_writer(DosWriter writer);
// Writes through the installed writer.
int toolkit_dos_write(int handle, const char* data, size_t n);

// Draws or copies a rectangle of screen cells, cut at the screen's edges. Used by the window code.
void screen_fill(int top, int left, int height, int width, uint8_t attribute);
void screen_save(int top, int left, int height, int width, std::vector<Cell>& image);
void screen_restore(int top, int left, int height, int width, const std::vector<Cell>& image);
// Writes n characters at a screen cell, continuing linearly across rows; cut at the screen's end.
void screen_put(int row, int col, const char* text, int n, uint8_t attribute);
// Writes n characters in the current window at (row, col) with a given attribute, following the
// wrap rules, as window_write_len does with the window's own attribute.
void window_write_attribute(int row, int col, const char* text, int n, int32_t attribute);

}  // namespace toolkit

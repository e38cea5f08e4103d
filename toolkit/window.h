// Windows: their table, the stacking order on the screen, borders, titles and images.
//
// The toolkit keeps a table of rectangular windows named by small refs (the index of their
// record; -1 means none or, as an argument, the current window). Windows are shown and hidden in
// a stacking order with optional borders and titles; a window can keep an image of itself (so it
// is redrawn whole after something covered it) and save the cells beneath it (put back when it
// goes away). Writing into windows is in window_output.h.
//
// Every operation works on the current window unless a ref is passed. Texts (titles, borders) are
// referenced, not copied: they must outlive their window. Window 0 is the full-screen base window,
// made when the toolkit starts; the error display and the program's ending use it, so it is never
// closed.
#pragma once

#include <cstdint>

namespace toolkit {

// The border strings: top, bottom, left, right, top-left, top-right, bottom-left, bottom-right
// (code page 437).
extern const char kBorderDouble[9];
extern const char kBorderSingle[9];
extern const char kBorderDoubleTopSingleSides[9];

// Starts the toolkit once: the window table (first_size records, growing by 5) and the base
// window. The table layer's start hook uses 5; window_define and window_clear(-1) use 10.
void toolkit_start(int first_size);
bool toolkit_started();
// True once the base window exists (errors can be shown on the screen).
bool base_window_exists();

// Defines a hidden window over screen rows top to bottom and columns left to right (a bottom
// above the top, or a right left of the left, reaches the screen's edge; -1 for all four: a
// window that n4calc or n4pulldown places) and makes it current. Returns its ref, -1 when the
// table is full. The window takes the menu exit defaults in force (menu_exit_defaults).
int window_define(int top, int left, int bottom, int right);
// Shows the window on top of the others and makes it current. It is drawn fresh (cleared in its
// attribute, with border and title) unless it keeps an image and was shown, which is put back;
// when it saves what is beneath, that is saved first. A window already on top, or one routed to
// a DOS handle, is only made current.
void window_activate(int ref);
// As window_activate, except that a hidden window that keeps an image is put back from it, as it
// was when it last went under another window or off the screen, rather than drawn fresh.
void window_reshow(int ref);
// Takes the window off the screen: what was beneath is put back when it was on top and saved it;
// otherwise its rectangle is blanked in its attribute and the windows that keep an image are
// redrawn. The window on top becomes current (the current one stays when no window is shown).
void window_deactivate(int ref);
// Takes the window off the screen leaving there only what the windows still shown draw: its
// rectangle (with the border) goes back to the screen's blanks (attribute 7, as window_clear(-1)
// leaves the screen) and every shown window that keeps an image is put back from it, bottom to
// top. Nothing of the window stays, whatever was beneath it when it was shown. The current
// window is chosen as by window_deactivate.
void window_withdraw(int ref);
// Frees the window and its menu items and entry fields; it is not taken off the screen (call
// window_deactivate first). The base window is never closed. A ref that is no window is error
// kErrorOverwrittenMemory (fatal). Does nothing while no window is current.
void window_close(int ref);
// Makes the window current without showing it and returns the window current before; a ref that
// is no window (window_select(-1)) changes nothing, so it only asks for the current window.
int window_select(int ref);
// window_clear(-1) blanks the whole screen in attribute 7 (starting the toolkit if needed) and
// leaves every window as it is. window_clear(row) with row 0 or more blanks the current window
// from that row to its bottom in its attribute (on the screen only: a window routed to a DOS
// handle writes nothing) and moves its output position to (row, 0); window_clear(0) clears it all.
void window_clear(int row);
// Blanks one row of the current window in its attribute (on the screen only, cut at the screen's
// edges) and leaves the output position as it was.
void window_clear_row(int row);
// The title drawn whenever the window is drawn fresh, at (row, col) of the bordered rectangle
// (row 0 is the top border); col -1 centres it.
void window_title(int row, int col, const char* text, int32_t attribute);
// The border drawn around the window (outside its rectangle) whenever it is drawn fresh.
void window_border(const char* border_chars, int32_t attribute);
// The window keeps an image of itself, saved before another window is put on top of it, so that
// it is put back whole when raised again or when a window over it goes away.
void window_keep_image();
// The window saves the cells beneath it when it is shown and puts them back when it is taken off
// the top.
void window_save_beneath();
// Sets the attribute the window writes and clears in (a negative attribute leaves it); returns
// the attribute in force, -1 when no window is current.
int32_t window_attribute(int32_t attribute);
// Sets the window's height in rows (0 or less leaves it); returns the height in force, -1 when no
// window is current.
int window_height(int height);
// Sets the window's width in columns (0 or less leaves it) and resizes its images; returns the
// width in force, -1 when no window is current.
int window_width(int width);

}  // namespace toolkit

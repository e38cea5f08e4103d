// Writing into windows: onto the text buffer, or as a character stream to a DOS handle.
//
// Text and numbers are written at positions relative to the current window, in its attribute.
// On the screen a write wraps at the window's right edge to the next row and from below the last
// row back to the top row (nothing scrolls); only the end of the screen cuts a write off. A
// window routed to a DOS handle is a stream with a remembered position: moving to a later
// position writes line ends and blanks, moving to an earlier one starts a new page with a form
// feed. Without a current window nothing is written.
#pragma once

#include <cstdint>
#include <string>

namespace toolkit {

// Writes a NUL-terminated text at (row, col); null writes nothing.
void window_write(int row, int col, const char* text);
// Writes count characters at (row, col); a count of 0 only moves the output position there.
void window_write_len(int row, int col, const char* text, int count);
// Writes a number right-aligned in width columns (format_long and format_double in
// number_format.h say how every width and decimals value is taken).
void window_write_int(int row, int col, int16_t value, int width);
void window_write_long(int row, int col, int32_t value, int width);
void window_write_double(int row, int col, double value, int width, int decimals);
// Writes n characters at (row, col) with the attribute given instead of the window's.
void window_write_attribute(int row, int col, const char* text, int n, int32_t attribute);

// The output position just after the last write (where window_write(window_row(), window_col(),
// ...) goes on); -1 when no window is current.
int window_row();
int window_col();
// Puts the screen cursor at (row, col) of the window; a negative row or column hides it (puts it
// 24 rows below the window's top, off the screen for every window not on row 0).
void window_cursor(int row, int col);
// Routes the window's output to a DOS handle (kHandleStdOut, kHandlePrinter in dos_handle.h) or
// back to the screen (-1); a handle below -1 changes nothing. Returns the routing before (-1: the
// screen), -1 also when no window is current.
int window_output_handle(int handle);
// On a DOS handle: writes a form feed (ends the page). Either way the output position goes back
// to (0, 0).
void window_eject();
// For the current window routed to a DOS handle: appends to out the bytes that a write of the n
// characters at (row, col) sends to the handle (what brings the stream there, then the text,
// broken at the window's width as window_write_len breaks it) and moves the output position as
// that write moves it, without sending anything: the caller sends out to the handle in its own
// time, before anything else is written there. False, doing nothing, when no window is current
// or it shows on the screen.
bool window_stream_bytes(int row, int col, const char* text, int n, std::string& out);

}  // namespace toolkit

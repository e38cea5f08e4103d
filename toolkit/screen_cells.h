// Cells and rectangles of the screen: what the window code draws with. Used inside the toolkit
// only.
//
// Text runs (screen_put) are addressed linearly, as in a PC's text buffer: a run that passes the
// last column goes on at the start of the next row, and only the end of the screen cuts it off.
// Everything else is cut at the screen's edges: a cell of a border or of an image that lies
// beyond an edge is not drawn, so nothing of a window that reaches past the screen lands on the
// opposite edge.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/console.h"

namespace toolkit {

// The attribute of the screen where no window draws: light grey on black, what clearing the whole
// screen leaves.
constexpr uint8_t kScreenBackground = 7;

// Blanks a rectangle in an attribute.
void screen_fill(int top, int left, int height, int width, uint8_t attribute);
// Copies a rectangle into an image (row by row, grown to fit) and back onto the screen. The
// places of cells beyond the screen's edges are kept in the image and left alone.
void screen_save(int top, int left, int height, int width, std::vector<Cell>& image);
void screen_restore(int top, int left, int height, int width, const std::vector<Cell>& image);
// Writes n characters from a screen cell on, continuing linearly across rows; cut at the
// screen's end.
void screen_put(int row, int col, const char* text, int n, uint8_t attribute);
// Writes one character at a cell; nothing when the cell is off the screen.
void screen_put_cell(int row, int col, char ch, uint8_t attribute);
// True when the cell is on the screen.
bool screen_has_cell(int row, int col);

}  // namespace toolkit

// Rectangles of screen cells: what the window code draws with. Everything is cut at the screen's
// edges. Used inside the toolkit only.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/console.h"

namespace toolkit {

// Blanks a rectangle in an attribute.
void screen_fill(int top, int left, int height, int width, uint8_t attribute);
// Copies a rectangle into an image (row by row, grown to fit) and back onto the screen.
void screen_save(int top, int left, int height, int width, std::vector<Cell>& image);
void screen_restore(int top, int left, int height, int width, const std::vector<Cell>& image);
// Writes n characters from a screen cell on, continuing linearly across rows; cut at the
// screen's end.
void screen_put(int row, int col, const char* text, int n, uint8_t attribute);

}  // namespace toolkit

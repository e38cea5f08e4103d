/*
 * Overwrites the bottom screen row in place, using the length kept by the caller to erase just the
 * old message's tail.
 */
#include "toolkit/help_line.h"

#include <cstdint>
#include <cstring>

#include "toolkit/console.h"
#include "toolkit/screen_cells.h"
#include "toolkit/toolkit_state.h"

namespace toolkit {

void help_line_show(const char* message, int* shown_length) {
    Window* w = current_window();
    uint8_t attribute = static_cast<uint8_t>(w ? w->item_attribute : 0x0E);
    int length = message ? static_cast<int>(std::strlen(message)) : 0;
    // The stored length is capped too, so the next call's blanking stays within kBlanks.
    if (length > kScreenCols) length = kScreenCols;
    if (length > 0) screen_put(kScreenRows - 1, 0, message, length, attribute);
    static const char kBlanks[kScreenCols + 1] =
        "                                                                                ";
    // A 12-character message after one of 30 blanks 18 cells from column 12.
    if (*shown_length > length) {
        screen_put(kScreenRows - 1, length, kBlanks, *shown_length - length, attribute);
    }
    *shown_length = length;
    console().update();
}

}  // namespace toolkit

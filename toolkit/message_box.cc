/*
 * Lays out a bordered box around a title and some lines of text, shows it, waits for a single key
 * and takes it down again. Both public calls end in the same local routine: the variadic one
 * gathers its arguments into a list, and the list one settles the empty case.
 */
#include "toolkit/message_box.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "toolkit/console.h"
#include "toolkit/keys.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace toolkit {

namespace {

// Sized by the longest of title and lines. For a title "T" over "abc" and "de", n is 3 and w is 3,
// so the corners passed lie 5 rows and 8 columns apart.
int show_box(const char* title, const std::vector<const char*>& lines) {
    int remembered = window_select(-1);
    int n = static_cast<int>(lines.size()) + 1;
    int w = static_cast<int>(std::strlen(title));
    for (const char* line : lines) w = std::max(w, static_cast<int>(std::strlen(line)));
    int top = (kScreenRows - n - 3) / 2;
    int left = (kScreenCols - w - 5) / 2;
    int box = window_define(top, left, top + n + 2, left + w + 5);
    if (box < 0) return -1;
    window_title(0, -1, title, 15);
    window_border(kBorderDouble, 7);
    window_save_beneath();
    window_cursor(-1, -1);
    window_activate(box);
    for (int i = 0; i < n - 1; ++i) window_write(i + 1, 2, lines[static_cast<size_t>(i)]);
    int key = key_read();
    window_deactivate(box);
    window_close(box);
    window_select(remembered);
    return key;
}

}  // namespace

int message_box(const char* title, ...) {
    if (!title) return -1;
    std::vector<const char*> lines;
    va_list args;
    va_start(args, title);
    while (const char* line = va_arg(args, const char*)) lines.push_back(line);
    va_end(args);
    return message_box_lines(title, lines);
}

int message_box_lines(const char* title, const std::vector<const char*>& lines) {
    // Tested before the title is put in the list or measured, as strlen needs a real string.
    if (!title) return -1;
    // A title alone becomes the single line of a box without a title.
    if (lines.empty()) return show_box("", {title});
    return show_box(title, lines);
}

}  // namespace toolkit

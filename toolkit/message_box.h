// The centred message box: a bordered box over everything else that waits for one key.
#pragma once

#include <vector>

namespace toolkit {

// message_box(title, line, ..., nullptr): a box with the title in its top border and one line of
// text a row, centred on the screen; waits for one key, takes the box away (what was beneath is
// put back) and returns the key. A title alone becomes the single line of a box without a title;
// a null title shows nothing and returns -1.
int message_box(const char* title, ...) __attribute__((sentinel));
// The same box with its lines given as a list (none of them null).
int message_box_lines(const char* title, const std::vector<const char*>& lines);

}  // namespace toolkit

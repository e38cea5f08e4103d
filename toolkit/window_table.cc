// The window table, the stacking list, and showing and hiding windows.
//
// All windows are in one doubly linked list through next and prev, from the bottom end to the
// top end. Hidden windows gather at the bottom end (the most recently defined or hidden first);
// shown windows follow in the order they were last activated, the top end being the last one.
#include <cstring>
#include <new>
#include <stdexcept>

#include "tables/error_numbers.h"
#include "toolkit/console.h"
#include "toolkit/error_display.h"
#include "toolkit/screen_cells.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace toolkit {

// Creates windows as records addressed by a table index (ref), shows and hides them, and frees
// them. A window starts hidden and current, gets its title, border and images through calls that
// act on the current window, is drawn on activation and taken off the screen on deactivation.
// Before either of these paints, the top window's cells are saved if it keeps an image, so that it
// can be repainted later. The shared state is toolkit_state(): the table, the current ref and the
// two list ends. A record's rectangle leaves out the border except between grow and shrink.
const char kBorderDouble[9] = "\xCD\xCD\xBA\xBA\xC9\xBB\xC8\xBC";
const char kBorderSingle[9] = "\xC4\xC4\xB3\xB3\xDA\xBF\xC0\xD9";
const char kBorderDoubleTopSingleSides[9] = "\xCD\xCD\xB3\xB3\xD5\xB8\xD4\xBE";

namespace {

// A negative ref stands for the current window. The result may still name no record, so callers
// check it with window_record.
int resolve(int ref) {
    return ref < 0 ? toolkit_state().current : ref;
}

// While the border and the images are worked on, the window stands for its bordered rectangle.
void grow(Window& w) {
    // Changes the record in place, so each call needs its shrink before the function returns, with
    // border_chars unchanged in between.
    if (!w.border_chars) return;
    w.top -= 1;
    w.left -= 1;
    w.height += 2;
    w.width += 2;
}

void shrink(Window& w) {
    if (!w.border_chars) return;
    w.top += 1;
    w.left += 1;
    w.height -= 2;
    w.width -= 2;
}

size_t bordered_cells(const Window& w) {
    // Expects the rectangle without its border: 10 by 30 with a border gives 12 * 32 = 384 cells.
    // The 64-bit product cannot overflow, and an empty or negative size gives 0.
    int64_t extra = w.border_chars ? 2 : 0;
    int64_t height = w.height + extra;
    int64_t width = w.width + extra;
    return height > 0 && width > 0 ? static_cast<size_t>(height * width) : 0;
}

// An image buffer for the bordered rectangle, zero-filled. Without the memory for it the toolkit
// reports kErrorOutOfMemory (900), which ends the process.
void make_image(std::vector<Cell>& image, size_t cells) {
    try {
        image.assign(cells, Cell{0, 0});
    } catch (const std::bad_alloc&) {
        image.clear();
        error_report(tables::kErrorOutOfMemory, nullptr);
    } catch (const std::length_error&) {
        image.clear();
        error_report(tables::kErrorOutOfMemory, nullptr);
    }
}

// Needed whenever the size or the border changes, since the buffers must match the bordered
// rectangle. What they held is lost.
void make_images(Window& w) {
    if (w.has_kept_image) make_image(w.kept_image, bordered_cells(w));
    if (w.has_beneath_image) make_image(w.beneath_image, bordered_cells(w));
}

// Saves the cells of a shown window into its kept image (bordered rectangle).
void save_kept_image(Window& w) {
    grow(w);
    screen_save(w.top, w.left, w.height, w.width, w.kept_image);
    shrink(w);
}

void restore_kept_image(Window& w) {
    grow(w);
    screen_restore(w.top, w.left, w.height, w.width, w.kept_image);
    shrink(w);
}

// Must run before anything else is painted or relinked: it reads the top window's cells straight
// from the screen.
void save_top_if_kept() {
    Window* top = window_record(toolkit_state().top_end);
    if (top && top->shown && top->has_kept_image) save_kept_image(*top);
}

// The window must not be in the list already. In an empty list it becomes both ends.
void link_at_bottom(int ref) {
    ToolkitState& s = toolkit_state();
    Window& w = s.windows[ref];
    w.prev = -1;
    w.next = s.bottom_end;
    if (s.bottom_end >= 0) s.windows[s.bottom_end].prev = ref;
    s.bottom_end = ref;
    if (s.top_end < 0) s.top_end = ref;
}

// Leaves bottom_end and top_end alone, so the caller must first move an end that points at this
// window.
void unlink(int ref) {
    ToolkitState& s = toolkit_state();
    Window& w = s.windows[ref];
    if (w.prev >= 0) s.windows[w.prev].next = w.next;
    if (w.next >= 0) s.windows[w.next].prev = w.prev;
    w.next = -1;
    w.prev = -1;
}

void link_after_top(int ref) {
    ToolkitState& s = toolkit_state();
    Window& w = s.windows[ref];
    w.prev = s.top_end;
    w.next = -1;
    if (s.top_end >= 0) s.windows[s.top_end].next = ref;
    s.top_end = ref;
    if (s.bottom_end < 0) s.bottom_end = ref;
}

void move_to_top(int ref) {
    ToolkitState& s = toolkit_state();
    if (s.top_end == ref) return;
    // With 3, 5, 7 from bottom to top, moving 3 first makes 5 the bottom end, then links 3 after
    // 7. The next ref exists here because a lone window is also the top end and has already
    // returned.
    if (s.bottom_end == ref) s.bottom_end = s.windows[ref].next;
    unlink(ref);
    link_after_top(ref);
}

void move_to_bottom(int ref) {
    ToolkitState& s = toolkit_state();
    if (s.bottom_end == ref) return;
    if (s.top_end == ref) s.top_end = s.windows[ref].prev;
    unlink(ref);
    link_at_bottom(ref);
}

// The border's cells that lie beyond the screen's edges are not drawn: a full-width window moved
// right by one has no right side on the screen, rather than one on the left edge of the next row.
void draw_border(Window& w) {
    const char* b = w.border_chars;
    uint8_t attr = static_cast<uint8_t>(w.border_attribute);
    int last_row = w.top + w.height - 1;
    int last_col = w.left + w.width - 1;
    for (int c = 1; c < w.width - 1; ++c) {
        screen_put_cell(w.top, w.left + c, b[0], attr);
        screen_put_cell(last_row, w.left + c, b[1], attr);
    }
    for (int r = 1; r < w.height - 1; ++r) {
        screen_put_cell(w.top + r, w.left, b[2], attr);
        screen_put_cell(w.top + r, last_col, b[3], attr);
    }
    screen_put_cell(w.top, w.left, b[4], attr);
    screen_put_cell(w.top, last_col, b[5], attr);
    screen_put_cell(last_row, w.left, b[6], attr);
    screen_put_cell(last_row, last_col, b[7], attr);
}

// Clears the (bordered) rectangle, then draws the border and the title. The title is written
// like any window text, so the output position ends just after it.
void draw_fresh(Window& w) {
    screen_fill(w.top, w.left, w.height, w.width, static_cast<uint8_t>(w.attribute));
    w.row = 0;
    w.col = 0;
    if (w.border_chars) draw_border(w);
    if (w.title) {
        int length = static_cast<int>(std::strlen(w.title));
        // A negative title column centres the title over the width including the border: width 32
        // and length 10 give column 11.
        int col = w.title_col < 0 ? (w.width - length) / 2 : w.title_col;
        window_write_attribute(w.title_row, col, w.title, length, w.title_attribute);
    }
}

}  // namespace

bool toolkit_started() {
    return toolkit_state().started;
}

bool base_window_exists() {
    return toolkit_state().started && window_record(0) != nullptr;
}

void toolkit_start(int first_size) {
    ToolkitState& s = toolkit_state();
    if (s.started) return;
    // Set before the base window is defined, because window_define calls toolkit_start while this
    // is false and the two would call each other without end.
    s.started = true;
    s.windows.configure(first_size, 5, kWindowTableLimit);
    // The base window (ref 0) stays hidden; it is current until the caller defines its own.
    window_define(0, 0, kScreenRows - 1, kScreenCols - 1);
}

int window_define(int top, int left, int bottom, int right) {
    ToolkitState& s = toolkit_state();
    if (!s.started) toolkit_start(10);
    int ref = take_record(s.windows);
    if (ref < 0) return -1;
    Window& w = s.windows[ref];
    w.serial = s.next_serial++;
    link_at_bottom(ref);
    // The new window is current while still hidden, so the title, border and image calls that
    // follow apply to it.
    s.current = ref;
    w.exit_key = s.exit_key;
    w.exit_key2 = s.exit_key2;
    w.exit_low = s.exit_low;
    w.exit_high = s.exit_high;
    // A bottom above the top means down to the last screen row: top 5 and bottom 0 give a height
    // of kScreenRows - 5. The right edge works the same way.
    if (bottom < top) bottom = kScreenRows - 1;
    if (right < left) right = kScreenCols - 1;
    w.top = top;
    w.left = left;
    w.height = bottom - top + 1;
    w.width = right - left + 1;
    return ref;
}

namespace {

// How a window is shown.
enum class Showing {
    kAsSpecified,    // from its kept image when it is being raised, else drawn fresh
    kFromKeptImage,  // from its kept image also when it was hidden
};

void show(int ref, Showing showing) {
    ToolkitState& s = toolkit_state();
    ref = resolve(ref);
    Window* found = window_record(ref);
    if (!found) return;
    s.current = ref;
    if ((s.top_end == ref && found->shown) || found->handle != -1) return;
    save_top_if_kept();
    Window& w = *found;
    grow(w);
    if (w.top < 0 || w.left < 0 || w.height < 0 || w.width < 0) {
        if (w.top < 0) w.top = 0;
        if (w.left < 0) w.left = 0;
        if (w.height < 0) w.height = kScreenRows - w.top;
        if (w.width < 0) w.width = kScreenCols - w.left;
        shrink(w);
        make_images(w);
        grow(w);
    }
    if (w.has_beneath_image) screen_save(w.top, w.left, w.height, w.width, w.beneath_image);
    bool raised = w.has_kept_image && (w.shown || showing == Showing::kFromKeptImage);
    if (raised) {
        screen_restore(w.top, w.left, w.height, w.width, w.kept_image);
    } else {
        draw_fresh(w);
    }
    shrink(w);
    w.shown = true;
    move_to_top(ref);
    console().update();
}

}  // namespace

void window_activate(int ref) {
    show(ref, Showing::kAsSpecified);
}

void window_reshow(int ref) {
    show(ref, Showing::kFromKeptImage);
}

namespace {

// How a window taken off the screen leaves its place.
enum class Leaving {
    kAsSpecified,       // what was beneath when it was on top and saved it, else its own blanks
    kOnlyShownWindows,  // the screen's blanks, with the shown windows drawn again over them
};

void take_off_screen(int ref, Leaving leaving) {
    ToolkitState& s = toolkit_state();
    if (s.current < 0) return;
    int current_before = s.current;
    ref = resolve(ref);
    Window* found = window_record(ref);
    if (!found || !found->shown) return;
    bool was_top = s.top_end == ref;
    save_top_if_kept();
    Window& w = *found;
    w.shown = false;
    move_to_bottom(ref);
    if (leaving == Leaving::kAsSpecified && was_top && w.has_beneath_image) {
        grow(w);
        screen_restore(w.top, w.left, w.height, w.width, w.beneath_image);
        shrink(w);
    } else {
        uint8_t blank = leaving == Leaving::kAsSpecified ? static_cast<uint8_t>(w.attribute)
                                                         : kScreenBackground;
        grow(w);
        screen_fill(w.top, w.left, w.height, w.width, blank);
        shrink(w);
        for (int r = s.bottom_end; r >= 0; r = s.windows[r].next) {
            Window& other = s.windows[r];
            if (other.shown && other.has_kept_image) restore_kept_image(other);
        }
    }
    Window* top = window_record(s.top_end);
    s.current = (top && top->shown) ? s.top_end : current_before;
    console().update();
}

}  // namespace

void window_deactivate(int ref) {
    take_off_screen(ref, Leaving::kAsSpecified);
}

void window_withdraw(int ref) {
    take_off_screen(ref, Leaving::kOnlyShownWindows);
}

// Frees the window's items and fields along with its record, but paints nothing: its cells stay on
// the screen unless window_deactivate ran first.
void window_close(int ref) {
    ToolkitState& s = toolkit_state();
    if (s.current < 0) return;
    ref = resolve(ref);
    // The error display and the program ending rely on the base window for the whole run.
    if (ref == 0 && window_record(0)) return;
    Window* found = window_record(ref);
    if (!found) {
        free_record(s.windows, ref);  // reports kErrorOverwrittenMemory (950)
        return;
    }
    for (int item = found->first_item; item >= 0;) {
        // The link is read before the record holding it is freed.
        int next = s.items[item].next;
        free_record(s.items, item);
        item = next;
    }
    for (int field = found->first_field; field >= 0;) {
        int next = s.fields[field].next;
        free_record(s.fields, field);
        field = next;
    }
    int prev = found->prev;
    int next = found->next;
    // The bottom window has no prev, so its next takes over. Closing the last window leaves both
    // ends at -1.
    if (s.bottom_end == ref) s.bottom_end = prev >= 0 ? prev : next;
    if (s.top_end == ref) s.top_end = prev >= 0 ? prev : next;
    unlink(ref);
    free_record(s.windows, ref);
    if (s.current == ref) s.current = s.top_end;
}

// Changes only which window is current, without drawing or restacking. The returned ref lets the
// caller switch back, and an unknown or negative ref changes nothing.
int window_select(int ref) {
    ToolkitState& s = toolkit_state();
    int previous = s.current;
    if (ref >= 0 && window_record(ref)) s.current = ref;
    return previous;
}

void window_title(int row, int col, const char* text, int32_t attribute) {
    Window* w = current_window();
    if (!w) return;
    w->title_row = row;
    w->title_col = col;
    // Only the pointer is kept, so the text must outlive its use by the window. It appears when
    // the window is next drawn afresh.
    w->title = text;
    w->title_attribute = attribute;
}

void window_border(const char* border_chars, int32_t attribute) {
    Window* w = current_window();
    if (!w) return;
    w->border_chars = border_chars;
    w->border_attribute = attribute;
    // A border adds two rows and two columns, so existing images no longer fit.
    make_images(*w);
}

// Only makes the buffer. It is filled when this window is on top and another is activated or a
// shown one is hidden.
void window_keep_image() {
    Window* w = current_window();
    if (!w) return;
    w->has_kept_image = true;
    make_image(w->kept_image, bordered_cells(*w));
}

// The buffer is filled on activation, just before the window is drawn.
void window_save_beneath() {
    Window* w = current_window();
    if (!w) return;
    w->has_beneath_image = true;
    make_image(w->beneath_image, bordered_cells(*w));
}

int32_t window_attribute(int32_t attribute) {
    Window* w = current_window();
    if (!w) return -1;
    // A negative attribute only asks for the present one.
    if (attribute >= 0) w->attribute = attribute;
    return w->attribute;
}

namespace {

// Sets the current window's height or width (0 or less leaves it) and resizes its images.
int set_dimension(int Window::*dimension, int value) {
    Window* w = current_window();
    if (!w) return -1;
    if (value > 0) {
        w->*dimension = value;
        make_images(*w);
    }
    return w->*dimension;
}

}  // namespace

int window_height(int height) {
    return set_dimension(&Window::height, height);
}

int window_width(int width) {
    return set_dimension(&Window::width, width);
}

}  // namespace toolkit

// The date-and-time line and the free-memory line of the programs' screens, and the pieces of
// their layouts.
#include "books/screen_lines.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "tables/tables.h"
#include "toolkit/form.h"
#include "toolkit/window.h"
#include "toolkit/window_output.h"

namespace books {

namespace {

constexpr int64_t kMegabyte = 1024 * 1024;
// Six digits, the width memory_line gives the figure.
constexpr int64_t kLargestFigure = 999999;

// MemAvailable of /proc/meminfo in bytes, or -1 when it cannot be read.
int64_t system_available_bytes() {
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file) return -1;
    int64_t bytes = -1;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        long long kilobytes = 0;
        // The result is 1 only when the line begins with this label and a number follows; other
        // lines give 0 and the loop reads on.
        if (std::sscanf(line, "MemAvailable: %lld kB", &kilobytes) == 1) {
            bytes = kilobytes * 1024;
            break;
        }
    }
    std::fclose(file);
    return bytes;
}

// Room under RLIMIT_AS in bytes (its limit minus the process's current size), -1 without limit.
int64_t address_space_room() {
    // The -1 also covers a limit or a size that cannot be read, so the caller then goes by the
    // system's figure alone.
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return -1;
    // The first number in statm is the whole virtual size in pages, which is what RLIMIT_AS
    // limits; it needs the page size to become bytes.
    long long pages = 0;
    int read = std::fscanf(file, "%lld", &pages);
    std::fclose(file);
    if (read != 1) return -1;
    int64_t used = pages * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
    int64_t room = static_cast<int64_t>(limit.rlim_cur) - used;
    // A process at or over its limit has 0 left; a negative result would be taken for "no limit".
    return room > 0 ? room : 0;
}

}  // namespace

int32_t free_memory_figure() {
    int64_t bytes = system_available_bytes();
    int64_t room = address_space_room();
    // The smaller figure wins: 8 GiB available with 512 MiB of room gives 512. If meminfo gave
    // nothing, the room stands alone.
    if (room >= 0) bytes = bytes < 0 ? room : std::min(bytes, room);
    if (bytes < 0) return 0;
    // The division drops any part of a megabyte, and the cap is applied before the cast, so the
    // value fits 32 bits.
    return static_cast<int32_t>(std::min(bytes / kMegabyte, kLargestFigure));
}

void date_time_line() {
    toolkit::window_write(0, 1, "Date & Time");
    // date_format and expr_value share result buffers: copy each value before the next call.
    const char* date = expr_value("date()");
    std::string today = date ? date : "        ";
    std::string shown_date = date_format(today.c_str(), "DD/MM/YY");
    // Makes the text exactly 8 characters, because the write below takes 8 whatever the length of
    // the string.
    shown_date.resize(8, ' ');
    toolkit::window_write_len(0, 13, shown_date.c_str(), 8);
    const char* time = expr_value("time()");
    std::string now = time ? time : "        ";
    now.resize(8, ' ');
    toolkit::window_write_len(0, 22, now.c_str(), 8);
}

int layout_window(int top, int left, int bottom, int right, const char* title,
                  int32_t title_attribute) {
    // The calls that follow do not name this ref; they work on the current window, so no other
    // window may be selected in between.
    int ref = toolkit::window_define(top, left, bottom, right);
    toolkit::window_border(toolkit::kBorderDouble, 7);
    toolkit::window_title(0, -1, title, title_attribute);
    toolkit::window_keep_image();
    toolkit::window_activate(-1);
    toolkit::form_release(toolkit::FieldRelease::kKeepFields);
    return ref;
}

void labelled_field(int row, const char* label, int field_col, FieldHandle field,
                    const char* help) {
    toolkit::window_write(row, 1, label);
    // The row is read back from the window after the label is written, so the field lands beside
    // its label. The help text must follow get_field, as it goes to the field just bound.
    toolkit::get_field(toolkit::window_row(), field_col, field);
    if (help) toolkit::get_message(help);
}

void browse_column(const char* heading, int heading_col, int field_col, FieldHandle field) {
    toolkit::window_write(1, heading_col, heading);
    // The row is -1 because the column belongs to every record row, not to one fixed row as the
    // heading does.
    toolkit::get_field(-1, field_col, field);
}

void memory_line() {
    toolkit::window_write(0, 40, "Unused Memory left ");
    toolkit::window_write_long(0, 60, free_memory_figure(), 6);
}

}  // namespace books

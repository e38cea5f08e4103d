/*
 * Keeps a key count in a note beside the file, tied to the file's modification time. The writer
 * stores both numbers as text, then sets the file to that time; the reader returns the count only
 * while the two times are equal, else -1.
 */
#include "tables/ndx_count_note.h"

#include <charconv>
#include <chrono>

namespace tables::ndx_internal {

namespace {

constexpr char kNoteName[] = "homebooks.keys";
constexpr int64_t kSecond = 1000000000;

// A second before now, with odd nanoseconds.
int64_t note_time_ns() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - kSecond;
    return ns | 1;
}

bool read_number(const char*& at, const char* end, int64_t* out) {
    auto [next, error] = std::from_chars(at, end, *out);
    // from_chars accepts a minus sign, so negatives are refused here; at moves only on success.
    if (error != std::errc() || *out < 0) return false;
    at = next;
    return true;
}

}  // namespace

int64_t noted_key_count(File& file) {
    char text[64];
    const int64_t n = file.read_note(kNoteName, text, sizeof text);
    if (n <= 0 || n > int64_t(sizeof text)) return -1;
    const char* at = text;
    const char* end = text + n;
    int64_t keys = 0;
    int64_t time = 0;
    // For "12 345", keys becomes 12, the blank is stepped over, and 345 must end the text.
    if (!read_number(at, end, &keys) || at == end || *at++ != ' ') return -1;
    if (!read_number(at, end, &time) || at != end) return -1;
    const int64_t modified = file.modified_ns();
    return modified >= 0 && modified == time ? keys : -1;
}

int note_key_count(File& file, int64_t keys) {
    if (keys < 0) return -1;
    const int64_t time = note_time_ns();
    char text[64];
    char* end = text + sizeof text;
    auto [at, error] = std::to_chars(text, end, keys);
    if (error != std::errc() || at == end) return -1;
    *at++ = ' ';
    auto [last, error_time] = std::to_chars(at, end, time);
    if (error_time != std::errc()) return -1;
    // The time is set last: if that fails, the note names a time the file does not have.
    if (file.write_note(kNoteName, text, size_t(last - text)) != 0) return -1;
    return file.set_modified_ns(time) == 0 ? 0 : -1;
}

}  // namespace tables::ndx_internal

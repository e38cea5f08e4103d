// The screen toolkit's process-wide state, gathered in one place.
//
// Window records, menu items and entry fields live in three growable tables of fixed-size
// records. A table starts with a set number of records and grows by a set step when its free
// list is empty, up to a limit of records in use at one time; freed records go back to the free
// list and are reused, so the refs of live records never change. Beyond the limit the toolkit
// reports error 920 (fatal).
//
// Besides the tables: the current window, both ends of the stacking list, the menu exit
// defaults, the menu key hook, the help-line lengths and the cells they cover, the typed prefix of
// search menus and the insert setting of entry forms. toolkit_state_reset() puts everything back as
// at process start (tests call it between cases; it does not touch the console).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "toolkit/console.h"
#include "toolkit/dos_handle.h"
#include "toolkit/keys.h"

namespace toolkit {

constexpr int kWindowTableLimit = 650;
constexpr int kItemTableLimit = 1420;
constexpr int kFieldTableLimit = 1390;

// Signals from RecordTable::allocate.
constexpr int kRecordBeyondLimit = -2;
constexpr int kRecordNoMemory = -3;

// A table of fixed-size records with a free list. Refs are indices and stay valid while live.
template <typename Record>
class RecordTable {
  public:
    void configure(int first_size, int step, int limit) {
        first_size_ = first_size;
        step_ = step;
        limit_ = limit;
    }
    bool made() const { return !records_.empty(); }
    int capacity() const { return static_cast<int>(records_.size()); }
    int live_count() const { return live_count_; }

    // A zero-filled record's ref, kRecordBeyondLimit when the limit is reached, or
    // kRecordNoMemory when the table cannot grow.
    int allocate() {
        if (free_.empty()) {
            int size = capacity();
            int grow = made() ? step_ : first_size_;
            if (size + grow > limit_) grow = limit_ - size;
            if (grow <= 0) return kRecordBeyondLimit;
            if (!grow_by(grow)) return kRecordNoMemory;
        }
        int ref = free_.back();
        free_.pop_back();
        records_[ref] = Record{};
        live_[ref] = 1;
        ++live_count_;
        return ref;
    }
    // Returns false when the ref is not a live record (nothing is changed then).
    bool release(int ref) {
        if (!live(ref)) return false;
        records_[ref] = Record{};
        live_[ref] = 0;
        --live_count_;
        free_.push_back(ref);
        return true;
    }
    bool live(int ref) const { return ref >= 0 && ref < capacity() && live_[ref]; }
    Record& operator[](int ref) { return records_[ref]; }
    const Record& operator[](int ref) const { return records_[ref]; }

  private:
    bool grow_by(int count) {
        int size = capacity();
        try {
            records_.resize(size + count);
            live_.resize(size + count, 0);
            free_.reserve(size + count);
        } catch (const std::bad_alloc&) {
            return false;
        }
        // Lowest refs are handed out first.
        for (int ref = size + count - 1; ref >= size; --ref) free_.push_back(ref);
        return true;
    }

    std::vector<Record> records_;
    std::vector<char> live_;
    std::vector<int> free_;
    int first_size_ = 10;
    int step_ = 5;
    int limit_ = 650;
    int live_count_ = 0;
};

// The two keys that end a menu unless menu_exit_defaults names others: Esc and Ctrl-C.
constexpr int kMenuExitKey = kKeyEsc;
constexpr int kMenuExitKey2 = ctrl_key('C');

using MenuAction = int (*)(int value);
using MenuKeyHook = int (*)();

struct EntryField;
using FieldKeyFunction = int (*)(EntryField* field, char* buffer, int key_value);
using FieldValidFunction = int (*)(EntryField* field);

// How a menu takes the character keys no other meaning claims.
enum class MenuSelectMode {
    kNone,         // not at all: only the exit range of keys (menu_exit_defaults) ends the menu
    kHotKeys,      // a key moves the bar to the item whose hot key it is (either case, unless
                   // ignore_case is off); an item that chooses at once is chosen
    kTypedPrefix,  // the keys typed so far are a prefix the bar looks for among the item texts
};

// What form_read does with the window's fields when it ends (form_release).
enum class FieldRelease {
    kKeepFields,        // they stay for another reading
    kFreeAfterReading,  // they are freed when form_read ends (the setting of a new window)
    kFreeNow,           // they are freed at once, and a form made anew is freed after its reading
};

struct Window {
    int next = -1;  // towards the top end of the stacking list
    int prev = -1;  // towards the bottom end
    int handle = -1;
    int top = 0;
    int left = 0;
    int row = 0;
    int col = 0;
    int width = 0;
    int height = 0;
    bool shown = false;
    const char* border_chars = nullptr;
    int32_t border_attribute = 0;
    int32_t attribute = 0x1E;
    bool has_kept_image = false;
    std::vector<Cell> kept_image;
    bool has_beneath_image = false;
    std::vector<Cell> beneath_image;
    int title_row = 0;
    int title_col = 0;
    const char* title = nullptr;
    int32_t title_attribute = 0;
    // Entry forms.
    int first_field = -1;
    int last_field = -1;
    FieldRelease release_fields = FieldRelease::kFreeAfterReading;
    char delimiters[2] = {0, 0};
    int32_t field_attribute = 0x70;
    // Menus.
    int first_item = -1;
    int last_item = -1;
    int start_item = -1;
    bool horizontal = false;  // the items side by side (a pull-down bar), moved by Left and Right
    int item_width = 0;
    MenuSelectMode select_mode = MenuSelectMode::kHotKeys;
    bool ignore_case = true;  // hot keys and typed prefixes match either case
    int32_t item_attribute = 0x0E;
    int32_t bar_attribute = 0x70;
    bool redraw = false;       // the page is drawn again before the next key
    bool arrows_exit = false;  // the cross arrows end the menu (a sub-menu of a pull-down bar)
    int exit_key = kMenuExitKey;
    int exit_key2 = kMenuExitKey2;
    int exit_low = 0;
    int exit_high = 0;
    // Tells a reused record from the window that held the ref before.
    uint32_t serial = 0;
};

struct MenuItem {
    int next = -1;
    int prev = -1;
    int row = -1;
    int col = -1;
    int window = -1;
    const char* text = nullptr;
    bool skip_over = false;  // a label: shown, passed over by the bar, no hot key
    int hot_key = 0;
    bool select_now = true;  // its hot key chooses it, as Enter would
    int highlight_pos = 0;
    const char* message = nullptr;
    int32_t attribute = 0x0E;
    MenuAction action = nullptr;
    MenuAction before_key = nullptr;
    int value = 0;
    int* submenu = nullptr;
    int data = 0;
};

struct EntryField {
    int next = -1;
    int prev = -1;
    int row = 0;
    int col = 0;
    int width = 0;
    const char* picture = nullptr;
    int decimals = -1;
    bool upper = false;  // letters typed are made upper case
    FieldKeyFunction key_function = nullptr;
    int key_value = 0;
    FieldValidFunction valid_function = nullptr;
    char type = 0;
    void* variable = nullptr;
    int length = 0;
    int32_t attribute = 0x70;
    char left_delim = 0;
    char right_delim = 0;
    const char* message = nullptr;
};

// Screen row 24 under the help lines: for each column a help text stands on, the cell it covers
// and the cell it wrote (so that a cell drawn over since is told from the help text).
struct HelpRowCells {
    bool covered[kScreenCols] = {};
    Cell beneath[kScreenCols];
    Cell written[kScreenCols];
};

struct ToolkitState {
    bool started = false;
    RecordTable<Window> windows;
    RecordTable<MenuItem> items;
    RecordTable<EntryField> fields;
    int current = -1;     // the current window, -1 none
    int top_end = -1;     // stacking list, last activated
    int bottom_end = -1;  // stacking list, hidden windows gather here
    uint32_t next_serial = 1;

    // Menu exit defaults copied into every window at definition.
    int exit_key = kMenuExitKey;
    int exit_key2 = kMenuExitKey2;
    int exit_low = 0;
    int exit_high = 0;
    MenuKeyHook key_hook = nullptr;
    int menu_help_length = 0;  // length of the menu help line shown last
    char typed_prefix[21] = {};
    int typed_length = 0;

    // Entry forms.
    int form_help_length = 0;
    HelpRowCells help_row;  // shared by the menu and form help lines
    bool insert = false;
    bool bell_on_leaving = false;

    // Where DOS-handle output goes; null means dos_write.
    DosWriter dos_writer = nullptr;
};

ToolkitState& toolkit_state();
void toolkit_state_reset();

// Takes a record from a table, reporting 920 "h4create()" beyond the limit or 900 without
// memory (both end the process). Returns -1 only if the report returned.
int take_record(RecordTable<Window>& table);
int take_record(RecordTable<MenuItem>& table);
int take_record(RecordTable<EntryField>& table);
// Frees a record; freeing one that is not live is error 950 "H4FREE" (fatal).
void free_record(RecordTable<Window>& table, int ref);
void free_record(RecordTable<MenuItem>& table, int ref);
void free_record(RecordTable<EntryField>& table, int ref);

// The window record of a live ref, or null.
Window* window_record(int ref);
// The current window's record, or null when no window is current.
Window* current_window();
// The item record of a live ref, or null.
MenuItem* item_record(int ref);

}  // namespace toolkit

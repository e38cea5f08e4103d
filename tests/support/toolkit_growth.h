// What a program's menu loop must not grow: the stack and the live records of the toolkit's
// window, menu-item and entry-field tables, taken at each return to a menu so that a test can
// compare the thousandth round with the first. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toolkit/toolkit_state.h"

namespace test_support {

struct ToolkitSnapshot {
    uintptr_t stack = 0;
    int windows = 0, items = 0, fields = 0;
    int window_capacity = 0, item_capacity = 0, field_capacity = 0;
};

// The snapshot at the caller's place: taken from the console's key read, the stack pointer is
// the same at every read of the same menu loop.
inline ToolkitSnapshot take_toolkit_snapshot() {
    volatile char marker = 0;
    toolkit::ToolkitState& s = toolkit::toolkit_state();
    ToolkitSnapshot snap;
    snap.stack = reinterpret_cast<uintptr_t>(&marker);
    snap.windows = s.windows.live_count();
    snap.items = s.items.live_count();
    snap.fields = s.fields.live_count();
    snap.window_capacity = s.windows.capacity();
    snap.item_capacity = s.items.capacity();
    snap.field_capacity = s.fields.capacity();
    return snap;
}

// Snapshots taken at the first key of each of `rounds` rounds and once more after the last: the
// last shows the stack and the live counts of the first, and the tables no larger than one
// round made them. The first shows the menu standing: the base window, the background and the
// menu window, `items` menu items and no entry field.
inline void expect_no_growth(const std::vector<ToolkitSnapshot>& at_menu, int rounds, int items) {
    ASSERT_EQ(static_cast<int>(at_menu.size()), rounds + 1);
    const ToolkitSnapshot& first = at_menu.front();
    const ToolkitSnapshot& last = at_menu.back();
    EXPECT_EQ(last.stack, first.stack);
    EXPECT_EQ(last.windows, first.windows);
    EXPECT_EQ(last.items, first.items);
    EXPECT_EQ(last.fields, first.fields);
    const ToolkitSnapshot& after_one = at_menu[1];
    EXPECT_EQ(last.window_capacity, after_one.window_capacity);
    EXPECT_EQ(last.item_capacity, after_one.item_capacity);
    EXPECT_EQ(last.field_capacity, after_one.field_capacity);
    EXPECT_EQ(first.windows, 3);
    EXPECT_EQ(first.items, items);
    EXPECT_EQ(first.fields, 0);
}

}  // namespace test_support

/*
 * Draws help text straight into the console's cell buffer, keeping for each column the cell
 * beneath and the cell written; a column counts as help only while the two written values still
 * match.
 */
#include "toolkit/help_line.h"

#include <cstdint>
#include <cstring>

#include "toolkit/console.h"
#include "toolkit/toolkit_state.h"

namespace toolkit {

namespace {

constexpr int kHelpRow = kScreenRows - 1;

bool same_cell(const Cell& a, const Cell& b) {
    return a.ch == b.ch && a.attr == b.attr;
}

// True while the cell still shows what a help text wrote there.
bool shows_help(const HelpRowCells& help, int col) {
    return help.covered[col] &&
           same_cell(console().buffer().cells[kHelpRow][col], help.written[col]);
}

void cover(HelpRowCells& help, int col, char ch, uint8_t attribute) {
    Cell& cell = console().buffer().cells[kHelpRow][col];
    // Help written over help keeps the cell saved earlier, or the old text would later be put back
    // as background.
    if (!shows_help(help, col)) help.beneath[col] = cell;
    cell = Cell{static_cast<uint8_t>(ch), attribute};
    help.written[col] = cell;
    help.covered[col] = true;
}

void uncover(HelpRowCells& help, int col) {
    if (shows_help(help, col)) console().buffer().cells[kHelpRow][col] = help.beneath[col];
    // Cleared even when the cell was left alone, so that a later look-alike is not replaced by a
    // stale saved cell.
    help.covered[col] = false;
}

}  // namespace

void help_line_show(const char* message, int* shown_length) {
    Window* w = current_window();
    uint8_t attribute = static_cast<uint8_t>(w ? w->item_attribute : 0x0E);
    int length = message ? static_cast<int>(std::strlen(message)) : 0;
    if (length > kScreenCols) length = kScreenCols;
    HelpRowCells& help = toolkit_state().help_row;
    for (int col = 0; col < length; ++col) cover(help, col, message[col], attribute);
    int shown = *shown_length < kScreenCols ? *shown_length : kScreenCols;
    // With 20 shown before and a new length of 5, columns 5 to 19 are uncovered.
    for (int col = length; col < shown; ++col) uncover(help, col);
    *shown_length = length;
    console().update();
}

}  // namespace toolkit

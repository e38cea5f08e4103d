// What the journeys through the programs check on every screen they visit, read from tmux's
// capture of the terminal: no border character on column 0 or 1 where no border belongs, the top
// row holding only the command bar's text on the browse and edit screen (its layout's top border
// alone while a record is edited), and the bottom border whole whenever no help text is shown.
// Header-only.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// The characters of one row of a capture, one UTF-8 character each (a row ends at its last
// character other than a blank, as tmux gives it).
inline std::vector<std::string> row_characters(const std::string& row) {
    std::vector<std::string> characters;
    for (size_t i = 0; i < row.size();) {
        unsigned char c = static_cast<unsigned char>(row[i]);
        size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        characters.push_back(row.substr(i, length));
        i += length;
    }
    return characters;
}

inline bool is_border_character(const std::string& character) {
    static const std::vector<std::string> kBorders = {"═", "║", "╔", "╗", "╚", "╝", "─", "│",
                                                      "┌", "┐", "└", "┘", "╒", "╕", "╘", "╛"};
    for (const std::string& border : kBorders) {
        if (character == border) return true;
    }
    return false;
}

// Where a screen's borders belong.
struct ScreenEdges {
    bool left_border = false;   // the window's left side stands on column 0 above its bottom row
    bool bar_on_top = false;    // the top row is the command bar's (the browse and edit screen)
    bool title_on_top = false;  // the top row is the window's top border (with its title) alone
    int bottom_row = 24;        // the row of the window's bottom border (25: below the screen)
    bool whole_bottom = false;  // no help is shown: the bottom row is the bottom border, whole
};

// The faults of the capture against the edges, one line each; empty when there is none. The bar
// texts are the command bar's rows that may stand on the top row.
inline std::string edge_faults(const std::string& capture, const ScreenEdges& edges,
                               const std::vector<std::string>& bar_texts = {}) {
    std::vector<std::string> rows;
    size_t start = 0;
    while (start <= capture.size() && rows.size() < 25) {
        size_t end = capture.find('\n', start);
        if (end == std::string::npos) end = capture.size();
        rows.push_back(capture.substr(start, end - start));
        start = end + 1;
    }
    rows.resize(25);
    std::string faults;
    auto cell = [&](int r, int c) {
        std::vector<std::string> characters = row_characters(rows[static_cast<size_t>(r)]);
        return c < static_cast<int>(characters.size()) ? characters[static_cast<size_t>(c)]
                                                       : std::string(" ");
    };
    auto fault = [&](int r, int c, const std::string& what) {
        faults += "row " + std::to_string(r) + " column " + std::to_string(c) + ": '" + cell(r, c) +
                  "' " + what + "\n";
    };
    for (int r = 1; r < 25; ++r) {
        if (r == edges.bottom_row) continue;  // the bottom border, or a help text over it
        bool side = edges.left_border && r < edges.bottom_row;
        if (side && cell(r, 0) != "║") fault(r, 0, "where the left side belongs");
        if (!side && is_border_character(cell(r, 0))) fault(r, 0, "where no border belongs");
        if (is_border_character(cell(r, 1))) fault(r, 1, "where no border belongs");
    }
    if (edges.bar_on_top) {
        std::string top = rows[0];
        while (!top.empty() && top.back() == ' ') top.pop_back();
        bool found = false;
        for (const std::string& bar : bar_texts) found = found || top == bar;
        if (!found) faults += "row 0 is not the command bar alone: '" + top + "'\n";
    }
    if (edges.title_on_top) {
        std::vector<std::string> top = row_characters(rows[0]);
        while (!top.empty() && top.back() == " ") top.pop_back();
        size_t c = 0;
        while (c < top.size() && top[c] == " ") ++c;
        bool border = c < top.size() && top[c] == "╔" && (top.back() == "═" || top.back() == "╗");
        for (size_t k = c; border && k + 1 < top.size(); ++k) border = top[k] != "╗";
        if (!border) faults += "row 0 is not the top border alone: '" + rows[0] + "'\n";
    }
    if (edges.whole_bottom && edges.bottom_row < 25) {
        std::vector<std::string> bottom =
            row_characters(rows[static_cast<size_t>(edges.bottom_row)]);
        size_t c = 0;
        while (c < bottom.size() && bottom[c] == " ") ++c;
        bool whole = c < bottom.size() && bottom[c] == "╚";
        size_t runs = 0;
        for (++c; whole && c < bottom.size() && bottom[c] == "═"; ++c) ++runs;
        if (c < bottom.size() && bottom[c] == "╝") ++c;
        if (!whole || runs == 0 || c != bottom.size()) {
            faults += "row " + std::to_string(edges.bottom_row) + " is not the bottom border: '" +
                      rows[static_cast<size_t>(edges.bottom_row)] + "'\n";
        }
    }
    return faults;
}

}  // namespace test_support

// A terminal screen with the rendition of every cell, read from tmux's `capture-pane -p -e`
// (text with the select-graphic-rendition sequences that give each cell its look), so that a
// test can ask how a piece of text is shown: reverse, bold, which colours. Header-only.
#pragma once

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace test_support {

struct CellStyle {
    bool bold = false;
    bool reverse = false;
    bool blink = false;
    int fg = -1;  // -1: the terminal's default; 0-7 the ANSI colours, 8-15 their bright forms
    int bg = -1;
    bool operator==(const CellStyle&) const = default;
    bool plain() const { return *this == CellStyle{}; }
};

struct StyledRow {
    std::vector<std::string> glyphs;  // one UTF-8 character a cell
    std::vector<CellStyle> styles;
};

// Applies the parameters of one "ESC [ ... m" sequence.
inline void apply_sgr(const std::vector<int>& params, CellStyle* style) {
    if (params.empty()) {
        *style = CellStyle{};
        return;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        int p = params[i];
        if (p == 0) {
            *style = CellStyle{};
        } else if (p == 1) {
            style->bold = true;
        } else if (p == 5) {
            style->blink = true;
        } else if (p == 7) {
            style->reverse = true;
        } else if (p == 22) {
            style->bold = false;
        } else if (p == 25) {
            style->blink = false;
        } else if (p == 27) {
            style->reverse = false;
        } else if (p >= 30 && p <= 37) {
            style->fg = p - 30;
        } else if (p >= 90 && p <= 97) {
            style->fg = p - 90 + 8;
        } else if (p == 39) {
            style->fg = -1;
        } else if (p >= 40 && p <= 47) {
            style->bg = p - 40;
        } else if (p >= 100 && p <= 107) {
            style->bg = p - 100 + 8;
        } else if (p == 49) {
            style->bg = -1;
        } else if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
            (p == 38 ? style->fg : style->bg) = params[i + 2];
            i += 2;
        }
    }
}

// The rows of a `capture-pane -p -e` capture. The rendition carries on from one row to the next,
// as tmux writes it.
inline std::vector<StyledRow> parse_styled_screen(const std::string& capture) {
    std::vector<StyledRow> rows(1);
    CellStyle style;
    for (size_t i = 0; i < capture.size();) {
        unsigned char c = static_cast<unsigned char>(capture[i]);
        if (c == '\n') {
            rows.emplace_back();
            ++i;
        } else if (c == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
            size_t end = i + 2;
            while (end < capture.size() &&
                   (std::isdigit(static_cast<unsigned char>(capture[end])) || capture[end] == ';'))
                ++end;
            if (end < capture.size() && capture[end] == 'm') {
                std::vector<int> params;
                std::string number;
                for (size_t k = i + 2; k <= end; ++k) {
                    if (k < end && capture[k] != ';') {
                        number += capture[k];
                        continue;
                    }
                    params.push_back(number.empty() ? 0 : std::stoi(number));
                    number.clear();
                }
                apply_sgr(params, &style);
            }
            i = end + 1;
        } else {
            size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            rows.back().glyphs.push_back(capture.substr(i, length));
            rows.back().styles.push_back(style);
            i += length;
        }
    }
    if (rows.back().glyphs.empty()) rows.pop_back();
    return rows;
}

// The rendition of the first character of the first place the text (UTF-8, within one row) is
// shown; nothing when it is not on the screen.
inline std::optional<CellStyle> style_of(const std::vector<StyledRow>& rows,
                                         const std::string& text) {
    for (const StyledRow& row : rows) {
        for (size_t start = 0; start < row.glyphs.size(); ++start) {
            std::string shown;
            for (size_t k = start; k < row.glyphs.size() && shown.size() < text.size(); ++k)
                shown += row.glyphs[k];
            if (shown == text) return row.styles[start];
        }
    }
    return std::nullopt;
}

// How a rendition reads in a failure message.
inline std::string describe(const CellStyle& s) {
    std::string out = "fg " + std::to_string(s.fg) + " bg " + std::to_string(s.bg);
    if (s.bold) out += " bold";
    if (s.reverse) out += " reverse";
    if (s.blink) out += " blink";
    return out;
}

// What the eye sees of the screen, one line a row of `columns` cells: each cell's character and
// rendition, where of a blank only its background counts (the foreground colour and bold of a
// blank cannot be seen, and terminals record erased cells without them). Two screens that look
// the same give the same text.
inline std::string visible_screen(const std::vector<StyledRow>& rows, size_t columns) {
    std::string out;
    for (const StyledRow& row : rows) {
        for (size_t c = 0; c < columns; ++c) {
            std::string glyph = c < row.glyphs.size() ? row.glyphs[c] : " ";
            CellStyle style = c < row.styles.size() ? row.styles[c] : CellStyle{};
            if (glyph == " ") {
                // A reversed blank shows its foreground colour (-2: the default foreground).
                int background = style.reverse ? (style.fg == -1 ? -2 : style.fg) : style.bg;
                style = CellStyle{};
                style.bg = background;
            }
            out += glyph + "{" + describe(style) + "}";
        }
        out += "\n";
    }
    return out;
}

// Lets a failed comparison of renditions print them readably.
inline void PrintTo(const CellStyle& s, std::ostream* out) {
    *out << describe(s);
}

}  // namespace test_support

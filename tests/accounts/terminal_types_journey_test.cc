// The accounts program under each terminal type a user may have set (TERM), in tmux over the
// demonstration books: the main menu is drawn with its box and hides the cursor, the highlighted
// bar stands out from the other items and from the panel by more than one rendition (black on
// grey with colours; reverse without them, where the other items and the panel are bold on black)
// and follows Down, Up, End and Home; an entry screen shows its fields apart from their
// labels; PgDn and PgUp page through the entries; Quit ends the program. Skipped without tmux.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/program_terminal.h"
#include "support/styled_screen.h"

namespace {

using test_support::CellStyle;
using test_support::parse_styled_screen;
using test_support::shell_quoted;
using test_support::style_of;
using test_support::wait_until;

struct TerminalType {
    const char* term;
    CellStyle highlighted;  // the menu's highlighted bar and the browse command bar's Help
    CellStyle item;         // the other menu items and commands
};

void PrintTo(const TerminalType& t, std::ostream* out) {
    *out << t.term;
}

CellStyle colours(int fg, int bg, bool bold = false) {
    CellStyle s;
    s.fg = fg;
    s.bg = bg;
    s.bold = bold;
    return s;
}

CellStyle monochrome(bool reverse, bool bold) {
    CellStyle s;
    s.reverse = reverse;
    s.bold = bold;
    return s;
}

// ANSI colour numbers: black 0, grey 7, bright yellow 11 (yellow 3 made bold with 8 colours).
const TerminalType kTerminalTypes[] = {
    {"xterm-256color", colours(0, 7), colours(11, 0)},
    {"screen-256color", colours(0, 7), colours(11, 0)},
    {"tmux-256color", colours(0, 7), colours(11, 0)},
    {"linux", colours(0, 7), colours(3, 0, true)},
    {"vt100", monochrome(true, false), monochrome(false, true)},
};

const char kMainMenu[] = "9 Pack data awaiting deletion";

// In how many of colour, background, bold, reverse and blink two renditions differ.
int differences(const CellStyle& a, const CellStyle& b) {
    return (a.fg != b.fg) + (a.bg != b.bg) + (a.bold != b.bold) + (a.reverse != b.reverse) +
           (a.blink != b.blink);
}

// The background a cell shows: its own, or its foreground when reversed (-2: the terminal's
// default foreground). Of a blank cell of a panel, only this can be seen.
int shown_background(const CellStyle& s) {
    return s.reverse ? (s.fg == -1 ? -2 : s.fg) : s.bg;
}
const char* const kItems[] = {"1 Names", "2 Enter Accounts", "Q Quit"};

class TerminalTypesJourneyTest : public ::testing::TestWithParam<TerminalType> {
  protected:
    void SetUp() override {
        if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
        ASSERT_FALSE(dir_.path().empty());
        std::string init = "cd " + shell_quoted(dir_.path()) +
                           " && " HOMEBOOKS_BIN_DIR "/homebooks init accounts --demo >/dev/null";
        ASSERT_EQ(std::system(init.c_str()), 0);
    }

    bool start() {
        std::string command = "cd " + shell_quoted(dir_.path()) + " && TERM=" + GetParam().term +
                              " " HOMEBOOKS_BIN_DIR "/accounts; echo $? > exit_code; sleep 60";
        return term_.TmuxSession::start(command, "LC_ALL=C.UTF-8") && term_.wait_for(kMainMenu);
    }

    std::optional<CellStyle> style(const std::string& text) const {
        return style_of(parse_styled_screen(term_.output("capture-pane -p -e")), text);
    }
    // The rendition of a screen cell.
    CellStyle style_at(int row, int col) const {
        auto rows = parse_styled_screen(term_.output("capture-pane -p -e"));
        if (row >= int(rows.size()) || col >= int(rows[size_t(row)].styles.size())) return {};
        return rows[size_t(row)].styles[size_t(col)];
    }
    // The highlighted text stands out from the others by more than one of colour, background,
    // bold, reverse and blink, and from the panel around them (blank cells) by the background
    // it shows.
    void stands_out(const std::string& highlighted, const std::vector<std::string>& others,
                    int panel_row, int panel_col) const {
        std::optional<CellStyle> bar = style(highlighted);
        ASSERT_TRUE(bar) << term_.screen();
        for (const std::string& other : others) {
            std::optional<CellStyle> item = style(other);
            ASSERT_TRUE(item) << other;
            EXPECT_GE(differences(*bar, *item), 2)
                << highlighted << " " << test_support::describe(*bar) << " against " << other << " "
                << test_support::describe(*item);
        }
        CellStyle panel = style_at(panel_row, panel_col);
        EXPECT_NE(shown_background(*bar), shown_background(panel))
            << highlighted << " " << test_support::describe(*bar) << " against the panel "
            << test_support::describe(panel);
    }
    // Whether the terminal shows its cursor (tmux's cursor flag of the pane).
    bool cursor_shown() const { return term_.output("display -p '#{cursor_flag}'") != "0\n"; }

    // Waits until the item is the highlighted one of the main menu and the others are not.
    bool highlights(const std::string& wanted) const {
        return wait_until([&] {
            for (const char* item : kItems) {
                std::optional<CellStyle> shown = style(item);
                const CellStyle& expected =
                    item == wanted ? GetParam().highlighted : GetParam().item;
                if (!shown || *shown != expected) return false;
            }
            return true;
        });
    }

    // The reference of the entry on the screen ("" when none is shown).
    std::string shown_reference() const {
        std::string screen = term_.screen();
        size_t at = screen.find("Reference");
        if (at == std::string::npos) return "";
        size_t start = screen.find_first_not_of(' ', at + 9);
        size_t end = screen.find_first_of(" \n", start);
        return start == std::string::npos ? "" : screen.substr(start, end - start);
    }

    test_support::TempDir dir_{"/tmp/hb-terminal-types-"};
    test_support::ProgramTerminal term_{dir_.path()};
};

TEST_P(TerminalTypesJourneyTest, LooksRightAndEveryKeyWorks) {
    ASSERT_TRUE(start()) << term_.screen();
    std::string screen = term_.screen();
    for (const char* glyph : {"╒", "═", "╕", "│", "╘", "╛", " Brenmoor Home Accounts v2 "}) {
        EXPECT_NE(screen.find(glyph), std::string::npos) << glyph << "\n" << screen;
    }
    ASSERT_NE(GetParam().highlighted, GetParam().item);

    EXPECT_TRUE(highlights("1 Names")) << term_.screen();
    // The main menu hides the cursor; the bar stands out from the other items and the panel
    // (column 21 of the row of "1 Names", between the box's side and the item).
    EXPECT_TRUE(wait_until([&] { return !cursor_shown(); }))
        << term_.output("display -p '#{cursor_x},#{cursor_y}'");
    stands_out("1 Names", {"2 Enter Accounts", "Q Quit"}, 7, 21);
    const struct {
        const char* key;
        const char* highlighted;
    } moves[] = {
        {"Down", "2 Enter Accounts"}, {"Up", "1 Names"}, {"End", "Q Quit"}, {"Home", "1 Names"}};
    for (const auto& move : moves) {
        term_.keys(move.key);
        EXPECT_TRUE(highlights(move.highlighted)) << move.key << "\n" << term_.screen();
    }

    // An entry screen: the command bar's first command highlighted, the fields apart from their
    // labels.
    term_.keys("2 Enter");
    ASSERT_TRUE(term_.wait_for("Reconciliation No")) << term_.screen();
    EXPECT_TRUE(wait_until([&] { return style("Help") == GetParam().highlighted; }))
        << term_.screen();
    EXPECT_EQ(style("Modify"), GetParam().item);
    stands_out("Help", {"Modify", "Exit"}, 0, 0);
    std::optional<CellStyle> label = style("Details");
    std::optional<CellStyle> field = style("Salary");
    ASSERT_TRUE(label && field) << term_.screen();
    EXPECT_NE(*label, *field);
    term_.keys("X");
    ASSERT_TRUE(term_.wait_for(kMainMenu)) << term_.screen();

    // PgDn and PgUp in the browse of the entries.
    term_.keys("5 Enter");
    ASSERT_TRUE(term_.wait_for("Reconciliation No")) << term_.screen();
    std::string first = shown_reference();
    ASSERT_FALSE(first.empty()) << term_.screen();
    term_.keys("NPage");
    EXPECT_TRUE(wait_until([&] { return shown_reference() != first; })) << term_.screen();
    term_.keys("PPage");
    EXPECT_TRUE(wait_until([&] { return shown_reference() == first; })) << term_.screen();
    term_.keys("X");
    ASSERT_TRUE(term_.wait_for(kMainMenu)) << term_.screen();

    term_.keys("End Enter");
    EXPECT_EQ(term_.exit_code(), 0) << term_.screen();
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalTypesJourneyTest, ::testing::ValuesIn(kTerminalTypes),
                         [](const ::testing::TestParamInfo<TerminalType>& info) {
                             std::string name = info.param.term;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace

// The first steps of README.md, followed literally in a real terminal for each program: the demo
// command of its fenced block (with the test's own books folder and this build), then the keys of
// its table, row by row, waiting for what the table says the screen then shows. The main menu
// and the reports menu on the way must be drawn as the program's own section of the README
// pictures them, and the trial balance printed must hold its heading and equal debit and credit
// totals. A change of the README that breaks the steps fails here. Skipped where tmux is not
// installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/program_terminal.h"
#include "support/readme_sections.h"
#include "tables/dbf.h"

namespace {

using test_support::fenced_blocks;
using test_support::readme_section;
using test_support::shell_quoted;

const char kFirstSteps[] = "## First steps";
const std::string kBuildDir = std::string(HOMEBOOKS_BIN_DIR) + "/..";
const std::string kEndOfJob = "<end of job>\n";

// Whether the picture's lines stand on the screen, one under the other, from its left edge.
bool screen_shows_picture(const std::string& screen, const std::vector<std::string>& picture) {
    if (picture.empty()) return false;
    std::vector<std::string> rows = test_support::text_lines(screen);
    for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
    for (size_t top = 0; top + picture.size() <= rows.size(); ++top) {
        if (std::equal(picture.begin(), picture.end(), rows.begin() + long(top))) return true;
    }
    return false;
}

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The cells of a table row "| a | b |"; none for a line that is not one.
std::vector<std::string> table_cells(const std::string& line) {
    std::vector<std::string> cells;
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') return cells;
    size_t start = 1;
    for (size_t bar = line.find('|', start); bar != std::string::npos;
         bar = line.find('|', start)) {
        cells.push_back(trimmed(line.substr(start, bar - start)));
        start = bar + 1;
    }
    return cells;
}

// One press of the table: text typed as it stands, or a key by its tmux name.
struct Press {
    bool typed;
    std::string what;
};

// The README's names of keys and the names tmux sends them by.
struct KeyName {
    const char* readme;
    const char* tmux;
};
const KeyName kKeyNames[] = {
    {"Enter", "Enter"}, {"Esc", "Escape"},       {"Tab", "Tab"},    {"Up", "Up"},
    {"Down", "Down"},   {"PgUp", "PPage"},       {"PgDn", "NPage"}, {"Ctrl-End", "C-End"},
    {"Ctrl-C", "C-c"},  {"Ctrl-Home", "C-Home"}, {"Ctrl-W", "C-w"},
};

// The presses of a cell such as "`M` Ctrl-End `1`": text in backticks is typed, a bare word is
// a key's name, text in brackets is a remark. False when the cell names a key not known here.
bool cell_presses(const std::string& cell, std::vector<Press>* presses, std::string* unknown) {
    size_t at = 0;
    while (at < cell.size()) {
        char c = cell[at];
        if (c == ' ') {
            ++at;
        } else if (c == '`' || c == '(') {
            size_t end = cell.find(c == '`' ? '`' : ')', at + 1);
            if (end == std::string::npos) end = cell.size();
            if (c == '`') presses->push_back({true, cell.substr(at + 1, end - at - 1)});
            at = end + 1;
        } else {
            size_t end = std::min(cell.find(' ', at), cell.size());
            std::string word = cell.substr(at, end - at);
            auto known = std::find_if(std::begin(kKeyNames), std::end(kKeyNames),
                                      [&](const KeyName& k) { return word == k.readme; });
            if (known == std::end(kKeyNames)) {
                *unknown = word;
                return false;
            }
            presses->push_back({false, known->tmux});
            at = end;
        }
    }
    return true;
}

// One row of the steps' table for one program: what to press, what the screen then shows.
struct Step {
    std::string name;
    std::string keys;
    std::string shows;
};

// The steps of the section's table for the program: its column is the one whose heading names
// the program, the screen's text is in backticks in the column whose heading says "shows".
std::vector<Step> table_steps(const std::vector<std::string>& section, const std::string& program) {
    std::vector<Step> steps;
    int keys_column = -1;
    int shows_column = -1;
    for (const std::string& line : section) {
        std::vector<std::string> cells = table_cells(line);
        if (cells.empty()) continue;
        if (keys_column < 0) {
            for (size_t i = 0; i < cells.size(); ++i) {
                if (cells[i].find(program) != std::string::npos) keys_column = int(i);
                if (cells[i].find("shows") != std::string::npos) shows_column = int(i);
            }
            if (keys_column < 0 || shows_column < 0) return {};
            continue;
        }
        if (cells[0].rfind("---", 0) == 0) continue;  // the line under the headings
        if (int(cells.size()) <= std::max(keys_column, shows_column)) return {};
        std::string shows = cells[size_t(shows_column)];
        if (shows.size() < 2 || shows.front() != '`' || shows.back() != '`') return {};
        steps.push_back({cells[0], cells[size_t(keys_column)], shows.substr(1, shows.size() - 2)});
    }
    return steps;
}

// The command of the block's line that starts the program on the demo books, without the
// HOMEBOOKS_DIR assignment it begins with (the test gives its own folder); empty when no line
// of the block is such a command.
std::string demo_command(const std::vector<std::string>& block, const std::string& program) {
    const std::string run = "./run " + program + " --demo";
    for (const std::string& line : block) {
        if (line.find(run) == std::string::npos) continue;
        if (line.rfind("HOMEBOOKS_DIR=", 0) != 0) return "";
        size_t blank = line.find(' ');
        return blank == std::string::npos ? "" : trimmed(line.substr(blank));
    }
    return "";
}

uint32_t entry_count(const std::string& table_path) {
    int error = 0;
    auto dbf = tables::DbfFile::open(table_path, tables::OpenMode::kReadOnly, &error);
    return dbf ? dbf->record_count() : 0;
}

// The two amounts of the job's "Totals" line; false when it has no such line.
bool totals_line(const std::string& job, std::string* debit, std::string* credit) {
    for (const std::string& line : test_support::text_lines(job)) {
        if (line.rfind(" Totals", 0) != 0) continue;
        std::vector<std::string> words;
        std::string word;
        for (char c : line.substr(7) + " ") {
            if (c == ' ' || c == '\f') {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (words.size() != 2) return false;
        *debit = words[0];
        *credit = words[1];
        return true;
    }
    return false;
}

std::string lower_case(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Program {
    const char* name;
    const char* entries_table;
};

void PrintTo(const Program& program, std::ostream* out) {
    *out << program.name;
}

class ReadmeJourneyTest : public ::testing::TestWithParam<Program> {};

TEST_P(ReadmeJourneyTest, FirstStepsPrintATrialBalanceThatBalances) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    const std::string program = GetParam().name;
    const std::vector<std::string> section = readme_section(kFirstSteps);
    ASSERT_FALSE(section.empty()) << "README.md has no section \"" << kFirstSteps << "\"";
    const std::vector<std::vector<std::string>> first_blocks = fenced_blocks(section);
    ASSERT_FALSE(first_blocks.empty()) << "no fenced block in the section";
    const std::string command = demo_command(first_blocks[0], program);
    ASSERT_FALSE(command.empty()) << "no \"HOMEBOOKS_DIR=... ./run " << program
                                  << " --demo\" line in the section's first fenced block";
    const std::vector<Step> steps = table_steps(section, program);
    ASSERT_GE(steps.size(), 2u) << "no table of keys for " << program << " in the section";
    // The program's own section draws its main menu and its reports menu, in that order.
    const std::vector<std::vector<std::string>> pictures =
        fenced_blocks(readme_section(std::string("## The ") + program + " program"));
    ASSERT_EQ(pictures.size(), 2u) << "the pictures of the " << program << " menus";
    const std::vector<std::string>& main_menu = pictures[0];
    const std::vector<std::string>& reports_menu = pictures[1];

    test_support::TempDir dir("/tmp/hb-readme-");
    ASSERT_FALSE(dir.path().empty());
    const std::string books = dir.path() + "/books";
    const std::string printer = dir.path() + "/printer.txt";
    const std::string printer_setting = "|(cat; echo '<end of job>') >> " + shell_quoted(printer);
    // Run from the checkout, as the README's commands are, on this build without rebuilding it
    // (other tests are running its programs); the folder's own shell keeps the exit code.
    const std::string line =
        "(cd " + shell_quoted(HOMEBOOKS_SOURCE_DIR) +
        " && HOMEBOOKS_SKIP_BUILD=1 HOMEBOOKS_BUILD_DIR=" + shell_quoted(kBuildDir) +
        " HOMEBOOKS_DIR=" + shell_quoted(books) +
        " HOMEBOOKS_PRINTER=" + shell_quoted(printer_setting) + " " + command + ")";
    test_support::ProgramTerminal term(dir.path());
    ASSERT_TRUE(term.start_command(line));

    bool first = true;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::vector<Press> presses;
        std::string unknown;
        ASSERT_TRUE(cell_presses(step.keys, &presses, &unknown))
            << "README names a key this journey does not know: " << unknown;
        for (const Press& press : presses) {
            if (press.typed) {
                term.text(press.what);
            } else {
                term.keys(press.what);
            }
        }
        // The first screen waits for the script to check the build as well.
        auto patience = std::chrono::milliseconds(first ? 60000 : 10000);
        EXPECT_TRUE(term.shows(step.shows, patience)) << term.screen();
        first = false;
        // Where the step reaches a menu the README draws, it is drawn as the README has it.
        for (const std::vector<std::string>* menu : {&main_menu, &reports_menu}) {
            bool drawn_here = std::any_of(menu->begin(), menu->end(), [&](const std::string& row) {
                return row.find(step.shows) != std::string::npos;
            });
            if (!drawn_here) continue;
            EXPECT_TRUE(test_support::wait_until([&] {
                return screen_shows_picture(term.screen(), *menu);
            })) << term.screen();
        }
    }
    EXPECT_EQ(term.exit_code(), 0) << term.screen();
    EXPECT_GT(entry_count(books + "/" + GetParam().entries_table), 100u) << "the demo books";

    std::vector<uint8_t> bytes = test_support::file_bytes(printer);
    const std::string printed(bytes.begin(), bytes.end());
    ASSERT_GE(printed.size(), kEndOfJob.size()) << "nothing was printed";
    EXPECT_EQ(printed.find(kEndOfJob), printed.size() - kEndOfJob.size()) << "one job: " << printed;
    const std::string job = printed.substr(0, printed.size() - kEndOfJob.size());
    EXPECT_NE(lower_case(job).find("trial balance"), std::string::npos) << job;
    EXPECT_NE(job.find("Bank/Cash"), std::string::npos) << job;
    EXPECT_EQ(job.back(), '\f') << "the job ends its page";
    std::string debit, credit;
    ASSERT_TRUE(totals_line(job, &debit, &credit)) << job;
    EXPECT_EQ(debit, credit) << job;
    EXPECT_GT(std::stod(debit), 0.0) << job;
}

const Program kPrograms[] = {{"accounts", "HOMEACC2.DBF"}, {"cashbook", "HOMECB.DBF"}};

INSTANTIATE_TEST_SUITE_P(Programs, ReadmeJourneyTest, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

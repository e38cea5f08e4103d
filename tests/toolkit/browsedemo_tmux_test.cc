// The browse and edit screen on a real terminal (tmux): paging, finding, modifying, adding,
// deleting and undeleting with the command keys, then the table as `homebooks export` sees it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/tmux_session.h"

namespace {

using test_support::text_lines;
using test_support::wait_until;

class BrowseDemoTmuxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test_support::tmux_installed()) GTEST_SKIP() << "no tmux";
        ASSERT_FALSE(dir.path().empty());
        std::string binary = std::string(HOMEBOOKS_BIN_DIR) + "/test_browsedemo";
        ASSERT_TRUE(term.start(binary + " " + dir.path() + " 20"));
    }

    std::string capture() { return term.screen(); }

    // The screen row (0-24) as tmux shows it.
    std::string screen_row(int r) {
        std::vector<std::string> lines = text_lines(capture());
        return r < int(lines.size()) ? lines[size_t(r)] : "";
    }

    bool shows(const std::string& text) { return term.shows(text); }

    // Waits until a browse row (window row 3 + i, screen row 4 + i) starts with the REF.
    bool row_shows(int i, const std::string& ref) {
        return wait_until([&] {
            // After the border character (three bytes of UTF-8) and the deletion mark column.
            std::string line = screen_row(4 + i);
            return line.size() > 4 && line.compare(4, ref.size() + 1, ref + " ") == 0;
        });
    }

    void keys(const std::string& tmux_keys) { term.keys(tmux_keys); }

    // Typed text, then a pause so the screen has taken it before the next command key.
    void type(const std::string& text) {
        term.text(text);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    test_support::TempDir dir{"/tmp/browsedemo-"};
    test_support::TmuxSession term;
};

TEST_F(BrowseDemoTmuxTest, PagesFindsModifiesAddsDeletesAndTheTableShowsIt) {
    // The bar covers the layouts' titles on the top row.
    ASSERT_TRUE(shows("Reference          R01")) << capture();
    ASSERT_TRUE(shows(" Help   Modify   Add   Position   Find   Browse   Exit")) << capture();

    keys("Z");  // to the browse layout
    ASSERT_TRUE(shows("Ref    A/C  Date        Details")) << capture();
    ASSERT_TRUE(row_shows(0, "R01")) << capture();
    EXPECT_TRUE(row_shows(18, "R19")) << capture();

    keys("NPage");  // to the last shown row
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    keys("NPage");  // a page: the last record on the last row
    EXPECT_TRUE(row_shows(18, "R20")) << capture();
    EXPECT_TRUE(row_shows(0, "R02")) << capture();

    keys("F");  // find R05 in REF order
    ASSERT_TRUE(shows("Find Index: HACC2.NDX")) << capture();
    type("R05");
    keys("Enter");
    ASSERT_TRUE(row_shows(0, "R05")) << capture();

    keys("M C-y");  // modify R05's REF; Enter through the eight fields
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    type("MOD");
    keys("Enter Enter Enter Enter Enter Enter Enter Enter");
    // MOD sorts before R01 now: the record stays current, on row 0.
    ASSERT_TRUE(row_shows(0, "MOD")) << capture();

    keys("A");  // add a blank record
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    type("ADD");
    keys("C-w");
    ASSERT_TRUE(shows(" ADD ")) << capture();

    keys("D");  // the new record is current: mark it
    ASSERT_TRUE(shows("*ADD")) << capture();
    keys("Down");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    keys("D");  // mark the next one, then take the mark away again
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    keys("U");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));

    keys("X");
    ASSERT_TRUE(term.ends()) << "the demo did not end\n" << capture();

    std::string csv = test_support::command_output("cd '" + dir.path() + "' && '" +
                                                   std::string(HOMEBOOKS_BIN_DIR) +
                                                   "/homebooks' export HOMEACC2");
    std::vector<std::string> lines = text_lines(csv);
    ASSERT_EQ(lines.size(), 22u) << csv;  // header, 20 entries and the added one
    EXPECT_EQ(lines[0], "REF,ACC_NO,DATE,DETAILS,NETRECD,NETPAID,NL_NO,REC,deleted");
    // Record 5 is the modified one, record 21 the added one, marked for deletion.
    EXPECT_EQ(lines[5].substr(0, 4), "MOD,") << lines[5];
    EXPECT_NE(lines[5].find("demo entry"), std::string::npos) << lines[5];
    EXPECT_EQ(lines[5].back(), '0');
    EXPECT_EQ(lines[21].substr(0, 4), "ADD,") << lines[21];
    EXPECT_EQ(lines[21].back(), '1');
    // Every other record is as it was and none is marked: D then U left the next one unmarked.
    for (int i = 1; i <= 20; ++i) {
        if (i == 5) continue;
        char ref[8];
        std::snprintf(ref, sizeof ref, "R%02d,", i);
        EXPECT_EQ(lines[size_t(i)].substr(0, 4), ref);
        EXPECT_EQ(lines[size_t(i)].back(), '0') << lines[size_t(i)];
    }
}

}  // namespace

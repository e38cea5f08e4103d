// A report on the screen begins at the top of a cleared screen, and no line scrolls off before a
// prompt came for it: the page prompt comes, at the latest, when the rows written since the last
// prompt would no longer fit above a prompt on the screen's last row, whatever the line count
// says; a block of rows written between two page checks asks for its room first. The printer's
// paging follows the line count alone.
#include <string>
#include <vector>

#include "reports/report.h"
#include "reports_fixture.h"
#include "support/report_capture.h"
#include "toolkit/keys.h"
#include "toolkit/window_output.h"

namespace reports_test {
namespace {

using reports::Flow;

class ScreenPagingTest : public ReportsTest {
  protected:
    // At every key wait: whether each line written so far that has not had a prompt yet is on
    // the screen, checked by its text.
    void watch_prompts() {
        screen.set_on_read([this] {
            ++waits;
            for (const std::string& line : unprompted) {
                if (!screen_has(line)) lost.push_back(line);
            }
            unprompted.clear();
        });
    }
    // A counted line with a text of its own, remembered until the next key wait.
    void line(reports::Report& report, const std::string& text) {
        report.counted_line(1, text.c_str());
        unprompted.push_back(text);
    }

    std::vector<std::string> unprompted;
    std::vector<std::string> lost;
    int waits = 0;
};

TEST_F(ScreenPagingTest, AReportOnTheScreenBeginsAtTheTopOfTheScreen) {
    settings.reptype = reports::kToScreenWithPrompts;
    settings.page = 60;
    // The review and whatever ran before left the cursor low on the screen.
    screen.buffer().cursor_row = 17;
    screen.buffer().cursor_col = 30;
    bool heading_at_top = false;
    screen.set_on_read(
        [&] { heading_at_top = heading_at_top || screen.row_text(1).find("Date & Time") == 1; });
    run([](reports::Report& report) {
        report.counted_line(1, "only line");
        return Flow::kGoOn;
    });
    EXPECT_TRUE(heading_at_top) << screen.screen();
}

// Blocks of six rows (a group's heading of five and its first line) between single lines: by the
// line count alone (a page of 60) no prompt would come, and the heading would scroll off.
TEST_F(ScreenPagingTest, NoLineScrollsOffBeforeAPromptCameForIt) {
    settings.reptype = reports::kToScreenWithPrompts;
    settings.page = 60;
    watch_prompts();
    keys(std::vector<int>(20, toolkit::kKeyEnter));
    unprompted = {"Date & Time", "A & B Henderson"};
    run([this](reports::Report& report) {
        for (int group = 0; group < 6; ++group) {
            if (report.make_room(6) == Flow::kStopped) return Flow::kStopped;
            for (int row = 0; row < 6; ++row) {
                line(report, "group " + std::to_string(group) + " row " + std::to_string(row));
            }
            if (report.page_check() == Flow::kStopped) return Flow::kStopped;
        }
        for (int n = 0; n < 30; ++n) {
            line(report, "single " + std::to_string(n));
            if (report.page_check() == Flow::kStopped) return Flow::kStopped;
        }
        return Flow::kGoOn;
    });
    EXPECT_TRUE(lost.empty()) << lost.front() << " scrolled off unseen";
    EXPECT_GE(waits, 4) << "prompts came by the rows, not the line count";
}

// The printer's pages are the line count's: the screen's room changes nothing there.
TEST_F(ScreenPagingTest, ThePrinterPagesByTheLineCountAlone) {
    settings.reptype = reports::kToPrinter;
    settings.page = 60;
    run([](reports::Report& report) {
        for (int n = 0; n < 40; ++n) {
            if (report.make_room(6) == Flow::kStopped) return Flow::kStopped;
            report.counted_line(1, "line");
            if (report.page_check() == Flow::kStopped) return Flow::kStopped;
        }
        return Flow::kGoOn;
    });
    const std::string& out = test_support::printed();
    EXPECT_EQ(out.find('\f'), out.size() - 1) << "one page only";
}

}  // namespace
}  // namespace reports_test

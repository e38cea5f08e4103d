// Helpers of the accounts report tests: printed lines joined as the printer gets them, runs of
// blanks, and the fixture that captures the printer with a pinned clock.
#pragma once

#include <string>
#include <vector>

#include "accounts/accounts_fixture.h"
#include "reports/report_frame.h"
#include "support/report_capture.h"
#include "toolkit/keys.h"

namespace test_support {

inline std::string blanks(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

// Printed lines, each begun with a carriage return and line feed (the report moves down a row
// before it writes).
inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\r\n" + line;
    return out;
}

// The date-and-time heading with the pinned clock and the user's name "A & B Henderson".
inline std::string pinned_heading() {
    return "\r\n Date & Time 24/12/26    09:05:07\r\n A & B Henderson";
}

class ReportTest : public accounts_test::AccountsTest {
  protected:
    void SetUp() override {
        AccountsTest::SetUp();
        printed().clear();
    }
    void install() override {
        AccountsTest::install();
        tables::set_clock(&pinned_clock);
    }
    // Runs the program: the reports menu, the report of the menu key, X to leave the options
    // review, the report's own keys, then out of the reports menu.
    void run_report(int menu_key, const std::vector<int>& report_keys = {}) {
        keys({'7', toolkit::kKeyEnter, menu_key, toolkit::kKeyEnter, 'X'});
        keys(report_keys);
        keys({'Q', toolkit::kKeyEnter});
        // Installed last: adding records resets the toolkit's state, the writer with it.
        toolkit::set_dos_writer(&capture_printer);
        run();
    }
    // The printer with a long page and the user's name of the heading.
    void print_with(const std::map<std::string, std::string>& more = {}) {
        std::map<std::string, std::string> options = {
            {"REPTYPE", "1"}, {"PAGE", "60"}, {"PAUSE", "0"}, {"YOURN", "A & B Henderson"}};
        for (const auto& [name, value] : more) options[name] = value;
        set_options(options);
    }
};

}  // namespace test_support

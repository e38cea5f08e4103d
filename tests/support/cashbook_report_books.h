// The fixture of the cashbook report tests: the cashbook's books in a fresh folder, the printer
// and the screen stream (standard output) captured through the DOS writer, a pinned clock, the
// options record set through the table layer, and a report run as the reports menu runs it
// (the options review left with X, then the report's own keys).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cashbook/cashbook_fixture.h"
#include "reports/report_frame.h"
#include "support/report_capture.h"
#include "tables/expression.h"
#include "tables/tables.h"
#include "toolkit/dos_handle.h"
#include "toolkit/keys.h"

namespace test_support {

// Everything written to standard output (the screen destination) since the last clear.
inline std::string& shown() {
    static std::string text;
    return text;
}

// Keeps the printer's bytes and a copy of standard output's, which still reaches the screen.
inline int capture_printer_and_screen(int handle, const char* data, size_t n) {
    if (handle == toolkit::kHandleStdOut) shown().append(data, n);
    return capture_printer(handle, data, n);
}

// The date-and-time heading with the pinned clock and the user's name "A & B Henderson".
inline std::string cashbook_heading() {
    return "\r\n Date & Time 24/12/26    09:05:07\r\n A & B Henderson";
}

// Sets fields of the options record of HOME1 (its first record) through the table layer.
inline void set_cashbook_options(const std::map<std::string, std::string>& values) {
    table_init();
    table_use("HOME1");
    table_go(1);
    for (const auto& [name, value] : values) {
        FieldHandle field = f4ref(name.c_str());
        if (field_type(field) == 'N') {
            field_assign_double(field, std::atof(value.c_str()));
        } else {
            field_assign_str(field, value.c_str());
        }
    }
    record_write(1);
    table_close_all();
}

class CashbookReportTest : public cashbook_test::CashbookTest {
  protected:
    void SetUp() override {
        CashbookTest::SetUp();
        printed().clear();
        shown().clear();
    }
    // Opens the books as start-up does, leaves the options review with X, feeds the report's
    // keys and runs the report; the tables are closed afterwards.
    void run_report(void (*report)(), const std::vector<int>& report_keys = {}) {
        start();
        keys({'X'});
        keys(report_keys);
        // Installed last: adding records resets the toolkit's state, the writer with it.
        toolkit::set_dos_writer(&capture_printer_and_screen);
        report();
        stop();
    }
    // The options: the printer with a long page, no pause, the user's name of the heading, and
    // whatever else is given.
    void options(const std::map<std::string, std::string>& more = {}) {
        std::map<std::string, std::string> values = {
            {"REPTYPE", "1"}, {"PAGE", "60"}, {"PAUSE", "0"}, {"YOURN", "A & B Henderson"}};
        for (const auto& [name, value] : more) values[name] = value;
        set_cashbook_options(values);
    }
};

}  // namespace test_support

namespace cashbook_test {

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

}  // namespace cashbook_test

// The fixture of the shared report code's tests: a fresh folder holding the accounts' tables and
// index files made empty from their description, fresh table-layer, toolkit and frame state, the
// in-memory console, a pinned clock and the printer stream captured; a report runs in the frame
// with texts and settings of the test's own, its body given as a function.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "books/book_refs.h"
#include "reports/report_frame.h"
#include "support/files.h"
#include "support/table_records.h"
#include "toolkit/memory_console.h"

namespace reports_test {

// Texts other than either program's, to show that the frame writes what it is given.
extern const reports::ReportTexts kTexts;
// "\r\n Date & Time 24/12/26    09:05:07\r\n A & B Henderson": the heading with the pinned
// clock and the name the settings give.
extern const char kHeading[];

using Body = std::function<reports::Flow(reports::Report&)>;

class ReportsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Appends records to a table of the accounts' description before the books are opened.
    void add_records(const std::string& table,
                     const std::vector<test_support::TextRecord>& records);
    // Opens the books as the accounts' start-up does, binding refs.
    void open_books();

    // Runs a report of a body in the frame (window rows 1 to 24, 80 columns) with `settings`.
    void run(const Body& body, reports::Heading heading = reports::Heading::kDateAndName);

    void keys(const std::vector<int>& codes);
    // Whether some screen row holds the text.
    bool screen_has(const std::string& text) const;
    // How many key waits showed the text somewhere on the screen (counted into *count).
    void count_screens_with(const std::string& text, int* count);

    toolkit::MemoryConsole screen;
    reports::ReportSettings settings;  // what the report reads after the review
    int reviews = 0;                   // how many reviews the runs ran
    books::BookRefs refs;

  private:
    test_support::WorkFolder work_;
};

}  // namespace reports_test

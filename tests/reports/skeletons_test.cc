// The report skeletons both programs share, on small books: what each counts (so where its page
// ends fall) and what it writes, given its texts and columns as data.
#include <string>
#include <vector>

#include "reports/group_lines.h"
#include "reports/grouped_listing.h"
#include "reports/names_listing.h"
#include "reports/reference_listing.h"
#include "reports_fixture.h"
#include "support/report_capture.h"
#include "toolkit/window_output.h"

namespace reports_test {
namespace {

using reports::after;
using reports::at;
using reports::Flow;
using reports::Report;
using test_support::printed;
using test_support::spelled;

// The books of the test running, for the line beginnings the skeletons call.
const books::BookRefs*& books_refs() {
    static const books::BookRefs* refs = nullptr;
    return refs;
}

// A group's line: "N" and the entry's nominal number on the next row.
void nominal_line() {
    const int row = reports::next_row();
    toolkit::window_write(row, 1, "N");
    reports::write_field(row, 3, books_refs()->entries.nominal);
}

// A group's name directly after the heading's label: its number as stored.
void group_number() {
    reports::write_field(reports::this_row(), reports::this_col(), books_refs()->entries.book);
}

class SkeletonsTest : public ReportsTest {
  protected:
    void SetUp() override {
        ReportsTest::SetUp();
        settings.reptype = reports::kToPrinter;
        settings.page = 60;
        books_refs() = &refs;
    }
    void TearDown() override {
        books_refs() = nullptr;
        ReportsTest::TearDown();
    }
    // Nominal 10 with a receipt of 100.00, nominal 20 with payments of 40.00 and 5.00.
    void three_entries() {
        add_records("HOMEACC2",
                    {{{"REF", "A"}, {"ACC_NO", "1"}, {"NL_NO", "10"}, {"NETRECD", "100"}},
                     {{"REF", "B"}, {"ACC_NO", "1"}, {"NL_NO", "20"}, {"NETPAID", "40"}},
                     {{"REF", "C"}, {"ACC_NO", "2"}, {"NL_NO", "20"}, {"NETPAID", "5"}}});
    }
    reports::GroupLines nominal_lines(reports::LastLine last_line,
                                      reports::DebitCredit* sides = nullptr) {
        return {.entries = refs.entries,
                .group = reports::GroupBy::kNominal,
                .begin_line = &nominal_line,
                .end = sides ? reports::LineEnd::kDebitOrCredit : reports::LineEnd::kThreeAmounts,
                .cols = {10, 20, 30},
                .sides = sides,
                .last_line = last_line};
    }
};

struct LastLineCase {
    const char* name;
    bool entries;
    reports::LastLine last_line;
    int counted;
};

class GroupLinesCountTest : public SkeletonsTest,
                            public ::testing::WithParamInterface<LastLineCase> {};

// Every line but the last is counted as the next one begins; the last as the walk is told.
TEST_P(GroupLinesCountTest, TheLastLineCountsAsTold) {
    if (GetParam().entries) three_entries();
    open_books();
    int counted = -1;
    int lines = -1;
    run(
        [&](Report& report) {
            const int before = report.line_count();
            const reports::GroupLinesResult walked =
                reports::group_lines(report, nominal_lines(GetParam().last_line));
            counted = report.line_count() - before;
            lines = walked.lines;
            return walked.flow;
        },
        reports::Heading::kNone);
    EXPECT_EQ(lines, GetParam().entries ? 2 : 0);
    EXPECT_EQ(counted, GetParam().counted);
}

INSTANTIATE_TEST_SUITE_P(
    LastLines, GroupLinesCountTest,
    ::testing::Values(
        LastLineCase{"Uncounted", true, reports::LastLine::kUncounted, 1},
        LastLineCase{"Counted", true, reports::LastLine::kCounted, 2},
        LastLineCase{"CountedWhenBegun", true, reports::LastLine::kCountedWhenBegun, 2},
        LastLineCase{"EmptyUncounted", false, reports::LastLine::kUncounted, 0},
        LastLineCase{"EmptyCounted", false, reports::LastLine::kCounted, 1},
        LastLineCase{"EmptyCountedWhenBegun", false, reports::LastLine::kCountedWhenBegun, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A summary's lines in the side's order (a nominal account: paid, received, paid less
// received), the page ending between two lines, never inside one.
TEST_F(SkeletonsTest, GroupLinesEndAPageBetweenLinesOnly) {
    three_entries();
    open_books();
    settings.page = 1;
    run(
        [&](Report& report) {
            return reports::group_lines(report, nominal_lines(reports::LastLine::kUncounted)).flow;
        },
        reports::Heading::kNone);
    EXPECT_EQ(spelled(printed()), spelled("\r\n N  10          0.00    100.00   -100.00\f"
                                          "\r\n N  20         45.00      0.00     45.00\f"));
}

// A trial balance's lines: a nominal account's payments over its receipts are a debit.
TEST_F(SkeletonsTest, GroupLinesPutEachBalanceOnItsSide) {
    three_entries();
    open_books();
    reports::DebitCredit sides;
    run(
        [&](Report& report) {
            return reports::group_lines(report, nominal_lines(reports::LastLine::kCounted, &sides))
                .flow;
        },
        reports::Heading::kNone);
    EXPECT_EQ(spelled(printed()),
              spelled("\r\n N  10                  100.00\r\n N  20         45.00\f"));
    EXPECT_EQ(sides.debit, 4500);
    EXPECT_EQ(sides.credit, 10000);
}

// The range line counts once, or twice where the program says so; each group's heading five
// times and each entry once; group 0 (the previous group a walk starts from) gets no heading.
TEST_F(SkeletonsTest, AGroupedListingCountsItsRangeHeadingsAndEntries) {
    add_records("HOMEACC2", {{{"REF", "Z"}, {"ACC_NO", "0"}},
                             {{"REF", "A"}, {"ACC_NO", "1"}, {"NETRECD", "10"}},
                             {{"REF", "B"}, {"ACC_NO", "1"}, {"NETPAID", "4"}},
                             {{"REF", "C"}, {"ACC_NO", "2"}, {"NETPAID", "1"}}});
    open_books();
    settings.from_acc = 0;
    settings.to_acc = 9;
    const reports::LineCell line[] = {
        reports::field_cell(at(1), refs.entries.reference),
        reports::money_cell(reports::CellKind::kBalance, at(10)),
    };
    for (bool to_counted : {false, true}) {
        printed().clear();
        int counted = -1;
        run(
            [&](Report& report) {
                const int before = report.line_count();
                const reports::GroupedListing listing = {
                    .title = "T",
                    .range = {.from_label = "From ",
                              .to_label = "To ",
                              .to_col = 12,
                              .limit_width = 2,
                              .to_counted = to_counted},
                    .entries = refs.entries,
                    .group = reports::GroupBy::kBook,
                    .heading = {.label = "Book ", .columns = "Ref", .dashes = "---"},
                    .group_name = &group_number,
                    .line = line,
                    .totals = {.rule = {.col = 10, .text = "==", .counted = false},
                               .cols = {20, 30, 40},
                               .closing = {.col = 10, .text = "==", .counted = false}},
                };
                if (reports::grouped_listing(report, listing) == Flow::kStopped) {
                    return Flow::kStopped;
                }
                // The totals block counts its "Totals" line once.
                counted = report.line_count() - before - 1;
                return Flow::kGoOn;
            },
            reports::Heading::kNone);
        // Range 1 (2), two headings 10, four entries 4.
        EXPECT_EQ(counted, (to_counted ? 2 : 1) + 10 + 4);
    }
    const std::string rules = "\r\n ===================================";
    const std::string dashes = "\r\n -----------------------------------";
    EXPECT_EQ(spelled(printed()),
              spelled("T\r\n From  0    To  9\r\n Z              0.00" + rules + "\r\n Book   1" +
                      dashes + "\r\n Ref\r\n ---\r\n A             10.00\r\n B              6.00" +
                      rules + "\r\n Book   2" + dashes +
                      "\r\n Ref\r\n ---\r\n C             -1.00\r\n          ==\r\n Totals" +
                      "                  10.00      5.00      5.00\r\n          ==\f"));
}

// After its own page end the listing writes the two column rows again, counted from 1: with a
// page of 4 every third entry line ends a page (3 + 1 > 4 after the first page's 1 + 2 + 1 + 1).
TEST_F(SkeletonsTest, AReferenceListingRepeatsItsColumnsOnEveryPage) {
    std::vector<test_support::TextRecord> entries;
    for (const char* ref : {"A", "B", "C", "D"}) entries.push_back({{"REF", ref}});
    add_records("HOMEACC2", entries);
    open_books();
    settings.page = 4;
    static const char* const kHeading[] = {"Title", "Cols"};
    const reports::LineCell line[] = {reports::field_cell(at(0), refs.entries.reference)};
    run(
        [&](Report& report) {
            return reports::reference_listing(report,
                                              {.heading = kHeading,
                                               .entries = refs.entries,
                                               .line = line,
                                               .page_prompt = "More",
                                               .prompt_quit_keys = reports::QuitKeys::kIgnored,
                                               .screen_repeat = {"screen cols", "screen dashes"},
                                               .printer_repeat = {"cols", "dashes"}});
        },
        reports::Heading::kNone);
    EXPECT_EQ(
        spelled(printed()),
        spelled("\r\nTitle\r\nCols\r\nA     \r\nB     \f\r\ncols\r\ndashes\r\nC     \r\nD     \f"
                "\r\ncols\r\ndashes\f"));
}

// Every name in name order; those with a book number, then those with a nominal number; the
// heading rows counted, and a name with neither number listed once. Numbers not given are blank,
// and written as stored.
TEST_F(SkeletonsTest, ANamesListingListsEachNameInTheSectionsItBelongsTo) {
    add_records("HOME33", {{{"ALLNAMES", "Bank"}, {"ACCOUNT", "1"}},
                           {{"ALLNAMES", "Gas"}, {"NOMINAL_NO", "10"}},
                           {{"ALLNAMES", "Nobody"}},
                           {{"ALLNAMES", "Both"}, {"ACCOUNT", "2"}, {"NOMINAL_NO", "20"}}});
    open_books();
    static const reports::SectionRow kByName[] = {{.rows_down = 1, .text = "By name"}};
    static const reports::SectionRow kByBook[] = {{.rows_down = 2, .text = "By book"}};
    const reports::LineCell line[] = {
        reports::field_cell(at(1), refs.names.name),
        reports::field_cell(after(1), refs.names.book),
        reports::field_cell(after(1), refs.names.nominal),
    };
    int counted = -1;
    run(
        [&](Report& report) {
            const int before = report.line_count();
            const Flow flow = reports::names_listing(report, {.names = refs.names,
                                                              .by_name_heading = kByName,
                                                              .by_book_heading = kByBook,
                                                              .line = line});
            counted = report.line_count() - before;
            return flow;
        },
        reports::Heading::kNone);
    EXPECT_EQ(counted, 1 + 4 + 1 + 2 + 2);  // each heading row and each name listed
    EXPECT_EQ(spelled(printed()),
              spelled("\r\n By name"
                      "\r\n Bank              1    \r\n Both              2  20"
                      "\r\n Gas                  10\r\n Nobody                 "
                      "\r\n\r\n By book"
                      "\r\n Bank              1    \r\n Both              2  20"
                      "\r\n Gas                  10\r\n Both              2  20\f"));
}

}  // namespace
}  // namespace reports_test

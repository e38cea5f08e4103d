// `homebooks report accounts|cashbook monthly`: the table of the demo books for the first
// quarter, written here by hand from the demo's entries; its figures agree with the programs'
// own reports (each month's nominal totals with the Nominal Ledger Summary of that month, the
// balances at a month's end with Account Balances or the Cash Book Summary up to that day);
// quarters and years add up the months; the text keeps within its width; the CSV reads back
// through Python's csv module; bad options are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "support/entries_table.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "tools/homebooks/csv.h"
#include "tools/homebooks/period.h"
#include "tools/json_support.h"
#include "tools/period_books_support.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

// The expected text is matched byte for byte, blanks included: the labels take the first 20
// characters and each figure ten more. The average is the total over the three months, empty
// months counted, so Gas gives 212.07 / 3 = 70.69. The balances have neither total nor average,
// since a month-end balance already holds the months before it.
const char kAccountsFirstQuarter[] =
    "The accounts books month by month\n"
    "Period 2024-01-01 to 2024-03-31\n"
    "\n"
    "                      Jan 2024  Feb 2024  Mar 2024     Total   Average\n"
    "Income\n"
    "100 Salary             2148.67   2148.84   2149.01   6446.52   2148.84\n"
    "110 Rent Received       400.00    400.00    400.00   1200.00    400.00\n"
    "120 Lift Shares          30.00     30.00     30.00     90.00     30.00\n"
    "Total income           2578.67   2578.84   2579.01   7736.52   2578.84\n"
    "Expenses\n"
    "200 Food                255.58    257.96    260.34    773.88    257.96\n"
    "210 Fuel                 98.19     99.38    100.57    298.14     99.38\n"
    "220 Electricity          85.75     86.60     87.45    259.80     86.60\n"
    "230 Gas                   0.00      0.00    212.07    212.07     70.69\n"
    "240 Water                38.50     38.50     38.50    115.50     38.50\n"
    "250 Council Tax         142.00    142.00    142.00    426.00    142.00\n"
    "260 Insurance            41.20     41.20     41.20    123.60     41.20\n"
    "270 Clothing             74.52      0.00      0.00     74.52     24.84\n"
    "280 Leisure              23.86     25.22     22.67     71.75     23.92\n"
    "880 Sales Control         0.00      0.00      0.00      0.00      0.00\n"
    "881 Purch Control         0.00      0.00      0.00      0.00      0.00\n"
    "882 Transfers             0.00      0.00      0.00      0.00      0.00\n"
    "Total expenses          759.60    690.86    904.80   2355.26    785.09\n"
    "Net result             1819.07   1887.98   1674.21   5381.26   1793.75\n"
    "Balances at month end\n"
    "  1 Bank Current       1819.17   3635.11   5239.66\n"
    "  2 Cash                -30.10     11.94     51.60\n";

// Brought Forward counts as income of January, so the net results here account for the whole of
// the books: January's 5173.65 is 2644.23 + 29.42 + 2500.00, and the quarter's 8147.04 is the sum
// of the three balances at the end of March. A figure changed by hand must keep these sums.
const char kCashbookFirstQuarter[] =
    "The cashbook books month by month\n"
    "Period 2024-01-01 to 2024-03-31\n"
    "\n"
    "                      Jan 2024  Feb 2024  Mar 2024     Total   Average\n"
    "Income\n"
    "  1 Salary             2148.67   2148.84   2149.01   6446.52   2148.84\n"
    "  3 Child Benefit       102.40    102.40    102.40    307.20    102.40\n"
    " 30 Brought Forward    3650.00      0.00      0.00   3650.00   1216.67\n"
    "Total income           5901.07   2251.24   2251.41  10403.72   3467.91\n"
    "Expenses\n"
    " 10 Food                255.58    257.96    260.34    773.88    257.96\n"
    " 11 Fuel                 51.01     51.52     52.03    154.56     51.52\n"
    " 12 Electricity          85.75     86.60     87.45    259.80     86.60\n"
    " 13 Gas                   0.00      0.00    212.07    212.07     70.69\n"
    " 14 Council Tax         142.00    142.00    142.00    426.00    142.00\n"
    " 15 Water                38.50     38.50     38.50    115.50     38.50\n"
    " 16 Insurance            41.20     41.20     41.20    123.60     41.20\n"
    " 17 Clothing             74.52      0.00      0.00     74.52     24.84\n"
    " 18 Leisure              23.86     25.22     22.67     71.75     23.92\n"
    " 19 Repairs              15.00     15.00     15.00     45.00     15.00\n"
    " 20 Transfers             0.00      0.00      0.00      0.00      0.00\n"
    "Total expenses          727.42    658.00    871.26   2256.68    752.23\n"
    "Net result             5173.65   1593.24   1380.15   8147.04   2715.68\n"
    "Balances at month end\n"
    "  1 Bank Current       2644.23   4110.43   5365.92\n"
    "  2 Cash                 29.42     56.46     81.12\n"
    "  3 Savings            2500.00   2600.00   2700.00\n";

// Amounts are compared as whole cents, so that sums and signs are exact. The rounding matters:
// 0.29 * 100.0 falls just under 29 as a double, and a plain cast would give 28. "-30.10" gives
// -3010; text that holds no number gives 0.
int64_t cents_of(const std::string& text) {
    return std::llround(std::atof(text.c_str()) * 100.0);
}

// The CSV of the monthly table: its header, and each row's fields.
struct Csv {
    std::vector<std::string> header;
    // Fields are found by position: group, number, name and figure at 0 to 3, the periods from 4
    // on, then the total and the average last.
    std::vector<std::vector<std::string>> rows;

    // The label must be in the header. A missing one is recorded as a failure of the running test,
    // which carries on, and the result is then the header's size, one past its last field.
    size_t column(const std::string& label) const {
        auto at = std::find(header.begin(), header.end(), label);
        EXPECT_NE(at, header.end()) << label;
        return size_t(at - header.begin());
    }
    // The row of that group, number and figure; null when there is none.
    const std::vector<std::string>* row(const std::string& group, const std::string& number,
                                        const std::string& figure) const {
        for (const auto& r : rows) {
            if (r[0] == group && r[1] == number && r[3] == figure) return &r;
        }
        return nullptr;
    }
};

Csv read_csv(const std::string& text) {
    std::vector<homebooks::CsvRecord> records;
    std::string error;
    EXPECT_TRUE(homebooks::split_csv(text, ',', 1, &records, &error)) << error;
    Csv csv;
    for (const homebooks::CsvRecord& r : records) {
        // The header is still empty only for the first record, so that one becomes the header and
        // the others become rows.
        if (csv.header.empty()) {
            csv.header = r.fields;
        } else {
            csv.rows.push_back(r.fields);
        }
    }
    return csv;
}

// The lines of a report that begin with a number: that number and the first three amounts after
// it (received or debit, paid or credit, balance).
std::map<int, std::vector<int64_t>> numbered_lines(const std::string& printed) {
    // Keyed by the leading number, so of two lines with the same number the later one stays.
    std::map<int, std::vector<int64_t>> lines;
    for (const std::string& line : test_support::text_lines(printed)) {
        std::istringstream in(line);
        std::string word;
        // The whole first word must be digits: "200" passes, while "Total" and a date such as
        // "2024-01-31" do not, and an empty line has no word at all.
        if (!(in >> word) || word.find_first_not_of("0123456789") != std::string::npos) continue;
        std::vector<int64_t> amounts;
        // The words of the name between the number and the amounts are read and passed over.
        // Reading ends after the third amount, so later columns have no effect.
        for (std::string next; in >> next && amounts.size() < 3;) {
            const size_t point = next.find('.');
            // An amount has its first point exactly two characters before the end: in "1819.17"
            // the point is at 4, and 4 + 3 is the length, 7. Whole numbers and words fail this
            // test.
            if (point != std::string::npos && point + 3 == next.size() &&
                next.find_first_not_of("-0123456789.") == std::string::npos) {
                amounts.push_back(cents_of(next));
            }
        }
        // Callers read the third amount without checking, so a line with fewer than three is
        // dropped here.
        if (amounts.size() == 3) lines[std::atoi(word.c_str())] = amounts;
    }
    return lines;
}

// The month runs from 1 to 12 and the year is fixed at 2024, a leap year, hence 29 for February:
// month 2 gives "2024-02-29".
std::string last_day_of(int month) {
    static const char* const kLast[] = {"31", "29", "31", "30", "31", "30",
                                        "31", "31", "30", "31", "30", "31"};
    char text[16];
    std::snprintf(text, sizeof text, "2024-%02d-%s", month, kLast[month - 1]);
    return text;
}

// The same text serves twice: as a column label in the CSV header and as the value of --period for
// a single month. Month 3 gives "2024-03".
std::string month_label(int month) {
    char text[16];
    std::snprintf(text, sizeof text, "2024-%02d", month);
    return text;
}

class MonthlyTest : public TempDirTest {};

TEST_F(MonthlyTest, TheDemoBooksFirstQuarter) {
    for (const char* program : {"accounts", "cashbook"}) {
        SCOPED_TRACE(program);
        // gtest calls SetUp once for a test, not once for each turn of a loop, so the pair is
        // called by hand to begin each program anew. The last SetUp is matched by gtest's own
        // TearDown.
        TearDown();
        SetUp();
        init_demo_with_undated(program);
        RunResult r = run_homebooks_in(".", {"report", program, "monthly", "--period", "2024-Q1"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The undated entries must leave no trace here. Each pays 12.34 on Food, so if the one
        // dated 30 February were taken into February, its 257.96 would become 270.30.
        EXPECT_EQ(r.out, std::string(program) == "accounts" ? kAccountsFirstQuarter
                                                            : kCashbookFirstQuarter);
    }
}

TEST_F(MonthlyTest, EachMonthsNominalTotalsAreTheNominalLedgerSummaryOfThatMonth) {
    for (const char* program : {"accounts", "cashbook"}) {
        SCOPED_TRACE(program);
        TearDown();
        SetUp();
        init_demo_with_undated(program);
        // One table of the whole year is checked against twelve summaries, one for each month, and
        // so column by column.
        RunResult table =
            run_homebooks_in(".", {"report", program, "monthly", "--period", "2024", "--csv"});
        ASSERT_EQ(table.exit_code, 0) << table.err;
        const Csv csv = read_csv(table.out);
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(month);
            const std::string label = month_label(month);
            RunResult summary = run_homebooks_in(
                ".", {"report", program, "nominal-summary", "--period", label, "--page", "99"});
            ASSERT_EQ(summary.exit_code, 0) << summary.err;
            const auto lines = numbered_lines(summary.out);
            // Guards against a check of nothing: if no line of the summary were recognised, the
            // nominals showing 0.00 would agree with it and the count at the end would be 0 on
            // both sides.
            ASSERT_GT(lines.size(), 10u) << summary.out;
            const size_t column = csv.column(label);
            int compared = 0;
            for (const auto& row : csv.rows) {
                if (row[3] != "actual") continue;
                auto line = lines.find(std::atoi(row[1].c_str()));
                // The third amount of a summary line is its balance, paid less received. A nominal
                // without a line in that month counts as 0, so the table must show 0.00 for it.
                const int64_t paid_less_received = line == lines.end() ? 0 : line->second[2];
                const int64_t shown = cents_of(row[column]);
                // The table shows income as a positive figure where the summary's balance is
                // negative, so the sign is turned for that group: January's Salary, 2148.67 here,
                // must be -2148.67 there. Expenses have the same sign in both.
                EXPECT_EQ(row[0] == "income" ? -shown : shown, paid_less_received) << row[1];
                // Counts the rows that met a summary line. The loop goes over the table's rows and
                // cannot notice a nominal that only the summary has; comparing this count with the
                // number of summary lines does.
                compared += line != lines.end();
            }
            EXPECT_EQ(compared, int(lines.size()))
                << "a nominal of the summary is not in the table";
        }
    }
}

TEST_F(MonthlyTest, BalancesAtAMonthsEndAreTheProgramsBalancesUpToThatDay) {
    struct Case {
        const char* program;
        const char* report;
    };
    for (const Case c :
         {Case{"accounts", "account-balances"}, Case{"cashbook", "cashbook-summary"}}) {
        SCOPED_TRACE(c.program);
        TearDown();
        SetUp();
        init_demo_with_undated(c.program);
        // A period that starts and ends inside a month: the last column ends on its last day.
        for (const char* period : {"2024", "2024-02-10..2024-06-12"}) {
            SCOPED_TRACE(period);
            RunResult table = run_homebooks_in(
                ".", {"report", c.program, "monthly", "--period", period, "--csv"});
            ASSERT_EQ(table.exit_code, 0) << table.err;
            const Csv csv = read_csv(table.out);
            const homebooks::Period p = period_of(period);
            // The period's ends are eight digits, year, month and day, so the month is at 4 and 5:
            // "20240210" gives 2. The loop over months needs both ends in the same year.
            const int first = std::atoi(p.from.substr(4, 2).c_str());
            const int last = std::atoi(p.to.substr(4, 2).c_str());
            for (int month = first; month <= last; ++month) {
                SCOPED_TRACE(month);
                // For 2024-02-10..2024-06-12 the columns of February to May end on the last day of
                // their month, the first at 2024-02-29, but June's ends at 2024-06-12, where the
                // period does.
                const std::string end =
                    month == last ? homebooks::iso_date(p.to) : last_day_of(month);
                // The report's period has no start, so its balance takes in the entries before the
                // table's period too. The table must therefore carry them into its first column: a
                // balance counted from 10 February on would not agree.
                RunResult balances = run_homebooks_in(
                    ".", {"report", c.program, c.report, "--period", ".." + end, "--page", "99"});
                ASSERT_EQ(balances.exit_code, 0) << balances.err;
                std::map<int, int64_t> books;
                for (const auto& [number, amounts] : numbered_lines(balances.out)) {
                    // Larger numbers are not taken for books; in the demo accounts the nominals
                    // start at 100.
                    if (number <= 99) books[number] = amounts[2];
                }
                // With no books read, the comparison below would have nothing to compare and could
                // pass on zeros alone.
                ASSERT_FALSE(books.empty()) << balances.out;
                std::map<int, int64_t> shown;
                for (const auto& row : csv.rows) {
                    if (row[0] == "balance") {
                        shown[std::atoi(row[1].c_str())] =
                            cents_of(row[csv.column(month_label(month))]);
                    }
                }
                // A book's row before its first entry shows 0.00, where the report has none.
                for (const auto& [number, balance] : shown) {
                    if (!books.count(number)) {
                        EXPECT_EQ(balance, 0) << number;
                    }
                }
                for (const auto& [number, balance] : books) {
                    // Looked up before the next line, because operator[] adds a missing number
                    // with a balance of 0, and a book at 0 that the table lacks would then seem to
                    // agree.
                    EXPECT_TRUE(shown.count(number)) << number;
                    EXPECT_EQ(shown[number], balance) << number;
                }
            }
        }
    }
}

// A quarter is the sum of its months, a year the sum of its quarters (the table's total); the
// balance at a quarter's end is the balance at its last month's.
TEST_F(MonthlyTest, QuartersAndYearsAddUpTheMonths) {
    init_demo_with_undated("cashbook");
    // The three tables differ only in --by, so their rows can be set side by side.
    auto table_of = [](const char* by) {
        RunResult r = run_homebooks_in(
            ".", {"report", "cashbook", "monthly", "--period", "2024", "--by", by, "--csv"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return read_csv(r.out);
    };
    const Csv months = table_of("month");
    const Csv quarters = table_of("quarter");
    const Csv years = table_of("year");
    EXPECT_EQ(quarters.header,
              (std::vector<std::string>{"group", "number", "name", "figure", "2024-Q1", "2024-Q2",
                                        "2024-Q3", "2024-Q4", "total", "average"}));
    EXPECT_EQ(years.header, (std::vector<std::string>{"group", "number", "name", "figure", "2024",
                                                      "total", "average"}));
    // Rows are paired by index from here on, so the test stops if the numbers of rows differ.
    ASSERT_EQ(quarters.rows.size(), months.rows.size());
    for (size_t i = 0; i < months.rows.size(); ++i) {
        const auto& m = months.rows[i];
        const auto& q = quarters.rows[i];
        SCOPED_TRACE(m[1] + " " + m[3]);
        const bool balance = m[0] == "balance";
        for (int quarter = 0; quarter < 4; ++quarter) {
            int64_t sum = 0;
            // The months start at field 4, three to a quarter: for the second quarter (quarter is
            // 1) the fields are 7, 8 and 9, April to June.
            for (int k = 1; k <= 3; ++k) sum += cents_of(m[size_t(4 + quarter * 3 + k - 1)]);
            // A balance is a standing at a date and is not summed; the quarter takes its last
            // month's, field 9 for the second quarter.
            const int64_t expected = balance ? cents_of(m[size_t(4 + quarter * 3 + 2)]) : sum;
            EXPECT_EQ(cents_of(q[size_t(4 + quarter)]), expected);
        }
        // The average is over the twelve months whatever the columns.
        EXPECT_EQ(q[9], m[17]);
        EXPECT_EQ(years.rows[i][6], m[17]);
        // In the yearly table field 4 is the year, 5 the total and 6 the average. A balance is
        // compared with December's, field 15 of the months; the other figures compare the two
        // totals, field 16 of the months.
        EXPECT_EQ(balance ? years.rows[i][4] : years.rows[i][5], balance ? m[15] : m[16]);
    }
}

TEST_F(MonthlyTest, TheTextKeepsWithinItsWidthInBlocks) {
    init_demo_with_undated("accounts");
    struct Case {
        std::vector<std::string> args;
        size_t width;
        int blocks;
    };
    // Each block repeats the 20 characters of labels and has ten for each column, so a width of 80
    // holds (80 - 20) / 10 = 6 columns and 50 holds 3. Fourteen columns then need 3 and 5 blocks.
    // By quarter there are six columns, which fill 80 exactly.
    const Case cases[] = {
        {{}, 80, 3},                   // 12 months, the total and the average: 6, 6 and 2
        {{"--width", "50"}, 50, 5},    // three columns a block
        {{"--width", "200"}, 200, 1},  // all fourteen side by side
        {{"--width", "30"}, 30, 14},   // one
        {{"--by", "quarter"}, 80, 1},  // four quarters, the total and the average
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"report", "accounts", "monthly", "--period", "2024"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_homebooks_in(".", args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        int blocks = 0;
        for (const std::string& line : test_support::text_lines(r.out)) {
            EXPECT_LE(line.size(), c.width) << line;
            // Counts the blocks by their heading lines, the ones that start with 20 blanks and go
            // on after them. Other rows have a label within those 20 characters. Calling rfind
            // from position 0 tests the start of the line only.
            blocks += line.rfind("                    ", 0) == 0 && line.size() > 20;
        }
        EXPECT_EQ(blocks, c.blocks) << r.out;
    }
}

// Names holding the CSV's separator, its quote and a character beyond ASCII come back whole
// through a reader we did not write, and every row has the header's fields.
TEST_F(MonthlyTest, TheCsvReadsBackThroughPythonsCsvModule) {
    init_demo_with_undated("accounts");
    tables_reset_for_tests();
    table_init();
    ASSERT_GE(test_support::use_described_table(books::accounts_schema().names), 0);
    const FieldHandle name = f4ref("ALLNAMES");
    const FieldHandle nominal = f4ref("NOMINAL_NO");
    for (int32_t recno = 1; recno <= table_reccount(); ++recno) {
        ASSERT_EQ(table_go(recno), kMoveDone);
        // Changes the name of nominal 200, Food, in the books themselves, so that the awkward text
        // goes the whole way from the table to the CSV. Record numbers start at 1.
        if (field_int(nominal) == 200) {
            // The literal is split after \x9C because a hex escape takes in all the hex digits
            // that follow, and the 5 would become part of it. The books hold the pound sign as
            // this single byte, while the CSV is expected to have it as the "£" of this source.
            field_assign_str(name,
                             "Food, \"\x9C"
                             "5\" off");  // 0x9C: the pound sign
            ASSERT_EQ(record_write(recno), kWriteDone);
        }
    }
    // The books are closed before homebooks is run on the same files.
    table_close_all();
    tables_reset_for_tests();

    RunResult table = run_homebooks_in(".", {"report", "accounts", "monthly", "--csv"});
    ASSERT_EQ(table.exit_code, 0) << table.err;
    write_file("table.csv", table.out);
    RunResult read = run_system_python("tests/tools/csv_rows.py", {"table.csv"});
    ASSERT_EQ(read.exit_code, 0) << read.err;
    Json rows;
    std::string error;
    ASSERT_TRUE(parse_json(read.out, &rows, &error)) << error;
    const Csv ours = read_csv(table.out);
    // Python's reader returns the header as a row like the others, while read_csv sets it apart;
    // hence the one more here, and row i there against row i - 1 of ours below.
    ASSERT_EQ(rows.size(), ours.rows.size() + 1);
    EXPECT_EQ(rows[0].size(), 18u);  // group, number, name, figure, 12 months, total, average
    bool food_seen = false;
    for (size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), rows[0].size());
        for (size_t f = 0; f < rows[i].size(); ++f) EXPECT_EQ(rows[i][f].text, ours.rows[i - 1][f]);
        if (rows[i][1].text == "200") {
            food_seen = true;
            EXPECT_EQ(rows[i][2].text, "Food, \"£5\" off");
        }
    }
    // Without this the test would pass even if nominal 200 were missing from the table, as the
    // check of its name would not run.
    EXPECT_TRUE(food_seen);
    EXPECT_EQ(rows[1][0].text, "income");
    // The first LF must be the one in the first CR LF. If there is no CR LF, npos + 1 wraps round
    // to 0, where the header's text stands, and the comparison fails.
    EXPECT_EQ(table.out.find('\n'), table.out.find("\r\n") + 1);  // rows end in CR LF
}

// Without a period the table spans the months of the entries, and those without a date of the
// calendar, which no month holds, are left out and counted on standard error; with a period
// they are outside it, as in every report, and nothing is said.
TEST_F(MonthlyTest, EntriesWithoutADateAreLeftOutAndSaidWhenThereIsNoPeriod) {
    init_demo_with_undated("accounts");
    RunResult whole = run_homebooks_in(".", {"report", "accounts", "monthly"});
    EXPECT_EQ(whole.exit_code, 0);
    // Both added entries are counted, the blank date and 30 February. The record number after
    // "record " is left open, so the message is checked by its start and its end.
    EXPECT_EQ(whole.err.rfind("homebooks: 2 entries have a blank or impossible date (first: "
                              "record ",
                              0),
              0u)
        << whole.err;
    EXPECT_NE(whole.err.find("): left out of the table\n"), std::string::npos) << whole.err;
    RunResult year = run_homebooks_in(".", {"report", "accounts", "monthly", "--period", "2024"});
    EXPECT_EQ(year.err, "");
    // Cuts off the title and the period line, which differ between the two runs, by starting at
    // the second line break. The rest must be identical, as the demo's dated entries all fall in
    // 2024.
    auto after_title = [](const std::string& text) {
        return text.substr(text.find('\n', text.find('\n') + 1));
    };
    EXPECT_NE(whole.out.find("\nAll entries, 2024-01-01 to 2024-12-31\n"), std::string::npos);
    EXPECT_EQ(after_title(whole.out), after_title(year.out));

    // A period without entries is not an error: the exit status is 0 and one sentence stands in
    // place of the table.
    RunResult none =
        run_homebooks_in(".", {"report", "accounts", "monthly", "--period", "2025-01.."});
    EXPECT_EQ(none.exit_code, 0);
    EXPECT_EQ(none.out,
              "The accounts books month by month\nPeriod from 2025-01-01\nNo entries in the "
              "period.\n");
}

struct BadOptions {
    std::vector<std::string> args;
    // The message without the "homebooks: " before it and the line break after it, which the test
    // adds.
    const char* said;
};

TEST_F(MonthlyTest, BadOptionsAreRefusedAndNothingIsPrinted) {
    init_demo_with_undated("accounts");
    // 29 and 1001 lie just outside the allowed range at either end. "8O" is a digit and a letter,
    // which must not be read as 8, and the message has to quote it as typed. The last case is a
    // well-formed option whose file does not exist.
    const BadOptions cases[] = {
        {{"--by", "week"}, "--by needs month, quarter or year, not \"week\""},
        {{"--width", "29"}, "--width needs a whole number from 30 to 1000, not \"29\""},
        {{"--width", "1001"}, "--width needs a whole number from 30 to 1000, not \"1001\""},
        {{"--width", "8O"}, "--width needs a whole number from 30 to 1000, not \"8O\""},
        {{"--csv", "--width", "100"}, "--width is for the text layout; --csv has no width"},
        {{"--from", "1"}, "unknown option \"--from\" for report monthly"},
        {{"--by"}, "--by needs a value"},
        {{"--budget", "missing.budget"}, "missing.budget: cannot be read"},
    };
    for (const BadOptions& c : cases) {
        std::vector<std::string> args = {"report", "accounts", "monthly"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_homebooks_in(".", args);
        EXPECT_EQ(r.exit_code, 1) << c.said;
        // Nothing may reach standard output, not even a title, so a refused command leaves an
        // empty result rather than part of a table.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("homebooks: ") + c.said + "\n");
    }
}

}  // namespace
}  // namespace tool_tests

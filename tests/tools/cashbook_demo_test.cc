// The cashbook's demo books, as `homebooks init cashbook --demo` makes them: a year a household
// could have kept, so that every report has something to show. Every number used has its name,
// every name its entries; each book has entries cleared and entries still outstanding, cleared
// in their own month; and no book is ever overdrawn in date order.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/raw_table_support.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

class CashbookDemoTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        RunResult made = run_homebooks({"init", "cashbook", "--demo"});
        ASSERT_EQ(made.exit_code, 0) << made.err;
        entries_ = raw_records("HOMECB.DBF");
        names_ = raw_records("HOME3.DBF");
        ASSERT_GE(entries_.size(), 150u);
    }
    std::vector<RawRecord> entries_;
    std::vector<RawRecord> names_;
};

int number(const RawRecord& record, const char* field) {
    return std::stoi(record.fields.at(field));
}

long cents(const RawRecord& record, const char* field) {
    return std::lround(std::stod(record.fields.at(field)) * 100);
}

TEST_F(CashbookDemoTest, EveryNumberUsedIsNamedAndEveryNameIsUsed) {
    std::set<int> named_books, named_nominals, used_books, used_nominals;
    for (const RawRecord& name : names_) {
        if (number(name, "CASHB_NO") > 0) named_books.insert(number(name, "CASHB_NO"));
        if (number(name, "NOMINAL_NO") > 0) named_nominals.insert(number(name, "NOMINAL_NO"));
    }
    for (const RawRecord& entry : entries_) {
        used_books.insert(number(entry, "CB_NO"));
        used_nominals.insert(number(entry, "NL_NO"));
    }
    EXPECT_EQ(used_books, named_books);
    EXPECT_EQ(used_nominals, named_nominals);
    EXPECT_GE(used_books.size(), 2u);
}

TEST_F(CashbookDemoTest, EachBookHasClearedAndOutstandingEntriesClearedInTheirMonth) {
    std::map<int, int> cleared, outstanding;
    for (const RawRecord& entry : entries_) {
        SCOPED_TRACE(entry.fields.at("REF"));
        int rec = number(entry, "REC");
        if (rec == 0) {
            ++outstanding[number(entry, "CB_NO")];
            continue;
        }
        ++cleared[number(entry, "CB_NO")];
        // DATE is CCYYMMDD: an entry goes through in the month of its date.
        EXPECT_EQ(rec, std::stoi(entry.fields.at("DATE").substr(4, 2)));
    }
    for (const auto& [book, count] : cleared) {
        SCOPED_TRACE(book);
        EXPECT_GT(count, 0);
        EXPECT_GT(outstanding[book], 0) << "nothing outstanding";
        EXPECT_GT(count, outstanding[book]) << "more outstanding than cleared";
    }
    EXPECT_EQ(outstanding.size(), cleared.size()) << "a book with only outstanding entries";
}

TEST_F(CashbookDemoTest, NoBookIsEverOverdrawn) {
    // Received before paid on the same day, as a person would pay from what came in.
    std::map<int, std::multimap<std::string, long>> by_book;
    for (const RawRecord& entry : entries_) {
        long received = cents(entry, "NETRECD");
        long paid = cents(entry, "NETPAID");
        by_book[number(entry, "CB_NO")].insert(
            {entry.fields.at("DATE") + (received > 0 ? "0" : "1"), received - paid});
    }
    for (const auto& [book, movements] : by_book) {
        SCOPED_TRACE(book);
        long balance = 0;
        for (const auto& [date, amount] : movements) {
            balance += amount;
            EXPECT_GE(balance, 0) << "on " << date.substr(0, 8);
        }
    }
}

}  // namespace
}  // namespace tool_tests

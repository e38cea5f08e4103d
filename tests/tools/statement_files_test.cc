// Statement files written by hand as banks describe their downloads (tests/tools/statements):
// a UK bank's CSV (newest first, debit and credit columns, a running balance), a US bank's (lines
// about the account at the top, dollars, a total at the end), a German bank's (";", Windows-1252,
// decimal comma, blanks grouping thousands, a Soll/Haben column, opening and closing balance
// lines), OFX 1.x SGML, OFX 2.x XML of a credit card, QFX, QIF of a bank and of a card. Each is
// imported into new books, imported again (nothing added, no byte changed) and followed by the
// next month's file, which overlaps it (only the new lines added), with the entries checked.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "tables/error_hook.h"
#include "tables/fault_fs_support.h"
#include "tables/file.h"
#include "tables/table_state.h"
#include "tools/homebooks/import.h"
#include "tools/import_support.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

struct StatementFilesCase {
    const char* bank;
    const char* rules;
    const char* first;
    const char* second;
    std::vector<std::string> first_entries;   // as entries_of writes them
    std::vector<std::string> second_entries;  // those the second file adds
    const char* closing;  // what the first import says of the statement's balance ("": none)
};

const StatementFilesCase kCases[] = {
    {"UK bank CSV",
     "uk_bank.rules",
     "uk_bank_january.csv",
     "uk_bank_february.csv",
     {"|1|20240105|TESCO STORES 20|0|5620|200|0", "DD|1|20240103|Council tax|0|14200|250|0",
      "|1|20240102|ACME LTD SALARY|159200|0|100|0"},
     {"|1|20240112|SHELL BRENMOOR|0|4800|210|0", "|1|20240108|CHQ 000123|0|1500|999|0"},
     "the statement's balance 1393.80 on 2024-01-05; account 1 holds 1393.80 on that day\n"},
    {"US bank CSV with a total",
     "us_bank.rules",
     "us_bank_january.csv",
     "us_bank_february.csv",
     {"|1|20240103|AMAZON.COM*MK12|0|124999|280|0", "|1|20240105|PAYROLL ACME CO|250000|0|100|0",
      "|1|20240109|CHECK 1001|0|9088|240|0"},
     {"|1|20240115|SHELL OIL 57442|0|4107|999|0", "|1|20240202|PAYROLL ACME CO|250000|0|100|0"},
     ""},
    {"German bank CSV",
     "eu_bank.rules",
     "eu_bank_january.csv",
     "eu_bank_february.csv",
     {"|1|20240103|REWE Markt GmbH|0|4530|200|0", "|1|20240105|Gehalt ACME Gmb|234567|0|100|0",
      "|1|20240108|Miete Januar|0|120000|270|0"},
     {"|1|20240110|Caf\x82 M\x81ller|0|1280|280|0", "|1|20240115|Stadtwerke Stro|0|8900|999|0"},
     ""},
    {"OFX 1.x SGML",
     "matching_only.rules",
     "bank_january.ofx",
     "bank_february.ofx",
     {"|1|20240103|CAF\x90 NERO|0|1250|280|0", "|1|20240110|COSTA COFFEE|0|320|280|0",
      "|1|20240110|COSTA COFFEE|0|320|280|0", "000123|1|20240131|Window cleaner|0|10000|230|0"},
     // The third coffee of the day is a new FITID: a third entry.
     {"|1|20240110|COSTA COFFEE|0|320|280|0", "|1|20240205|ACME LTD SALARY|150000|0|100|0"},
     "the statement's balance -118.90 on 2024-01-31; account 1 holds -118.90 on that day\n"},
    {"OFX 2.x XML credit card",
     "matching_only.rules",
     "card_january.ofx",
     "card_february.ofx",
     {"|1|20240105|Corner Caf\x82 & D|0|4500|280|0", "|1|20240112|PAYMENT - THANK|20000|0|999|0",
      "|1|20240120|STREAMING SERVI|0|1999|260|0"},
     {"|1|20240202|Corner Caf\x82 & D|0|750|280|0", "|1|20240203|FUEL STOP 22|0|6000|210|0"},
     "the statement's balance 135.01 on 2024-01-31; account 1 holds 135.01 on that day\n"},
    {"QFX",
     "matching_only.rules",
     "checking_january.qfx",
     "checking_february.qfx",
     {"2045|1|20240102|Cheque|0|25000|240|0", "|1|20240104|DEPOSIT|120000|0|100|0",
      "|1|20240108|SAFEWAY #1234|0|6412|200|0"},
     {"|1|20240111|SHELL OIL 57442|0|3500|210|0", "|1|20240115|ATM WITHDRAWAL|0|10000|999|0"},
     "the statement's balance 885.88 on 2024-01-08; account 1 holds 885.88 on that day\n"},
    {"QIF bank",
     "matching_only.rules",
     "checking_january.qif",
     "checking_february.qif",
     {"2045|1|20240102|Cheque|0|25000|240|0", "|1|20240104|DEPOSIT|120000|0|100|0",
      "|1|20240113|SAFEWAY #1234|0|6412|200|0"},
     {"|1|20240120|SHELL OIL 57442|0|3500|210|0", "|1|20240201|DEPOSIT|120000|0|100|0"},
     ""},
    {"QIF credit card",
     "matching_only.rules",
     "card_january.qif",
     "card_february.qif",
     {"|1|20240103|CORNER CAFE|0|4500|280|0", "|1|20240115|STREAMING SERVI|0|1999|260|0",
      "|1|20240120|PAYMENT RECEIVE|20000|0|999|0"},
     {"|1|20240202|CORNER CAFE|0|750|280|0", "|1|20240203|FUEL STOP|0|6000|210|0"},
     ""},
};

RunResult import_fixture(const StatementFilesCase& c, const char* file) {
    return run_homebooks({"import", "accounts", "--book", "1", statement_fixture(file), "--rules",
                          statement_fixture(c.rules)});
}

using StatementFilesTest = TempDirTest;

TEST_F(StatementFilesTest, EachBanksFileImportsReimportsAndOverlapsToTheRightEntries) {
    for (const StatementFilesCase& c : kCases) {
        SCOPED_TRACE(c.bank);
        for (const auto& [name, bytes] : snapshot_directory()) std::remove(name.c_str());
        ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);

        RunResult first = import_fixture(c, c.first);
        ASSERT_EQ(first.exit_code, 0) << first.err;
        EXPECT_EQ(entries_of("accounts"), c.first_entries) << first.out;
        const std::string total = std::to_string(c.first_entries.size());
        EXPECT_NE(first.out.find(total + " lines: " + total + " added to account 1"),
                  std::string::npos)
            << first.out;
        if (*c.closing != '\0') {
            EXPECT_NE(first.out.find(c.closing), std::string::npos) << first.out;
        }

        const auto after_first = snapshot_directory();
        RunResult again = import_fixture(c, c.first);
        ASSERT_EQ(again.exit_code, 0) << again.err;
        EXPECT_NE(again.out.find(": 0 added to account 1, " + total + " already there"),
                  std::string::npos)
            << again.out;
        EXPECT_TRUE(snapshot_directory() == after_first);

        RunResult second = import_fixture(c, c.second);
        ASSERT_EQ(second.exit_code, 0) << second.err;
        std::vector<std::string> expected = c.first_entries;
        expected.insert(expected.end(), c.second_entries.begin(), c.second_entries.end());
        EXPECT_EQ(entries_of("accounts"), expected) << second.out;
        EXPECT_NE(
            second.out.find(": " + std::to_string(c.second_entries.size()) + " added to account 1"),
            std::string::npos)
            << second.out;
        RunResult checked = run_homebooks({"check"});
        EXPECT_EQ(checked.exit_code, 0) << checked.out;
    }
}

// The two months in one run, and the same from standard input: the overlap counts once.
TEST_F(StatementFilesTest, SeveralFilesInOneRunAreMatchedInTurnAndStandardInputReads) {
    const StatementFilesCase& uk = kCases[0];
    ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);
    RunResult both =
        run_homebooks({"import", "accounts", "--book", "1", statement_fixture(uk.first),
                       statement_fixture(uk.second), "--rules", statement_fixture(uk.rules)});
    ASSERT_EQ(both.exit_code, 0) << both.err;
    std::vector<std::string> expected = uk.first_entries;
    expected.insert(expected.end(), uk.second_entries.begin(), uk.second_entries.end());
    EXPECT_EQ(entries_of("accounts"), expected);
    EXPECT_NE(both.out.find("7 lines: 5 added to account 1, 2 already there"), std::string::npos)
        << both.out;
    EXPECT_NE(both.out.find(statement_fixture(uk.second) + " line 2: 2024-01-12 -48.00"),
              std::string::npos)
        << both.out;

    RunResult piped = run_homebooks_with_input(
        {"import", "accounts", "--book", "2", "-", "--rules", statement_fixture(uk.rules)},
        statement_fixture(uk.first));
    ASSERT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_NE(piped.out.find("3 lines: 3 added to account 2"), std::string::npos) << piped.out;
    EXPECT_NE(piped.out.find("standard input: the statement's balance 1393.80"), std::string::npos)
        << piped.out;
    RunResult twice = run_homebooks(
        {"import", "accounts", "--book", "2", "-", "-", "--rules", statement_fixture(uk.rules)});
    EXPECT_EQ(twice.exit_code, 1);
    EXPECT_NE(twice.err.find("standard input (-) can be read only once"), std::string::npos);
}

// A bad line in the last file of a run refuses the whole run: no byte of the books changes.
TEST_F(StatementFilesTest, ABadLineInAnyFileOfARunAddsNothingFromAny) {
    ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);
    write_file("broken.csv", read_file(statement_fixture("uk_bank_february.csv")) +
                                 "31/02/2024,DEB,'30-94-12,12345678,NOWHERE,1.00,,1329.80\n");
    const auto before = snapshot_directory();
    RunResult r = run_homebooks({"import", "accounts", "--book", "1",
                                 statement_fixture("uk_bank_january.csv"), "broken.csv", "--rules",
                                 statement_fixture("uk_bank.rules")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("homebooks: broken.csv: line 6: bad date \"31/02/2024\""),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(snapshot_directory() == before);
}

// An OFX line is known by its FITID, kept beside the books and not in the tables: the bank
// renaming its payee later adds nothing, and a book's FITIDs are its own.
TEST_F(StatementFilesTest, FitidsAreKeptBesideTheBooksAndDecideWhatIsThere) {
    ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);
    const std::string january = read_file(statement_fixture("bank_january.ofx"));
    write_file("january.ofx", january);
    const std::string rules = statement_fixture("matching_only.rules");
    ASSERT_EQ(run_homebooks({"import", "accounts", "--book", "1", "january.ofx", "--rules", rules})
                  .exit_code,
              0);
    const std::string fitids = read_file("HOMEACC2.FIT");
    for (const char* fitid :
         {"\t202401030001\t", "\t202401100001\t", "\t202401100002\t", "\t202401310001\t"}) {
        EXPECT_NE(fitids.find(std::string("1\t309412%20%2012345678") + fitid), std::string::npos)
            << fitids;
    }
    std::string renamed = january;
    renamed.replace(renamed.find("COSTA COFFEE"), 12, "COSTA LTD   ");
    write_file("january.ofx", renamed);
    RunResult again =
        run_homebooks({"import", "accounts", "--book", "1", "january.ofx", "--rules", rules});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_NE(again.out.find("4 lines: 0 added"), std::string::npos) << again.out;
    RunResult other_book =
        run_homebooks({"import", "accounts", "--book", "2", "january.ofx", "--rules", rules});
    ASSERT_EQ(other_book.exit_code, 0) << other_book.err;
    EXPECT_NE(other_book.out.find("4 lines: 4 added to account 2"), std::string::npos)
        << other_book.out;
    EXPECT_EQ(entries_of("accounts").size(), 8u);
    EXPECT_EQ(run_homebooks({"check"}).exit_code, 0);
}

// Books restored from a copy older than their FITID file: the lines the file knows are not added
// again, and each is said.
TEST_F(StatementFilesTest, FitidsWhoseEntriesAreGoneAreSaidNotAddedAgain) {
    ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);
    const auto empty_books = snapshot_directory();
    const std::vector<std::string> import = {"import",
                                             "accounts",
                                             "--book",
                                             "1",
                                             statement_fixture("bank_january.ofx"),
                                             "--rules",
                                             statement_fixture("matching_only.rules")};
    ASSERT_EQ(run_homebooks(import).exit_code, 0);
    auto restored = empty_books;
    restored["HOMEACC2.FIT"] = read_file("HOMEACC2.FIT");
    put_back(restored);
    RunResult again = run_homebooks(import);
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_NE(again.out.find("4 lines: 0 added"), std::string::npos) << again.out;
    EXPECT_NE(again.err.find("bank_january.ofx line 39: FITID 202401030001 came in before, but "
                             "the book has no entry of its date, amount and details now"),
              std::string::npos)
        << again.err;
    EXPECT_TRUE(entries_of("accounts").empty());
    // New books are not made beside another books' FITIDs.
    put_back({{"HOMEACC2.FIT", restored["HOMEACC2.FIT"]}});
    RunResult init = run_homebooks({"init", "accounts"});
    EXPECT_EQ(init.exit_code, 1);
    EXPECT_NE(init.err.find("HOMEACC2.FIT (the FITIDs of earlier books' imports) is here"),
              std::string::npos)
        << init.err;
    EXPECT_EQ(run_homebooks({"init", "cashbook"}).exit_code, 0);
}

int ignore_report(int, const std::vector<std::string>&) {
    return 0;
}

// An OFX import stopped dead at any write (of the table, its indexes or the FITID file) leaves
// the books sound, and importing the file again then gives each line one entry.
TEST_F(StatementFilesTest, AnOfxImportStoppedAtAnyWriteLeavesEachLineOnceWhenRunAgain) {
    ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);
    const auto original = snapshot_directory();
    homebooks::ImportRequest request;
    request.program = &books::accounts_schema();
    request.book = 1;
    request.statement_paths = {statement_fixture("bank_january.ofx")};
    request.rules_path = statement_fixture("matching_only.rules");
    tables::set_error_reporter(ignore_report);
    bool ran_through = false;
    int stops = 0;
    for (int nth = 1; nth < 200 && !ran_through; ++nth) {
        SCOPED_TRACE(nth);
        put_back(original);
        tables_test::FaultFileSystem fs;
        fs.offer_mappings(true);
        fs.arm(tables_test::FaultOp::kAny, nth, true);
        tables::set_file_system(&fs);
        std::ostringstream out;
        std::ostringstream warnings;
        std::string error;
        homebooks::import_statement(request, out, warnings, &error);
        tables::set_file_system(nullptr);
        tables_reset_for_tests();
        ran_through = !fs.fired();
        if (!ran_through) ++stops;
        open_the_accounts_set();
        table_close_all();
        RunResult again =
            run_homebooks({"import", "accounts", "--book", "1", request.statement_paths[0],
                           "--rules", request.rules_path});
        ASSERT_EQ(again.exit_code, 0) << again.err;
        EXPECT_EQ(entries_of("accounts").size(), 4u) << again.out;
        RunResult checked = run_homebooks({"check"});
        EXPECT_EQ(checked.exit_code, 0) << checked.out;
    }
    tables::set_error_reporter(nullptr);
    EXPECT_TRUE(ran_through);
    EXPECT_GT(stops, 0);
}

}  // namespace
}  // namespace tool_tests

// `homebooks import`: bank statements of the common layouts become the entries they describe
// (read back from the table's bytes by the tests' own reader), bad lines are named and add
// nothing, lines already in the book are not added twice, the dry run and a refused import
// change no byte, and an import stopped at any write leaves all of its entries or none.
#include "tools/homebooks/import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "tables/error_hook.h"
#include "tables/fault_fs_support.h"
#include "tables/file.h"
#include "tables/table_state.h"
#include "tools/homebooks/amount_text.h"
#include "tools/homebooks/date_text.h"
#include "tools/import_support.h"
#include "tools/raw_table_support.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

// Runs the command with the fixed names statement.csv and bank.rules, so a test writes both files
// to its directory before it calls this. The extra arguments go after --rules bank.rules; the dry
// runs pass --dry-run this way. The result carries the exit code and the two output texts the
// tests look into.
RunResult import(const std::string& program, const std::string& book,
                 std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"import",        program,   "--book",    book,
                                     "statement.csv", "--rules", "bank.rules"};
    args.insert(args.end(), more.begin(), more.end());
    return run_homebooks(args);
}

// One statement from its raw bytes to the entries expected from it, in table order. program and
// book go to the command line as text, just as a user would type them.
struct LayoutCase {
    const char* what;
    const char* program;
    const char* book;
    std::string rules;
    std::string csv;
    std::vector<std::string> entries;  // as entry_summary writes them
};

// In an expected entry the two numbers after the details are cents received and cents paid:
// -120.00 gives 0|12000 and 2,150.00 gives 215000|0. The nominal follows, from the match line
// whose text is found in the description whatever its case, or else from suspense. In the third
// layout the details are cut to 15 characters, DIRECT DEBIT CO, yet the council rule still gives
// nominal 250, so matching sees the whole description. String literals are split before a 5
// because a hex escape would otherwise take that digit in.
const LayoutCase kLayouts[] = {
    {"comma, header, reference, quoted text, UTF-8, signed amounts",
     "accounts",
     "1",
     "# Northern Bank\n"
     "date=1 format=DD/MM/YYYY reference=2 description=3 amount=4 header=yes\n"
     "match salary nominal 100\n"
     "match SMITH nominal 250\n"
     "suspense 999\n",
     "Date,Reference,Description,Amount\r\n"
     "03/01/2024,CHQ101,\"Smith, J & Co\",-120.00\r\n"
     "05/01/2024,,Salary ACME,\"2,150.00\"\r\n"
     "07/01/2024,,Caf\xC3\xA9 \xC2\xA3"
     "5 \xE2\x82\xAC,-5\r\n",
     {"CHQ101|1|20240103|Smith, J & Co|0|12000|250|0", "|1|20240105|Salary ACME|215000|0|100|0",
      "|1|20240107|Caf\x82 \x9C"
      "5 ?|0|500|999|0"}},
    {"semicolon, no header, paid and received columns, decimal comma, Latin-1",
     "cashbook",
     "2",
     "date=1 format=YYYY-MM-DD description=2\n"
     "paid=3 received=4 separator=; decimal=, encoding=latin-1\n"
     "match interest nominal 2\n"
     "suspense 99\n",
     "2024-02-01;Pain Ren\xE9;3,20;\n"
     "2024-02-02;Interest;;1.234,56\n",
     {"|2|20240201|Pain Ren\x82|0|320|99|0", "|2|20240202|Interest|123456|0|2|0"}},
    {"tab, month names, two-digit years, long details cut, negative in brackets",
     "accounts",
     "3",
     "date=1 format=\"D MMM YY\" description=2 amount=3 header=yes separator=tab\n"
     "match council nominal 250\n"
     "suspense 999\n",
     "When\tWhat\tHow much\n"
     "5 Mar 24\tDIRECT DEBIT COUNCIL TAX BOROUGH\t(142.00)\n"
     "17 Dec 99\tOld cheque\t+7.5\n",
     {"|3|20240305|DIRECT DEBIT CO|0|14200|250|0", "|3|19991217|Old cheque|750|0|999|0"}},
};

using ImportLayoutTest = TempDirTest;

// Each layout goes through init, import, a comparison of the entries and then check, so a layout
// passes only if its entries are right and the program's own check also accepts the files they
// were written to.
TEST_F(ImportLayoutTest, StatementLinesBecomeTheirEntriesAndTheBooksStaySound) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.what);
        // The layouts share one temporary directory, and init refuses to run where files of its
        // set already exist, so the files of the layout before are removed first.
        for (const auto& [name, bytes] : snapshot_directory()) std::remove(name.c_str());
        ASSERT_EQ(run_homebooks({"init", c.program}).exit_code, 0);
        write_file("bank.rules", c.rules);
        write_file("statement.csv", c.csv);
        RunResult r = import(c.program, c.book);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(entries_of(c.program), c.entries);
        // The count in the summary comes from the expected entries, 3 for the first layout. The
        // header line is therefore not counted as an entry.
        EXPECT_NE(r.out.find(std::to_string(c.entries.size()) + " added"), std::string::npos)
            << r.out;
        RunResult checked = run_homebooks({"check"});
        EXPECT_EQ(checked.exit_code, 0) << checked.out;
    }
}

// The import's entries read back through the journal: the euro sign stored as "?" is said so.
TEST_F(ImportLayoutTest, CharactersTheBooksCannotHoldAreStoredAsQuestionMarksAndSaid) {
    const LayoutCase& c = kLayouts[0];
    ASSERT_EQ(run_homebooks({"init", c.program}).exit_code, 0);
    write_file("bank.rules", c.rules);
    write_file("statement.csv", c.csv);
    RunResult r = import(c.program, c.book);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The report shows the details in UTF-8 as the book will hold them, with é and £ kept and the
    // euro sign already a question mark. The text looked for ends inside the note, so the rest of
    // its wording is free to change.
    EXPECT_NE(r.out.find("line 4: 2024-01-07 -5.00 \"Café £5 ?\" nominal 999: added (a character"),
              std::string::npos)
        << r.out;
    // The newline right after "added" is part of the check: a line whose characters all fit must
    // carry no note.
    EXPECT_NE(r.out.find("line 2: 2024-01-03 -120.00 \"Smith, J & Co\" nominal 250: added\n"),
              std::string::npos)
        << r.out;
}

struct BadLineCase {
    const char* what;
    std::string csv;
    std::string message;  // the start of the error after the file name
};

const BadLineCase kBadLines[] = {
    {"impossible date", "01/01/2024,Ok,1.00\n31/02/2024,Bad day,2.00\n",
     "line 2: bad date \"31/02/2024\""},
    {"date in another format", "2024-01-01,Ok,1.00\n", "line 1: bad date \"2024-01-01\""},
    {"bad amount after an empty line", "01/01/2024,Ok,1.00\n\n02/01/2024,Bad,12.3.4\n",
     "line 3: bad amount \"12.3.4\""},
    {"three decimals", "01/01/2024,Ok,1.005\n", "line 1: bad amount \"1.005\""},
    {"amount too large for the field", "01/01/2024,Car,-100000.00\n", "line 1: amount too large"},
    {"missing column", "01/01/2024,Ok,1.00\n02/01/2024,Short\n", "line 2: 2 columns"},
    {"quote not closed", "01/01/2024,Ok,1.00\n02/01/2024,\"open,1.00\n",
     "line 2: a quoted field is not closed"},
    {"Latin-1 read as UTF-8", "01/01/2024,Caf\xE9,1.00\n", "line 1: not UTF-8"},
};

using ImportRefusalTest = TempDirTest;

const char kBasicRules[] = "date=1 format=DD/MM/YYYY description=2 amount=3\nsuspense 999\n";

TEST_F(ImportRefusalTest, ABadLineIsNamedAndNothingIsAdded) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    write_file("bank.rules", kBasicRules);
    for (const BadLineCase& c : kBadLines) {
        SCOPED_TRACE(c.what);
        write_file("statement.csv", c.csv);
        // Taken after the statement is written and compared after both runs, so the only thing
        // that could make a difference is the import itself.
        auto before = snapshot_directory();
        // The dry run must refuse the same lines with the same message and exit code, or it would
        // promise an import that then fails.
        for (bool dry : {false, true}) {
            RunResult r =
                import("accounts", "1",
                       dry ? std::vector<std::string>{"--dry-run"} : std::vector<std::string>{});
            EXPECT_EQ(r.exit_code, 1);
            // Standard output stays empty even when good lines come before the bad one: no line is
            // reported as added until the whole statement has been read.
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find("homebooks: statement.csv: " + c.message), std::string::npos)
                << r.err;
            EXPECT_NE(r.err.find("nothing imported"), std::string::npos) << r.err;
        }
        EXPECT_TRUE(snapshot_directory() == before);
    }
}

struct RulesCase {
    std::string rules;
    std::string message;
};

const RulesCase kBadRules[] = {
    {"date=1 format=DD/MM/YYYY description=2 amount=3\n", "rules: the rules name no suspense"},
    {"date=1 format=DD/MM/YYYY description=2\nsuspense 1\n", "rules: the rules name no amount"},
    {"date=1 format=DD/MM/YYYY description=2 amount=3 paid=4 received=5\nsuspense 1\n",
     "rules: the rules name both amount= and paid=/received="},
    {"date=1 format=DD/MM description=2 amount=3\nsuspense 1\n",
     "rules line 1: date format \"DD/MM\" needs a day, a month and a year"},
    {"date=1 format=DD/MM/YYYY description=2 amount=3\n# fuel\nmatch PETROL nominal\n",
     "rules line 3: a match needs \"match TEXT nominal N\""},
    {"date=1 format=DD/MM/YYYY description=2 amount=3\nsuspense 1000\n",
     "rules line 2: \"1000\" is not a nominal number from 0 to 999"},
    {"date=0 format=DD/MM/YYYY description=2 amount=3\nsuspense 1\n",
     "rules line 1: \"0\" is not a column number"},
    {"date=1 format=DD/MM/YYYY description=2 amount=3 colour=red\nsuspense 1\n",
     "rules line 1: unknown setting \"colour\""},
    {"date=1 format=\"D MMM YYYY description=2 amount=3\nsuspense 1\n",
     "rules line 1: a quote is not closed"},
};

TEST_F(ImportRefusalTest, FaultyRulesAreNamedAndNothingIsAdded) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    write_file("statement.csv", "01/01/2024,Ok,1.00\n");
    // Taken before any bank.rules exists. Each pass puts the rules it wrote into this copy, so the
    // comparison covers the rest of the directory and the rules file as well.
    auto before = snapshot_directory();
    for (const RulesCase& c : kBadRules) {
        SCOPED_TRACE(c.rules);
        write_file("bank.rules", c.rules);
        RunResult r = import("accounts", "1");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("homebooks: bank.rules: " + c.message), std::string::npos) << r.err;
        before["bank.rules"] = c.rules;
        EXPECT_TRUE(snapshot_directory() == before);
    }
}

TEST_F(ImportRefusalTest, BookNumbersOutsideTheProgramsBooksAreRefused) {
    ASSERT_EQ(run_homebooks({"init", "cashbook"}).exit_code, 0);
    write_file("bank.rules", "date=1 format=DD/MM/YYYY description=2 amount=3\nsuspense 9\n");
    write_file("statement.csv", "01/01/2024,Ok,1.00\n");
    auto before = snapshot_directory();
    // Both ends of the range are tried, 0 below it and 10 or 100 just above it for the two
    // programs, and a text that is no number. Only a cashbook was made here, so the accounts row
    // also shows that the number is refused before missing table files are.
    const std::pair<const char*, const char*> kBooks[] = {
        {"cashbook", "0"}, {"cashbook", "10"}, {"accounts", "100"}, {"cashbook", "x"}};
    for (const auto& [program, book] : kBooks) {
        SCOPED_TRACE(std::string(program) + " " + book);
        RunResult r = import(program, book);
        EXPECT_EQ(r.exit_code, 1);
        // The text looked for stops before the upper limit, which is not the same for the two
        // programs.
        EXPECT_NE(r.err.find("--book needs a book number from 1 to "), std::string::npos) << r.err;
    }
    EXPECT_TRUE(snapshot_directory() == before);
}

TEST_F(ImportRefusalTest, BooksInUseAreRefusedWithExitTwoAndNoByteChanges) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    write_file("bank.rules", kBasicRules);
    write_file("statement.csv", "01/01/2024,Ok,1.00\n");
    auto before = snapshot_directory();
    int e = 0;
    // The lock is taken on the entries table through the same file layer the tool uses.
    auto held = tables::posix_file_system().open("HOMEACC2.DBF", tables::OpenMode::kReadWrite, &e);
    ASSERT_TRUE(held != nullptr);
    // The argument false asks for the lock without waiting, so a lock that cannot be had fails the
    // test at once instead of hanging it.
    ASSERT_EQ(held->lock(false), 0);
    for (bool dry : {false, true}) {
        RunResult r =
            import("accounts", "1",
                   dry ? std::vector<std::string>{"--dry-run"} : std::vector<std::string>{});
        // Exit code 2 sets books in use apart from the faults in input, which end with 1; a caller
        // can tell that trying again later may help. The dry run is refused in the same way.
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find("HOMEACC2.DBF: in use by another program"), std::string::npos)
            << r.err;
    }
    EXPECT_TRUE(snapshot_directory() == before);
    held->unlock();
    // The same files import once the lock is released, although the handle is still open: it was
    // the lock, and nothing in the statement or rules, that caused the refusal.
    EXPECT_EQ(import("accounts", "1").exit_code, 0);
}

// Without one of its index files the table could not keep its keys: nothing is appended.
TEST_F(ImportRefusalTest, AMissingIndexFileStopsTheImportBeforeAnyEntry) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    write_file("bank.rules", kBasicRules);
    write_file("statement.csv", "01/01/2024,Ok,1.00\n");
    std::remove("HACC3.NDX");
    // Counted after the index is removed, which works because the entries are read from the
    // table's own bytes and need no index.
    size_t before = entries_of("accounts").size();
    RunResult r = import("accounts", "1");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("HACC3.NDX: cannot be used"), std::string::npos) << r.err;
    EXPECT_EQ(entries_of("accounts").size(), before);
    // The refused import must not leave a new index in place of the missing one either.
    EXPECT_FALSE(tables::posix_file_system().exists("HACC3.NDX"));
}

using ImportRepeatTest = TempDirTest;

// Groceries for -40.10 is here on 10 March and in the other statement on 13 March. Text and amount
// are the same, so only the date shows that the later one is a new payment.
const char kStatementA[] =
    "10/03/2024,Groceries,-40.10\n"
    "11/03/2024,Petrol,-52.00\n"
    "12/03/2024,Refund,8.99\n";
// Overlaps A by its last two lines.
const char kStatementB[] =
    "11/03/2024,Petrol,-52.00\n"
    "12/03/2024,Refund,8.99\n"
    "13/03/2024,Groceries,-40.10\n"
    "14/03/2024,Cinema,-24.00\n";

TEST_F(ImportRepeatTest, ImportingAgainAddsNothingAndChangesNoByte) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    write_file("bank.rules", kBasicRules);
    write_file("statement.csv", kStatementA);
    ASSERT_EQ(import("accounts", "1").exit_code, 0);
    // The state to keep is the one after the first import, with its three entries in place. The
    // second run finds all three lines there and must leave the files byte for byte as they are.
    auto after_first = snapshot_directory();
    RunResult again = import("accounts", "1");
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_NE(again.out.find("3 lines: 0 added to account 1, 3 already there"), std::string::npos)
        << again.out;
    EXPECT_TRUE(snapshot_directory() == after_first);
}

TEST_F(ImportRepeatTest, AnOverlappingStatementAddsOnlyItsNewLines) {
    ASSERT_EQ(run_homebooks({"init", "cashbook"}).exit_code, 0);
    write_file("bank.rules", "date=1 format=DD/MM/YYYY description=2 amount=3\nsuspense 99\n");
    write_file("statement.csv", kStatementA);
    ASSERT_EQ(import("cashbook", "1").exit_code, 0);
    write_file("statement.csv", kStatementB);
    RunResult r = import("cashbook", "1");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("4 lines: 2 added to cashbook 1, 2 already there"), std::string::npos)
        << r.out;
    // The book starts empty, without the demonstration entries, so this is the whole table: the
    // three lines of the first statement, then the last two of the second. Petrol and Refund,
    // which are in both, appear once.
    std::vector<std::string> expected = {
        "|1|20240310|Groceries|0|4010|99|0", "|1|20240311|Petrol|0|5200|99|0",
        "|1|20240312|Refund|899|0|99|0", "|1|20240313|Groceries|0|4010|99|0",
        "|1|20240314|Cinema|0|2400|99|0"};
    EXPECT_EQ(entries_of("cashbook"), expected);
    EXPECT_EQ(run_homebooks({"check"}).exit_code, 0);
}

// An entry the program posted answers for the statement's line in its own book only; equal
// lines of one statement are separate payments, each an entry.
TEST_F(ImportRepeatTest, LinesAreMatchedOneForOneWithinTheirBook) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    write_file("bank.rules", kBasicRules);
    // The demonstration's council tax of January, posted in account 1.
    write_file("statement.csv",
               "01/01/2024,Council tax,-142.00\n"
               "02/01/2024,Coffee,-2.50\n"
               "02/01/2024,Coffee,-2.50\n");
    // This count already includes the demonstration's council tax, so the numbers below are
    // entries added by the imports alone.
    size_t before = entries_of("accounts").size();
    RunResult r = import("accounts", "1");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("line 1: 2024-01-01 -142.00 \"Council tax\" nominal 999: already in the "
                         "book\n"),
              std::string::npos)
        << r.out;
    // Three lines add two entries: the council tax is answered by the entry already posted, while
    // the two equal coffees do not answer for each other.
    EXPECT_EQ(entries_of("accounts").size(), before + 2);
    RunResult other_book = import("accounts", "2");
    ASSERT_EQ(other_book.exit_code, 0) << other_book.err;
    // In account 2 all three lines are new, since entries of account 1 do not count there: 2 + 3 =
    // 5 more than at the start.
    EXPECT_EQ(entries_of("accounts").size(), before + 5);
    // Now each coffee line finds an entry of its own in account 1, so repeated payments also
    // survive a second import without doubling.
    EXPECT_NE(import("accounts", "1").out.find("3 lines: 0 added"), std::string::npos);
}

TEST_F(ImportRepeatTest, DryRunShowsWhatWouldBeAddedAndChangesNoByte) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    write_file("bank.rules", kBasicRules);
    write_file("statement.csv", kStatementA);
    auto before = snapshot_directory();
    RunResult dry = import("accounts", "1", {"--dry-run"});
    ASSERT_EQ(dry.exit_code, 0) << dry.err;
    EXPECT_TRUE(snapshot_directory() == before);
    EXPECT_NE(dry.out.find("line 2: 2024-03-11 -52.00 \"Petrol\" nominal 999: would be added\n"),
              std::string::npos)
        << dry.out;
    EXPECT_NE(dry.out.find("3 lines: 3 would be added to account 1, 0 already there (dry run: "
                           "nothing changed)\n"),
              std::string::npos)
        << dry.out;
    // The real import after the dry run adds the three lines that were announced; had the dry run
    // stored any of them, they would be counted here as already there.
    RunResult real = import("accounts", "1");
    // The newline in front ties the text to the start of a line, so a count such as 13 lines could
    // not pass for 3.
    EXPECT_NE(real.out.find("\n3 lines: 3 added to account 1, 0 already there\n"),
              std::string::npos)
        << real.out;
}

// The import run in this process over a file system that stops dead after its Nth change, for
// every N until the import runs through: the entries table then holds the entries it held, or
// those and every new one, and the books are sound after the program's next start.
using ImportStopTest = TempDirTest;

// Drops the reports of the table layer, since the write errors in this test are provoked on
// purpose.
int ignore_report(int, const std::vector<std::string>&) {
    return 0;
}

TEST_F(ImportStopTest, AnImportStoppedAtAnyWriteLeavesAllItsEntriesOrNone) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    write_file("bank.rules", kBasicRules);
    write_file("statement.csv", kStatementB);
    const auto original = snapshot_directory();
    const std::vector<std::string> before = entries_of("accounts");
    // The request is filled in by hand and passed to the import function directly, because a file
    // system set with set_file_system takes the place of the real one only inside this process.
    homebooks::ImportRequest request;
    request.program = &books::accounts_schema();
    request.book = 1;
    request.statement_paths = {"statement.csv"};
    request.rules_path = "bank.rules";
    tables::set_error_reporter(ignore_report);
    bool ran_through = false;
    int stops = 0;
    // The loop ends at the first pass in which the fault is never reached, that is, when the
    // import needs fewer than nth changes. The limit of 200 only keeps it from running on;
    // reaching it without a full run fails the check on ran_through.
    for (int nth = 1; nth < 200 && !ran_through; ++nth) {
        SCOPED_TRACE(nth);
        // Each pass starts from the same files; otherwise it would run on whatever the stop before
        // had left.
        put_back(original);
        tables_test::FaultFileSystem fs;
        fs.offer_mappings(true);
        fs.arm(tables_test::FaultOp::kAny, nth, true);
        tables::set_file_system(&fs);
        std::ostringstream out;
        std::ostringstream warnings;
        std::string error;
        int result = homebooks::import_statement(request, out, warnings, &error);
        // The real file system comes back before anything else touches a file: fs lives only for
        // this pass, and the recovery and checks below must not run into its fault.
        tables::set_file_system(nullptr);
        tables_reset_for_tests();
        ran_through = !fs.fired();
        // The return value is checked only for a full run. For a stopped one the test judges the
        // files and not what the import reported.
        if (ran_through) {
            EXPECT_EQ(result, 0) << error;
        } else {
            ++stops;
        }
        // The program's next start finishes what the stop left (indexes marked open rebuilt).
        open_the_accounts_set();
        table_close_all();
        std::vector<std::string> now = entries_of("accounts");
        if (now.size() != before.size()) {
            // Statement B has four lines, so any growth other than four means that a part of the
            // import became visible. The last entry must then be the statement's last line, Cinema
            // at 2400 cents.
            ASSERT_EQ(now.size(), before.size() + 4);
            EXPECT_EQ(now.back(), "|1|20240314|Cinema|0|2400|999|0");
        }
        // The old entries must stand unchanged at the front in both outcomes. The comparison reads
        // as many entries from now as before holds, which the size check above makes sure are
        // there.
        EXPECT_TRUE(std::equal(before.begin(), before.end(), now.begin()));
        RunResult checked = run_homebooks({"check"});
        EXPECT_EQ(checked.exit_code, 0) << checked.out;
    }
    tables::set_error_reporter(nullptr);
    EXPECT_TRUE(ran_through);
    // Without at least one stop the loop would have tested nothing but an ordinary import.
    EXPECT_GT(stops, 0);
}

// cents has a meaning only where read is true; for a refused text the test does not look at it.
struct AmountCase {
    const char* text;
    char decimal;
    bool read;
    int64_t cents;
};

// The decimal sign decides what the other marks mean: 1.234,56 with a comma is 123456 cents, while
// 12,50 with a point is refused because a grouping comma needs three digits after it. Grouping
// must also be of one kind, so 1 234.567,00 is refused. The sign may be given once, by a minus,
// brackets or CR and DR; two of them, as in -12.00 DR, are refused even when they agree. At most
// two decimals are taken, and 12.345,6 is filled up to 1234560 cents.
const AmountCase kAmounts[] = {
    {"12", '.', true, 1200},
    {"-0.5", '.', true, -50},
    {"+1,234.56", '.', true, 123456},
    {"1.234,56", ',', true, 123456},
    {"(12.00)", '.', true, -1200},
    {"-(3)", '.', false, 0},
    {" 7.10 ", '.', true, 710},
    {".99", '.', true, 99},
    {"12,50", '.', false, 0},
    {"1.005", '.', false, 0},
    {"12.3.4", '.', false, 0},
    {"", '.', false, 0},
    {"-", '.', false, 0},
    {"1,", '.', false, 0},
    {"£5", '.', true, 500},
    {"1,23", '.', false, 0},
    {"1234,567.00", '.', false, 0},
    {"12,345,678", '.', true, 1234567800},
    {"12.345,6", ',', true, 1234560},
    {"5 EUR", '.', true, 500},
    // Currency symbols and codes, signs on either side, CR and DR, blanks grouping thousands.
    {"£12.00", '.', true, 1200},
    {"-£15.00", '.', true, -1500},
    {"£-15.00", '.', true, -1500},
    {"£ 15.00", '.', true, 1500},
    {"12.00-", '.', true, -1200},
    {"12.00 CR", '.', true, 1200},
    {"12.00 DR", '.', true, -1200},
    {"12.00Dr", '.', true, -1200},
    {"12.00 cr", '.', true, 1200},
    {"GBP 12.00", '.', true, 1200},
    {"-12.00 USD", '.', true, -1200},
    {"€1.234,56", ',', true, 123456},
    {"1 234,56", ',', true, 123456},
    {"1\u00A0234,56", ',', true, 123456},
    {"1\u2009234.56", '.', true, 123456},
    {"1\u202F234\u202F567,00", ',', true, 123456700},
    {"\u00A012.00\u00A0", '.', true, 1200},
    {"-12.00-", '.', false, 0},
    {"(12.00) CR", '.', false, 0},
    {"-12.00 DR", '.', false, 0},
    {"£$12", '.', false, 0},
    {"12.00 XY", '.', false, 0},
    {"12.00 GBPX", '.', false, 0},
    {"1 23,00", ',', false, 0},
    {"1 234.567,00", ',', false, 0},
    {"12 .00", '.', false, 0},
    {"CR", '.', false, 0},
};

TEST(StatementFieldsTest, AmountsInTheCommonWritingsAndNothingElse) {
    for (const AmountCase& c : kAmounts) {
        SCOPED_TRACE(c.text);
        // Starts at -1, a value no row expects, so a parser that returns true without storing an
        // amount is caught.
        int64_t cents = -1;
        EXPECT_EQ(homebooks::parse_statement_amount(c.text, c.decimal, &cents), c.read);
        if (c.read) {
            EXPECT_EQ(cents, c.cents);
        }
    }
}

struct DateCase {
    const char* text;
    const char* format;
    const char* date;  // null: refused
};

// DD and MM want two digits, while D and M take one or two: 01.03.2024 passes D.M.YYYY, but
// 1/3/2024 fails DD/MM/YYYY. Month names are English in either case, so mar is read and Mrz is
// not. The day must exist in its month and year, and text left over after the format refuses the
// date.
const DateCase kDates[] = {
    {"29/02/2024", "DD/MM/YYYY", "20240229"}, {"29/02/2023", "DD/MM/YYYY", nullptr},
    {"2024-12-31", "YYYY-MM-DD", "20241231"}, {"12/31/2024", "MM/DD/YYYY", "20241231"},
    {"31/12/2024", "MM/DD/YYYY", nullptr},    {"1.3.2024", "D.M.YYYY", "20240301"},
    {"01.03.2024", "D.M.YYYY", "20240301"},   {"1/3/2024", "DD/MM/YYYY", nullptr},
    {"5 mar 2024", "D MMM YYYY", "20240305"}, {"5 Mrz 2024", "D MMM YYYY", nullptr},
    {"01/03/45", "DD/MM/YY", "20450301"},     {"01/03/46", "DD/MM/YY", "19460301"},
    {"01/03/2024x", "DD/MM/YYYY", nullptr},   {"", "DD/MM/YYYY", nullptr},
    {"00/03/2024", "DD/MM/YYYY", nullptr},    {"31/04/2024", "DD/MM/YYYY", nullptr},
};

// Two-digit years take the century that puts them from 80 years before this year to 19 after.
TEST(StatementFieldsTest, DatesThroughTheirFormatToRealDaysOnly) {
    for (const DateCase& c : kDates) {
        SCOPED_TRACE(std::string(c.text) + " " + c.format);
        std::string date;
        // The current year is passed in as 2026, so the results do not change with the clock: the
        // window runs from 1946 to 2045, which makes 45 the year 2045 and 46 the year 1946.
        bool read = homebooks::parse_statement_date(c.text, c.format, 2026, &date);
        EXPECT_EQ(read, c.date != nullptr);
        // A refused date has a null expectation, which must not be compared with a string.
        if (c.date != nullptr) {
            EXPECT_EQ(date, c.date);
        }
    }
}

TEST(ImportHelpTest, HelpListsTheJournalAndImportCommandsWithTheirOptions) {
    RunResult r = run_homebooks({"--help"});
    EXPECT_EQ(r.exit_code, 0);
    // Some of these texts run across a line break with its indent, so wrapping the help
    // differently at those places also fails the test.
    for (const char* text :
         {"export --journal [accounts|cashbook] [--commodity C]",
          "Entries marked for deletion are left out", "1900-01-01",
          "import accounts|cashbook --book N FILE... --rules RULES [--dry-run]", "OFX or QFX",
          "QIF file", "\"-\"\n      reads standard input",
          "skip=, skip-end=", "balance=", "direction=", "\"ignore TEXT\"",
          "\"match TEXT|/REGEX/ nominal N\n      [details TEXT] [reference TEXT]\"",
          "\"suspense N\"", "FITID", "--dry-run shows"}) {
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace tool_tests

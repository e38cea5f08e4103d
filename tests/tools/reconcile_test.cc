// `homebooks reconcile`: a statement's lines paired with a book's entries as the preferences say
// (the import's own entry, the cheque number, the nearest date, the lowest record), the pairs
// marked with the month and nothing else, what is left said in words, the balances deciding the
// exit status, a re-run, --add-missing and --dry-run, bad input and books in use refused without
// a byte changed, and a run stopped after any write leaving all of its marks or none.
#include "tools/homebooks/reconcile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "support/entries_table.h"
#include "tables/fault_fs_support.h"
#include "tables/file.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "tools/homebooks/check.h"
#include "tools/homebooks/reconcile_match.h"
#include "tools/import_support.h"
#include "tools/reconcile_support.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

// Book 1 of a cashbook in March 2024, and a few entries beside it that no line may take.
const std::vector<BookEntryRow> kMarch = {
    {"BF", 1, "20240201", "Brought fwd", 1000.00, 0, 30, 2},       // 1: cleared before
    {"DD1", 1, "20240302", "Electricity", 0, 50.00, 12, 0, true},  // 2: marked for deletion
    {"DD1", 1, "20240302", "Electricity", 0, 50.00, 12, 0},        // 3
    {"DD1", 2, "20240302", "Electricity", 0, 50.00, 12, 0},        // 4: another book
    {"CHQ101", 1, "20240304", "Plumber", 0, 80.00, 19, 0},         // 5: cheque 101
    {"CARD", 1, "20240310", "Garden centre", 0, 80.00, 18, 0},     // 6: the same amount, nearer
    {"TEA", 1, "20240315", "Cafe", 0, 3.50, 18, 0},                // 7
    {"TEA", 1, "20240315", "Cafe", 0, 3.50, 18, 0},                // 8: its twin
    {"RF", 1, "20240301", "Refund", 20.00, 0, 19, 0},              // 9: 8 days before its line
    {"WC", 1, "20240320", "Window cleaner", 0, 15.00, 19, 0},      // 10: not on the statement
    {"SAL", 1, "20240325", "Salary", 2000.00, 0, 1, 0},            // 11
    {"RENT", 1, "20240402", "April rent", 0, 500.00, 19, 0},       // 12: after the statement
};

const char kMarchRules[] =
    "date=1 format=YYYY-MM-DD description=2 amount=3 reference=4\n"
    "match \"BANK CHARGE\" nominal 16 details \"Bank charge\"\n"
    "suspense 19\n";

// Closing balance 2799.00: 1000.00 brought forward and every line.
const char kMarchStatement[] =
    "2024-03-02,ELECTRICITY,-50.00,\n"
    "2024-03-10,CHEQUE,-80.00,000101\n"
    "2024-03-10,GARDEN CENTRE,-80.00,\n"
    "2024-03-15,CAFE,-3.50,\n"
    "2024-03-15,CAFE,-3.50,\n"
    "2024-03-09,REFUND,20.00,\n"
    "2024-03-25,SALARY,2000.00,\n"
    "2024-03-28,BANK CHARGE,-4.00,\n";

const char kMarchReport[] =
    "march.csv: 8 lines (CSV) from 2024-03-02 to 2024-03-28; book 1, month 3, dates within 7 "
    "days\n"
    "paired with entries of book 1 (statement line, entry, date, reference, details, amount):\n"
    "  line 1: entry 3 2024-03-02 DD1 \"Electricity\" -50.00: marked REC 3\n"
    "  line 2: entry 5 2024-03-04 CHQ101 \"Plumber\" -80.00 (on the statement 2024-03-10): "
    "marked REC 3\n"
    "  line 3: entry 6 2024-03-10 CARD \"Garden centre\" -80.00: marked REC 3\n"
    "  line 4: entry 7 2024-03-15 TEA \"Cafe\" -3.50: marked REC 3\n"
    "  line 5: entry 8 2024-03-15 TEA \"Cafe\" -3.50: marked REC 3\n"
    "  line 7: entry 11 2024-03-25 SAL \"Salary\" 2,000.00: marked REC 3\n"
    "on the statement, not in book 1: add them with `homebooks import`, or use "
    "`--add-missing`:\n"
    "  line 6: 2024-03-09 \"REFUND\" 20.00\n"
    "  line 8: 2024-03-28 \"BANK CHARGE\" -4.00\n"
    "outstanding in book 1 dated up to 2024-03-28, not cleared by the statement:\n"
    "  entry 9 2024-03-01 RF \"Refund\" 20.00\n"
    "  entry 10 2024-03-20 WC \"Window cleaner\" -15.00\n"
    "  2 entries: 20.00 received not yet cleared, 15.00 paid not yet presented\n"
    "1 later outstanding entry (dated after 2024-03-28) not listed\n"
    "8 lines: 6 paired (6 marked REC 3, 0 already reconciled), 2 not in book 1; 2 entries "
    "outstanding\n"
    "cleared balance of book 1 (entries with REC above 0): 2,783.00; closing balance 2,799.00 "
    "(--closing); difference 16.00\n"
    "book 1 does not agree with the statement: the statement's closing balance is 16.00 more "
    "than the cleared balance\n";

class ReconcileTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(run_homebooks({"init", "cashbook"}).exit_code, 0);
        add_book_entries(books::cashbook_schema(), kMarch);
        write_file("march.rules", kMarchRules);
        write_file("march.csv", kMarchStatement);
    }

    RunResult reconcile(std::vector<std::string> more = {}) {
        more.insert(more.begin(), {"--rules", "march.rules"});
        return run_reconcile("cashbook", "1", "march.csv", "3", more);
    }

    // The REC of each entry, in record order ("" for a deleted one's place is not made: every
    // entry is there).
    static std::vector<std::string> recs() {
        std::vector<std::string> out;
        for (const std::string& e : entries_of("cashbook"))
            out.push_back(e.substr(e.rfind('|') + 1));
        return out;
    }

    static int check_code() {
        std::ostringstream out;
        return homebooks::check_files(out);
    }
};

TEST_F(ReconcileTest, PairsAsThePreferencesSayMarksThemAndSaysWhatIsLeft) {
    RunResult r = reconcile({"--closing", "2799.00"});
    EXPECT_EQ(r.exit_code, homebooks::kExitBalancesDiffer) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kMarchReport);
    // Only the entries paired: not the deleted twin, not another book's, not the cheque's
    // nearer rival's line partner.
    EXPECT_EQ(recs(), (std::vector<std::string>{"2", "0", "3", "0", "3", "3", "3", "3", "0", "0",
                                                "3", "0"}));
    EXPECT_EQ(check_code(), 0);
}

// The window counts whole days either way, its edge included.
TEST_F(ReconcileTest, ALineFurtherThanTheWindowFromItsEntryPairsWithNothing) {
    struct Case {
        const char* days;
        bool refund_paired;
    };
    const auto start = snapshot_directory();
    for (const Case& c : {Case{"7", false}, Case{"8", true}, Case{"20", true}}) {
        SCOPED_TRACE(c.days);
        put_back(start);
        RunResult r = reconcile({"--closing", "2799.00", "--days", c.days});
        EXPECT_EQ(r.out.find("  line 6: entry 9 2024-03-01 RF \"Refund\" 20.00 (on the "
                             "statement 2024-03-09): marked REC 3\n") != std::string::npos,
                  c.refund_paired)
            << r.out;
        EXPECT_EQ(recs()[8], c.refund_paired ? "3" : "0");
    }
}

// Lines of one amount in one window take the entries in order: each entry answers for one line.
TEST_F(ReconcileTest, EqualLinesTakeEqualEntriesOneEachInRecordOrder) {
    write_file("march.csv",
               "2024-03-15,CAFE,-3.50,\n2024-03-15,CAFE,-3.50,\n2024-03-15,CAFE,-3.50,\n");
    RunResult r = reconcile({"--closing", "0"});
    EXPECT_NE(r.out.find("  line 1: entry 7 2024-03-15 TEA \"Cafe\" -3.50: marked REC 3\n"
                         "  line 2: entry 8 2024-03-15 TEA \"Cafe\" -3.50: marked REC 3\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("not in book 1: add them with `homebooks import`, or use "
                         "`--add-missing`:\n  line 3: 2024-03-15 \"CAFE\" -3.50\n"),
              std::string::npos)
        << r.out;
}

TEST_F(ReconcileTest, TheBalancesDecideTheExitStatus) {
    const auto start = snapshot_directory();
    struct Case {
        std::vector<std::string> more;
        int exit_code;
        const char* last_line;
    };
    const Case cases[] = {
        {{"--closing", "2783.00"},
         0,
         "book 1 reconciled to the statement: closing balance 2,783.00"},
        {{"--closing", "2,783.00"},
         0,
         "book 1 reconciled to the statement: closing balance 2,783.00"},
        {{"--closing", "2783.01"},
         3,
         "book 1 does not agree with the statement: the statement's closing balance is 0.01 "
         "more than the cleared balance"},
        {{"--closing", "-100"},
         3,
         "book 1 does not agree with the statement: the statement's closing balance is "
         "2,883.00 less than the cleared balance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.more[1]);
        put_back(start);
        RunResult r = reconcile(c.more);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        EXPECT_EQ(test_support::text_lines(r.out).back(), c.last_line);
    }
}

// The statement's own closing balance: the running balance after the latest line.
TEST_F(ReconcileTest, ABalanceColumnGivesTheClosingBalance) {
    write_file("march.rules", std::string("balance=5\n") + kMarchRules);
    write_file("march.csv",
               "2024-03-02,ELECTRICITY,-50.00,,950.00\n"
               "2024-03-25,SALARY,2000.00,,2950.00\n");
    RunResult r = reconcile();
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("closing balance 2,950.00 (the statement's balance column); "
                         "difference 0.00\nbook 1 reconciled to the statement: closing balance "
                         "2,950.00\n"),
              std::string::npos)
        << r.out;
    // Without a balance column nor --closing there is no figure to reconcile to.
    write_file("march.rules", kMarchRules);
    const auto before = snapshot_directory();
    r = reconcile();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "homebooks: march.csv: the statement gives no closing balance (a CSV's balance= "
              "column, OFX LEDGERBAL): give it with --closing AMOUNT; nothing reconciled\n");
    EXPECT_TRUE(snapshot_directory() == before);
}

// The same statement again marks nothing new, counts nothing as missing twice, and writes no
// byte: its lines pair with the entries now of the month.
TEST_F(ReconcileTest, ARerunOfTheSameStatementMarksNothingNewAndChangesNoByte) {
    ASSERT_EQ(reconcile({"--closing", "2783.00"}).exit_code, 0);
    const auto after_first = snapshot_directory();
    for (int run = 0; run < 2; ++run) {
        RunResult again = reconcile({"--closing", "2783.00"});
        EXPECT_EQ(again.exit_code, 0) << again.err;
        EXPECT_NE(again.out.find("  line 2: entry 5 2024-03-04 CHQ101 \"Plumber\" -80.00 (on the "
                                 "statement 2024-03-10): already reconciled (REC 3)\n"),
                  std::string::npos)
            << again.out;
        EXPECT_NE(again.out.find("8 lines: 6 paired (0 marked REC 3, 6 already reconciled), 2 "
                                 "not in book 1; 2 entries outstanding\n"),
                  std::string::npos)
            << again.out;
        EXPECT_TRUE(snapshot_directory() == after_first);
    }
}

TEST_F(ReconcileTest, AddMissingAddsTheUnpairedLinesMarkedAndCountsThem) {
    const auto start = snapshot_directory();
    RunResult dry = reconcile({"--closing", "2799.00", "--add-missing", "--dry-run"});
    EXPECT_EQ(dry.exit_code, 0) << dry.err;
    EXPECT_TRUE(snapshot_directory() == start);
    EXPECT_NE(dry.out.find("on the statement, not in book 1: would be added with REC 3 "
                           "(--add-missing):\n"
                           "  line 6: 2024-03-09 \"REFUND\" 20.00 nominal 19: would be entry 13\n"
                           "  line 8: 2024-03-28 \"BANK CHARGE\" -4.00 nominal 16: would be "
                           "entry 14\n"),
              std::string::npos)
        << dry.out;

    RunResult r = reconcile({"--closing", "2799.00", "--add-missing"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("  line 8: 2024-03-28 \"BANK CHARGE\" -4.00 nominal 16: added as "
                         "entry 14\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("book 1 reconciled to the statement: closing balance 2,799.00\n"),
              std::string::npos)
        << r.out;
    const std::vector<std::string> entries = entries_of("cashbook");
    ASSERT_EQ(entries.size(), 14u);
    EXPECT_EQ(entries[12], "|1|20240309|REFUND|2000|0|19|3");
    EXPECT_EQ(entries[13], "|1|20240328|Bank charge|0|400|16|3");
    EXPECT_EQ(check_code(), 0);

    // Again: every line pairs, with the entries added too; nothing is added twice.
    const auto after = snapshot_directory();
    RunResult again = reconcile({"--closing", "2799.00", "--add-missing"});
    EXPECT_EQ(again.exit_code, 0);
    EXPECT_NE(again.out.find("  line 8: entry 14 2024-03-28 \"Bank charge\" -4.00: already "
                             "reconciled (REC 3)\n"),
              std::string::npos)
        << again.out;
    EXPECT_NE(again.out.find("(--add-missing):\n  none\n"), std::string::npos) << again.out;
    EXPECT_TRUE(snapshot_directory() == after);
}

// The dry run says what the run would do, with its exit status, and changes no byte.
TEST_F(ReconcileTest, ADryRunSaysAllAndChangesNoByte) {
    const auto start = snapshot_directory();
    RunResult dry = reconcile({"--closing", "2799.00", "--dry-run"});
    EXPECT_EQ(dry.exit_code, homebooks::kExitBalancesDiffer);
    EXPECT_TRUE(snapshot_directory() == start);
    std::string expected = kMarchReport;
    auto replace_all = [&](const std::string& from, const std::string& to) {
        for (size_t at = 0; (at = expected.find(from, at)) != std::string::npos; at += to.size())
            expected.replace(at, from.size(), to);
    };
    replace_all(": marked REC 3", ": would be marked REC 3");
    replace_all("(6 marked REC 3", "(6 would be marked REC 3");
    replace_all("2 entries outstanding\n", "2 entries outstanding (dry run: nothing changed)\n");
    replace_all("(entries with REC above 0)", "(entries with REC above 0, once marked)");
    EXPECT_EQ(dry.out, expected);
    EXPECT_EQ(reconcile({"--closing", "2799.00"}).exit_code, dry.exit_code);
    EXPECT_FALSE(snapshot_directory() == start);
}

struct BadInput {
    const char* what;
    std::vector<std::string> args;  // after "reconcile"
    const char* message;
};

const BadInput kBadInput[] = {
    {"no program", {}, "reconcile needs a program: accounts or cashbook"},
    {"no book", {"cashbook", "march.csv", "--month", "3"}, "reconcile needs --book N"},
    {"a book beyond the program's",
     {"cashbook", "--book", "10", "march.csv", "--month", "3"},
     "--book needs a whole number from 1 to 9, not \"10\""},
    {"no month", {"cashbook", "--book", "1", "march.csv"}, "reconcile needs --month M (1 to 12)"},
    {"month 13",
     {"cashbook", "--book", "1", "march.csv", "--month", "13"},
     "--month needs a whole number from 1 to 12, not \"13\""},
    {"month 0",
     {"cashbook", "--book", "1", "march.csv", "--month", "0"},
     "--month needs a whole number from 1 to 12"},
    {"a bad closing balance",
     {"cashbook", "--book", "1", "march.csv", "--month", "3", "--closing", "12,3x"},
     "--closing needs an amount (1234.56, -12.00), not \"12,3x\""},
    {"a bad window",
     {"cashbook", "--book", "1", "march.csv", "--month", "3", "--days", "-1"},
     "--days needs a whole number from 0 to 366"},
    {"two statements",
     {"cashbook", "--book", "1", "march.csv", "march.csv", "--month", "3"},
     "reconcile takes one statement FILE"},
    {"--add-missing without rules",
     {"cashbook", "--book", "1", "march.csv", "--month", "3", "--add-missing"},
     "--add-missing needs --rules RULES"},
    {"a CSV without rules",
     {"cashbook", "--book", "1", "march.csv", "--month", "3", "--closing", "1"},
     "march.csv is a CSV file: its layout is given with --rules RULES; nothing reconciled"},
    {"a bad line",
     {"cashbook", "--book", "1", "bad.csv", "--month", "3", "--rules", "march.rules"},
     "bad.csv: line 2: bad amount \"-3.5O\"; nothing reconciled"},
    {"an unknown option",
     {"cashbook", "--book", "1", "march.csv", "--month", "3", "--fast"},
     "unknown option \"--fast\" for reconcile"},
};

TEST_F(ReconcileTest, BadInputIsNamedWithExitOneAndChangesNoByte) {
    write_file("bad.csv", "2024-03-15,CAFE,-3.50,\n2024-03-15,CAFE,-3.5O,\n");
    const auto before = snapshot_directory();
    for (const BadInput& c : kBadInput) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"reconcile"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_homebooks(args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(std::string("homebooks: ") + c.message), std::string::npos) << r.err;
        EXPECT_TRUE(snapshot_directory() == before);
    }
}

TEST_F(ReconcileTest, BooksInUseAreRefusedWithExitTwoAndNoByteChanges) {
    const auto before = snapshot_directory();
    int e = 0;
    auto held = tables::posix_file_system().open("HOMECB.DBF", tables::OpenMode::kReadWrite, &e);
    ASSERT_TRUE(held != nullptr);
    ASSERT_EQ(held->lock(false), 0);
    for (bool dry : {false, true}) {
        RunResult r =
            dry ? reconcile({"--closing", "1", "--dry-run"}) : reconcile({"--closing", "1"});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find("HOMECB.DBF: in use by another program"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(snapshot_directory() == before);
    held->unlock();
    EXPECT_EQ(reconcile({"--closing", "2783"}).exit_code, 0);
}

// An entry the import made of a line answers for it before any other, even one of a lower
// record number on the same day: a CSV line by the date, amount and details the import stored,
// an OFX line by its FITID.
TEST_F(ReconcileTest, TheEntryImportedFromALineIsPreferred) {
    write_file("cafe.csv", "2024-03-15,CAFE,-3.50,\n");
    ASSERT_EQ(
        run_homebooks({"import", "cashbook", "--book", "1", "cafe.csv", "--rules", "march.rules"})
            .exit_code,
        0);
    RunResult r = run_reconcile("cashbook", "1", "cafe.csv", "3",
                                {"--rules", "march.rules", "--closing", "0", "--dry-run"});
    EXPECT_NE(r.out.find("  line 1: entry 13 2024-03-15 \"CAFE\" -3.50: would be marked"),
              std::string::npos)
        << r.out;
}

using ReconcileOfxTest = TempDirTest;

TEST_F(ReconcileOfxTest, TheEntryAnOfxLineCameInAsIsPreferredByItsFitid) {
    ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);
    // A coffee of the day and amount of two of the statement's lines, entered by hand first.
    add_book_entries(books::accounts_schema(), {{"MAN", 1, "20240110", "Coffee", 0, 3.20, 280, 0}});
    write_file("matching.rules", "suspense 999\n");
    const std::string ofx = statement_fixture("bank_january.ofx");
    RunResult imported =
        run_homebooks({"import", "accounts", "--book", "1", ofx, "--rules", "matching.rules"});
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    ASSERT_EQ(entries_of("accounts").size(), 5u);
    // Without rules: an OFX statement needs none. The LEDGERBAL is the closing balance.
    RunResult r = run_reconcile("accounts", "1", ofx, "1");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(": entry 3 2024-01-10 \"COSTA COFFEE\" -3.20: marked REC 1\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(": entry 4 2024-01-10 \"COSTA COFFEE\" -3.20: marked REC 1\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("not cleared by the statement:\n  entry 1 2024-01-10 MAN \"Coffee\" "
                         "-3.20\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("closing balance -118.90 (the statement's LEDGERBAL); difference 0.00"),
              std::string::npos)
        << r.out;
}

// The statement from standard input reads as the file does.
TEST_F(ReconcileTest, StandardInputIsReadAsTheFileIs) {
    RunResult r =
        run_homebooks_with_input({"reconcile", "cashbook", "--book", "1", "-", "--month", "3",
                                  "--rules", "march.rules", "--closing", "2799.00", "--dry-run"},
                                 "march.csv");
    EXPECT_EQ(r.exit_code, homebooks::kExitBalancesDiffer) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "standard input: 8 lines (CSV) from 2024-03-02 to 2024-03-28; book 1, month 3, "
              "dates within 7 days");
    EXPECT_NE(r.out.find("  line 2: entry 5 2024-03-04 CHQ101 \"Plumber\" -80.00 (on the "
                         "statement 2024-03-10): would be marked REC 3\n"),
              std::string::npos)
        << r.out;
}

// Opens every table of the cashbook with its index files through the table layer, as the
// program's start does (taking back a batch cut short, rebuilding marked indexes), and closes
// them.
void open_the_cashbook_set() {
    table_init();
    for (const books::TableSchema* table : books::cashbook_schema().tables()) {
        ASSERT_GE(test_support::use_described_table(*table), 0) << table->name;
    }
    table_close_all();
    tables_reset_for_tests();
}

// A reconcile that marks six entries and adds two, stopped dead after its first change to the
// files, then after its second, and so on until it runs through: the next start finds the marks
// and the new entries all there or none of them, and `homebooks check` finds the books sound.
TEST_F(ReconcileTest, AStopAfterAnyWriteLeavesAllTheMarksOrNone) {
    const auto start = snapshot_directory();
    const std::vector<std::string> before = entries_of("cashbook");
    homebooks::ReconcileRequest request;
    request.program = &books::cashbook_schema();
    request.book = 1;
    request.statement_path = "march.csv";
    request.rules_path = "march.rules";
    request.month = 3;
    request.closing = 279900;
    request.add_missing = true;
    auto run = [&](int nth, bool* fired) {
        tables_test::FaultFileSystem fs;
        tables::set_file_system(&fs);
        fs.arm(tables_test::FaultOp::kAny, nth, true);
        std::ostringstream out;
        std::string error;
        const int result = homebooks::reconcile_statement(request, out, &error);
        *fired = fs.fired();
        tables_reset_for_tests();  // nothing the stopped run still held reaches the files
        tables::set_file_system(nullptr);
        return result;
    };
    bool fired = false;
    ASSERT_EQ(run(1 << 30, &fired), 0);
    ASSERT_FALSE(fired);
    const std::vector<std::string> after = entries_of("cashbook");
    ASSERT_EQ(after.size(), before.size() + 2);

    int stops = 0;
    for (int nth = 1; nth < 500; ++nth) {
        SCOPED_TRACE("stopped after change " + std::to_string(nth - 1));
        put_back(start);
        const int result = run(nth, &fired);
        open_the_cashbook_set();
        const std::vector<std::string> now = entries_of("cashbook");
        if (result == 0 && !fired) {
            EXPECT_EQ(now, after);
        } else {
            EXPECT_TRUE(now == before || now == after) << now.size() << " entries";
        }
        std::ostringstream report;
        EXPECT_EQ(homebooks::check_files(report), 0) << report.str();
        if (!fired) break;
        ++stops;
    }
    std::printf("[ stops    ] reconcile --add-missing: %d stop points\n", stops);
    EXPECT_GT(stops, 5);
}

// Until a program opens the books again, a stopped run's journal is said by check and keeps the
// commands that only read from books that may hold part of it; the next reconcile takes it back
// first, and then does its work whole.
TEST_F(ReconcileTest, AStoppedRunIsSaidByCheckAndTakenBackByTheNextRun) {
    const std::vector<std::string> before = entries_of("cashbook");
    homebooks::ReconcileRequest request;
    request.program = &books::cashbook_schema();
    request.book = 1;
    request.statement_path = "march.csv";
    request.rules_path = "march.rules";
    request.month = 3;
    request.closing = 278300;
    // The first stop that leaves the journal and some of the marks.
    const auto start = snapshot_directory();
    bool part_way = false;
    for (int nth = 1; nth < 100 && !part_way; ++nth) {
        put_back(start);
        tables_test::FaultFileSystem fs;
        tables::set_file_system(&fs);
        fs.arm(tables_test::FaultOp::kAny, nth, true);
        std::ostringstream out;
        std::string error;
        homebooks::reconcile_statement(request, out, &error);
        tables_reset_for_tests();
        tables::set_file_system(nullptr);
        part_way = tables::file_system().exists("HOMECB.UP$") && entries_of("cashbook") != before;
    }
    ASSERT_TRUE(part_way);

    RunResult checked = run_homebooks({"check"});
    EXPECT_EQ(checked.exit_code, 1);
    EXPECT_EQ(checked.out,
              "an interrupted change of several records of HOMECB is pending (HOMECB.UP$): start "
              "the program to take it back\ninconsistent: 1 problem in cashbook (13 records)\n");
    const auto stopped = snapshot_directory();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"report", "cashbook", "outstanding"},
          std::vector<std::string>{"export", "--journal"},
          std::vector<std::string>{"reconcile", "cashbook", "--book", "1", "march.csv", "--month",
                                   "3", "--rules", "march.rules", "--closing", "0", "--dry-run"}}) {
        SCOPED_TRACE(args[0]);
        RunResult refused = run_homebooks(args);
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_NE(refused.err.find("start the program to take it back"), std::string::npos)
            << refused.err;
    }
    EXPECT_TRUE(snapshot_directory() == stopped);

    RunResult r = reconcile({"--closing", "2783.00"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("(6 marked REC 3, 0 already reconciled)"), std::string::npos) << r.out;
    EXPECT_FALSE(tables::file_system().exists("HOMECB.UP$"));
    EXPECT_EQ(check_code(), 0);
}

// The OFX lines --add-missing adds come in with their FITIDs, as the import's would: importing
// the statement afterwards adds none of them again.
TEST_F(ReconcileOfxTest, LinesAddedFromAnOfxKeepTheirFitids) {
    ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);
    write_file("matching.rules", "match coffee nominal 280\nsuspense 999\n");
    const std::string ofx = statement_fixture("bank_january.ofx");
    RunResult r =
        run_reconcile("accounts", "1", ofx, "1", {"--rules", "matching.rules", "--add-missing"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<std::string> added = entries_of("accounts");
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(added[1], "|1|20240110|COSTA COFFEE|0|320|280|1");
    EXPECT_NE(read_file("HOMEACC2.FIT").find("202401100002"), std::string::npos);
    RunResult imported =
        run_homebooks({"import", "accounts", "--book", "1", ofx, "--rules", "matching.rules"});
    EXPECT_EQ(imported.exit_code, 0) << imported.err;
    EXPECT_NE(imported.out.find("4 lines: 0 added to account 1, 4 already there"),
              std::string::npos)
        << imported.out;
    EXPECT_EQ(entries_of("accounts"), added);
}

TEST(ReconcileReferences, ChequeNumbersCompareAsNumbersAndReferencesWithoutCase) {
    struct Case {
        const char* text;
        const char* compared;
        const char* cheque;
    };
    for (const Case& c : {Case{"000123", "123", "123"}, Case{" chq12 ", "CHQ12", "12"},
                          Case{"CHQ000120", "CHQ000120", "120"}, Case{"0000", "0", "0"},
                          Case{"DD", "DD", ""}, Case{"", "", ""}, Case{"   ", "", ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(homebooks::comparable_reference(c.text), c.compared);
        EXPECT_EQ(homebooks::cheque_number(c.text), c.cheque);
    }
}

}  // namespace
}  // namespace tool_tests

// `homebooks export --journal`: the journal read by hledger and ledger gives every account the
// balance the entries give it, computed here from the table's bytes by a reader of this test's
// own (received minus paid for books and ledger accounts, paid minus received for nominals);
// the transaction text of awkward entries; deleted and undated entries; books in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "support/table_records.h"
#include "tables/file.h"
#include "tools/homebooks/export.h"
#include "tools/import_support.h"
#include "tools/json_support.h"
#include "tools/raw_table_support.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

// Rounds to the nearest cent, because a decimal times 100 can fall just short of the whole number:
// "0.29" gives 28.999... and llround makes it 29, where a plain cast would give 28. A blank field
// reads as 0, so an entry with an empty NETPAID or NETRECD adds nothing on that side.
int64_t cents_of(const std::string& text) {
    return std::llround(std::atof(text.c_str()) * 100.0);
}

// A blank or non-numeric field gives 0. The names loop below takes 0 as "no number here", while in
// the entries 0 stays a book or nominal number like the others.
int number_of(const std::string& text) {
    return std::atoi(text.c_str());
}

// What differs between the two programs' tables. The columns both share (NETRECD, NETPAID, NL_NO,
// NOMINAL_NO, ALLNAMES) are written out where they are read.
struct ProgramFiles {
    const char* entries;
    const char* names;
    const char* book_field;   // in the entries
    const char* names_field;  // in the names
};

// Any program name other than "accounts" gets the cashbook files, so a caller must pass one of the
// two names exactly.
ProgramFiles files_of(const std::string& program) {
    if (program == "accounts") return {"HOMEACC2.DBF", "HOME33.DBF", "ACC_NO", "ACCOUNT"};
    return {"HOMECB.DBF", "HOME3.DBF", "CB_NO", "CASHB_NO"};
}

// The account kind each book number belongs to, as the journal names it.
std::string book_kind(const std::string& program, int number) {
    // The cashbook program has one kind whatever the number; the ranges below are for accounts
    // alone.
    if (program == "cashbook") return "assets:bank";
    // Each range takes its lower bound and leaves out its upper: 99 is a bank, 100 and 499 are
    // receivable, 500 and 999 payable. A negative number or one from 1000 up falls through to
    // equity:unclassified.
    if (number >= 0 && number < 100) return "assets:bank";
    if (number >= 100 && number < 500) return "assets:receivable";
    if (number >= 500 && number < 1000) return "liabilities:payable";
    return "equity:unclassified";
}

// Gives "1 Bank Current" for a named number and just "300" when the number has no name or an empty
// one, with no trailing blank. The name goes in as the table holds it: a name the journal has to
// alter, such as one with a colon, would not match, so the test of awkward entries writes its
// account names out by hand.
std::string with_name(int number, const std::map<int, std::string>& names) {
    auto found = names.find(number);
    return std::to_string(number) +
           (found == names.end() || found->second.empty() ? "" : " " + found->second);
}

// Every account's balance in cents by its journal name, summed from the books' bytes.
std::map<std::string, int64_t> balances_from_tables(const std::string& program) {
    ProgramFiles files = files_of(program);
    std::map<int, std::string> book_names;
    std::map<int, std::string> nominal_names;
    // One record can name a book, a nominal or both, so the two numbers are tested separately.
    // emplace keeps the first name given to a number and ignores later ones, which is the name the
    // journal shows too: in the awkward books "Bank:  Main" stands and "Old name" is passed over.
    for (const RawRecord& n : raw_records(files.names)) {
        if (n.deleted) continue;
        if (int b = number_of(n.fields.at(files.names_field)); b != 0) {
            book_names.emplace(b, n.fields.at("ALLNAMES"));
        }
        if (int m = number_of(n.fields.at("NOMINAL_NO")); m != 0) {
            nominal_names.emplace(m, n.fields.at("ALLNAMES"));
        }
    }
    // Each entry is counted twice with opposite signs, once for its book and once for its nominal,
    // so the two maps together sum to zero. A payment of 12.50 on book 1 and nominal 200 gives net
    // -1250: book 1 gets -1250, nominal 200 gets +1250.
    std::map<int, int64_t> books;
    std::map<int, int64_t> nominals;
    for (const RawRecord& e : raw_records(files.entries)) {
        if (e.deleted) continue;
        int64_t net = cents_of(e.fields.at("NETRECD")) - cents_of(e.fields.at("NETPAID"));
        // operator[] creates the account even when the net is 0, so an account whose entries
        // cancel stays in the map with a zero balance. The readers are run with --empty to list
        // such accounts as well.
        books[number_of(e.fields.at(files.book_field))] += net;
        nominals[number_of(e.fields.at("NL_NO"))] -= net;
    }
    std::map<std::string, int64_t> balances;
    for (const auto& [number, cents] : books) {
        // The number is part of the name, so two books that share a name still get keys of their
        // own.
        balances[book_kind(program, number) + ":" + with_name(number, book_names)] = cents;
    }
    for (const auto& [number, cents] : nominals) {
        balances["nominal:" + with_name(number, nominal_names)] = cents;
    }
    return balances;
}

// Asks the shell, since the readers are optional on the machine running the tests: callers pass
// over an absent one instead of failing.
bool command_exists(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The balance report's lines ("AMOUNT  ACCOUNT", flat, zero balances too, no total) read back.
std::map<std::string, int64_t> balances_from_report(const std::string& report) {
    std::map<std::string, int64_t> balances;
    for (const std::string& line : test_support::text_lines(report)) {
        // The amount ends at the first pair of blanks after its start, and single blanks belong to
        // the account name. In "   -12.50  nominal:200 Food" start is 3 and gap is 9, which gives
        // -1250 cents for "nominal:200 Food".
        size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        size_t gap = line.find("  ", start);
        // Fails the test but goes on with the next line, because without the gap the substr calls
        // below would have no valid position to work from.
        if (gap == std::string::npos) {
            ADD_FAILURE() << "unexpected balance line: " << line;
            continue;
        }
        std::string account = line.substr(line.find_first_not_of(' ', gap));
        balances[account] = cents_of(line.substr(start, gap - start));
    }
    return balances;
}

// A journal program and the arguments that make it print the flat list balances_from_report can
// parse.
struct Reader {
    const char* command;
    std::vector<std::string> balance_args;
};

// --no-total matters to the parser: a closing rule and sum carry no account name and would be
// reported as unexpected lines. --empty keeps the zero balances, which the expected maps hold too.
const Reader kReaders[] = {
    {"hledger", {"balance", "--flat", "--empty", "--no-total"}},
    {"ledger", {"balance", "--flat", "--empty", "--no-total"}},
};

// Runs the reader through env, which sets the locale for that one process and leaves the test's
// own environment alone. The journal argument goes before the balance arguments, the same order
// for both readers.
RunResult read_with(const Reader& reader, const std::string& journal) {
    std::vector<std::string> args = {"-f", journal};
    args.insert(args.end(), reader.balance_args.begin(), reader.balance_args.end());
    return run_program("/usr/bin/env", [&] {
        // The readers need a UTF-8 locale for names beyond ASCII.
        std::vector<std::string> all = {"LC_ALL=C.UTF-8", reader.command};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }());
}

// The strict checks of both readers: every account and the commodity declared, transactions in
// date order.
void expect_strict_checks_pass(const std::string& journal) {
    // The first item of each list is the program itself, used both to see whether it is installed
    // and as the name in the trace; the whole list then becomes its command line.
    const std::vector<std::vector<std::string>> checks = {
        {"hledger", "-f", journal, "check", "--strict", "ordereddates"},
        {"ledger", "-f", journal, "--pedantic", "balance"},
    };
    for (const std::vector<std::string>& check : checks) {
        SCOPED_TRACE(check[0]);
        if (!command_exists(check[0])) continue;
        std::vector<std::string> args = {"LC_ALL=C.UTF-8"};
        args.insert(args.end(), check.begin(), check.end());
        RunResult r = run_program("/usr/bin/env", args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // An exit code of 0 is not enough: a reader may print a warning and still succeed, so its
        // error output must be empty as well.
        EXPECT_EQ(r.err, "");
    }
}

// Exports the journal of the books here and compares each reader's balances with the tables'.
void expect_readers_agree_with_tables(const std::string& program) {
    // The full check used by the balance tests. A fatal failure or a skip in here returns from
    // this function alone, so a caller that goes on to more books has to look at the test's state
    // itself.
    RunResult exported = run_homebooks({"export", "--journal"});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    // The export reports undated entries on its error output, so this helper suits books in which
    // every counted entry has a date of the calendar.
    EXPECT_EQ(exported.err, "");
    write_file("books.journal", exported.out);
    expect_strict_checks_pass("books.journal");
    std::map<std::string, int64_t> expected = balances_from_tables(program);
    // Without this, a table reader that found nothing would agree with a report that shows
    // nothing, and the comparison would pass on empty maps.
    ASSERT_FALSE(expected.empty());
    int readers_run = 0;
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.command);
        if (!command_exists(reader.command)) continue;
        ++readers_run;
        RunResult report = read_with(reader, "books.journal");
        ASSERT_EQ(report.exit_code, 0) << report.err;
        EXPECT_EQ(balances_from_report(report.out), expected);
    }
    // One installed reader is enough for the test to count. The skip is raised only when neither
    // ran, after the strict checks, which pass over absent programs themselves.
    if (readers_run == 0) GTEST_SKIP() << "neither hledger nor ledger is installed";
}

// One set of books to create: the arguments that follow "homebooks init PROGRAM".
struct BooksCase {
    const char* program;
    std::vector<std::string> init_options;
};

// Demonstration books bring names and known figures, generated ones bring volume, and the last
// case combines the two. The seeds are written out, so each run passes the same arguments.
const BooksCase kBooks[] = {
    {"accounts", {"--demo"}},
    {"cashbook", {"--demo"}},
    {"accounts", {"--entries", "20000", "--seed", "7"}},
    {"cashbook", {"--entries", "20000", "--seed", "3"}},
    {"accounts", {"--demo", "--entries", "3000", "--seed", "11"}},
};

using JournalBalanceTest = TempDirTest;

TEST_F(JournalBalanceTest, HledgerAndLedgerGiveEveryAccountTheBalanceOfItsEntries) {
    for (const BooksCase& books : kBooks) {
        std::vector<std::string> init = {"init", books.program};
        init.insert(init.end(), books.init_options.begin(), books.init_options.end());
        SCOPED_TRACE(testing::PrintToString(init));
        // All cases share one directory, so the previous case's tables must go first. If the files
        // of both programs were left there, the export would refuse to choose and ask for the
        // program's name.
        for (const auto& [name, bytes] : snapshot_directory()) std::remove(name.c_str());
        ASSERT_EQ(run_homebooks(init).exit_code, 0);
        expect_readers_agree_with_tables(books.program);
        // The helper's ASSERT and GTEST_SKIP do not leave this loop by themselves; without this
        // line the remaining books would still be made and exported after a failure or a skip.
        if (HasFatalFailure() || IsSkipped()) return;
    }
}

// The demonstration books' own figures, as the programs' reports show them: the current
// account's balance and a nominal's, with their signs.
TEST_F(JournalBalanceTest, DemoBooksShowTheProgramsSigns) {
    // The signs are checked on the balances summed from the tables, which needs no reader
    // installed. The last call then ties those same balances to the journal.
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    std::map<std::string, int64_t> balances = balances_from_tables("accounts");
    // Money in the bank and food bought are debits; salary earned is a credit.
    EXPECT_GT(balances.at("assets:bank:1 Bank Current"), 0);
    // Nominals carry paid minus received, so spending comes out positive and income negative, the
    // reverse of the books' sign.
    EXPECT_GT(balances.at("nominal:200 Food"), 0);
    EXPECT_LT(balances.at("nominal:100 Salary"), 0);
    // Invoices and payments of the lodger cancel; the control nominals of the cash postings too.
    EXPECT_EQ(balances.at("assets:receivable:101 M Jones"), 0);
    EXPECT_EQ(balances.at("nominal:880 Sales Control"), 0);
    expect_readers_agree_with_tables("accounts");
}

// The trial balance as `homebooks report PROGRAM trial-balance` prints it, read back: each
// nominal line's and each book line's figure as debit minus credit, in cents, and the totals.
struct TrialBalance {
    // The cashbook report lists its books one by one, so their keys are numbers such as "3". The
    // accounts report gives one line per group of accounts, so there the key is the whole label,
    // such as "Bank/Cash A/cs 0-99".
    std::map<int, int64_t> nominals;       // by nominal number
    std::map<std::string, int64_t> books;  // by the line's label (accounts) or book number
    int64_t debit_total = 0, credit_total = 0;
};

// Finds the two money columns from the ruler under the headings, then reads each later line by
// where its figures end, up to the totals line. Figures are told apart by position because a
// single figure on a line does not say whether it is a debit or a credit.
TrialBalance read_trial_balance(const std::string& printed) {
    TrialBalance tb;
    std::string text;
    for (char c : printed) {
        // Carriage returns and form feeds would count as characters of a line: a form feed in
        // front shifts every column by one, and the tests on how a line starts would miss.
        if (c != '\r' && c != '\f') text += c;
    }
    size_t dr_end = 0, cr_end = 0;  // where the debit and credit columns end
    bool books_section = false;
    for (const std::string& line : test_support::text_lines(text)) {
        // Zero in dr_end means the ruler has not been seen yet. Only the first ruler sets the
        // columns; a later one starts with a dash after its blank and is dropped with the other
        // rules below.
        if (dr_end == 0 && line.rfind(" ---- ", 0) == 0) {
            // " ---- ---------------  --------- --------- ": the last two runs are the columns.
            size_t second = line.rfind("---------");
            // Searching back from second - 1 finds the run before the last one. Adding 9, the
            // length of a run, gives the position just past each column; with one blank between
            // the runs, cr_end is dr_end + 10.
            size_t first = line.rfind("---------", second - 1);
            dr_end = first + 9;
            cr_end = second + 9;
            continue;
        }
        if (dr_end == 0) continue;
        // From this heading on, a leading number means a book and no longer a nominal, so book 1
        // cannot overwrite nominal 1.
        if (line.find("Account Balances") != std::string::npos ||
            line.find("Bank/Cash Accounts") != std::string::npos) {
            books_section = true;
            continue;
        }
        int64_t debit = 0, credit = 0;
        bool any = false;
        size_t label_end = std::string::npos;
        // Tries each decimal point on the line, because a name may hold one too. A candidate runs
        // from the blank before the point to two places after it, and counts only if it ends
        // exactly where a column ends.
        for (size_t at = line.find('.'); at != std::string::npos; at = line.find('.', at + 1)) {
            // A point with fewer than two characters after it cannot be a figure, and any later
            // point is closer still to the end of the line.
            if (at + 3 > line.size()) break;
            // With no blank before the point, find_last_of returns npos and adding 1 wraps to 0,
            // the start of the line.
            size_t start = line.find_last_of(' ', at) + 1;
            int64_t cents = cents_of(line.substr(start, at + 3 - start));
            if (at + 3 == dr_end)
                debit = cents;
            else if (at + 3 == cr_end)
                credit = cents;
            else
                continue;
            any = true;
            // The label stops where the leftmost accepted figure starts; a point inside the name
            // leaves it untouched.
            label_end = std::min(label_end, start);
        }
        // Nothing after the totals is read, so text printed below them cannot be taken for a
        // nominal or a book.
        if (line.rfind(" Totals", 0) == 0) {
            tb.debit_total = debit;
            tb.credit_total = credit;
            break;
        }
        size_t first = line.find_first_not_of(' ');
        // Passes over blank lines and the single or double rules drawn between sections.
        if (first == std::string::npos || line[first] == '-' || line[first] == '=') continue;
        std::string label = line.substr(first, std::min(label_end, line.size()) - first);
        label = label.substr(0, label.find_last_not_of(' ') + 1);
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // holds for letters beyond ASCII where char is signed.
        const bool numbered = std::isdigit(static_cast<unsigned char>(label[0]));
        // A line with a label but no figure is kept with a zero, so the journal is checked for
        // that number as well.
        const int64_t net = any ? debit - credit : 0;
        // stoi stops at the first character that is not a digit, so "200 Food" gives 200. A line
        // without a number in the nominal section is left out, since there is nothing to match it
        // by.
        if (!books_section && numbered) {
            tb.nominals[std::stoi(label)] = net;
        } else if (books_section) {
            tb.books[numbered ? std::to_string(std::stoi(label)) : label] = net;
        }
    }
    return tb;
}

// The sum of the journal's balances of the accounts whose names start with the prefix.
int64_t sum_under(const std::map<std::string, int64_t>& balances, const std::string& prefix) {
    int64_t sum = 0;
    for (const auto& [account, cents] : balances) {
        // Callers pass the prefix with its closing colon, so that one kind cannot take in another
        // whose name merely begins the same way.
        if (account.rfind(prefix, 0) == 0) sum += cents;
    }
    return sum;
}

// The balance of number N in the journal under any of the kinds ("nominal:N Name", "nominal:N"
// when unnamed); 0 when absent.
int64_t number_in_journal(const std::map<std::string, int64_t>& balances,
                          std::initializer_list<const char*> kinds, int number) {
    int64_t sum = 0;
    for (const char* kind : kinds) {
        const std::string exact = kind + std::to_string(number);
        for (const auto& [account, cents] : balances) {
            // The blank after the number keeps nominal 20 from also collecting "nominal:200 Food".
            if (account == exact || account.rfind(exact + " ", 0) == 0) sum += cents;
        }
    }
    return sum;
}

// On the demo books of both programs the journal read by hledger and ledger gives every nominal
// of the program's own trial balance its figure, every book line its figure, and balances to zero
// as the trial balance's equal totals do. (Generated books have no names, so their trial balance
// lines carry no numbers to compare by; they are compared with the tables' own sums above.)
TEST_F(JournalBalanceTest, HledgerAndLedgerAgreeWithTheTrialBalanceToThePenny) {
    const BooksCase cases[] = {
        {"accounts", {"--demo"}},
        {"cashbook", {"--demo"}},
    };
    int readers_run = 0;
    for (const BooksCase& books : cases) {
        std::vector<std::string> init = {"init", books.program};
        init.insert(init.end(), books.init_options.begin(), books.init_options.end());
        SCOPED_TRACE(testing::PrintToString(init));
        for (const auto& [name, bytes] : snapshot_directory()) std::remove(name.c_str());
        ASSERT_EQ(run_homebooks(init).exit_code, 0);
        RunResult printed = run_homebooks({"report", books.program, "trial-balance"});
        ASSERT_EQ(printed.exit_code, 0) << printed.err;
        const TrialBalance tb = read_trial_balance(printed.out);
        // Both parts must have been found: an empty map would make the loops over it below pass
        // without comparing anything.
        ASSERT_FALSE(tb.nominals.empty()) << printed.out;
        ASSERT_FALSE(tb.books.empty()) << printed.out;
        EXPECT_GT(tb.debit_total, 0);
        EXPECT_EQ(tb.debit_total, tb.credit_total);
        RunResult exported = run_homebooks({"export", "--journal"});
        ASSERT_EQ(exported.exit_code, 0) << exported.err;
        write_file("books.journal", exported.out);
        for (const Reader& reader : kReaders) {
            SCOPED_TRACE(reader.command);
            if (!command_exists(reader.command)) continue;
            ++readers_run;
            RunResult report = read_with(reader, "books.journal");
            ASSERT_EQ(report.exit_code, 0) << report.err;
            const std::map<std::string, int64_t> balances = balances_from_report(report.out);
            // Goes by the trial balance's lines. A nominal printed there but absent from the
            // journal reads as 0, so it agrees only if its printed figure is zero.
            for (const auto& [number, net] : tb.nominals) {
                EXPECT_EQ(number_in_journal(balances, {"nominal:"}, number), net)
                    << "nominal " << number;
            }
            // Each transaction's two postings cancel, so the sum over all accounts is zero,
            // whatever the single balances are.
            int64_t all = 0;
            for (const auto& [account, cents] : balances) all += cents;
            EXPECT_EQ(all, 0);
            // The accounts report has a single line for each group of books, so the journal's
            // balances are added up by kind before comparing. The cashbook report names each book,
            // and its keys turn back into numbers for the other branch.
            if (std::string(books.program) == "accounts") {
                EXPECT_EQ(sum_under(balances, "assets:bank:"), tb.books.at("Bank/Cash A/cs 0-99"));
                EXPECT_EQ(sum_under(balances, "assets:receivable:"),
                          tb.books.at("Sales A/cs 101-499"));
                EXPECT_EQ(sum_under(balances, "liabilities:payable:"),
                          tb.books.at("Purchase A/cs 501-999"));
            } else {
                for (const auto& [book, net] : tb.books) {
                    EXPECT_EQ(number_in_journal(balances, {"assets:bank:"}, std::stoi(book)), net)
                        << "cashbook " << book;
                }
            }
        }
    }
    if (readers_run == 0) GTEST_SKIP() << "neither hledger nor ledger is installed";
}

using JournalTextTest = TempDirTest;

const books::ProgramSchema& accounts() {
    return books::accounts_schema();
}

// Entries that test what the format gives a meaning: a deleted one, undated ones, a cleared one
// and one with a negative REC (outstanding), text with ";", ":", "(", ")", control bytes and
// code page 437 letters, entries out of date order.
void make_awkward_books() {
    // The second list of append_text_records holds the numbers of the records to mark deleted,
    // counted from 1: here "Removed", so nominal 300 ends up without a name. Bytes 0x82 and 0x9C
    // are é and £ in code page 437.
    ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);
    ASSERT_TRUE(
        test_support::append_text_records(accounts().names,
                                          {{{"ALLNAMES", "Bank:  Main"}, {"ACCOUNT", "1"}},
                                           {{"ALLNAMES", "Caf\x82 \x9C"}, {"NOMINAL_NO", "200"}},
                                           {{"ALLNAMES", "Old name"}, {"ACCOUNT", "1"}},
                                           {{"ALLNAMES", "Removed"}, {"NOMINAL_NO", "300"}}},
                                          {4}));
    // Record 2 is the deleted one. Record 3 has a date that does not exist, 30 February, and
    // record 4 none at all. Record 5 is dated before record 1, so the journal has to sort them,
    // and its REC of -1 must not earn the "*" that the 1 of record 1 does.
    ASSERT_TRUE(test_support::append_text_records(accounts().entries,
                                                  {{{"REF", "A1"},
                                                    {"ACC_NO", "1"},
                                                    {"DATE", "20240131"},
                                                    {"DETAILS", "Lunch; tip"},
                                                    {"NETPAID", "12.5"},
                                                    {"NL_NO", "200"},
                                                    {"REC", "1"}},
                                                   {{"REF", "GONE"},
                                                    {"ACC_NO", "1"},
                                                    {"DATE", "20240201"},
                                                    {"DETAILS", "Deleted"},
                                                    {"NETPAID", "99"},
                                                    {"NL_NO", "200"}},
                                                   {{"ACC_NO", "1"},
                                                    {"DATE", "20240230"},
                                                    {"DETAILS", "(no ref)\x01x"},
                                                    {"NETRECD", "5"},
                                                    {"NL_NO", "300"}},
                                                   {{"REF", "B)2"},
                                                    {"ACC_NO", "600"},
                                                    {"DETAILS", "*undated"},
                                                    {"NETRECD", "1.05"},
                                                    {"NETPAID", "0.05"},
                                                    {"NL_NO", "300"}},
                                                   {{"REF", "C3"},
                                                    {"ACC_NO", "1"},
                                                    {"DATE", "20240115"},
                                                    {"DETAILS", "Not cleared"},
                                                    {"NETPAID", "3"},
                                                    {"NL_NO", "200"},
                                                    {"REC", "-1"}}},
                                                  {2}));
}

TEST_F(JournalTextTest, AwkwardEntriesBecomeTransactionsTheReadersTakeWhole) {
    // In a journal a colon separates account levels and two blanks end an account name, so "Bank:
    // Main" has to come out as "Bank- Main". A ";" would begin a comment, hence the comma in the
    // description and the full text in a tag.
    make_awkward_books();
    RunResult exported = run_homebooks({"export", "--journal"});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    // Undated entries first (as 1900-01-01), then by date; a reference holding ")" in a tag,
    // details holding ";" whole in a tag.
    const std::string expected =
        "1900-01-01 () (no ref) x\n"
        "    ; record 3, date in the books: \"20240230\"\n"
        "    assets:bank:1 Bank- Main  5.00\n"
        "    nominal:300  -5.00\n"
        "\n"
        "1900-01-01 () *undated\n"
        "    ; record 4, date in the books: \"        \"\n"
        "    ; ref: B)2\n"
        "    liabilities:payable:600  1.00\n"
        "    nominal:300  -1.00\n"
        "\n"
        "2024-01-15 (C3) Not cleared\n"
        "    assets:bank:1 Bank- Main  -3.00\n"
        "    nominal:200 Café £  3.00\n"
        "\n"
        "2024-01-31 * (A1) Lunch, tip\n"
        "    ; details: Lunch; tip\n"
        "    assets:bank:1 Bank- Main  -12.50\n"
        "    nominal:200 Café £  12.50\n"
        "\n";
    // The heading and the declarations come before the transactions, so only the end of the output
    // is compared. The size is asserted first, because the subtraction below would wrap round on a
    // shorter output and make substr throw.
    ASSERT_GE(exported.out.size(), expected.size());
    EXPECT_EQ(exported.out.substr(exported.out.size() - expected.size()), expected);
    EXPECT_EQ(exported.out.find("GONE"), std::string::npos);
    // Records are counted as they lie in the table, deleted ones included: the first undated entry
    // is record 3 although it is only the second one exported.
    EXPECT_EQ(exported.err,
              "homebooks: 2 entries have a blank or impossible date (first: record 3): dated "
              "1900-01-01, the date in the books in a comment\n");
    write_file("books.journal", exported.out);
    for (const Reader& reader : kReaders) {
        if (!command_exists(reader.command)) continue;
        SCOPED_TRACE(reader.command);
        RunResult report = read_with(reader, "books.journal");
        ASSERT_EQ(report.exit_code, 0) << report.err;
        // Worked from the four live entries: the bank is 5.00 - 3.00 - 12.50 = -10.50, nominal 200
        // is 3.00 + 12.50 = 15.50, nominal 300 is -5.00 - 1.00 = -6.00 and payable 600 is 1.05 -
        // 0.05 = 1.00. Together they make zero.
        std::map<std::string, int64_t> want = {{"assets:bank:1 Bank- Main", -1050},
                                               {"nominal:200 Café £", 1550},
                                               {"nominal:300", -600},
                                               {"liabilities:payable:600", 100}};
        EXPECT_EQ(balances_from_report(report.out), want);
    }
}

TEST_F(JournalTextTest, ProgramIsFoundFromTheFilesOrNamed) {
    // The steps build on one another in a single directory: no books, then those of both programs,
    // then both with one named. The first run has to come before the first init.
    RunResult none = run_homebooks({"export", "--journal"});
    EXPECT_EQ(none.exit_code, 1);
    EXPECT_NE(none.err.find("no books of accounts or cashbook"), std::string::npos) << none.err;
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    ASSERT_EQ(run_homebooks({"init", "cashbook", "--demo"}).exit_code, 0);
    RunResult both = run_homebooks({"export", "--journal"});
    EXPECT_EQ(both.exit_code, 1);
    EXPECT_EQ(both.out, "");
    EXPECT_NE(both.err.find("name the program"), std::string::npos) << both.err;
    RunResult cashbook = run_homebooks({"export", "--journal", "cashbook"});
    ASSERT_EQ(cashbook.exit_code, 0) << cashbook.err;
    EXPECT_NE(cashbook.out.find("The cashbook books"), std::string::npos);
    EXPECT_NE(cashbook.out.find("    assets:bank:3 Savings  100.00\n"), std::string::npos);
    // Shows that the accounts tables lying beside the cashbook's were not read in: the demo
    // accounts have receivables, the cashbook has none.
    EXPECT_EQ(cashbook.out.find("receivable"), std::string::npos);
}

TEST_F(JournalTextTest, BooksInUseAreRefusedWithExitTwo) {
    ASSERT_EQ(run_homebooks({"init", "cashbook", "--demo"}).exit_code, 0);
    // Holds one table at a time, the entries and then the names, so that the message must name the
    // very table in use.
    for (const char* table : {"HOMECB.DBF", "HOME3.DBF"}) {
        SCOPED_TRACE(table);
        int e = 0;
        auto held = tables::posix_file_system().open(table, tables::OpenMode::kReadWrite, &e);
        ASSERT_TRUE(held != nullptr);
        ASSERT_EQ(held->lock(false), 0);
        RunResult refused = run_homebooks({"export", "--journal"});
        // Exit code 2 sets books in use apart from the refusals with 1 in the test above, and
        // nothing may have been written to the output by then.
        EXPECT_EQ(refused.exit_code, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(refused.err.find(std::string(table) + ": in use by another program"),
                  std::string::npos)
            << refused.err;
        // Released before the next turn, or the first table would still be held when the second is
        // tried. The export after the loop shows that the refusal ends with the lock.
        held->unlock();
    }
    EXPECT_EQ(run_homebooks({"export", "--journal"}).exit_code, 0);
}

// Books after imports of every kind still pass the strict checks and give every account its
// balance.
TEST_F(JournalBalanceTest, BooksAfterImportsPassTheStrictChecks) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    const std::pair<const char*, const char*> imports[] = {
        {"uk_bank_january.csv", "uk_bank.rules"},
        {"bank_january.ofx", "matching_only.rules"},
        {"card_january.qif", "matching_only.rules"},
    };
    // The three statements go into books 1, 2 and 3, in the order of the list, one for each file
    // format.
    int book = 1;
    for (const auto& [file, rules] : imports) {
        RunResult r = run_homebooks({"import", "accounts", "--book", std::to_string(book++),
                                     statement_fixture(file), "--rules", statement_fixture(rules)});
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }
    expect_readers_agree_with_tables("accounts");
}

// Joins each account line to the line after it, which is where the type stands, so that name and
// type are compared as one string. The condition i + 1 < size leaves out a last line with no
// successor and also holds for an empty journal, where size - 1 would wrap.
std::vector<std::string> account_directives(const std::string& journal) {
    std::vector<std::string> found;
    std::vector<std::string> lines = test_support::text_lines(journal);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind("account ", 0) == 0) found.push_back(lines[i] + " |" + lines[i + 1]);
    }
    return found;
}

// A nominal keeps its account name when its balance changes sides; only its type follows.
TEST_F(JournalTextTest, ANominalKeepsItsNameWhateverTheSignOfItsBalance) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    RunResult before = run_homebooks({"export", "--journal"});
    ASSERT_EQ(before.exit_code, 0) << before.err;
    const std::vector<std::string> directives = account_directives(before.out);
    EXPECT_NE(std::find(directives.begin(), directives.end(),
                        "account nominal:110 Rent Received |    ; type: R"),
              directives.end());
    // A refund of more rent than came in turns the nominal's balance into a debit.
    ASSERT_TRUE(test_support::append_text_records(accounts().entries, {{{"REF", "RF1"},
                                                                        {"ACC_NO", "1"},
                                                                        {"DATE", "20241231"},
                                                                        {"DETAILS", "Rent refund"},
                                                                        {"NETPAID", "9000"},
                                                                        {"NL_NO", "110"}}}));
    table_close_all();
    RunResult after = run_homebooks({"export", "--journal"});
    ASSERT_EQ(after.exit_code, 0) << after.err;
    // The expected list is the old one with a single entry changed, so the test also proves that
    // no other account changes its name, type or place when the nominal's balance turns.
    std::vector<std::string> expected = directives;
    std::replace(expected.begin(), expected.end(),
                 std::string("account nominal:110 Rent Received |    ; type: R"),
                 std::string("account nominal:110 Rent Received |    ; type: X"));
    EXPECT_EQ(account_directives(after.out), expected);
    expect_readers_agree_with_tables("accounts");
}

// The commodity is declared once and carried by every amount; the strict checks pass and the
// balances are the tables'.
TEST_F(JournalTextTest, TheCommodityIsDeclaredOnceAndCarriedByEveryAmount) {
    ASSERT_EQ(run_homebooks({"init", "cashbook", "--demo"}).exit_code, 0);
    // Computed once, because the commodity alters how amounts are written and not what they are:
    // the same balances must come back in all three cases.
    const std::map<std::string, int64_t> expected = balances_from_tables("cashbook");
    struct Case {
        const char* commodity;
        const char* declaration;
        const char* posting;
    };
    // A code of letters follows the amount after a blank, while a symbol stands directly before
    // the digits and after the minus sign, as in -£1250.00.
    const Case cases[] = {
        {"GBP", "commodity GBP\n    format 1000.00 GBP\n",
         "    assets:bank:1 Bank Current  1250.00 GBP\n"},
        {"£", "commodity £\n    format £1000.00\n", "    nominal:30 Brought Forward  -£1250.00\n"},
        {"$", "commodity $\n    format $1000.00\n", "    assets:bank:1 Bank Current  $1250.00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commodity);
        RunResult exported = run_homebooks({"export", "--journal", "--commodity", c.commodity});
        ASSERT_EQ(exported.exit_code, 0) << exported.err;
        EXPECT_NE(exported.out.find(c.declaration), std::string::npos);
        // The first and the last occurrence being the same means there is exactly one; the find of
        // the declaration above has shown that there is at least one.
        EXPECT_EQ(exported.out.find("commodity "), exported.out.rfind("commodity "));
        EXPECT_NE(exported.out.find(c.posting), std::string::npos);
        write_file("books.journal", exported.out);
        expect_strict_checks_pass("books.journal");
        for (const Reader& reader : kReaders) {
            SCOPED_TRACE(reader.command);
            if (!command_exists(reader.command)) continue;
            RunResult report = read_with(reader, "books.journal");
            ASSERT_EQ(report.exit_code, 0) << report.err;
            // balances_from_report cannot read marked amounts, since atof gives 0 for "£1250.00".
            // The marks are taken out first, so "-£1250.00" becomes "-1250.00".
            std::string plain;
            for (const std::string& line : test_support::text_lines(report.out)) {
                std::string bare = line;
                for (const std::string& mark :
                     {std::string(" GBP"), std::string("£"), std::string("$")}) {
                    // Searches again from the start after each erase, as the text has moved. The
                    // mark " GBP" includes its own blank, so the two blanks before the account
                    // name remain for the parser to split at.
                    for (size_t at = bare.find(mark); at != std::string::npos;
                         at = bare.find(mark)) {
                        bare.erase(at, mark.size());
                    }
                }
                plain += bare + "\n";
            }
            EXPECT_EQ(balances_from_report(plain), expected);
        }
    }
    // Among these are digits, a blank inside, a doubled symbol and a semicolon; each must be
    // refused with the message that says what a commodity may be.
    for (const char* bad : {"12", "G B", "££", "", "A;B"}) {
        RunResult refused = run_homebooks({"export", "--journal", "--commodity", bad});
        EXPECT_EQ(refused.exit_code, 1) << bad;
        EXPECT_NE(refused.err.find("the commodity is a code of letters"), std::string::npos)
            << refused.err;
    }
}

// What each reader makes of a transaction: its code, description and tags.
struct ReadBack {
    // A tag is present only if the journal carries it; the test then takes the tag's text in place
    // of the code or description.
    std::string code;
    std::string description;
    std::map<std::string, std::string> tags;
};

// Uses hledger's JSON output, in which a transaction's tags are a list of pairs, name first and
// value second. The checks are EXPECT because ASSERT can be used only in functions returning void.
std::vector<ReadBack> read_back_with_hledger(const std::string& journal) {
    RunResult r = run_program("/usr/bin/env",
                              {"LC_ALL=C.UTF-8", "hledger", "-f", journal, "print", "-O", "json"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    Json json;
    std::string error;
    EXPECT_TRUE(parse_json(r.out, &json, &error)) << error;
    std::vector<ReadBack> read;
    for (const Json& t : json.items) {
        ReadBack back{t["tcode"].text, t["tdescription"].text, {}};
        for (const Json& tag : t["ttags"].items) back.tags[tag[0].text] = tag[1].text;
        read.push_back(back);
    }
    return read;
}

std::vector<ReadBack> read_back_with_ledger(const std::string& journal) {
    // The format asks for the four values separated by tabs. A tab cannot occur in the texts under
    // test, whose bytes start at 0x20, so splitting on it is exact.
    RunResult r = run_program(
        "/usr/bin/env", {"LC_ALL=C.UTF-8", "ledger", "-f", journal, "--head", "1000000", "reg",
                         "--format", "%(code)\t%(payee)\t%(tag(\"ref\"))\t%(tag(\"details\"))\n"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<ReadBack> read;
    std::vector<std::string> lines = test_support::text_lines(r.out);
    // Two postings a transaction: one line each.
    for (size_t i = 0; i < lines.size(); i += 2) {
        std::vector<std::string> parts;
        size_t at = 0;
        // Splits at the tabs and keeps empty fields: "r1s", "x" and two empty tags give four
        // parts. After the last tab the count passed to substr is npos, which takes the rest of
        // the line.
        for (;;) {
            size_t tab = lines[i].find('\t', at);
            parts.push_back(lines[i].substr(at, tab == std::string::npos ? tab : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        ReadBack back{parts.at(0), parts.at(1), {}};
        // Ledger prints nothing for a tag that is not there, so an empty field is taken as no tag
        // and the caller falls back on the code or the description.
        if (!parts.at(2).empty()) back.tags["ref"] = parts.at(2);
        if (!parts.at(3).empty()) back.tags["details"] = parts.at(3);
        read.push_back(back);
    }
    return read;
}

// Every printable character of code page 437, in a reference and in details (inside them, and
// first), is read back exactly by both readers: from the code or the "ref" tag, from the
// description or the "details" tag.
TEST_F(JournalTextTest, EveryPrintableCodePageCharacterIsReadBackExactlyByBothReaders) {
    ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);
    std::vector<test_support::TextRecord> records;
    std::vector<std::pair<std::string, std::string>> written;  // (reference, details) as UTF-8
    int day = 0;
    // The bytes 0x20 to 0xFF without 0x7F are 223 characters. Each gives two entries, so the
    // journal holds 446 transactions.
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (b == 0x7F) continue;
        const std::string c(1, static_cast<char>(b));
        char date[32];
        // Counts 28 days to a month so that each date exists in any month. Day 0 is 20240101, day
        // 28 is 20240201 and the last, day 222, is 20240827. The dates rise with the records, so
        // the journal's order by date is also the order of `written`.
        std::snprintf(date, sizeof date, "2024%02d%02d", 1 + day / 28, 1 + day % 28);
        ++day;
        // Readers drop blanks at the ends of a description: a blank is tried twice inside.
        const bool blank = b == 0x20 || b == 0xFF;
        // For "A" the details are "xAy" and "Az", which puts the character inside and at the
        // front. Byte 0xFF is the no-break space of code page 437 and so counts as a blank here.
        for (const std::string& details : {"x" + c + "y", blank ? "x" + c + c + "y" : c + "z"}) {
            records.push_back({{"REF", "r" + c + "s"},
                               {"ACC_NO", "1"},
                               {"DATE", date},
                               {"DETAILS", details},
                               {"NETRECD", "1"},
                               {"NL_NO", "200"}});
            // The table holds code page bytes but the readers return UTF-8, so the expected text
            // is converted before it is kept, in step with `records`.
            written.emplace_back(homebooks::cp437_to_utf8("r" + c + "s"),
                                 homebooks::cp437_to_utf8(details));
        }
    }
    ASSERT_TRUE(test_support::append_text_records(accounts().entries, records));
    table_close_all();
    RunResult exported = run_homebooks({"export", "--journal"});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    write_file("books.journal", exported.out);
    expect_strict_checks_pass("books.journal");
    // Pairs each command with the function that parses its own output; both return the same
    // ReadBack list, so one comparison serves for the two.
    const std::pair<const char*, std::vector<ReadBack> (*)(const std::string&)> readers[] = {
        {"hledger", read_back_with_hledger}, {"ledger", read_back_with_ledger}};
    for (const auto& [name, read_back] : readers) {
        SCOPED_TRACE(name);
        if (!command_exists(name)) continue;
        std::vector<ReadBack> read = read_back("books.journal");
        // Entries are matched by position, so the counts must agree before read[i] and written[i]
        // can be set side by side.
        ASSERT_EQ(read.size(), written.size());
        for (size_t i = 0; i < read.size(); ++i) {
            const ReadBack& r = read[i];
            // The tag goes first because it holds the whole text where the code cannot: a
            // reference with ")" in it would end the code early.
            std::string reference = r.tags.count("ref") != 0 ? r.tags.at("ref") : r.code;
            std::string details =
                r.tags.count("details") != 0 ? r.tags.at("details") : r.description;
            EXPECT_EQ(reference, written[i].first) << "transaction " << i;
            EXPECT_EQ(details, written[i].second) << "transaction " << i;
        }
    }
}

}  // namespace
}  // namespace tool_tests

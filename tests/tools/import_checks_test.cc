// `homebooks import` telling what is wrong and what it did: rules given twice, files in UTF-16 or
// with NUL bytes, control bytes of bad files shown escaped, running balances that break, the
// direction column; text compared as people read it (Unicode case folding and normalisation,
// /REGEX/); the summary's counts per rule and nominal, rules that matched nothing, lines not
// read, 0.00 lines; warnings for books and nominals without a name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/homebooks/import_rules.h"
#include "tools/homebooks/text_encoding.h"
#include "tools/homebooks/text_match.h"
#include "tools/import_support.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

// Runs the import of statement.csv under bank.rules into the accounts book given, "1" unless a
// test says otherwise. Both files are named without a folder, so a test must have written them in
// the current directory first.
RunResult import(const std::string& book = "1", std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"import",        "accounts", "--book",    book,
                                     "statement.csv", "--rules",  "bank.rules"};
    args.insert(args.end(), more.begin(), more.end());
    return run_homebooks(args);
}

// One bad bank.rules. The rules field holds the whole file, layout line included, and message is
// looked for as a part of standard error, so it may stop before text the test does not pin down,
// such as the reason after "bad regular expression /[a-/: ".
struct RulesFault {
    const char* what;
    std::string rules;
    std::string message;  // after "homebooks: bank.rules: "
};

const char kLayout[] = "date=1 format=DD/MM/YYYY description=2 amount=3\n";

// ASCII text as UTF-16, little-endian, with or without its byte order mark.
std::string utf16le(const std::string& ascii, bool mark) {
    // FF FE is the little-endian byte order mark.
    std::string out = mark ? "\xFF\xFE" : "";
    // Low byte first, then a zero high byte: '1' becomes 31 00. This holds for ASCII only, as one
    // char gives one whole UTF-16 unit.
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

// Offsets count from 0: kLayout is 48 bytes and "suspense 9\n" 11, so the first NUL is at byte 59.
// That string needs its length, 20, because a std::string made from a bare literal would end at
// the NUL. "Sixteen letters!" is 16 characters, one over the 15 allowed.
const RulesFault kRulesFaults[] = {
    {"suspense twice", std::string(kLayout) + "suspense 999\nsuspense 200\n",
     "rules line 3: suspense given again (first on rules line 2)"},
    {"a setting twice", std::string(kLayout) + "suspense 9\ndate=2\n",
     "rules line 3: date= given again (first on rules line 1)"},
    {"a setting twice on one line", "date=1 date=1 format=DD/MM/YYYY\n",
     "rules line 1: date= given again (first on rules line 1)"},
    {"a bad regular expression", std::string(kLayout) + "match /[a-/ nominal 200\nsuspense 9\n",
     "rules line 2: bad regular expression /[a-/: "},
    {"direction without its texts", std::string(kLayout) + "direction=4\nsuspense 9\n",
     "rules: direction= needs credit=TEXT and debit=TEXT"},
    {"credit without direction", std::string(kLayout) + "credit=CR debit=DR\nsuspense 9\n",
     "rules: credit= and debit= need direction=C"},
    {"details longer than the field",
     std::string(kLayout) + "match X nominal 2 details \"Sixteen letters!\"\nsuspense 9\n",
     "rules line 2: details \"Sixteen letters!\" is longer than the 15 characters the books keep"},
    {"a control byte in a setting", std::string(kLayout) + "\x1b[31mred=1\nsuspense 9\n",
     "rules line 2: unknown setting \"\\x1B[31mred\""},
    {"not UTF-8", std::string(kLayout) + "match Caf\xE9 nominal 2\nsuspense 9\n",
     "rules line 2: not UTF-8 text: save the rules as UTF-8"},
    {"UTF-16", utf16le("date=1\n", true), "UTF-16 text: save it as UTF-8\n"},
    {"NUL bytes", std::string(kLayout) + std::string("suspense 9\n\0\0garbage", 20),
     "holds NUL bytes (the first at byte 59)"},
};

using ImportChecksTest = TempDirTest;

// The statement is a good one and stays the same, so a failure can only come from the rules. The
// books are made once for all the cases, which works because each case must leave the directory as
// it was.
TEST_F(ImportChecksTest, FaultsOfTheRulesAreNamedWithTheirLinesAndEscaped) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    write_file("statement.csv", "01/01/2024,Ok,1.00\n");
    for (const RulesFault& c : kRulesFaults) {
        SCOPED_TRACE(c.what);
        write_file("bank.rules", c.rules);
        // Taken after bank.rules is written, so that the case's own file does not count as a
        // change.
        auto before = snapshot_directory();
        RunResult r = import();
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("homebooks: bank.rules: " + c.message), std::string::npos) << r.err;
        // The raw ESC byte must not reach the user's terminal; the message shows it as the four
        // characters \x1B instead.
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
        EXPECT_TRUE(snapshot_directory() == before);
    }
}

// One bad statement with the settings it is read under. Line numbers in message count the
// statement's lines, not those of the rules.
struct StatementFault {
    const char* what;
    std::string rules;  // after kLayout
    std::string csv;
    std::string message;  // after "homebooks: statement.csv: "
};

const StatementFault kStatementFaults[] = {
    {"one column", "suspense 9\n", "01/01/2024\n", "line 1: 1 column, the rules read column 3"},
    {"control bytes in a bad date", "suspense 9\n", "01/01/2024,Ok,1\n\x1b]0;x\x07,Bad,1\n",
     "line 2: bad date \"\\x1B]0;x\\x07\""},
    {"UTF-16", "suspense 9\n", utf16le("01/01/2024,Ok,1\n", true),
     "UTF-16 text: save it as UTF-8 or set encoding=utf-16; nothing imported"},
    {"UTF-16 without a byte order mark", "suspense 9\n", utf16le("01/01/2024,Ok,1\n", false),
     "UTF-16 text: save it as UTF-8 or set encoding=utf-16"},
    {"NUL bytes", "suspense 9\n", std::string("01/01/2024,Ok,1\n\0", 17),
     "holds NUL bytes (the first at byte 16): not a text file"},
    {"two signs", "suspense 9\n", "01/01/2024,Ok,-12.00-\n", "line 1: bad amount \"-12.00-\""},
    {"a running balance that breaks", "balance=4\nsuspense 9\n",
     "01/01/2024,A,10.00,10.00\n02/01/2024,B,-2.50,7.50\n03/01/2024,C,5.00,13.00\n",
     "line 3: balance 13.00 does not follow from the amounts (12.50 expected)"},
    {"a direction neither way", "direction=4 credit=CR debit=DR\nsuspense 9\n",
     "01/01/2024,A,10.00,CR\n02/01/2024,B,2.00,XX\n",
     "line 2: direction \"XX\" is neither the credit text (CR) nor the debit text (DR)"},
    {"an amount against its direction", "direction=4 credit=CR debit=DR\nsuspense 9\n",
     "01/01/2024,A,-10.00,CR\n", "line 1: amount \"-10.00\" goes the other way than its direction"},
    {"skip beyond the file", "skip=5\nsuspense 9\n", "01/01/2024,A,1\n",
     "skip=5 skips more lines than the file has"},
    {"skip-end beyond the file", "skip-end=3\nheader=yes\nsuspense 9\n",
     "Date,What,Amount\n01/01/2024,A,1\n",
     "skip-end=3 skips more lines than the file has after its header"},
};

// Each case rewrites both files before its snapshot, so the final comparison covers the books and
// any file the import might leave behind.
TEST_F(ImportChecksTest, FaultsOfTheStatementAreNamedAndNothingIsAdded) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    for (const StatementFault& c : kStatementFaults) {
        SCOPED_TRACE(c.what);
        write_file("bank.rules", kLayout + c.rules);
        write_file("statement.csv", c.csv);
        auto before = snapshot_directory();
        RunResult r = import();
        EXPECT_EQ(r.exit_code, 1);
        // Standard output stays empty even when earlier lines were good: no line may be reported
        // as added before the whole statement has been accepted.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("homebooks: statement.csv: " + c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
        EXPECT_TRUE(snapshot_directory() == before);
    }
}

// What the rules can read besides UTF-8: UTF-16 either way round, Windows-1252; running
// balances newest first; the direction column.
TEST_F(ImportChecksTest, EncodingsBalancesAndDirectionsAreRead) {
    ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);
    // The entries are in the form entries_of gives, with the reference first (empty here) and
    // amounts in cents, so -1.50 is received 0 and paid 150.
    struct Case {
        std::string rules;
        std::string csv;
        std::vector<std::string> entries;
    };
    // Only the little-endian form gets a byte order mark; the big-endian one has none, so
    // encoding=utf-16be alone must tell the byte order.
    auto utf16 = [](const std::string& ascii, bool big) {
        std::string out = big ? "" : "\xFF\xFE";
        for (char c : ascii) {
            out += big ? std::string{'\0', c} : std::string{c, '\0'};
        }
        return out;
    };
    // In Windows-1252, E9 is é, stored as 82 in code page 437, and 80 is the euro sign, which that
    // page lacks, so "?" is kept. Newest first, the balances are followed upwards: 7.50 + 5.00 =
    // 12.50, and the oldest line may leave its balance blank. Entries keep the statement's order,
    // not date order. With a direction column, an unsigned 2.00 marked "Paid out" becomes 200
    // cents paid.
    const Case cases[] = {
        {"encoding=utf-16\nsuspense 9\n",
         utf16("01/01/2024,Tea,-1.50\r\n", false),
         {"|1|20240101|Tea|0|150|9|0"}},
        {"encoding=utf-16be\nsuspense 9\n",
         utf16("01/01/2024,Tea,-1.50\r\n", true),
         {"|1|20240101|Tea|0|150|9|0"}},
        {"encoding=windows-1252\nsuspense 9\n",
         "02/01/2024,Caf\xE9 \x80 5,-5\n",
         {"|1|20240102|Caf\x82 ? 5|0|500|9|0"}},
        {"balance=4\nsuspense 9\n",
         "03/01/2024,C,5.00,12.50\n02/01/2024,B,-2.50,7.50\n01/01/2024,A,10.00,\n",
         {"|1|20240103|C|500|0|9|0", "|1|20240102|B|0|250|9|0", "|1|20240101|A|1000|0|9|0"}},
        {"direction=4 credit=\"paid in\" debit=\"/^paid out$/\"\nsuspense 9\n",
         "01/01/2024,A,10.00,PAID IN\n02/01/2024,B,2.00,Paid out\n",
         {"|1|20240101|A|1000|0|9|0", "|1|20240102|B|0|200|9|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules);
        // Each case starts from new books without demo entries; otherwise entries_of would also
        // return what the previous case imported.
        for (const auto& [name, bytes] : snapshot_directory()) std::remove(name.c_str());
        ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);
        write_file("bank.rules", kLayout + c.rules);
        write_file("statement.csv", c.csv);
        RunResult r = import();
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(entries_of("accounts"), c.entries) << r.out;
    }
}

// A rule's text or /REGEX/ and a bank text, both as written, before folding. "straße" finds
// "STRASSE" and a no-break space equals a plain one, but "cafe" does not find "CAFÉ": accents
// still count. The \S cases show that folding must leave escapes alone, since \S turned into \s
// would mean the opposite.
struct MatchCase {
    const char* rule;
    const char* text;
    bool found;
};

// Folding makes capitals, accents written either way and full case folding one; a regular
// expression reads the folded text, its own letters folded too.
const MatchCase kMatches[] = {
    {"Café", "CAFÉ NERO", true},
    {"café", "Cafe\xCC\x81 cr\xC3\xA8me", true},
    {"CAFÉ", "café crème", true},
    {"straße", "STRASSE 5", true},
    {"Tesco", "TESCO\xC2\xA0STORES", true},
    {"tesco stores", "TESCO\xC2\xA0STORES", true},
    {"cafe", "CAFÉ", false},
    {"/^café [a-z]+$/", "CAFÉ NERO", true},
    {"/^NERO/", "CAFÉ NERO", false},
    {"/nero$/", "Café Nero", true},
    {"/caf. n/", "CAFÉ NERO", true},
    {"/^\\S+ \\S+$/", "CAFÉ NERO", true},
    {"/^\\S+$/", "CAFÉ NERO", false},
};

TEST(TextMatchTest, TextsCompareAsPeopleReadThem) {
    for (const MatchCase& c : kMatches) {
        SCOPED_TRACE(std::string(c.rule) + " in " + c.text);
        homebooks::TextPattern pattern;
        std::string error;
        ASSERT_TRUE(homebooks::TextPattern::parse(c.rule, &pattern, &error)) << error;
        // found_in is given text that is already folded; parse has taken care of the rule's side.
        EXPECT_EQ(pattern.found_in(homebooks::folded_text(c.text)), c.found);
    }
}

// A rule's details and reference, in either order and quoted; the text ends at the first
// "nominal N" that clauses follow.
TEST(ImportRulesTest, MatchLinesGiveTheirDetailsAndReference) {
    homebooks::ImportRules rules;
    std::string error;
    ASSERT_TRUE(homebooks::parse_import_rules(
        "match ACME nominal 5 ltd nominal 200 reference SO1 details Standing order\n"
        "match \" nominal \" nominal 201 details \"reference X\"\n"
        "suspense 999\n",
        999, 15, 6, &rules, &error))
        << error;
    // Stops the test here if a rule is missing, as the lines below index both.
    ASSERT_EQ(rules.matches.size(), 2u);
    // "nominal 5" is followed by "ltd", which starts no clause, so it stays in the text; "nominal
    // 200" is followed by reference and ends it.
    EXPECT_EQ(rules.matches[0].pattern.written(), "ACME nominal 5 ltd");
    EXPECT_EQ(rules.matches[0].nominal, 200);
    EXPECT_EQ(rules.matches[0].reference, "SO1");
    EXPECT_EQ(rules.matches[0].details, "Standing order");
    // Quotes keep the outer spaces and stop the word inside from being read as a clause.
    EXPECT_EQ(rules.matches[1].pattern.written(), " nominal ");
    EXPECT_EQ(rules.matches[1].details, "reference X");
    // The quoted "reference X" is all details, so no reference may be set from it.
    EXPECT_FALSE(rules.matches[1].sets_reference);
    EXPECT_EQ(rules.matches[1].line, 2);
    // A rule looks at each of a line's texts: an OFX or QIF line's details and its memo.
    const std::vector<std::string> texts = {homebooks::folded_text("ACME NOMINAL 5 LTD"),
                                            homebooks::folded_text("Standing order")};
    // Pointers are compared: the result points into rules.matches, so it is good only while that
    // vector lives unchanged.
    EXPECT_EQ(homebooks::rule_for(rules, texts), &rules.matches[0]);
    // The match is in the second text. That text also contains the other rule's " nominal ", and
    // the earlier rule is the one expected.
    EXPECT_EQ(homebooks::rule_for(rules, {"deposit", "acme nominal 5 ltd"}), &rules.matches[0]);
    // No match gives null, not the suspense nominal.
    EXPECT_EQ(homebooks::rule_for(rules, {"deposit", "payroll"}), nullptr);
}

// With encoding=latin-1, a rule in UTF-8 capitals finds the statement's lower-case accents.
TEST_F(ImportChecksTest, TheSummaryCountsEachRuleAndNominalAndNamesRulesThatMatchedNothing) {
    ASSERT_EQ(run_homebooks({"init", "accounts", "--demo"}).exit_code, 0);
    // The encoding setting is for the statement; the rules themselves stay UTF-8, as the É in CAFÉ
    // is here.
    write_file("bank.rules",
               "skip=1 date=1 format=DD/MM/YYYY description=2 amount=3 encoding=latin-1\n"
               "ignore /^\"?balance/\n"
               "match CAFÉ nominal 280\n"
               "match /^tesco/ nominal 200 details Groceries\n"
               "match COUNCIL nominal 250\n"
               "ignore Total\n"
               "suspense 999\n");
    write_file("statement.csv",
               "Northern Bank statement\n"
               "\"Balance brought forward\",,100.00\n"
               "02/01/2025,Caf\xE9 cr\xE8me,-3.20\n"
               "03/01/2025,TESCO STORES 2041,-56.20\n"
               "04/01/2025,Tesco Express,-4.10\n"
               "05/01/2025,Refund,0.00\n"
               "06/01/2025,Unknown,-1.00\n");
    RunResult r = import("4");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Seven lines less one skipped and one ignored leave 5: 4 added and one of 0.00. The counts by
    // rule include the 0.00 line, so suspense has 2, while the nominals count added lines only, so
    // 999 has 1. For nominal 200, -56.20 and -4.10 make -60.30.
    const std::string expected_tail =
        "line 3: 2025-01-02 -3.20 \"Café crème\" nominal 280: added\n"
        "line 4: 2025-01-03 -56.20 \"Groceries\" nominal 200: added\n"
        "line 5: 2025-01-04 -4.10 \"Groceries\" nominal 200: added\n"
        "line 6: 2025-01-05 0.00 \"Refund\" nominal 999: skipped (0.00)\n"
        "line 7: 2025-01-06 -1.00 \"Unknown\" nominal 999: added\n"
        "5 lines: 4 added to account 4, 0 already there, 1 skipped (0.00)\n"
        "not read: 1 line at the top (skip=1), 1 line ignored (rules line 2)\n"
        "by rule: rules line 3 (match CAFÉ) 1 line, rules line 4 (match /^tesco/) 2 lines, "
        "suspense 999 2 lines\n"
        "added by nominal: 200 2 lines -60.30, 280 1 line -3.20, 999 1 line -1.00\n"
        "rules that matched no line: rules line 5 (match COUNCIL), rules line 6 (ignore Total)\n";
    EXPECT_EQ(r.out, expected_tail);
    // Book 4 and nominal 999 have no names record: said, and the import still done.
    EXPECT_EQ(r.err,
              "homebooks: warning: account 4 has no name: a new book? (name it in the names "
              "table)\n"
              "homebooks: warning: rules line 7: the suspense nominal 999 has no name (reports "
              "show it as not found)\n");
    // The same statement again finds its four entries in the books and adds none; the 0.00 line is
    // still counted as skipped.
    RunResult again = import("4");
    EXPECT_NE(again.out.find("5 lines: 0 added to account 4, 4 already there, 1 skipped (0.00)"),
              std::string::npos)
        << again.out;
}

// Strings holding NULs are given their lengths, or they would end at the first one. A byte order
// mark, or a NUL in every second byte, means UTF-16; a single NUL among 13 bytes means a file that
// is not text, with its offset, 8, put in nul.
TEST(TextEncodingTest, UtfSixteenAndNulBytesAreToldApartFromText) {
    size_t nul = 0;
    EXPECT_EQ(homebooks::look_of_bytes("plain text\n", &nul), homebooks::BytesLook::kText);
    EXPECT_EQ(homebooks::look_of_bytes(std::string("\xFE\xFF\0a", 4), &nul),
              homebooks::BytesLook::kUtf16);
    EXPECT_EQ(homebooks::look_of_bytes(std::string("a\0b\0c\0d\0", 8), &nul),
              homebooks::BytesLook::kUtf16);
    EXPECT_EQ(homebooks::look_of_bytes(std::string("abcdefgh\0ijkl", 13), &nul),
              homebooks::BytesLook::kNulBytes);
    EXPECT_EQ(nul, 8u);
    std::string utf8;
    std::string error;
    // The units are 00E9, which is é, and the surrogate pair D83D DE00, which must be joined into
    // the one character U+1F600, four bytes in UTF-8.
    ASSERT_TRUE(homebooks::decode_to_utf8(std::string("\xFF\xFE\xE9\0\x3D\xD8\x00\xDE", 8),
                                          homebooks::TextEncoding::kUtf16, &utf8, &error));
    EXPECT_EQ(utf8, "\xC3\xA9\xF0\x9F\x98\x80");
    // D800 is the first half of a pair with nothing after it, so decoding must fail.
    EXPECT_FALSE(homebooks::decode_to_utf8(std::string("\xFF\xFE\x00\xD8", 4),
                                           homebooks::TextEncoding::kUtf16, &utf8, &error));
}

}  // namespace
}  // namespace tool_tests

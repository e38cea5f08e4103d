// Numeric fields whose text is no number at its width ("nan", "inf", an exponent, blanks between
// the digits, hexadecimal, a field full of "*"): `check` names every one, and every report of
// both programs, run in this process through the programs' own report code, reads each as 0,
// printing exactly what it prints when those fields hold 0. Under the sanitizer build
// (./test-sanitized) this also shows that no such text leads to undefined behaviour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "tools/homebooks/check.h"
#include "tools/homebooks/init.h"
#include "tools/homebooks/reindex.h"
#include "tools/homebooks/report_command.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

struct BadText {
    uint32_t record;
    const char* field;
    const char* text;  // as wide as the field
};

const BadText kAccountsTexts[] = {
    {3, "NETRECD", "     nan"}, {4, "NETPAID", "    -inf"}, {5, "NETRECD", "   1e+05"},
    {6, "NETPAID", "  1 2.00"}, {7, "NETPAID", "0x1A.000"}, {8, "NETRECD", "********"},
    {9, "NETPAID", "   nan  "}, {10, "ACC_NO", "nan"},      {11, "ACC_NO", "1e2"},
    {12, "NL_NO", "inf"},       {13, "NL_NO", "1 2"},       {14, "REC", "1e"},
};

const BadText kCashbookTexts[] = {
    {3, "NETRECD", "     nan"}, {4, "NETPAID", "    -inf"}, {5, "NETRECD", "   1e+05"},
    {6, "NETPAID", "  1 2.00"}, {7, "NETPAID", "0x1A.000"}, {8, "NETRECD", "********"},
    {9, "CB_NO", "x"},          {10, "NL_NO", "1e"},        {11, "REC", "in"},
};

// The text of 0 in a field of that width and decimals, as dBASE writes it.
std::string zero_text(const tables::FieldDef& f) {
    std::string zero = f.decimals > 0 ? "0." + std::string(size_t(f.decimals), '0') : "0";
    return std::string(size_t(f.length) - zero.size(), ' ') + zero;
}

// Writes each text (or the field's 0 when zeroed) into its record of the entries table.
void put_texts(const books::ProgramSchema& program, const std::vector<BadText>& texts,
               bool zeroed) {
    const books::TableSchema& table = program.entries;
    const std::string path = table.name + ".DBF";
    std::string bytes = read_file(path);
    for (const BadText& t : texts) {
        const tables::FieldDef& f = table.fields[size_t(table.field_index(t.field))];
        const std::string text = zeroed ? zero_text(f) : t.text;
        ASSERT_EQ(text.size(), size_t(f.length)) << t.field << " " << t.text;
        const size_t at = size_t(table.header_length()) +
                          (t.record - 1) * size_t(table.record_length()) + size_t(f.offset);
        bytes.replace(at, text.size(), text);
    }
    write_file(path, bytes);
}

// Every report of the program over the books as they are, each one's printed text.
std::vector<std::string> every_report(const books::ProgramSchema& program) {
    std::vector<std::string> printed;
    for (const homebooks::ReportEntry& entry : homebooks::reports_of(program)) {
        SCOPED_TRACE(entry.name);
        homebooks::ReportRequest request;
        request.program = &program;
        request.report = &entry;
        std::ostringstream out;
        std::string error;
        EXPECT_EQ(homebooks::run_report(request, out, &error), 0) << error;
        EXPECT_FALSE(out.str().empty());
        printed.push_back(out.str());
    }
    return printed;
}

struct ProgramTexts {
    const char* program;
    std::vector<BadText> texts;
};

class UnreadableNumbersTest : public TempDirTest,
                              public ::testing::WithParamInterface<ProgramTexts> {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ::setenv("HOMEBOOKS_CLOCK", "2026-12-24 09:05:07", 1);
    }
    void TearDown() override {
        ::unsetenv("HOMEBOOKS_CLOCK");
        TempDirTest::TearDown();
    }
};

TEST_P(UnreadableNumbersTest, CheckNamesEachAndEveryReportReadsThemAsZero) {
    const books::ProgramSchema& program = *books::find_program(GetParam().program);
    homebooks::InitRequest init;
    init.program = &program;
    init.demo = true;
    std::string error;
    ASSERT_EQ(homebooks::init_files(init, &error), 0) << error;
    const auto pristine = snapshot_directory();
    // The indexes are written anew over each set of texts: their keys are what the texts read as.
    auto reindex = [] {
        std::ostringstream out;
        std::string why;
        ASSERT_EQ(homebooks::reindex_files(out, &why), 0) << why;
    };

    put_texts(program, GetParam().texts, false);
    reindex();
    std::ostringstream checked;
    EXPECT_EQ(homebooks::check_files(checked), 1);
    for (const BadText& t : GetParam().texts) {
        const std::string named =
            "record " + std::to_string(t.record) + " field " + t.field + " is \"" + t.text + "\"";
        EXPECT_NE(checked.str().find(named), std::string::npos) << named << "\n" << checked.str();
    }
    const std::vector<std::string> damaged = every_report(program);

    put_back(pristine);
    put_texts(program, GetParam().texts, true);
    reindex();
    const std::vector<std::string> zeroed = every_report(program);
    ASSERT_EQ(damaged.size(), zeroed.size());
    for (size_t i = 0; i < damaged.size(); ++i) {
        EXPECT_EQ(damaged[i], zeroed[i]) << homebooks::reports_of(program)[i].name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, UnreadableNumbersTest,
    ::testing::Values(
        ProgramTexts{"accounts", {std::begin(kAccountsTexts), std::end(kAccountsTexts)}},
        ProgramTexts{"cashbook", {std::begin(kCashbookTexts), std::end(kCashbookTexts)}}),
    [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace tool_tests

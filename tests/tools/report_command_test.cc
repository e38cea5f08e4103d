// `homebooks report`: on the demo books, every report of both programs writes to standard output
// the very bytes the program's own run of that report sends to the printer file; its range and
// page options change the text as the options record would; it refuses books in use, unknown
// reports and bad numbers, reports a missing table and prints what it can, and changes no byte
// of the books.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "accounts/reports.h"
#include "accounts/start.h"
#include "books/table_set.h"
#include "cashbook/reports.h"
#include "cashbook/start.h"
#include "reports/report_frame.h"
#include "tables/error_hook.h"
#include "tables/expression.h"
#include "tables/file.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "toolkit/browse_state.h"
#include "toolkit/console.h"
#include "toolkit/dos_handle.h"
#include "toolkit/error_display.h"
#include "toolkit/form.h"
#include "toolkit/keys.h"
#include "toolkit/memory_console.h"
#include "toolkit/toolkit_state.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

using Settings = std::map<std::string, std::string>;

constexpr const char* kClockSetting = "2026-12-24 09:05:07";
const tables::ClockReading kClock{
    .year = 2026, .month = 12, .day = 24, .hour = 9, .minute = 5, .second = 7};

struct ReportCase {
    const char* program;
    const char* name;
    void (*run)();
};

const ReportCase kReports[] = {
    {"accounts", "statements", &accounts::report_statements},
    {"accounts", "account-history", &accounts::report_account_history},
    {"accounts", "account-balances", &accounts::report_account_balances},
    {"accounts", "nominal-analysis", &accounts::report_nominal_analysis},
    {"accounts", "nominal-summary", &accounts::report_nominal_summary},
    {"accounts", "by-reference", &accounts::report_by_reference},
    {"accounts", "names", &accounts::report_names_list},
    {"accounts", "trial-balance", &accounts::report_trial_balance},
    {"accounts", "selected-balances", &accounts::report_selected_balances},
    {"cashbook", "by-number", &cashbook::report_by_number},
    {"cashbook", "cashbook-summary", &cashbook::report_cashbook_summary},
    {"cashbook", "nominal-analysis", &cashbook::report_nominal_analysis},
    {"cashbook", "nominal-summary", &cashbook::report_nominal_summary},
    {"cashbook", "by-reference", &cashbook::report_by_reference},
    {"cashbook", "trial-balance", &cashbook::report_trial_balance},
    {"cashbook", "names", &cashbook::report_names_list},
    {"cashbook", "outstanding", &cashbook::report_outstanding},
};

bool is_accounts(const std::string& program) {
    return program == "accounts";
}

const books::ProgramSchema& schema_of(const std::string& program) {
    return is_accounts(program) ? books::accounts_schema() : books::cashbook_schema();
}

// Sets fields of the options record (the first record of the program's options table).
void set_options(const std::string& program, const Settings& values) {
    table_init();
    ASSERT_GE(table_use(schema_of(program).options.name.c_str()), 0);
    table_go(1);
    for (const auto& [name, value] : values) {
        FieldHandle field = f4ref(name.c_str());
        if (field_type(field) == 'N') {
            field_assign_double(field, std::atof(value.c_str()));
        } else {
            field_assign_str(field, value.c_str());
        }
    }
    record_write(1);
    table_close_all();
}

void reset_process_state() {
    tables_reset_for_tests();
    toolkit::toolkit_state_reset();
    toolkit::form_state_reset();
    toolkit::browse_state_reset();
    accounts::accounts_state_reset();
    cashbook::cashbook_state_reset();
    reports::report_frame_reset();
    toolkit::dos_handles_reset();
    tables::set_error_reporter(nullptr);
    tables::set_start_hook(nullptr);
    tables::set_wait_notice(nullptr);
    tables::set_wait_pause(nullptr);
    tables::set_fatal_signal_hook(nullptr);
}

tables::ClockReading pinned_clock() {
    return kClock;
}

// The printer file of the report run in the program, in this process on the in-memory console:
// start-up, the report (its options review left with X, each error display with a blank), the
// tables closed. The options record is set to the printer with the settings given first.
std::string printed_by_program(const ReportCase& report, const Settings& settings) {
    Settings options = {{"REPTYPE", "1"}, {"PAUSE", "0"}};
    for (const auto& [name, value] : settings) options[name] = value;
    set_options(report.program, options);
    const std::string printer_file =
        (std::filesystem::temp_directory_path() / ("homebooks-printer-" + std::to_string(getpid())))
            .string();
    std::remove(printer_file.c_str());
    ::setenv("HOMEBOOKS_PRINTER", printer_file.c_str(), 1);

    reset_process_state();
    toolkit::MemoryConsole screen;
    bool review_left = false;
    screen.set_underflow([&]() -> int {
        if (screen.screen().find("Error Number:") != std::string::npos) return ' ';
        if (!review_left) {
            review_left = true;
            return 'X';
        }
        return toolkit::kKeyEsc;
    });
    toolkit::set_console(&screen);
    toolkit::toolkit_attach_to_tables();
    tables::set_clock(&pinned_clock);
    table_init();
    if (is_accounts(report.program)) {
        accounts::accounts_start();
    } else {
        cashbook::cashbook_start();
    }
    report.run();
    table_close_all();
    EXPECT_TRUE(review_left) << "the report did not run its options review";
    tables::set_clock(nullptr);
    reset_process_state();
    toolkit::set_console(nullptr);
    ::unsetenv("HOMEBOOKS_PRINTER");

    std::string printed = read_file(printer_file);
    std::remove(printer_file.c_str());
    return printed;
}

// Runs `homebooks report PROGRAM NAME ARGS` with the clock pinned.
RunResult run_report_command(const ReportCase& report, const std::vector<std::string>& args = {}) {
    std::vector<std::string> all = {"report", report.program, report.name};
    all.insert(all.end(), args.begin(), args.end());
    ::setenv("HOMEBOOKS_CLOCK", kClockSetting, 1);
    RunResult result = run_homebooks(all);
    ::unsetenv("HOMEBOOKS_CLOCK");
    return result;
}

// Carriage returns, line feeds and form feeds spelled out, so that a failing comparison shows
// where the texts part.
std::string spelled(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\r') {
            out += "<CR>";
        } else if (ch == '\n') {
            out += "<LF>\n";
        } else if (ch == '\f') {
            out += "<FF>\n";
        } else {
            out += ch;
        }
    }
    return out;
}

class ReportCommandTest : public TempDirTest {
  protected:
    void init_demo(const std::string& program) {
        RunResult made = run_homebooks({"init", program, "--demo"});
        ASSERT_EQ(made.exit_code, 0) << made.err;
    }
};

class EveryReportTest : public ReportCommandTest,
                        public ::testing::WithParamInterface<ReportCase> {};

// The record asks for the screen with paper-change stops: the command prints as the program
// prints with the printer and no stops, and leaves every byte of the books as it was.
TEST_P(EveryReportTest, PrintsWhatTheProgramSendsToThePrinterAndChangesNoByte) {
    const ReportCase& report = GetParam();
    init_demo(report.program);
    const std::string expected = printed_by_program(report, {});
    ASSERT_FALSE(expected.empty());
    set_options(report.program, {{"REPTYPE", "0"}, {"PAUSE", "1"}});
    const auto before = snapshot_directory();

    RunResult printed = run_report_command(report);
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    EXPECT_EQ(printed.err, "");
    EXPECT_EQ(spelled(printed.out), spelled(expected));

    EXPECT_TRUE(snapshot_directory() == before);
    RunResult checked = run_homebooks({"check"});
    EXPECT_EQ(checked.exit_code, 0) << checked.out;
}

INSTANTIATE_TEST_SUITE_P(DemoBooks, EveryReportTest, ::testing::ValuesIn(kReports),
                         [](const auto& info) {
                             std::string name =
                                 std::string(info.param.program) + "_" + info.param.name;
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name;
                         });

struct OptionsCase {
    ReportCase report;
    std::vector<std::string> args;
    Settings record;  // the same settings in the options record
};

class OptionsTest : public ReportCommandTest, public ::testing::WithParamInterface<OptionsCase> {};

// --from, --to and --page print what the program prints with those settings in the record,
// which differs from what the record's own settings print.
TEST_P(OptionsTest, RangeAndPageActAsTheOptionsRecord) {
    const OptionsCase& c = GetParam();
    init_demo(c.report.program);
    const std::string with_record = printed_by_program(c.report, c.record);
    set_options(c.report.program, {{"FROM_ACC", "0"},
                                   {"TO_ACC", is_accounts(c.report.program) ? "999" : "99"},
                                   {"PAGE", "60"}});

    RunResult plain = run_report_command(c.report);
    RunResult given = run_report_command(c.report, c.args);
    EXPECT_EQ(given.exit_code, 0) << given.err;
    EXPECT_EQ(spelled(given.out), spelled(with_record));
    EXPECT_NE(given.out, plain.out);
}

std::vector<OptionsCase> options_cases() {
    const ReportCase& statements = kReports[0];
    const ReportCase& selected_balances = kReports[8];
    const ReportCase& by_number = kReports[9];
    const ReportCase& cashbook_analysis = kReports[11];
    return {
        {selected_balances,
         {"--from", "100", "--to", "250"},
         {{"FROM_ACC", "100"}, {"TO_ACC", "250"}, {"PAGE", "60"}}},
        {statements,
         {"--from", "101", "--to", "102", "--page", "20"},
         {{"FROM_ACC", "101"}, {"TO_ACC", "102"}, {"PAGE", "20"}}},
        {by_number,
         {"--from", "2", "--to", "2"},
         {{"FROM_ACC", "2"}, {"TO_ACC", "2"}, {"PAGE", "60"}}},
        {cashbook_analysis,
         {"--page", "15"},
         {{"FROM_ACC", "0"}, {"TO_ACC", "99"}, {"PAGE", "15"}}},
    };
}

INSTANTIATE_TEST_SUITE_P(Settings, OptionsTest, ::testing::ValuesIn(options_cases()),
                         [](const auto& info) {
                             std::string name = std::string(info.param.report.program) + "_" +
                                                info.param.report.name;
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name + "_" + std::to_string(info.index);
                         });

// A page length shorter than the report breaks it into pages, a form feed each.
TEST_F(ReportCommandTest, AShortPageMakesMorePages) {
    init_demo("accounts");
    const ReportCase& by_reference = kReports[5];
    RunResult long_pages = run_report_command(by_reference, {"--page", "90"});
    RunResult short_pages = run_report_command(by_reference, {"--page", "10"});
    auto form_feeds = [](const std::string& text) {
        return std::count(text.begin(), text.end(), '\f');
    };
    EXPECT_GT(form_feeds(short_pages.out), form_feeds(long_pages.out) + 5);
}

// While a program holds a table's lock: exit 2, one line naming the table, nothing printed, no
// byte changed; once it lets go the report prints.
TEST_F(ReportCommandTest, BooksInUseAreRefusedWithExitTwo) {
    init_demo("accounts");
    const ReportCase& trial = kReports[7];
    for (const char* table : {"HOMEACC2", "HOME30", "HOME33"}) {
        SCOPED_TRACE(table);
        const std::string path = std::string(table) + ".DBF";
        int e = 0;
        auto held = tables::posix_file_system().open(path, tables::OpenMode::kReadWrite, &e);
        ASSERT_TRUE(held != nullptr);
        ASSERT_EQ(held->lock(false), 0);
        const auto before = snapshot_directory();

        RunResult refused = run_report_command(trial);
        EXPECT_EQ(refused.exit_code, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err,
                  "homebooks: " + path + ": in use by another program (end it, then try again)\n");
        EXPECT_TRUE(snapshot_directory() == before);

        held->unlock();
        RunResult printed = run_report_command(trial);
        EXPECT_EQ(printed.exit_code, 0) << printed.err;
        EXPECT_NE(printed.out.find("TRIAL BALANCE"), std::string::npos);
    }
}

struct BadCommand {
    std::vector<std::string> args;
    const char* said;    // on standard error
    bool lists_reports;  // the reports are listed after the line
};

class BadCommandTest : public ReportCommandTest,
                       public ::testing::WithParamInterface<BadCommand> {};

TEST_P(BadCommandTest, ExitsOneWithALineAndPrintsNothing) {
    init_demo("accounts");
    const auto before = snapshot_directory();
    std::vector<std::string> args = {"report"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    RunResult r = run_homebooks(args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(std::string("homebooks: ") + GetParam().said + "\n", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("trial-balance") != std::string::npos, GetParam().lists_reports) << r.err;
    EXPECT_TRUE(snapshot_directory() == before);
}

const BadCommand kBadCommands[] = {
    {{"accounts", "balance-sheet"}, "accounts has no report \"balance-sheet\"", true},
    {{"cashbook", "statements"}, "cashbook has no report \"statements\"", true},
    {{"ledger", "names"}, "unknown program \"ledger\" (accounts or cashbook)", true},
    {{"accounts"}, "report needs a program and a report name", true},
    {{"accounts", "names", "--from", "1000"},
     "--from needs a whole number from 0 to 999, not \"1000\"",
     false},
    {{"cashbook", "names", "--to", "100"},
     "--to needs a whole number from 0 to 99, not \"100\"",
     false},
    {{"accounts", "names", "--from", "-1"},
     "--from needs a whole number from 0 to 999, not \"-1\"",
     false},
    {{"accounts", "names", "--to", "12x"},
     "--to needs a whole number from 0 to 999, not \"12x\"",
     false},
    {{"accounts", "names", "--page", "0"},
     "--page needs a whole number from 1 to 99, not \"0\"",
     false},
    {{"accounts", "names", "--page", "100"},
     "--page needs a whole number from 1 to 99, not \"100\"",
     false},
    {{"accounts", "names", "--page"}, "--page needs a number", false},
    {{"accounts", "names", "--pause", "1"}, "unknown option \"--pause\" for report", false},
    {{"cashbook", "names"},
     "no cashbook books in this directory (none of its tables is here)",
     false},
};

INSTANTIATE_TEST_SUITE_P(Refusals, BadCommandTest, ::testing::ValuesIn(kBadCommands));

struct RepairCase {
    const char* name;
    std::function<void()> damage;
    const char* said;
};

class RepairFirstTest : public ReportCommandTest,
                        public ::testing::WithParamInterface<RepairCase> {};

// Books the program would repair when it opens them (writing): the command, which writes
// nothing, says what to do instead, prints nothing and leaves them as they are.
TEST_P(RepairFirstTest, RefusesWithTheRepairAndChangesNoByte) {
    init_demo("accounts");
    GetParam().damage();
    const auto before = snapshot_directory();
    RunResult r = run_report_command(kReports[7]);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("homebooks: ") + GetParam().said + "\n");
    EXPECT_TRUE(snapshot_directory() == before);
}

const RepairCase kRepairCases[] = {
    {"PackPending", [] { write_file("HOMEACC2.CP$", ""); },
     "HOMEACC2.DBF: an interrupted pack of HOMEACC2 is pending: start the program to finish it"},
    {"IndexNotClosedCleanly",
     [] {
         std::string ndx = read_file("HACC3.NDX");
         ndx.replace(8, 4, "OPEN");
         write_file("HACC3.NDX", ndx);
     },
     "HACC3.NDX: not closed cleanly (the program rebuilds it when it starts): run homebooks "
     "reindex, then try again"},
};

INSTANTIATE_TEST_SUITE_P(Books, RepairFirstTest, ::testing::ValuesIn(kRepairCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A clock setting that is not a date and time is refused rather than printed as some date.
TEST_F(ReportCommandTest, ABadClockSettingIsRefused) {
    init_demo("accounts");
    for (const char* setting : {"2026-13-01 09:05:07", "2025-02-29 09:05:07", "2026-12-24 24:00:00",
                                "2026-12-24T09:05:07", "24/12/2026 09:05:07"}) {
        SCOPED_TRACE(setting);
        ::setenv("HOMEBOOKS_CLOCK", setting, 1);
        RunResult r = run_homebooks({"report", "accounts", "names"});
        ::unsetenv("HOMEBOOKS_CLOCK");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "homebooks: HOMEBOOKS_CLOCK must be \"CCYY-MM-DD HH:MM:SS\", not \"" +
                             std::string(setting) + "\"\n");
    }
}

class MissingEntriesTest : public ReportCommandTest,
                           public ::testing::WithParamInterface<ReportCase> {};

// Without the entries table one line on standard error says it is missing (nothing of its
// indexes and fields), and the report prints what the program prints in the same books: exit 1.
TEST_P(MissingEntriesTest, ReportsTheMissingTableAndPrintsWhatTheProgramPrints) {
    const ReportCase& report = GetParam();
    init_demo(report.program);
    const std::string entries = schema_of(report.program).entries.name + ".DBF";
    ASSERT_EQ(std::remove(entries.c_str()), 0);
    const std::string expected = printed_by_program(report, {});
    const auto before = snapshot_directory();

    RunResult r = run_report_command(report);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(spelled(r.out), spelled(expected));
    EXPECT_EQ(r.err, "homebooks: " + entries + ": missing\n");
    EXPECT_TRUE(snapshot_directory() == before);
}

INSTANTIATE_TEST_SUITE_P(Programs, MissingEntriesTest,
                         ::testing::Values(kReports[7], kReports[6], kReports[14], kReports[9]),
                         [](const auto& info) {
                             std::string name =
                                 std::string(info.param.program) + "_" + info.param.name;
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name;
                         });

// The tool's help names the command, and the report command's help every report of both
// programs.
TEST_F(ReportCommandTest, HelpListsTheReports) {
    RunResult help = run_homebooks({"--help"});
    EXPECT_NE(help.out.find("report accounts|cashbook NAME"), std::string::npos) << help.out;
    RunResult listed = run_homebooks({"report", "--help"});
    EXPECT_EQ(listed.exit_code, 0);
    for (const ReportCase& report : kReports) {
        const std::string section = std::string("  ") + report.program + ":\n";
        const size_t start = listed.out.find(section);
        ASSERT_NE(start, std::string::npos) << listed.out;
        const size_t end = listed.out.find(":\n", start + section.size());
        EXPECT_NE(
            listed.out.substr(start, end - start).find(std::string("    ") + report.name + " "),
            std::string::npos)
            << report.program << " " << report.name;
    }
}

}  // namespace
}  // namespace tool_tests

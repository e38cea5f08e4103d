/*
 * Turns stored entries into short lines that tests can compare, and runs homebooks with a file as
 * its input. entries_of takes the records from raw_records and has entry_summary join their
 * fields, with amounts made into cents.
 */
#include "tools/import_support.h"

#include <cmath>
#include <cstdlib>

#include "support/files.h"
#include "tools/raw_table_support.h"

namespace tool_tests {

namespace {

// Rounded, not cut: 1.15 * 100.0 falls just below 115 in binary. An empty amount gives 0.
std::string cents_text(const std::string& amount) {
    return std::to_string(std::llround(std::atof(amount.c_str()) * 100.0));
}

std::string entry_summary(const RawRecord& r, const char* book_field) {
    const auto& f = r.fields;
    return f.at("REF") + "|" + f.at(book_field) + "|" + f.at("DATE") + "|" + f.at("DETAILS") + "|" +
           cents_text(f.at("NETRECD")) + "|" + cents_text(f.at("NETPAID")) + "|" + f.at("NL_NO") +
           "|" + f.at("REC");
}

}  // namespace

// Any name other than "accounts" reads the cashbook table.
std::vector<std::string> entries_of(const std::string& program) {
    bool accounts = program == "accounts";
    std::vector<std::string> out;
    for (const RawRecord& r : raw_records(accounts ? "HOMEACC2.DBF" : "HOMECB.DBF")) {
        out.push_back(entry_summary(r, accounts ? "ACC_NO" : "CB_NO"));
    }
    return out;
}

std::string statement_fixture(const std::string& name) {
    return std::string(HOMEBOOKS_SOURCE_DIR) + "/tests/tools/statements/" + name;
}

// With exec, homebooks replaces the shell, so the exit status is its own.
RunResult run_homebooks_with_input(const std::vector<std::string>& args,
                                   const std::string& input_path) {
    std::string command = "exec ";
    command += test_support::shell_quoted(HOMEBOOKS_BIN_DIR "/homebooks");
    for (const std::string& a : args) {
        command += ' ';
        command += test_support::shell_quoted(a);
    }
    command += " < ";
    command += test_support::shell_quoted(input_path);
    return run_program("/bin/sh", {"-c", command});
}

}  // namespace tool_tests

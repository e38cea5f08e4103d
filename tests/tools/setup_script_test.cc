// The set-up script (./setup, which ./run, ./test and .ci/run start with) on a stand-in machine:
// dpkg-query, id, sudo, apt-get and infocmp are scripts first on PATH that answer from files of
// the test's folder and log what they are asked to do, so the script's choices can be watched
// without installing anything. It installs exactly what is missing when it may (root, or sudo
// without a password), prints the command to run and fails when it may not, and does nothing
// when everything is there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

using test_support::file_lines;
using test_support::shell_quoted;

// Everything the build and the tests need.
const std::vector<std::string> kPackages = {
    "cmake", "make", "g++", "pkg-config", "libncurses-dev", "libgtest-dev", "libsqlite3-dev",
    "libofx-dev", "libutf8proc-dev", "libcpp-httplib-dev", "tmux", "chromium", "python3",
    "python3-dbfread", "hledger", "ledger",
    // the manual pages, the completion and the Debian package
    "groff-base", "man-db", "bash-completion", "dpkg-dev", "file"};

struct Machine {
    std::set<std::string> missing;       // packages not installed
    std::set<std::string> config_files;  // removed packages whose configuration files are left
    std::set<std::string> no_terminfo;   // terminal types the terminfo database lacks
    bool root = false;
    bool sudo_without_password = false;
    bool install_fails = false;
};

struct Outcome {
    bool succeeds;
    std::vector<std::string> log;  // what sudo and apt-get were asked, in order
    std::string printed;           // a line the script prints ("" for no output at all)
};

struct SetupCase {
    const char* name;
    Machine machine;
    Outcome outcome;
};

void PrintTo(const SetupCase& c, std::ostream* out) {
    *out << c.name;
}

const char kInstall[] = "apt-get install -y -qq --no-install-recommends";

const SetupCase kCases[] = {
    {"everything there: nothing done or said", {}, {true, {}, ""}},
    {"root installs exactly what is missing",
     {{"tmux", "python3-dbfread"}, {}, {}, true},
     {true,
      {"apt-get update -qq", std::string(kInstall) + " tmux python3-dbfread"},
      "setup: installing tmux python3-dbfread"}},
    {"sudo without a password installs",
     {{"libgtest-dev"}, {}, {}, false, true},
     {true, {"sudo", "apt-get update -qq", "sudo", std::string(kInstall) + " libgtest-dev"}, ""}},
    {"without rights the command is printed and the script fails",
     {{"libgtest-dev", "tmux"}, {}, {}, false, false},
     {false, {}, "    sudo apt-get install -y libgtest-dev tmux"}},
    {"a removed package with its configuration left is missing",
     {{}, {"python3-dbfread"}, {}, true},
     {true, {"apt-get update -qq", std::string(kInstall) + " python3-dbfread"}, ""}},
    {"a terminal type the tests draw with brings ncurses-term",
     {{}, {}, {"tmux-256color"}, true},
     {true, {"apt-get update -qq", std::string(kInstall) + " ncurses-term"}, ""}},
    {"a failed installation fails the script",
     {{"cmake"}, {}, {}, true, false, true},
     {false, {"apt-get update -qq", std::string(kInstall) + " cmake"}, ""}},
};

void write_script(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
}

void write_lines(const std::string& path, const std::set<std::string>& lines) {
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << "\n";
}

// The stand-in commands in dir/bin, answering from the files in dir.
void make_machine(const std::string& dir, const Machine& m) {
    std::string bin = dir + "/bin";
    mkdir(bin.c_str(), 0755);
    std::set<std::string> installed;
    for (const std::string& p : kPackages) {
        if (!m.missing.count(p) && !m.config_files.count(p)) installed.insert(p);
    }
    write_lines(dir + "/installed", installed);
    write_lines(dir + "/config-files", m.config_files);
    write_lines(dir + "/no-terminfo", m.no_terminfo);
    std::string d = shell_quoted(dir);
    // dpkg-query -W -f='${db:Status-Status}' PACKAGE
    write_script(bin + "/dpkg-query",
                 "for p; do pkg=$p; done\n"
                 "if grep -qx -- \"$pkg\" " +
                     d +
                     "/installed; then printf installed; exit 0; fi\n"
                     "if grep -qx -- \"$pkg\" " +
                     d +
                     "/config-files; then printf config-files; exit 0; fi\n"
                     "echo \"dpkg-query: no packages found matching $pkg\" >&2; exit 1\n");
    write_script(bin + "/id", std::string("echo ") + (m.root ? "0" : "1000") + "\n");
    write_script(bin + "/sudo", std::string("if [ \"$1\" = -n ]; then exit ") +
                                    (m.sudo_without_password ? "0" : "1") + "; fi\necho sudo >> " +
                                    d + "/log\nexec \"$@\"\n");
    write_script(bin + "/apt-get",
                 "echo \"apt-get $*\" >> " + d + "/log\n" +
                     (m.install_fails ? "[ \"$1\" = install ] && exit 100\n" : "") +
                     "if [ \"$1\" = install ]; then for p; do case $p in -*|install) ;; *) echo "
                     "$p >> " +
                     d + "/installed;; esac; done; fi\n");
    write_script(bin + "/infocmp", "grep -qx -- \"$1\" " + d + "/no-terminfo && exit 1; exit 0\n");
}

class SetupScriptTest : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SetupScriptTest, InstallsWhatIsMissingOrSaysHow) {
    const SetupCase& c = GetParam();
    test_support::TempDir dir("/tmp/hb-setup-");
    ASSERT_FALSE(dir.path().empty());
    make_machine(dir.path(), c.machine);
    std::string command =
        "PATH=" + shell_quoted(dir.path() + "/bin") + ":/usr/bin:/bin /bin/bash " +
        shell_quoted(std::string(HOMEBOOKS_SOURCE_DIR) + "/setup") + " 2>&1; echo \"exit $?\"";
    std::vector<std::string> printed =
        test_support::text_lines(test_support::command_output(command));
    ASSERT_FALSE(printed.empty());
    std::string status = printed.back();
    printed.pop_back();
    std::string all;
    for (const std::string& line : printed) all += line + "\n";

    EXPECT_EQ(status == "exit 0", c.outcome.succeeds) << status << "\n" << all;
    EXPECT_EQ(file_lines(dir.path() + "/log"), c.outcome.log) << all;
    if (c.outcome.log.empty() && c.outcome.succeeds) {
        EXPECT_EQ(all, "");  // nothing to do: nothing said
    }
    if (!c.outcome.printed.empty()) {
        EXPECT_NE(all.find(c.outcome.printed + "\n"), std::string::npos) << all;
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, SetupScriptTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SetupCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

}  // namespace

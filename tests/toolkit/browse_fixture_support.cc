#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "browse_fixture.h"
#include "tables/dbf.h"
#include "tables/error_hook.h"
#include "tables/file.h"
#include "tables/ndx.h"
#include "tables/table_state.h"
#include "toolkit/browse.h"
#include "toolkit/browse_state.h"
#include "toolkit/form.h"
#include "toolkit/window.h"
#include "toolkit_fixture.h"

namespace browse_test {

namespace {

const char kDoubleBorder[] = "\xCD\xCD\xBA\xBA\xC9\xBB\xC8\xBC";

std::vector<ReportedError>& recorded_errors() {
    static std::vector<ReportedError> errors;
    return errors;
}

int record_error(int number, const std::vector<std::string>& lines) {
    recorded_errors().push_back({number, lines});
    return 0;
}

std::vector<tables::FieldDef> entries_fields() {
    return {
        {"REF", 'C', 6, 0, 0},      {"ACC_NO", 'N', 3, 0, 0},  {"DATE", 'D', 8, 0, 0},
        {"DETAILS", 'C', 15, 0, 0}, {"NETRECD", 'N', 8, 2, 0}, {"NETPAID", 'N', 8, 2, 0},
        {"NL_NO", 'N', 3, 0, 0},    {"REC", 'N', 2, 0, 0},
    };
}

void create_index(const char* file, const char* expression, bool numeric, int key_length,
                  bool unique) {
    int error = 0;
    auto ndx = tables::NdxIndex::create(file, expression, numeric, key_length, unique,
                                        tables::OpenMode::kCreateNew, &error);
    ASSERT_NE(ndx, nullptr) << "error " << error;
    ASSERT_EQ(ndx->flush(), 0);
}

std::vector<uint8_t> read_whole_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(f);
    return bytes;
}

}  // namespace

EntryFields& entry_fields() {
    static EntryFields fields;
    return fields;
}

std::vector<HookCall>& hook_calls() {
    static std::vector<HookCall> calls;
    return calls;
}

void recording_hook(int window, int row) {
    std::string ref = field_str(entry_fields().ref);
    hook_calls().push_back({window, row, ref});
}

int entries_browse_layout() {
    using namespace toolkit;
    const EntryFields& f = entry_fields();
    window_define(1, 0, 23, 79);
    window_border(kDoubleBorder, 7);
    window_title(0, -1, " Browse Accounts Data ", 7);
    window_keep_image();
    window_activate(-1);
    form_release(0);
    window_write(1, 1, "Ref  ");
    get_field(-1, 1, f.ref);
    window_write(1, 8, "A/C ");
    get_field(-1, 8, f.acc_no);
    get_width(field_len(f.acc_no), 3);
    window_write(1, 13, "Date");
    get_field(-1, 13, f.date);
    window_write(1, 24, " Details");
    get_field(-1, 24, f.details);
    window_write(1, 40, "Received");
    get_field(-1, 40, f.netrecd);
    window_write(1, 50, "Paid");
    get_field(-1, 50, f.netpaid);
    window_write(1, 60, "Analysis");
    get_field(-1, 60, f.nl_no);
    window_write(1, 70, "Rec");
    get_field(-1, 70, f.rec);
    return window_select(-1);
}

int entries_edit_layout() {
    using namespace toolkit;
    const EntryFields& f = entry_fields();
    window_define(1, 0, 23, 78);
    window_border(kDoubleBorder, 7);
    window_title(0, -1, " Ue this screen to enter data ", 7);
    window_keep_image();
    window_activate(-1);
    form_release(0);
    window_write(2, 1, "Reference");
    get_field(2, 20, f.ref);
    window_write(3, 1, "Account Number");
    get_field(3, 20, f.acc_no);
    window_write(4, 1, "Date ");
    get_field(4, 20, f.date);
    get_picture("DD/MM/YY");
    window_write(6, 1, "Details");
    get_field(6, 20, f.details);
    window_write(8, 1, "DR Net Amount Receivable");
    get_field(8, 30, f.netrecd);
    window_write(10, 1, "CR Net Amount Payable");
    get_field(10, 35, f.netpaid);
    window_write(12, 1, "Analysis(Nominal) Account No");
    get_field(12, 32, f.nl_no);
    window_write(13, 1, "Reconciliation No");
    get_field(13, 25, f.rec);
    window_write(17, 1, "NB Press return to enter 0 defaults");
    window_write(18, 1, "NB Single entry transations only.");
    return window_select(-1);
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string ref_name(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "R%02d", i);
    return text;
}

std::vector<ReportedError>& BrowseTest::errors() {
    return recorded_errors();
}

void BrowseTest::SetUp() {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previous_dir_ = cwd;
    std::string pattern = (std::filesystem::temp_directory_path() / "browse_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chdir(dir_.c_str()), 0);

    tables_reset_for_tests();
    tables::set_error_reporter(record_error);
    recorded_errors().clear();
    toolkit::toolkit_state_reset();
    toolkit::form_state_reset();
    toolkit::browse_state_reset();
    toolkit::set_console(&screen);
    toolkit::set_dos_writer(&toolkit_test::capture_dos_write);
    toolkit_test::dos_writes().clear();
    hook_calls().clear();
    screen.set_underflow([] { return kAltX; });
    screen.set_on_read([this] {
        Shot shot;
        for (int r = 0; r < toolkit::kScreenRows; ++r) {
            shot.rows.push_back(screen.row_text(r));
            std::vector<uint8_t> attrs;
            for (int c = 0; c < toolkit::kScreenCols; ++c) attrs.push_back(screen.attr_at(r, c));
            shot.attrs.push_back(attrs);
        }
        shot.cursor_row = screen.cursor_row();
        shot.cursor_col = screen.cursor_col();
        shots.push_back(shot);
    });
}

void BrowseTest::TearDown() {
    tables_reset_for_tests();
    tables::set_error_reporter(nullptr);
    toolkit::browse_state_reset();
    toolkit::toolkit_state_reset();
    toolkit::form_state_reset();
    toolkit::set_console(nullptr);
    screen.set_on_read(nullptr);
    ASSERT_EQ(chdir(previous_dir_.c_str()), 0);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void BrowseTest::make_entries(bool unique_ref) {
    int error = 0;
    auto dbf = tables::DbfFile::create("HOMEACC2.DBF", entries_fields(),
                                       tables::OpenMode::kCreateNew, &error);
    ASSERT_NE(dbf, nullptr) << "error " << error;
    dbf.reset();
    create_index("HACC2.NDX", "REF", false, 6, unique_ref);
    create_index("HACC3.NDX", "ACC_NO", true, 8, false);
    create_index("HACC4.NDX", "NL_NO", true, 8, false);
    create_index("HACC5.NDX", "DATE", true, 8, false);
    table = table_use("HOMEACC2");
    by_ref = index_use("HACC2");
    by_acc = index_use("HACC3");
    by_nl = index_use("HACC4");
    by_date = index_use("HACC5");
    EntryFields& f = entry_fields();
    f.ref = f4ref("REF");
    f.acc_no = f4ref("ACC_NO");
    f.date = f4ref("DATE");
    f.details = f4ref("DETAILS");
    f.netrecd = f4ref("NETRECD");
    f.netpaid = f4ref("NETPAID");
    f.nl_no = f4ref("NL_NO");
    f.rec = f4ref("REC");
    index_select(-1);
    ASSERT_TRUE(recorded_errors().empty());
}

int BrowseTest::add_entry(const char* ref, int acc, int nl, const char* date, double recd) {
    const EntryFields& f = entry_fields();
    record_blank();
    field_assign_str(f.ref, ref);
    field_assign_int(f.acc_no, acc);
    field_assign_int(f.nl_no, nl);
    field_assign_str(f.date, date);
    field_assign_double(f.netrecd, recd);
    field_assign_str(f.details, "details");
    return table_append();
}

void BrowseTest::add_entries(int count) {
    for (int i = 1; i <= count; ++i) {
        char date[24];
        std::snprintf(date, sizeof date, "2024%02d%02d", 1 + (i - 1) / 28, 1 + (i - 1) % 28);
        ASSERT_EQ(add_entry(ref_name(i).c_str(), 10 + i, 100 - i, date, i), 0);
    }
    table_flush(-1);
    // As after opening: the screen finds its way from an unpositioned table.
    table_top();
}

void BrowseTest::queue(std::initializer_list<int> keys) {
    for (int key : keys) screen.push_key(key);
    screen.push_key('X');
}

void BrowseTest::run_edit(std::initializer_list<int> keys) {
    queue(keys);
    result = toolkit::browse_edit(&entries_browse_layout, &entries_edit_layout);
}

void BrowseTest::run_browse(std::initializer_list<int> keys) {
    queue(keys);
    result = toolkit::browse_edit_start_browse(&entries_browse_layout, &entries_edit_layout);
}

void BrowseTest::run_entry(std::initializer_list<int> keys) {
    queue(keys);
    result = toolkit::browse_edit(nullptr, &entries_edit_layout);
}

std::string BrowseTest::file_record(int recno) const {
    std::vector<uint8_t> bytes = read_whole_file(dir_ + "/HOMEACC2.DBF");
    if (bytes.size() < 32) return "";
    size_t header = bytes[8] | (bytes[9] << 8);
    size_t length = bytes[10] | (bytes[11] << 8);
    size_t at = header + size_t(recno - 1) * length;
    if (recno < 1 || at + length > bytes.size()) return "";
    return std::string(bytes.begin() + long(at), bytes.begin() + long(at + length));
}

int32_t BrowseTest::file_record_count() const {
    std::vector<uint8_t> bytes = read_whole_file(dir_ + "/HOMEACC2.DBF");
    if (bytes.size() < 32) return -1;
    return int32_t(bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (uint32_t(bytes[7]) << 24));
}

std::string BrowseTest::file_field(int recno, int offset, int length) const {
    std::string record = file_record(recno);
    if (int(record.size()) < offset + length) return "";
    return record.substr(size_t(offset), size_t(length));
}

}  // namespace browse_test

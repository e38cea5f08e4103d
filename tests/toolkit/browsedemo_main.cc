// The browse and edit screen on the real terminal: test_browsedemo DIR [COUNT] works in DIR on
// the entries table HOMEACC2 with its index files HACC2 (REF) and HACC3 (ACC_NO). When the table
// is not there yet it is made with COUNT entries (default 20): REF "R01".., ACC_NO 10 + i,
// NL_NO 100 - i, dates from 1 January 2024. The screen starts on the edit layout in REF order;
// X ends it and the program.
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "tables/dbf.h"
#include "tables/ndx.h"
#include "tables/tables.h"
#include "toolkit/browse.h"
#include "toolkit/error_display.h"
#include "toolkit/form.h"
#include "toolkit/window.h"

namespace {

using namespace toolkit;

const char kDoubleBorder[] = "\xCD\xCD\xBA\xBA\xC9\xBB\xC8\xBC";

FieldHandle ref_field, acc_field, date_field, details_field, netrecd_field, netpaid_field, nl_field,
    rec_field;

bool make_files() {
    std::vector<tables::FieldDef> fields = {
        {"REF", 'C', 6, 0, 0},      {"ACC_NO", 'N', 3, 0, 0},  {"DATE", 'D', 8, 0, 0},
        {"DETAILS", 'C', 15, 0, 0}, {"NETRECD", 'N', 8, 2, 0}, {"NETPAID", 'N', 8, 2, 0},
        {"NL_NO", 'N', 3, 0, 0},    {"REC", 'N', 2, 0, 0},
    };
    int error = 0;
    if (!tables::DbfFile::create("HOMEACC2.DBF", fields, tables::OpenMode::kCreateNew, &error)) {
        return false;
    }
    auto by_ref = tables::NdxIndex::create("HACC2.NDX", "REF", false, 6, false,
                                           tables::OpenMode::kCreateNew, &error);
    auto by_acc = tables::NdxIndex::create("HACC3.NDX", "ACC_NO", true, 8, false,
                                           tables::OpenMode::kCreateNew, &error);
    return by_ref && by_acc && by_ref->flush() == 0 && by_acc->flush() == 0;
}

void look_up_fields() {
    ref_field = f4ref("REF");
    acc_field = f4ref("ACC_NO");
    date_field = f4ref("DATE");
    details_field = f4ref("DETAILS");
    netrecd_field = f4ref("NETRECD");
    netpaid_field = f4ref("NETPAID");
    nl_field = f4ref("NL_NO");
    rec_field = f4ref("REC");
}

void add_entries(int count) {
    for (int i = 1; i <= count; ++i) {
        char ref[16];
        char date[24];
        std::snprintf(ref, sizeof ref, "R%02d", i);
        std::snprintf(date, sizeof date, "2024%02d%02d", 1 + (i - 1) / 28, 1 + (i - 1) % 28);
        record_blank();
        field_assign_str(ref_field, ref);
        field_assign_int(acc_field, 10 + i);
        field_assign_int(nl_field, 100 - i);
        field_assign_str(date_field, date);
        field_assign_str(details_field, "demo entry");
        field_assign_double(netrecd_field, i * 1.25);
        table_append();
    }
    table_flush(-1);
}

int browse_layout() {
    window_define(1, 0, 23, 79);
    window_border(kDoubleBorder, 7);
    window_title(0, -1, " Browse Accounts Data ", 7);
    window_keep_image();
    window_activate(-1);
    form_release(0);
    window_write(1, 1, "Ref  ");
    get_field(-1, 1, ref_field);
    window_write(1, 8, "A/C ");
    get_field(-1, 8, acc_field);
    get_width(field_len(acc_field), 3);
    window_write(1, 13, "Date");
    get_field(-1, 13, date_field);
    window_write(1, 24, " Details");
    get_field(-1, 24, details_field);
    window_write(1, 40, "Received");
    get_field(-1, 40, netrecd_field);
    window_write(1, 50, "Paid");
    get_field(-1, 50, netpaid_field);
    window_write(1, 60, "Analysis");
    get_field(-1, 60, nl_field);
    window_write(1, 70, "Rec");
    get_field(-1, 70, rec_field);
    return window_select(-1);
}

int edit_layout() {
    window_define(1, 0, 23, 78);
    window_border(kDoubleBorder, 7);
    window_title(0, -1, " Ue this screen to enter data ", 7);
    window_keep_image();
    window_activate(-1);
    form_release(0);
    window_write(2, 1, "Reference");
    get_field(2, 20, ref_field);
    window_write(3, 1, "Account Number");
    get_field(3, 20, acc_field);
    window_write(4, 1, "Date ");
    get_field(4, 20, date_field);
    get_picture("DD/MM/YY");
    window_write(6, 1, "Details");
    get_field(6, 20, details_field);
    window_write(8, 1, "DR Net Amount Receivable");
    get_field(8, 30, netrecd_field);
    window_write(10, 1, "CR Net Amount Payable");
    get_field(10, 35, netpaid_field);
    window_write(12, 1, "Analysis(Nominal) Account No");
    get_field(12, 32, nl_field);
    window_write(13, 1, "Reconciliation No");
    get_field(13, 25, rec_field);
    return window_select(-1);
}

void no_hook(int, int) {}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: test_browsedemo DIR [COUNT]\n");
        return 2;
    }
    int count = argc > 2 ? std::atoi(argv[2]) : 20;
    bool fresh = access("HOMEACC2.DBF", F_OK) != 0;
    if (fresh && !make_files()) {
        std::fprintf(stderr, "test_browsedemo: cannot make the table files in %s\n", argv[1]);
        return 1;
    }
    toolkit_attach_to_tables();
    table_init();
    table_use("HOMEACC2");
    int by_ref = index_use("HACC2");
    index_use("HACC3");
    look_up_fields();
    if (fresh) add_entries(count);
    index_select(by_ref);
    table_top();

    browse_set_hook(&no_hook);
    browse_edit(&browse_layout, &edit_layout);
    table_close_all();
    fatal_exit(0);
}


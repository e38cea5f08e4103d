// Compatibility with a reader we did not write: Debian's python3-dbfread reads the tables the
// tool and the table layer write, field definitions, values, deletion marks and counts, exactly
// as written; and `homebooks export` agrees with it on every value.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "books/table_set.h"
#include "support/entries_table.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "tools/homebooks/demo_data.h"
#include "tools/json_support.h"
#include "tools/tool_test_support.h"

namespace tool_tests {
namespace {

using Row = std::vector<std::string>;

// Both row lists keep record order, but each only within itself: how live and deleted records were
// interleaved in the file is not kept. Every value is text, so numbers are compared digit for
// digit as stored.
struct Expected {
    std::vector<std::vector<std::string>> fields;  // name, type, length, decimals
    std::vector<Row> live;
    std::vector<Row> deleted;
};

// The reader's side of the comparison, in the same shape as Expected. The count is the dump's own
// figure, kept apart from the row lists so that it can be checked against them.
struct DbfreadTable {
    uint32_t count = 0;
    std::vector<std::vector<std::string>> fields;
    std::vector<Row> live;
    std::vector<Row> deleted;
};

std::vector<Row> rows_of(const Json& array) {
    std::vector<Row> rows;
    for (const Json& r : array.items) {
        Row row;
        for (const Json& v : r.items) row.push_back(v.text);
        rows.push_back(row);
    }
    return rows;
}

// The checks are EXPECT because ASSERT cannot be used in a function that returns a value. After a
// failure the caller still gets a table, and its own comparisons then run on whatever was parsed.
DbfreadTable read_with_dbfread(const std::string& path) {
    DbfreadTable t;
    RunResult r = run_system_python("tests/tools/dbfread_dump.py", {path});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    Json json;
    std::string error;
    EXPECT_TRUE(parse_json(r.out, &json, &error)) << error << "\n" << r.out;
    t.count = static_cast<uint32_t>(json["count"].number);
    for (const Json& f : json["fields"].items) {
        // Length and decimals go through int so that they print as "8" and not "8.000000",
        // matching the text the expected side builds.
        t.fields.push_back({f[0].text, f[1].text, std::to_string(static_cast<int>(f[2].number)),
                            std::to_string(static_cast<int>(f[3].number))});
    }
    t.live = rows_of(json["records"]);
    t.deleted = rows_of(json["deleted"]);
    return t;
}

// A value as stored, decoded the plain way: C loses its trailing blanks, the others their
// blanks on both sides.
std::string stored_value(const tables::FieldDef& f, const char* record) {
    // Offsets count from the start of the record, where byte 0 is the deletion flag, so the flag
    // must still be in front of the data passed in.
    std::string v(record + f.offset, static_cast<size_t>(f.length));
    size_t end = v.find_last_not_of(' ');
    v = end == std::string::npos ? "" : v.substr(0, end + 1);
    // An all-blank value is already empty here, and find_first_not_of then returns npos; min
    // brings that down to 0, as substr would throw on a start past the end. A value of "  4.50"
    // becomes "4.50".
    if (f.type != 'C') v = v.substr(std::min(v.size(), v.find_first_not_of(' ')));
    return v;
}

// Only the pound sign is translated and other bytes pass through as they are, so this suits ASCII
// text plus 0x9C. The cast matters where char is signed: 0x9C would there be -100 and never match.
std::string cp437_pound_to_utf8(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (static_cast<unsigned char>(c) == 0x9C) {
            out += "\xC2\xA3";  // the pound sign
        } else {
            out += c;
        }
    }
    return out;
}

// Builds the expectation from raw record images, taking names, types and positions from the
// schema. A record is deleted if its first byte is '*' and live otherwise. The values stay raw
// bytes, with no code page conversion.
Expected expected_from(const books::TableSchema& table, const std::vector<std::string>& records) {
    Expected e;
    for (const auto& f : table.fields) {
        e.fields.push_back(
            {f.name, std::string(1, f.type), std::to_string(f.length), std::to_string(f.decimals)});
    }
    for (const std::string& record : records) {
        Row row;
        for (const auto& f : table.fields) row.push_back(stored_value(f, record.data()));
        (record[0] == '*' ? e.deleted : e.live).push_back(row);
    }
    return e;
}

// The count must include deleted records, hence the sum. The live sizes are asserted before the
// loop, which indexes both lists with the same i; the row number in a message is the place among
// live rows, from 0, not the record number.
void expect_same(const Expected& e, const DbfreadTable& d, const std::string& name) {
    EXPECT_EQ(d.count, e.live.size() + e.deleted.size()) << name;
    EXPECT_EQ(d.fields, e.fields) << name;
    ASSERT_EQ(d.live.size(), e.live.size()) << name;
    for (size_t i = 0; i < e.live.size(); ++i)
        EXPECT_EQ(d.live[i], e.live[i]) << name << " row " << i;
    EXPECT_EQ(d.deleted, e.deleted) << name;
}

// RFC 4180 text into rows of fields.
std::vector<Row> parse_csv(const std::string& text) {
    std::vector<Row> rows;
    Row row;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            // A doubled quote has to be tested before a single one, or the first of the pair would
            // end the field. For example, "Tom's, ""Big"" 9" with its outer quotes gives Tom's,
            // "Big" 9 as one field, comma included.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            // A row ends only at CR LF outside quotes. A lone CR or LF, or a pair inside quotes,
            // stays part of the value.
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    EXPECT_TRUE(row.empty() && field.empty()) << "last row not ended by CR LF";
    return rows;
}

// Export lists live and deleted records together with a last column "deleted" of 0 or 1. The rows
// are split on that column, which is then dropped so that they compare directly with the reader's
// two lists.
void expect_export_agrees(const std::string& table, const DbfreadTable& d) {
    RunResult r = run_homebooks({"export", table});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<Row> rows = parse_csv(r.out);
    ASSERT_FALSE(rows.empty());
    Row header;
    for (const auto& f : d.fields) header.push_back(f[0]);
    header.push_back("deleted");
    EXPECT_EQ(rows[0], header) << table;
    std::vector<Row> live, deleted;
    for (size_t i = 1; i < rows.size(); ++i) {
        // Besides checking the shape, this guarantees that the row is not empty before back() and
        // pop_back().
        ASSERT_EQ(rows[i].size(), header.size()) << table << " row " << i;
        std::string flag = rows[i].back();
        ASSERT_TRUE(flag == "0" || flag == "1") << flag;
        rows[i].pop_back();
        (flag == "1" ? deleted : live).push_back(rows[i]);
    }
    EXPECT_EQ(live, d.live) << table;
    EXPECT_EQ(deleted, d.deleted) << table;
}

class DbfreadDemoTest : public TempDirTest, public ::testing::WithParamInterface<const char*> {};

// Runs the tool's own record generators again in this process and compares their output with the
// files init wrote, through both the reader and export.
TEST_P(DbfreadDemoTest, DemoTablesReadBackAsWrittenAndExportAgrees) {
    const books::ProgramSchema& program = *books::find_program(GetParam());
    RunResult r = run_homebooks({"init", GetParam(), "--demo", "--entries", "40"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const books::TableSchema* table : program.tables()) {
        std::vector<std::string> records;
        homebooks::RecordSink keep = [&](const homebooks::RecordBuilder& b) {
            records.emplace_back(b.data(), static_cast<size_t>(b.length()));
        };
        // Tables are matched by address, so tables() must point at the program's own members. A
        // table that matches none of the three is expected to have no records.
        if (table == &program.options) homebooks::options_record(program, true, keep);
        if (table == &program.names) homebooks::demo_names(program, keep);
        if (table == &program.entries) {
            homebooks::demo_entries(program, keep);
            // The demo entries come first and the synthetic ones after, since rows are compared in
            // order. The 40 must agree with the --entries value given to init.
            homebooks::synthetic_entries(program, 40, 1, keep);
        }
        DbfreadTable d = read_with_dbfread(table->name + ".DBF");
        expect_same(expected_from(*table, records), d, table->name);
        expect_export_agrees(table->name, d);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, DbfreadDemoTest, ::testing::Values("accounts", "cashbook"));

// Entries appended, changed, deleted and recalled through the table layer's operations.
class DbfreadLayerTest : public TempDirTest {
  protected:
    // An ASSERT that fails midway returns before table_close_all, so the layer's shared state is
    // reset here to keep it out of the next test.
    void TearDown() override {
        tables_reset_for_tests();
        TempDirTest::TearDown();
    }
};

struct LayerEntry {
    std::string ref;
    int account;
    std::string date;
    std::string details;
    double received;
    double paid;
    int nominal;
    int rec;
    bool deleted = false;
};

// The amounts used are multiples of a quarter, which binary holds exactly, or 4321.09, so two
// decimals lose nothing.
std::string money(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

TEST_F(DbfreadLayerTest, TableWrittenThroughTheLayerReadsBackIdentically) {
    ASSERT_EQ(run_homebooks({"init", "accounts"}).exit_code, 0);
    ASSERT_EQ(table_init(), 0);
    ASSERT_GE(test_support::use_described_table(books::accounts_schema().entries), 0);
    FieldHandle ref = f4ref("REF"), acc = f4ref("ACC_NO"), date = f4ref("DATE"),
                details = f4ref("DETAILS"), recd = f4ref("NETRECD"), paid = f4ref("NETPAID"),
                nl = f4ref("NL_NO"), rec = f4ref("REC");

    std::vector<LayerEntry> model;
    for (int i = 0; i < 60; ++i) {
        LayerEntry e;
        // Gives five characters at most, within the field's six: i = 1 makes "R1037". Every
        // seventh reference is blank.
        e.ref = i % 7 == 0 ? "" : "R" + std::to_string(1000 + i * 37 % 900);
        e.account = i % 5 == 0 ? 1 : 100 + i * 13 % 900;
        // The zero pads months below 10: i = 8 gives "20240915" and i = 9 gives "20241015". Every
        // eleventh date is left blank.
        e.date = i % 11 == 0 ? ""
                             : "2024" + std::string(i % 12 < 9 ? "0" : "") +
                                   std::to_string(i % 12 + 1) + "15";
        // Long details are cut at the field's 15 characters; 0x9C is the pound sign.
        // Commas and quotes make export quote the value.
        e.details = i % 4 == 0   ? "A rather long description"
                    : i % 9 == 0 ? "Tom's, \"Big\" " + std::to_string(i)
                                 : "Paid \x9C" + std::to_string(i);
        e.received = i % 2 == 0 ? 12.5 * i : 0;
        e.paid = i % 2 == 1 ? -0.25 * i + 1000 : 0;
        e.nominal = i * 7 % 999;
        e.rec = i % 13;
        record_blank();
        field_assign_str(ref, e.ref.c_str());
        field_assign_int(acc, e.account);
        field_assign_str(date, e.date.c_str());
        field_assign_str(details, e.details.c_str());
        field_assign_double(recd, e.received);
        field_assign_double(paid, e.paid);
        field_assign_int(nl, e.nominal);
        field_assign_int(rec, e.rec);
        ASSERT_EQ(table_append(), 0) << i;
        // The layer gets the full text and the model is cut afterwards, to "A rather long d". The
        // cut counts stored bytes, so it comes before the pound sign is turned into its two UTF-8
        // bytes.
        if (e.details.size() > 15) e.details.resize(15);
        model.push_back(e);
    }
    // Field assignments to existing records, written back when the record pointer moves.
    for (int recno : {3, 17, 42}) {
        // Record numbers start at 1 and the model at 0, hence the recno - 1 below.
        ASSERT_EQ(table_go(recno), 0);
        field_assign_double(paid, 4321.09);
        field_assign_str(details, "Corrected");
        field_assign_int(nl, 5);
        model[static_cast<size_t>(recno - 1)].paid = 4321.09;
        model[static_cast<size_t>(recno - 1)].details = "Corrected";
        model[static_cast<size_t>(recno - 1)].nominal = 5;
    }
    // Leaves record 42, whose changes would otherwise still be waiting to be written.
    ASSERT_EQ(table_go(1), 0);
    // Record 17 was also corrected above, so its deleted row must show the new values; 60 is the
    // last record.
    for (int recno : {2, 9, 17, 30, 60}) {
        ASSERT_EQ(record_delete(recno), 0);
        model[static_cast<size_t>(recno - 1)].deleted = true;
    }
    // Recalled before closing, so record 30 must come back among the live rows in its old place,
    // leaving four deleted.
    ASSERT_EQ(record_recall(30), 0);
    model[29].deleted = false;
    ASSERT_EQ(table_close_all(), 0);

    Expected e;
    // Written out by hand rather than taken from the schema, so that a mistaken change to the
    // schema shows up here too.
    e.fields = {{"REF", "C", "6", "0"},      {"ACC_NO", "N", "3", "0"},  {"DATE", "D", "8", "0"},
                {"DETAILS", "C", "15", "0"}, {"NETRECD", "N", "8", "2"}, {"NETPAID", "N", "8", "2"},
                {"NL_NO", "N", "3", "0"},    {"REC", "N", "2", "0"}};
    for (const LayerEntry& m : model) {
        Row row = {m.ref,
                   std::to_string(m.account),
                   m.date,
                   cp437_pound_to_utf8(m.details),
                   money(m.received),
                   money(m.paid),
                   std::to_string(m.nominal),
                   std::to_string(m.rec)};
        (m.deleted ? e.deleted : e.live).push_back(row);
    }
    DbfreadTable d = read_with_dbfread("HOMEACC2.DBF");
    expect_same(e, d, "HOMEACC2");
    // The lower-case file name with its extension must select the same table as the bare
    // upper-case name used in the demo test.
    expect_export_agrees("homeacc2.dbf", d);
    // The layer kept all three indexes in step with these changes.
    RunResult check = run_homebooks({"check"});
    EXPECT_EQ(check.exit_code, 0) << check.out;
}

}  // namespace
}  // namespace tool_tests

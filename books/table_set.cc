/*
 * Builds the descriptions of the two programs' tables, fields and indexes, and answers questions
 * about them by role or by name. Small builders put each table together, and each program's
 * description is made once, on first request, then shared by reference for the rest of the run.
 * Look-ups return pointers into these shared objects, so they must not be changed or copied where
 * identity matters. The same descriptions are handed to the table layer as the expected layouts,
 * which has to happen before the tables are opened.
 */
#include "books/table_set.h"

#include <algorithm>
#include <cctype>

#include "tables/table_expectation.h"

namespace books {

namespace {

using FR = FieldRole;
using IR = IndexRole;
using TR = TableRole;

// Keeps a field's definition and role side by side while a table is written down; table() then
// splits them into two parallel lists.
struct RoledField {
    tables::FieldDef def;
    FieldRole role;
};

// For a numeric field the length counts the decimals and the point too: length 8 with 2 decimals
// holds up to 99999.99.
RoledField field(const char* name, FieldRole role, char type, int length, int decimals = 0) {
    RoledField f;
    f.def.name = name;
    f.def.type = type;
    f.def.length = length;
    f.def.decimals = decimals;
    f.role = role;
    return f;
}

// Fills in each field's offset in the record (the deletion flag is byte 0).
TableSchema table(const char* name, TableRole role, std::vector<RoledField> fields,
                  std::vector<IndexSchema> indexes) {
    TableSchema t;
    t.name = name;
    t.role = role;
    // Each field starts where the one before ends. In HOMEACC2, REF is at 1, ACC_NO at 7, DATE at
    // 10 and DETAILS at 18, so a change of order or length moves every later field.
    int offset = 1;
    for (RoledField& f : fields) {
        f.def.offset = offset;
        offset += f.def.length;
        // Both lists grow together, so position i in field_roles always speaks of position i in
        // fields; field_name depends on this.
        t.fields.push_back(f.def);
        t.field_roles.push_back(f.role);
    }
    t.indexes = std::move(indexes);
    return t;
}

// The key is the bare field name. Its width is 8 whatever the field's digits, because dBASE index
// files keep numeric keys as 8-byte doubles.
IndexSchema numeric_index(const char* name, IndexRole role, const char* field_name) {
    return IndexSchema{name, field_name, true, 8, role};
}

// The width has to equal the length of the field that forms the key, as with 6 for REF and 15 for
// ALLNAMES.
IndexSchema character_index(const char* name, IndexRole role, const char* field_name, int width) {
    return IndexSchema{name, field_name, false, width, role};
}

// Must run after entries and names are filled in, since it reads their roles. The two names differ
// within a program: ACC_NO and ACCOUNT in accounts, CB_NO and CASHB_NO in cashbook.
void name_book_fields(ProgramSchema& p) {
    p.entries_book_field = p.entries.field_name(FR::kBook);
    p.names_book_field = p.names.field_name(FR::kBook);
}

ProgramSchema make_accounts() {
    ProgramSchema p;
    p.program = "accounts";
    // Agrees with the 3-digit book, nominal and range fields below; a change to one needs the
    // others changed too.
    p.account_digits = 3;
    p.reindex_item = "8 Reindex Options,Accounts & Names";
    p.options =
        table("HOME30", TR::kOptions,
              {field("OPTION", FR::kOption, 'N', 1), field("YOURN", FR::kUserName, 'C', 15),
               field("ADD1", FR::kOwn, 'C', 20), field("ADD2", FR::kOwn, 'C', 20),
               field("ADD3", FR::kOwn, 'C', 20), field("ADD4", FR::kOwn, 'C', 20),
               field("FROM_ACC", FR::kRangeFrom, 'N', 3), field("TO_ACC", FR::kRangeTo, 'N', 3),
               field("PAGE", FR::kPageLength, 'N', 2), field("PRADD", FR::kOwn, 'N', 1),
               field("PAUSE", FR::kPause, 'N', 1), field("REPTYPE", FR::kReportType, 'N', 1)},
              {numeric_index("HOM31", IR::kByOption, "OPTION")});
    p.entries =
        table("HOMEACC2", TR::kEntries,
              {field("REF", FR::kReference, 'C', 6), field("ACC_NO", FR::kBook, 'N', 3),
               field("DATE", FR::kDate, 'D', 8), field("DETAILS", FR::kDetails, 'C', 15),
               field("NETRECD", FR::kReceived, 'N', 8, 2), field("NETPAID", FR::kPaid, 'N', 8, 2),
               field("NL_NO", FR::kNominal, 'N', 3), field("REC", FR::kReconciled, 'N', 2)},
              {character_index("HACC2", IR::kByReference, "REF", 6),
               numeric_index("HACC3", IR::kByBook, "ACC_NO"),
               numeric_index("HACC4", IR::kByNominal, "NL_NO")});
    p.names = table("HOME33", TR::kNames,
                    {field("ALLNAMES", FR::kName, 'C', 15), field("NADD1", FR::kOwn, 'C', 20),
                     field("NADD2", FR::kOwn, 'C', 20), field("NADD3", FR::kOwn, 'C', 20),
                     field("NADD4", FR::kOwn, 'C', 20), field("ACCOUNT", FR::kBook, 'N', 3),
                     field("NOMINAL_NO", FR::kNominal, 'N', 3)},
                    {character_index("HOM35", IR::kByName, "ALLNAMES", 15),
                     numeric_index("HOM36", IR::kByBook, "ACCOUNT"),
                     numeric_index("HOM37", IR::kByNominal, "NOMINAL_NO")});
    name_book_fields(p);
    return p;
}

ProgramSchema make_cashbook() {
    ProgramSchema p;
    p.program = "cashbook";
    // Agrees with the 2-digit range and nominal fields; the book number itself, CB_NO or CASHB_NO,
    // has a single digit.
    p.account_digits = 2;
    p.reindex_item = "7 Reindex Options,Cashbook & Names";
    p.options =
        table("HOME1", TR::kOptions,
              {field("OPTION", FR::kOption, 'N', 1), field("YOURN", FR::kUserName, 'C', 15),
               field("FROM_ACC", FR::kRangeFrom, 'N', 2), field("TO_ACC", FR::kRangeTo, 'N', 2),
               field("PAGE", FR::kPageLength, 'N', 2), field("PAUSE", FR::kPause, 'N', 1),
               field("REPTYPE", FR::kReportType, 'N', 1)},
              {numeric_index("HOM1", IR::kByOption, "OPTION")});
    p.entries =
        table("HOMECB", TR::kEntries,
              {field("REF", FR::kReference, 'C', 6), field("CB_NO", FR::kBook, 'N', 1),
               field("DATE", FR::kDate, 'D', 8), field("DETAILS", FR::kDetails, 'C', 15),
               field("NETRECD", FR::kReceived, 'N', 8, 2), field("NETPAID", FR::kPaid, 'N', 8, 2),
               field("NL_NO", FR::kNominal, 'N', 2), field("REC", FR::kReconciled, 'N', 2)},
              {character_index("HOMIND2", IR::kByReference, "REF", 6),
               numeric_index("HOMIND3", IR::kByBook, "CB_NO"),
               numeric_index("HOMIND4", IR::kByNominal, "NL_NO")});
    p.names = table("HOME3", TR::kNames,
                    {field("ALLNAMES", FR::kName, 'C', 15), field("CASHB_NO", FR::kBook, 'N', 1),
                     field("NOMINAL_NO", FR::kNominal, 'N', 2)},
                    {character_index("HOM5", IR::kByName, "ALLNAMES", 15),
                     numeric_index("HOM6", IR::kByBook, "CASHB_NO"),
                     numeric_index("HOM7", IR::kByNominal, "NOMINAL_NO")});
    name_book_fields(p);
    return p;
}

}  // namespace

// Starts at 1 for the deletion flag, as the offsets do. HOMECB's fields add up to 50, so its
// record is 51 bytes long.
int TableSchema::record_length() const {
    int length = 1;
    for (const auto& f : fields) length += f.length;
    return length;
}

// Gives the position in the list, not the byte offset, and compares case exactly; -1 when there is
// no such field.
int TableSchema::field_index(const std::string& field_name) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == field_name) return static_cast<int>(i);
    }
    return -1;
}

// The first field with the role wins, so kOwn in HOME30 gives ADD1. An empty result means the
// table has no such field, and start-up then skips the look-up.
std::string TableSchema::field_name(FieldRole role) const {
    for (size_t i = 0; i < fields.size() && i < field_roles.size(); ++i) {
        if (field_roles[i] == role) return fields[i].name;
    }
    return "";
}

// Null when the table has no index of that role, so callers test it. The pointer goes into the
// indexes vector and would dangle if that vector were changed.
const IndexSchema* TableSchema::index(IndexRole role) const {
    for (const IndexSchema& i : indexes) {
        if (i.role == role) return &i;
    }
    return nullptr;
}

const TableSchema& ProgramSchema::table(TableRole role) const {
    switch (role) {
        case TableRole::kOptions:
            return options;
        case TableRole::kEntries:
            return entries;
        case TableRole::kNames:
            // The names table is returned after the switch, so that every path returns a table.
            break;
    }
    return names;
}

const IndexSchema* ProgramSchema::index(TableRole table_role, IndexRole role) const {
    return table(table_role).index(role);
}

std::string describe_field(const tables::FieldDef& f) {
    return tables::describe_field(f);
}

std::string layout_difference(const TableSchema& table, const tables::DbfFile& dbf) {
    return tables::fields_difference(table.fields, dbf.fields());
}

// The table files come first, then the index files, each group in the order of tables().
std::vector<std::string> ProgramSchema::file_names() const {
    std::vector<std::string> names;
    for (const TableSchema* t : tables()) names.push_back(t->name + ".DBF");
    for (const TableSchema* t : tables()) {
        for (const auto& index : t->indexes) names.push_back(index.name + ".NDX");
    }
    return names;
}

// Expects the bare name in capitals, without an extension; the free find_table prepares a typed
// name for it.
const TableSchema* ProgramSchema::find_table(const std::string& name) const {
    for (const TableSchema* t : tables()) {
        if (t->name == name) return t;
    }
    return nullptr;
}

const IndexSchema* ProgramSchema::find_index(const std::string& name) const {
    for (const TableSchema* t : tables()) {
        for (const IndexSchema& index : t->indexes) {
            if (index.name == name) return &index;
        }
    }
    return nullptr;
}

// The local static is built on the first call, and later calls return the same object, so pointers
// into it last until the program exits.
const ProgramSchema& accounts_schema() {
    static const ProgramSchema schema = make_accounts();
    return schema;
}

const ProgramSchema& cashbook_schema() {
    static const ProgramSchema schema = make_cashbook();
    return schema;
}

std::vector<const ProgramSchema*> all_schemas() {
    return {&accounts_schema(), &cashbook_schema()};
}

// The name must match exactly, in lower case: "accounts" or "cashbook". Anything else gives null.
const ProgramSchema* find_program(const std::string& program) {
    for (const ProgramSchema* p : all_schemas()) {
        if (p->program == program) return p;
    }
    return nullptr;
}

const TableSchema* find_table(const std::string& name) {
    std::string upper;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a signed char can hold.
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The name must be longer than the extension, so ".DBF" alone is not cut to nothing.
    // "home33.dbf" becomes "HOME33", the names table of accounts.
    if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".DBF") == 0) {
        upper.resize(upper.size() - 4);
    }
    // The two programs have no table name in common, so the order of the search does not affect
    // the result.
    for (const ProgramSchema* p : all_schemas()) {
        if (const TableSchema* t = p->find_table(upper)) return t;
    }
    return nullptr;
}

namespace {

// The index names get their .NDX extension here, as the description keeps them bare. The fields
// are copied, so the schema itself stays whole when the expectation is moved away.
void expect_table_of(const ProgramSchema& set, const TableSchema& table) {
    tables::TableExpectation expected;
    expected.fields = table.fields;
    expected.layout = set.program;
    for (const IndexSchema& index : table.indexes) expected.indexes.push_back(index.name + ".NDX");
    tables::table_expect(table.name.c_str(), std::move(expected));
}

}  // namespace

// start_tables calls this before its first opening, so that a table's layout is already known when
// the file is opened.
void expect_tables(const ProgramSchema& set) {
    for (const TableSchema* table : set.tables()) expect_table_of(set, *table);
}

void expect_table(const TableSchema& table) {
    for (const ProgramSchema* set : all_schemas()) {
        for (const TableSchema* own : set->tables()) {
            // Compares addresses, not contents, to learn which program the table belongs to. A
            // copy of a schema's table matches none, and nothing is then registered.
            if (own == &table) expect_table_of(*set, table);
        }
    }
}

}  // namespace books

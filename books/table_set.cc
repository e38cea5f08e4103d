#include "books/table_set.h"

#include <algorithm>
#include <cctype>

#include "tables/table_expectation.h"

namespace books {

namespace {

tables::FieldDef field(const char* name, char type, int length, int decimals = 0) {
    tables::FieldDef f;
    f.name = name;
    f.type = type;
    f.length = length;
    f.decimals = decimals;
    return f;
}

// Fills in each field's offset in the record (the deletion flag is byte 0).
TableSchema table(const char* name, std::vector<tables::FieldDef> fields,
                  std::vector<IndexSchema> indexes) {
    int offset = 1;
    for (auto& f : fields) {
        f.offset = offset;
        offset += f.length;
    }
    return TableSchema{name, std::move(fields), std::move(indexes)};
}

IndexSchema numeric_index(const char* name, const char* field_name) {
    return IndexSchema{name, field_name, true, 8};
}

IndexSchema character_index(const char* name, const char* field_name, int width) {
    return IndexSchema{name, field_name, false, width};
}

ProgramSchema make_accounts() {
    ProgramSchema p;
    p.program = "accounts";
    p.account_digits = 3;
    p.reindex_item = "8 Reindex Options,Accounts & Names";
    p.entries_book_field = "ACC_NO";
    p.names_book_field = "ACCOUNT";
    p.options = table("HOME30",
                      {field("OPTION", 'N', 1), field("YOURN", 'C', 15), field("ADD1", 'C', 20),
                       field("ADD2", 'C', 20), field("ADD3", 'C', 20), field("ADD4", 'C', 20),
                       field("FROM_ACC", 'N', 3), field("TO_ACC", 'N', 3), field("PAGE", 'N', 2),
                       field("PRADD", 'N', 1), field("PAUSE", 'N', 1), field("REPTYPE", 'N', 1)},
                      {numeric_index("HOM31", "OPTION")});
    p.entries = table("HOMEACC2",
                      {field("REF", 'C', 6), field("ACC_NO", 'N', 3), field("DATE", 'D', 8),
                       field("DETAILS", 'C', 15), field("NETRECD", 'N', 8, 2),
                       field("NETPAID", 'N', 8, 2), field("NL_NO", 'N', 3), field("REC", 'N', 2)},
                      {character_index("HACC2", "REF", 6), numeric_index("HACC3", "ACC_NO"),
                       numeric_index("HACC4", "NL_NO")});
    p.names = table("HOME33",
                    {field("ALLNAMES", 'C', 15), field("NADD1", 'C', 20), field("NADD2", 'C', 20),
                     field("NADD3", 'C', 20), field("NADD4", 'C', 20), field("ACCOUNT", 'N', 3),
                     field("NOMINAL_NO", 'N', 3)},
                    {character_index("HOM35", "ALLNAMES", 15), numeric_index("HOM36", "ACCOUNT"),
                     numeric_index("HOM37", "NOMINAL_NO")});
    return p;
}

ProgramSchema make_cashbook() {
    ProgramSchema p;
    p.program = "cashbook";
    p.account_digits = 2;
    p.reindex_item = "7 Reindex Options,Cashbook & Names";
    p.entries_book_field = "CB_NO";
    p.names_book_field = "CASHB_NO";
    p.options = table("HOME1",
                      {field("OPTION", 'N', 1), field("YOURN", 'C', 15), field("FROM_ACC", 'N', 2),
                       field("TO_ACC", 'N', 2), field("PAGE", 'N', 2), field("PAUSE", 'N', 1),
                       field("REPTYPE", 'N', 1)},
                      {numeric_index("HOM1", "OPTION")});
    p.entries = table("HOMECB",
                      {field("REF", 'C', 6), field("CB_NO", 'N', 1), field("DATE", 'D', 8),
                       field("DETAILS", 'C', 15), field("NETRECD", 'N', 8, 2),
                       field("NETPAID", 'N', 8, 2), field("NL_NO", 'N', 2), field("REC", 'N', 2)},
                      {character_index("HOMIND2", "REF", 6), numeric_index("HOMIND3", "CB_NO"),
                       numeric_index("HOMIND4", "NL_NO")});
    p.names =
        table("HOME3",
              {field("ALLNAMES", 'C', 15), field("CASHB_NO", 'N', 1), field("NOMINAL_NO", 'N', 2)},
              {character_index("HOM5", "ALLNAMES", 15), numeric_index("HOM6", "CASHB_NO"),
               numeric_index("HOM7", "NOMINAL_NO")});
    return p;
}

}  // namespace

int TableSchema::record_length() const {
    int length = 1;
    for (const auto& f : fields) length += f.length;
    return length;
}

int TableSchema::field_index(const std::string& field_name) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == field_name) return static_cast<int>(i);
    }
    return -1;
}

std::string describe_field(const tables::FieldDef& f) {
    return tables::describe_field(f);
}

std::string layout_difference(const TableSchema& table, const tables::DbfFile& dbf) {
    return tables::fields_difference(table.fields, dbf.fields());
}

std::vector<std::string> ProgramSchema::file_names() const {
    std::vector<std::string> names;
    for (const TableSchema* t : tables()) names.push_back(t->name + ".DBF");
    for (const TableSchema* t : tables()) {
        for (const auto& index : t->indexes) names.push_back(index.name + ".NDX");
    }
    return names;
}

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

const ProgramSchema* find_program(const std::string& program) {
    for (const ProgramSchema* p : all_schemas()) {
        if (p->program == program) return p;
    }
    return nullptr;
}

const TableSchema* find_table(const std::string& name) {
    std::string upper;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".DBF") == 0) {
        upper.resize(upper.size() - 4);
    }
    for (const ProgramSchema* p : all_schemas()) {
        if (const TableSchema* t = p->find_table(upper)) return t;
    }
    return nullptr;
}

namespace {

void expect_table_of(const ProgramSchema& set, const TableSchema& table) {
    tables::TableExpectation expected;
    expected.fields = table.fields;
    expected.layout = set.program;
    for (const IndexSchema& index : table.indexes) expected.indexes.push_back(index.name + ".NDX");
    tables::table_expect(table.name.c_str(), std::move(expected));
}

}  // namespace

void expect_tables(const ProgramSchema& set) {
    for (const TableSchema* table : set.tables()) expect_table_of(set, *table);
}

void expect_table(const TableSchema& table) {
    for (const ProgramSchema* set : all_schemas()) {
        for (const TableSchema* own : set->tables()) {
            if (own == &table) expect_table_of(*set, table);
        }
    }
}

}  // namespace books

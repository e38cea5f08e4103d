// The data files of the two programs, written down once: for each program its three tables,
// their fields in file order, and their index files in the order the program names them, with the
// key each one is built on; and what each table, index file and field is for (its role), which
// is the same in both programs though the names differ (HACC4 and HOMIND4 both order the entries
// by nominal; ACC_NO and CB_NO both hold an entry's book). Everything that names the files works
// from this description: `homebooks init` creates the files from it and `check` compares files
// against it; a program's start-up opens its indexes expecting these keys (books/start_up.h); the
// reindex and pack of a program's maintenance walk it (books/maintenance.h).
//
//   const books::ProgramSchema& set = books::accounts_schema();
//   for (const books::TableSchema* table : set.tables()) ...  // HOME30, HOMEACC2, HOME33
//   set.find_index("HACC3")->expression                       // "ACC_NO"
//   set.index(TableRole::kEntries, IndexRole::kByBook)->name   // "HACC3"
#pragma once

#include <string>
#include <vector>

#include "tables/dbf.h"

namespace books {

// What a table is for.
enum class TableRole { kOptions, kEntries, kNames };

// The order an index file gives its table (by OPTION; an entry's REF; the book of an entry or a
// name; its nominal; a name's ALLNAMES).
enum class IndexRole { kByOption, kByReference, kByBook, kByNominal, kByName };

// What a field holds. kOwn: a field only one program has (the accounts' addresses and whether
// its reports print them), which that program binds itself.
enum class FieldRole {
    kOwn,
    // The options record.
    kOption,
    kRangeFrom,
    kRangeTo,
    kPageLength,
    kPause,
    kReportType,
    kUserName,
    // An entry; kBook and kNominal also of a names record.
    kReference,
    kBook,
    kDate,
    kDetails,
    kReceived,
    kPaid,
    kNominal,
    kReconciled,
    // A names record.
    kName,
};

struct IndexSchema {
    std::string name;        // file name without ".NDX", e.g. "HACC3"
    std::string expression;  // the key expression stored in the file: the field name
    bool numeric = false;    // numeric keys on N fields, character keys on C fields
    int key_length = 8;      // 8 for numeric keys, the field width for character keys
    IndexRole role = IndexRole::kByOption;
};

struct TableSchema {
    std::string name;  // file name without ".DBF", e.g. "HOMEACC2"
    TableRole role = TableRole::kOptions;
    std::vector<tables::FieldDef> fields;
    std::vector<FieldRole> field_roles;  // the role of each field, in the order of fields
    std::vector<IndexSchema> indexes;

    int header_length() const { return 32 + 32 * static_cast<int>(fields.size()) + 1; }
    int record_length() const;
    int field_index(const std::string& name) const;  // -1 when absent
    // The name of the field with that role; empty when the table has none.
    std::string field_name(FieldRole role) const;
    // The index file with that role; null when the table has none.
    const IndexSchema* index(IndexRole role) const;
};

struct ProgramSchema {
    std::string program;  // "accounts" or "cashbook"
    TableSchema options;  // the one-record options table
    TableSchema entries;
    TableSchema names;
    int account_digits = 3;  // width of FROM_ACC and TO_ACC
    // The field of an entry holding its book (ACC_NO / CB_NO) and the names table's field holding
    // a book's number (ACCOUNT / CASHB_NO): the fields of role kBook.
    std::string entries_book_field;
    std::string names_book_field;
    // The program's main-menu item that writes every index file anew, as the menu shows it
    // without its trailing blanks: what check names as the repair of a damaged index.
    std::string reindex_item;

    // The three tables in the order start-up opens them: options, entries, names.
    std::vector<const TableSchema*> tables() const { return {&options, &entries, &names}; }
    const TableSchema& table(TableRole role) const;
    // The table's index file with that role; null when it has none.
    const IndexSchema* index(TableRole table, IndexRole role) const;
    // The table of that name (as written here, without ".DBF"); null for one not of this set.
    const TableSchema* find_table(const std::string& name) const;
    // The index file of that name (without ".NDX") in any table of the set; null when unknown.
    const IndexSchema* find_index(const std::string& name) const;
    // Every file of the set ("HOME30.DBF", "HOM31.NDX", ...), tables before indexes.
    std::vector<std::string> file_names() const;
};

const ProgramSchema& accounts_schema();
const ProgramSchema& cashbook_schema();
// Both sets, accounts first.
std::vector<const ProgramSchema*> all_schemas();
// "accounts" or "cashbook"; null for any other name.
const ProgramSchema* find_program(const std::string& program);
// A field as the messages name it: "REF C 6", "NETRECD N 8.2".
std::string describe_field(const tables::FieldDef& field);
// How the table's fields differ from the program's (names, types, lengths, decimals of numbers),
// in a few words naming the first difference; empty when the layout is the program's.
std::string layout_difference(const TableSchema& table, const tables::DbfFile& dbf);
// The table of that name in either set (upper-cased, ".DBF" removed); null when unknown.
const TableSchema* find_table(const std::string& name);

// Tells the table layer what the set's tables are (tables/table_expectation.h): from then on a
// table_use of one of them refuses a file of another layout (error 200, "not the accounts layout
// (...)") and judges bytes past its count by the set's index files.
void expect_tables(const ProgramSchema& set);
// The same for one table of either set.
void expect_table(const TableSchema& table);

}  // namespace books

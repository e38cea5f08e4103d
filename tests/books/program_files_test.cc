// What each program says of its files, tied to the description: start-up binds every table,
// index file and field of the description exactly once (the shared ones by role, the program's
// own by name), and the reindex and the pack work on every table once, in the description's
// order. So the files a program opens, rebuilds and packs are the ones `homebooks init` makes and
// `check` verifies.
#include "books/program_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "accounts/refs.h"
#include "books/book_refs_binding.h"
#include "books/table_set.h"
#include "cashbook/refs.h"

namespace books_test {
namespace {

using books::FieldRole;
using books::TableRole;

struct Program {
    const char* name;
    const books::ProgramFiles& (*files)();
    books::BookRefs& (*refs)();
};

books::BookRefs& accounts_refs() {
    return accounts::refs();
}
books::BookRefs& cashbook_refs() {
    return cashbook::refs();
}

const Program kPrograms[] = {
    {"accounts", &accounts::program_files, &accounts_refs},
    {"cashbook", &cashbook::program_files, &cashbook_refs},
};

class ProgramFilesTest : public ::testing::TestWithParam<Program> {};

std::vector<TableRole> described_tables(const books::ProgramSchema& set) {
    std::vector<TableRole> roles;
    for (const books::TableSchema* table : set.tables()) roles.push_back(table->role);
    return roles;
}

TEST_P(ProgramFilesTest, StartUpOpensEveryTableAndIndexFileOnce) {
    const books::ProgramFiles& files = GetParam().files();
    ASSERT_EQ(files.schema, books::find_program(GetParam().name));
    std::multiset<TableRole> opened;
    for (const books::TableOpening& opening : files.opening) {
        opened.insert(opening.table);
        const books::TableSchema& table = files.schema->table(opening.table);
        SCOPED_TRACE(table.name);
        std::vector<std::string> indexes;
        for (books::IndexRole role : opening.indexes) {
            const books::IndexSchema* index = table.index(role);
            ASSERT_NE(index, nullptr) << "an index role the table has not";
            indexes.push_back(index->name);
        }
        std::vector<std::string> described;
        for (const books::IndexSchema& index : table.indexes) described.push_back(index.name);
        std::sort(indexes.begin(), indexes.end());
        std::sort(described.begin(), described.end());
        EXPECT_EQ(indexes, described);
    }
    const std::vector<TableRole> tables = described_tables(*files.schema);
    EXPECT_EQ(opened, std::multiset<TableRole>(tables.begin(), tables.end()));
}

// Every field of the description goes to exactly one handle: a shared role to its place in
// BookRefs, looked up by start-up; a field of the program's own to one of its own handles.
TEST_P(ProgramFilesTest, EveryFieldIsBoundOnceByRoleOrAsTheProgramsOwn) {
    const books::ProgramFiles& files = GetParam().files();
    books::BookRefs& refs = GetParam().refs();
    std::set<const FieldHandle*> handles;
    for (const books::TableSchema* table : files.schema->tables()) {
        ASSERT_EQ(table->field_roles.size(), table->fields.size()) << table->name;
        const auto order = books::field_lookup_order(table->role);
        for (size_t i = 0; i < table->fields.size(); ++i) {
            const std::string& name = table->fields[i].name;
            SCOPED_TRACE(table->name + "." + name);
            const FieldRole role = table->field_roles[i];
            int owners = 0;
            for (const books::OwnField& own : files.own_fields) {
                if (own.table == table->role && name == own.field) {
                    ++owners;
                    EXPECT_TRUE(handles.insert(own.handle).second) << "a handle bound twice";
                }
            }
            if (role == FieldRole::kOwn) {
                EXPECT_EQ(owners, 1) << "a field of the program's own binds to one handle";
                continue;
            }
            EXPECT_EQ(owners, 0) << "a shared field is bound by its role only";
            FieldHandle* slot = books::field_slot(refs, table->role, role);
            ASSERT_NE(slot, nullptr) << "a role BookRefs has no place for";
            EXPECT_TRUE(handles.insert(slot).second) << "two fields on one handle";
            EXPECT_EQ(std::count(order.begin(), order.end(), role), 1) << "never looked up";
            EXPECT_EQ(table->field_name(role), name) << "a role given to two fields";
        }
    }
    for (const books::OwnField& own : files.own_fields) {
        const books::TableSchema& table = files.schema->table(own.table);
        EXPECT_GE(table.field_index(own.field), 0) << own.field << " is not in " << table.name;
    }
}

TEST_P(ProgramFilesTest, ReindexAndPackWorkOnEveryTableOnceInTheDescriptionsOrder) {
    const books::ProgramFiles& files = GetParam().files();
    const std::vector<TableRole> tables = described_tables(*files.schema);
    for (const auto* steps : {&files.reindex, &files.pack}) {
        std::vector<TableRole> stepped;
        for (const books::TableStep& step : *steps) stepped.push_back(step.table);
        EXPECT_EQ(stepped, tables);
    }
}

// Every index role a table describes has its place in BookRefs, so start-up keeps each
// reference.
TEST_P(ProgramFilesTest, EveryIndexOfTheDescriptionHasItsReference) {
    const books::ProgramFiles& files = GetParam().files();
    books::BookRefs& refs = GetParam().refs();
    std::set<int*> slots;
    for (const books::TableSchema* table : files.schema->tables()) {
        for (const books::IndexSchema& index : table->indexes) {
            int* slot = books::index_slot(refs, table->role, index.role);
            ASSERT_NE(slot, nullptr) << index.name;
            EXPECT_TRUE(slots.insert(slot).second) << index.name << " shares a reference";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramFilesTest, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace books_test

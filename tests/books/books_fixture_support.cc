#include <cstdlib>
#include <filesystem>

#include "books_fixture.h"
#include "tables/error_hook.h"
#include "tables/table_state.h"
#include "tables/tables.h"
#include "toolkit/console.h"
#include "toolkit/form.h"
#include "toolkit/toolkit_state.h"
#include "tools/homebooks/init.h"

namespace books_test {

namespace {

int record_error(int number, const std::vector<std::string>&) {
    reported_errors().push_back(number);
    return 0;
}

void reset_everything() {
    tables_reset_for_tests();
    toolkit::toolkit_state_reset();
    toolkit::form_state_reset();
}

}  // namespace

std::vector<int>& reported_errors() {
    static std::vector<int> errors;
    return errors;
}

void BooksTest::SetUp() {
    ASSERT_TRUE(work_.enter("/tmp/books-test-"));
    homebooks::InitRequest request;
    request.program = &set_;
    std::string error;
    ASSERT_EQ(homebooks::init_files(request, &error), 0) << error;
    reset_everything();
    toolkit::set_console(&screen);
    tables::set_error_reporter(&record_error);
    reported_errors().clear();
}

void BooksTest::TearDown() {
    reset_everything();
    tables::set_error_reporter(nullptr);
    toolkit::set_console(nullptr);
    EXPECT_TRUE(work_.go_back());
    work_.remove();
}

void BooksTest::remove_file(const std::string& name) {
    ASSERT_TRUE(std::filesystem::remove(name)) << name;
}

void BooksTest::add_records(
    const std::string& table,
    const std::vector<std::vector<std::pair<std::string, std::string>>>& records,
    const std::vector<int>& marked) {
    table_init();
    ASSERT_GE(table_use(table.c_str()), 0);
    const books::TableSchema* schema = set_.find_table(table);
    ASSERT_NE(schema, nullptr) << table;
    for (const books::IndexSchema& index : schema->indexes) {
        ASSERT_GE(index_use(index.name.c_str()), 0);
    }
    for (const auto& record : records) {
        record_blank();
        for (const auto& [name, value] : record) {
            FieldHandle field = f4ref(name.c_str());
            if (field_type(field) == 'N') {
                field_assign_double(field, std::atof(value.c_str()));
            } else {
                field_assign_str(field, value.c_str());
            }
        }
        ASSERT_EQ(table_append(), 0);
    }
    for (int recno : marked) ASSERT_EQ(record_delete(recno), 0);
    table_close_all();
    tables_reset_for_tests();
}

}  // namespace books_test

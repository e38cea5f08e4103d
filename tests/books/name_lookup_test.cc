// The one look-up of a book's or nominal account's name: found only on a names record with the
// number sought, its name read whole, and the selection the caller had put back.
#include "books/name_lookup.h"

#include <fstream>
#include <iterator>
#include <string>

#include "books/start_up.h"
#include "books_fixture.h"
#include "cashbook/refs.h"
#include "tables/tables.h"

namespace books_test {
namespace {

class NameLookupTest : public BooksTest {
  protected:
    NameLookupTest() : BooksTest(books::cashbook_schema()) {}

    void start() {
        table_init();
        books::start_tables(cashbook::program_files(), refs);
    }

    // Replaces every byte `from` of a file with `to`.
    static void patch_bytes(const char* file, char from, char to) {
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        for (char& c : bytes) c = c == from ? to : c;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    books::BookRefs refs;
};

TEST_F(NameLookupTest, FindsOnlyARecordWithTheNumberSought) {
    add_records("HOME3", {{{"ALLNAMES", "Bank"}, {"CASHB_NO", "1"}},
                          {{"ALLNAMES", "Food"}, {"NOMINAL_NO", "20"}},
                          {{"ALLNAMES", "Rent"}, {"NOMINAL_NO", "40"}}});
    start();
    struct Case {
        books::NameOf kind;
        double number;
        const char* name;  // null: none found
    };
    const Case cases[] = {
        {books::NameOf::kBook, 1, "Bank           "},
        {books::NameOf::kNominal, 20, "Food           "},
        {books::NameOf::kNominal, 40, "Rent           "},
        {books::NameOf::kNominal, 30, nullptr},        // the seek stops on 40
        {books::NameOf::kNominal, 41, nullptr},        // past the last record
        {books::NameOf::kBook, 2, nullptr},            // past the last record
        {books::NameOf::kBook, 0, "Food           "},  // a nominal's name has book 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const auto found = books::find_name(refs.names, c.kind, c.number);
        if (c.name == nullptr) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->name, c.name);
        EXPECT_EQ(found->number, static_cast<int>(c.number));
    }
}

// The blank record after the last one reads as number 0, but it is not a names record.
TEST_F(NameLookupTest, ZeroIsNotFoundPastTheLastRecord) {
    start();  // no names at all: every seek runs past the end
    EXPECT_FALSE(books::find_name(refs.names, books::NameOf::kNominal, 0).has_value());
    EXPECT_FALSE(books::find_name(refs.names, books::NameOf::kBook, 0).has_value());
}

// A name another dBASE tool stored with a NUL inside is read whole, the NUL as a blank.
TEST_F(NameLookupTest, AControlByteInsideTheNameIsABlankAndTheRestIsKept) {
    add_records("HOME3", {{{"ALLNAMES", "Nul#Name"}, {"NOMINAL_NO", "7"}},
                          {{"ALLNAMES", "Tab~In"}, {"NOMINAL_NO", "8"}}});
    patch_bytes("HOME3.DBF", '#', '\0');
    patch_bytes("HOME3.DBF", '~', '\t');
    start();
    const auto nul = books::find_name(refs.names, books::NameOf::kNominal, 7);
    ASSERT_TRUE(nul.has_value());
    EXPECT_EQ(nul->name, "Nul Name       ");
    const auto tab = books::find_name(refs.names, books::NameOf::kNominal, 8);
    ASSERT_TRUE(tab.has_value());
    EXPECT_EQ(tab->name, "Tab In         ");
}

// The caller's table is selected again in its order, and keeps its place; the names are left
// in the order of the look-up.
TEST_F(NameLookupTest, TheCallersSelectionIsPutBack) {
    add_records("HOMECB", {{{"REF", "A"}, {"NL_NO", "20"}}, {{"REF", "B"}, {"NL_NO", "40"}}});
    add_records("HOME3", {{{"ALLNAMES", "Food"}, {"NOMINAL_NO", "20"}}});
    start();
    table_select(refs.entries.table);
    index_select(refs.entries.by_reference);
    ASSERT_EQ(table_top(), kMoveDone);
    ASSERT_TRUE(books::find_name(refs.names, books::NameOf::kNominal, 20).has_value());
    EXPECT_EQ(table_select(refs.entries.table), refs.entries.table);
    EXPECT_EQ(index_current(), refs.entries.by_reference);
    EXPECT_EQ(table_recno(), 1);
    ASSERT_EQ(table_skip(1), kMoveDone) << "the walk goes on from its place";
    EXPECT_EQ(std::string(field_str(refs.entries.reference)), "B     ");
    table_select(refs.names.table);
    EXPECT_EQ(index_current(), refs.names.by_nominal);
}

TEST_F(NameLookupTest, WithoutTheNamesTableOrItsIndexNothingIsFound) {
    remove_file("HOM7.NDX");
    start();
    reported_errors().clear();
    EXPECT_FALSE(books::find_name(refs.names, books::NameOf::kNominal, 0).has_value());
    EXPECT_TRUE(reported_errors().empty()) << "the missing index was reported at start-up";
    refs.names.table = -1;
    EXPECT_FALSE(books::find_name(refs.names, books::NameOf::kBook, 0).has_value());
}

}  // namespace
}  // namespace books_test

// Typing a number into a numeric field: the first character typed replaces the value shown, a
// cursor or editing key first keeps it to be changed in place, over the five kinds of numeric
// field (double, int, long, a table's numeric text with and without decimals).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit_state.h"

namespace toolkit_test {
namespace {

using namespace toolkit;

// The kinds of numeric field and the variables behind them.
struct NumberVariables {
    double d = 0;
    int16_t i = 0;
    int32_t l = 0;
    char n[16] = {};
};

// One numeric field: its kind and size, the value it shows on entry, the keys typed and what it
// holds and shows once left.
struct NumberCase {
    const char* name;
    char kind;              // 'd', 'i', 'l' or 'N'
    int width;              // display width (and the length of an 'N' field)
    int decimals;           // as a table's numeric field or a double field has them
    const char* picture;    // null: the kind's default
    const char* shown;      // the value as the field shows it on entry
    std::vector<int> keys;  // typed into the field; a one-letter field follows it
    const char* shown_after;
    double stored;
    int bells;  // refused characters
};

// Failures name the case rather than dump its bytes.
void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.name;
}

void* make_variable(NumberVariables& v, const NumberCase& c) {
    double held = std::strtod(c.shown, nullptr);
    switch (c.kind) {
        case 'd':
            v.d = held;
            return &v.d;
        case 'i':
            v.i = static_cast<int16_t>(held);
            return &v.i;
        case 'l':
            v.l = static_cast<int32_t>(held);
            return &v.l;
        default:
            std::memcpy(v.n, c.shown, std::strlen(c.shown));
            return v.n;
    }
}

double stored_value(const NumberVariables& v, char kind) {
    switch (kind) {
        case 'd':
            return v.d;
        case 'i':
            return v.i;
        case 'l':
            return v.l;
        default:
            return std::strtod(v.n, nullptr);
    }
}

// Where a case's keys go: numbers as the accounts program and the browse screen ask for them.
const NumberCase kCases[] = {
    // An amount received (a double of width 8 with 2 decimals).
    {"amount over 0.00",
     'd',
     8,
     2,
     nullptr,
     "    0.00",
     {'1', '2', '3', '4', kKeyEnter},
     " 1234.00",
     1234,
     0},
    {"amount over an amount",
     'd',
     8,
     2,
     nullptr,
     " 2148.67",
     {'9', '9', kKeyEnter},
     "   99.00",
     99,
     0},
    {"negative amount",
     'd',
     8,
     2,
     nullptr,
     " 2148.67",
     {'-', '4', '0', kKeyEnter},
     "  -40.00",
     -40,
     0},
    {"digits then the point",
     'd',
     8,
     2,
     nullptr,
     " 2148.67",
     {'1', '2', '.', '5', kKeyEnter},
     "   12.50",
     12.5,
     0},
    {"point first", 'd', 8, 2, nullptr, " 2148.67", {'.', '5', kKeyEnter}, "    0.50", 0.5, 0},
    {"point alone", 'd', 8, 2, nullptr, " 2148.67", {'.', kKeyEnter}, "    0.00", 0, 0},
    {"point first through a picture", 'd', 0, 0, "999.9", " 12.3", {'.', '5'}, "  0.5", 0.5, 0},
    {"Home first edits in place",
     'd',
     8,
     2,
     nullptr,
     " 2148.67",
     {kKeyHome, '9', '9', kKeyEnter},
     "99148.67",
     99148.67,
     0},
    {"Right first edits in place",
     'd',
     8,
     2,
     nullptr,
     " 2148.67",
     {kKeyRight, '5', kKeyEnter},
     " 5148.67",
     5148.67,
     0},
    {"Ctrl-D first edits in place",
     'd',
     8,
     2,
     nullptr,
     " 2148.67",
     {ctrl_key('D'), '5', kKeyEnter},
     " 5148.67",
     5148.67,
     0},
    {"Ins twice first edits in place",
     'd',
     8,
     2,
     nullptr,
     " 2148.67",
     {kKeyIns, kKeyIns, '9', '9', kKeyEnter},
     "99148.67",
     99148.67,
     0},
    {"Left then Right first edits in place",
     'd',
     8,
     2,
     nullptr,
     " 2148.67",
     {kKeyLeft, kKeyRight, kKeyLeft, '9', kKeyEnter},
     "92148.67",
     92148.67,
     0},
    {"refused letter, then the number",
     'd',
     8,
     2,
     nullptr,
     " 2148.67",
     {'x', '7', '5', kKeyEnter},
     "   75.00",
     75,
     1},
    {"refused letter alone",
     'd',
     8,
     2,
     nullptr,
     " 2148.67",
     {'x', kKeyEnter},
     " 2148.67",
     2148.67,
     1},
    {"ignored control key, then the number",
     'd',
     8,
     2,
     nullptr,
     " 2148.67",
     {ctrl_key('E'), '7', kKeyEnter},
     "    7.00",
     7,
     0},
    {"Enter alone keeps the amount",
     'd',
     8,
     2,
     nullptr,
     " 2148.67",
     {kKeyEnter},
     " 2148.67",
     2148.67,
     0},

    // An analysis number (an int of width 3).
    {"int over an int", 'i', 3, 0, nullptr, " 42", {'7', kKeyEnter}, "  7", 7, 0},
    {"int filled moves on", 'i', 3, 0, nullptr, " 42", {'1', '2', '3'}, "123", 123, 0},
    {"int Home first", 'i', 3, 0, nullptr, " 42", {kKeyHome, '7', kKeyEnter}, "742", 742, 0},
    {"int point refused", 'i', 3, 0, nullptr, " 42", {'.', '5', kKeyEnter}, "  5", 5, 1},
    {"int Enter alone", 'i', 3, 0, nullptr, " 42", {kKeyEnter}, " 42", 42, 0},

    // A ledger account (a long of width 3) and the browse screen's record number (width 8).
    {"account over 0", 'l', 3, 0, nullptr, "  0", {'9', '9', kKeyEnter}, " 99", 99, 0},
    {"account Right first", 'l', 3, 0, nullptr, "  0", {kKeyRight, '9', kKeyEnter}, " 90", 90, 0},
    {"account Ctrl-A first",
     'l',
     3,
     0,
     nullptr,
     " 42",
     {ctrl_key('A'), '7', kKeyEnter},
     "742",
     742,
     0},
    {"record number",
     'l',
     8,
     0,
     nullptr,
     "     719",
     {'1', '5', '0', '0', '0', '0', kKeyEnter},
     "  150000",
     150000,
     0},
    {"record number Right to its digits",
     'l',
     8,
     0,
     nullptr,
     "     719",
     {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, '8', kKeyEnter},
     "     819",
     819,
     0},
    {"record number Enter alone", 'l', 8, 0, nullptr, "     719", {kKeyEnter}, "     719", 719, 0},

    // A table's numeric fields: REC and ACC_NO without decimals, NETRECD with two.
    {"REC over 0", 'N', 2, 0, nullptr, " 0", {'3', kKeyEnter}, " 3", 3, 0},
    {"ACC_NO over 0", 'N', 3, 0, nullptr, "  0", {'9', '9', kKeyEnter}, " 99", 99, 0},
    {"ACC_NO point refused", 'N', 3, 0, nullptr, "150", {'.', kKeyEnter}, "150", 150, 1},
    {"ACC_NO Backspace first",
     'N',
     3,
     0,
     nullptr,
     "150",
     {kKeyBackspace, '2', kKeyEnter},
     " 20",
     20,
     0},
    {"NETRECD over 0.00",
     'N',
     8,
     2,
     nullptr,
     "    0.00",
     {'1', '2', '3', '4', kKeyEnter},
     " 1234.00",
     1234,
     0},
    {"NETRECD over an amount",
     'N',
     8,
     2,
     nullptr,
     " 2148.67",
     {'9', '9', kKeyEnter},
     "   99.00",
     99,
     0},
    {"NETRECD point first",
     'N',
     8,
     2,
     nullptr,
     " 2148.67",
     {'.', '5', kKeyEnter},
     "    0.50",
     0.5,
     0},
    {"NETRECD Del first",
     'N',
     8,
     2,
     nullptr,
     " 2148.67",
     {kKeyDel, '9', kKeyEnter},
     " 9148.00",
     9148,
     0},
    {"NETRECD Ctrl-Y first",
     'N',
     8,
     2,
     nullptr,
     " 2148.67",
     {ctrl_key('Y'), '3', kKeyEnter},
     "    3.00",
     3,
     0},
    {"NETRECD refused letter",
     'N',
     8,
     2,
     nullptr,
     " 2148.67",
     {'a', '6', kKeyEnter},
     "    6.00",
     6,
     1},
    {"NETRECD Enter alone", 'N', 8, 2, nullptr, " 2148.67", {kKeyEnter}, " 2148.67", 2148.67, 0},

    // Going back to the field with Up starts again: the first character typed replaces the value
    // the field shows then, even when a cursor key came first on the earlier visit.
    {"again after Up",
     'l',
     3,
     0,
     nullptr,
     "  0",
     {'9', '9', kKeyEnter, kKeyUp, '5', kKeyEnter},
     "  5",
     5,
     0},
    {"again after a cursor key",
     'l',
     3,
     0,
     nullptr,
     "  0",
     {kKeyRight, '9', kKeyEnter, kKeyUp, '5', kKeyEnter},
     "  5",
     5,
     0},
    {"again, then Right",
     'N',
     8,
     2,
     nullptr,
     "    0.00",
     {'1', '2', kKeyEnter, kKeyUp, kKeyRight, kKeyRight, kKeyRight, '5', kKeyEnter},
     "   52.00",
     52,
     0},
    {"again, Enter alone",
     'd',
     8,
     2,
     nullptr,
     "    0.00",
     {'1', '2', kKeyEnter, kKeyUp, kKeyEnter},
     "   12.00",
     12,
     0},
};

class NumberEntryTest : public FormTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberEntryTest, StoresTheNumberTyped) {
    const NumberCase& c = GetParam();
    NumberVariables v;
    char next = 'g';
    form_release(0);
    EntryField* field = get_at(0, 0, make_variable(v, c), c.kind);
    ASSERT_NE(field, nullptr);
    if (c.width > 0) get_width(c.width, c.width);
    if (c.decimals > 0) field->decimals = c.decimals;
    get_picture(c.picture);
    get_char(1, 0, &next);
    get_width(1, 1);

    std::string shown_on_entry;
    screen.set_on_read([&] {
        if (screen.keys_read() == 0)
            shown_on_entry = cells(0, 0, static_cast<int>(strlen(c.shown)));
    });
    for (int key : c.keys) screen.push_key(key);
    screen.push_key(kKeyEsc);  // in the field after the number, which it leaves as it was
    EXPECT_EQ(form_read(), kKeyEsc);
    expect_all_keys_used();

    EXPECT_EQ(shown_on_entry, c.shown);
    EXPECT_DOUBLE_EQ(stored_value(v, c.kind), c.stored);
    EXPECT_EQ(cells(0, 0, static_cast<int>(strlen(c.shown_after))), c.shown_after);
    if (c.kind == 'N') {
        EXPECT_EQ(std::string(v.n, strlen(c.shown_after)), c.shown_after);
    }
    EXPECT_EQ(bells(), std::string(static_cast<size_t>(c.bells), '\a'));
    EXPECT_EQ(next, 'g');
    form_release(1);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberEntryTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NumberCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 bool keep = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                                             (ch >= '0' && ch <= '9');
                                 if (!keep) ch = '_';
                             }
                             return name;
                         });

// The screen while typing: the old number goes as the first digit arrives, and a refused
// character leaves it standing.
TEST_F(FormTest, FirstDigitClearsTheOldNumberOnTheScreen) {
    double amount = 2148.67;
    get_double(0, 0, &amount);
    std::vector<std::string> shown;
    screen.set_on_read([&] { shown.push_back(cells(0, 0, 8)); });
    screen.push_keys({'x', '1', '2', '.', kKeyEnter});
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();
    const std::vector<std::string> expected = {" 2148.67", " 2148.67", "1    .  ", "12   .  ",
                                               "   12.00"};
    EXPECT_EQ(shown, expected);
    EXPECT_DOUBLE_EQ(amount, 12);
}

// Text and date fields are typed over as before: the first character replaces only itself.
TEST_F(FormTest, TextAndDateFieldsKeepWhatFollowsTheFirstCharacter) {
    char text[4];
    std::memcpy(text, "1234", 4);
    char date[8];
    std::memcpy(date, "20260305", 8);
    get_char(0, 0, text);
    get_width(4, 4);
    get_date(1, 0, date);
    screen.push_keys({'9', kKeyEnter, '1', '2', kKeyEnter});
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();
    EXPECT_EQ(std::string(text, 4), "9234");
    EXPECT_EQ(std::string(date, 8), "20260312");
}

}  // namespace
}  // namespace toolkit_test

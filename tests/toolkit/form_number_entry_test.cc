// Typing a number into a numeric field: the first character typed replaces the value shown, a
// cursor or editing key first keeps it to be changed in place, over the five kinds of numeric
// field (double, int, long, a table's numeric text with and without decimals); a digit beyond a
// full whole part is refused, and a full whole number moves on.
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

// A numeric field as the programs make them.
struct FieldKind {
    char type;            // 'd', 'i', 'l' or 'N'
    int width;            // display width (and the length of an 'N' field); 0: the default
    int decimals;         // as a table's numeric field or a double field has them
    const char* picture;  // null: the type's default
};
constexpr FieldKind kAmount = {'d', 8, 2, nullptr};        // an amount received or paid
constexpr FieldKind kPictured = {'d', 0, 0, "999.9"};      // a double through its own picture
constexpr FieldKind kAnalysis = {'i', 3, 0, nullptr};      // an analysis number
constexpr FieldKind kAccount = {'l', 3, 0, nullptr};       // a ledger account
constexpr FieldKind kRecordNumber = {'l', 8, 0, nullptr};  // the browse screen's Record pop-up
constexpr FieldKind kRec = {'N', 2, 0, nullptr};           // REC of an entry
constexpr FieldKind kAccNo = {'N', 3, 0, nullptr};         // ACC_NO of an entry
constexpr FieldKind kNetrecd = {'N', 8, 2, nullptr};       // NETRECD of an entry
constexpr FieldKind kMoney = {'d', 0, 0, "99999.99"};      // an amount through a money picture
constexpr FieldKind kCbNo = {'N', 1, 0, nullptr};          // CB_NO of a cashbook entry
constexpr FieldKind kPage = {'N', 2, 0, nullptr};          // PAGE of the options

// One numeric field: the value it shows on entry, the keys typed and what it shows once left;
// the variable then holds the number shown.
struct NumberCase {
    const char* name;
    FieldKind kind;
    const char* shown;
    std::vector<int> keys;  // typed into the field; a one-letter field follows it
    const char* shown_after;
    int bells = 0;  // refused characters
};

// Failures name the case rather than dump its bytes.
void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.name;
}

void* make_variable(NumberVariables& v, const NumberCase& c) {
    double held = std::strtod(c.shown, nullptr);
    switch (c.kind.type) {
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

const NumberCase kCases[] = {
    {"amount over 0.00", kAmount, "    0.00", {'1', '2', '3', '4', kKeyEnter}, " 1234.00"},
    {"amount over an amount", kAmount, " 2148.67", {'9', '9', kKeyEnter}, "   99.00"},
    {"negative amount", kAmount, " 2148.67", {'-', '4', '0', kKeyEnter}, "  -40.00"},
    {"digits then the point", kAmount, " 2148.67", {'1', '2', '.', '5', kKeyEnter}, "   12.50"},
    {"point first", kAmount, " 2148.67", {'.', '5', kKeyEnter}, "    0.50"},
    {"point alone", kAmount, " 2148.67", {'.', kKeyEnter}, "    0.00"},
    {"point first through a picture", kPictured, " 12.3", {'.', '5'}, "  0.5"},
    {"Home first edits in place", kAmount, " 2148.67", {kKeyHome, '9', '9', kKeyEnter}, "99148.67"},
    {"Right first edits in place", kAmount, " 2148.67", {kKeyRight, '5', kKeyEnter}, " 5148.67"},
    {"Ctrl-D first edits in place",
     kAmount,
     " 2148.67",
     {ctrl_key('D'), '5', kKeyEnter},
     " 5148.67"},
    {"Ins twice first edits in place",
     kAmount,
     " 2148.67",
     {kKeyIns, kKeyIns, '9', kKeyEnter},
     "92148.67"},
    {"Left Right Left first edits in place",
     kAmount,
     " 2148.67",
     {kKeyLeft, kKeyRight, kKeyLeft, '9', kKeyEnter},
     "92148.67"},
    {"refused letter then the number",
     kAmount,
     " 2148.67",
     {'x', '7', '5', kKeyEnter},
     "   75.00",
     1},
    {"refused letter alone", kAmount, " 2148.67", {'x', kKeyEnter}, " 2148.67", 1},
    {"ignored control key then the number",
     kAmount,
     " 2148.67",
     {ctrl_key('E'), '7', kKeyEnter},
     "    7.00"},
    {"amount Enter alone", kAmount, " 2148.67", {kKeyEnter}, " 2148.67"},

    {"int over an int", kAnalysis, " 42", {'7', kKeyEnter}, "  7"},
    {"int filled moves on", kAnalysis, " 42", {'1', '2', '3'}, "123"},
    {"int Home first", kAnalysis, " 42", {kKeyHome, '7', kKeyEnter}, "742"},
    {"int point refused", kAnalysis, " 42", {'.', '5', kKeyEnter}, "  5", 1},
    {"int Enter alone", kAnalysis, " 42", {kKeyEnter}, " 42"},

    {"account over 0", kAccount, "  0", {'9', '9', kKeyEnter}, " 99"},
    {"account Right first", kAccount, "  0", {kKeyRight, '9', kKeyEnter}, " 90"},
    {"account Ctrl-A first", kAccount, " 42", {ctrl_key('A'), '7', kKeyEnter}, "742"},
    {"record number",
     kRecordNumber,
     "     719",
     {'1', '5', '0', '0', '0', '0', kKeyEnter},
     "  150000"},
    {"record number Right to its digits",
     kRecordNumber,
     "     719",
     {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, '8', kKeyEnter},
     "     819"},
    {"record number Enter alone", kRecordNumber, "     719", {kKeyEnter}, "     719"},

    {"REC over 0", kRec, " 0", {'3', kKeyEnter}, " 3"},
    {"ACC_NO over 0", kAccNo, "  0", {'9', '9', kKeyEnter}, " 99"},
    {"ACC_NO point refused", kAccNo, "150", {'.', kKeyEnter}, "150", 1},
    {"ACC_NO Backspace first", kAccNo, "150", {kKeyBackspace, '2', kKeyEnter}, " 20"},
    {"NETRECD over 0.00", kNetrecd, "    0.00", {'1', '2', '3', '4', kKeyEnter}, " 1234.00"},
    {"NETRECD over an amount", kNetrecd, " 2148.67", {'9', '9', kKeyEnter}, "   99.00"},
    {"NETRECD point first", kNetrecd, " 2148.67", {'.', '5', kKeyEnter}, "    0.50"},
    {"NETRECD Del first", kNetrecd, " 2148.67", {kKeyDel, '9', kKeyEnter}, " 9148.00"},
    {"NETRECD Ctrl-Y first", kNetrecd, " 2148.67", {ctrl_key('Y'), '3', kKeyEnter}, "    3.00"},
    {"NETRECD refused letter", kNetrecd, " 2148.67", {'a', '6', kKeyEnter}, "    6.00", 1},
    {"NETRECD Enter alone", kNetrecd, " 2148.67", {kKeyEnter}, " 2148.67"},

    // A number whose whole part is full takes no further digit of it: the digit rings the bell
    // and the number keeps the whole part typed; "." (or a cursor key) goes on to the decimals.
    {"money whole part full refuses a digit",
     kMoney,
     "    0.00",
     {'1', '2', '3', '4', '5', '6', kKeyEnter},
     "12345.00",
     1},
    {"money whole part full then the point",
     kMoney,
     "    0.00",
     {'1', '2', '3', '4', '5', '.', '6', kKeyEnter},
     "12345.60"},
    {"money refused digit then the point and decimals",
     kMoney,
     "    0.00",
     {'1', '2', '3', '4', '5', '6', '.', '7', '8'},
     "12345.78",
     1},
    {"money whole part full refuses every further digit",
     kMoney,
     "    0.00",
     {'1', '2', '3', '4', '5', '6', '7', kKeyEnter},
     "12345.00",
     2},
    {"money whole part full Left Right then a decimal",
     kMoney,
     "    0.00",
     {'1', '2', '3', '4', '5', kKeyLeft, kKeyRight, '6', kKeyEnter},
     "12345.60"},
    {"money point typed in time", kMoney, "    0.00", {'1', '2', '3', '.', '4'}, "  123.40"},
    // Edited in place (a cursor key first), the digits overwrite what the cursor stands on, the
    // decimals after the whole part included.
    {"money edited in place runs on into the decimals",
     kMoney,
     "  123.45",
     {kKeyHome, '5', '4', '3', '2', '1', '9'},
     "54321.95"},
    {"amount whole part full refuses a digit",
     kAmount,
     "    0.00",
     {'1', '2', '3', '4', '5', '6', kKeyEnter},
     "12345.00",
     1},
    {"NETRECD whole part full refuses a digit",
     kNetrecd,
     " 2148.67",
     {'1', '2', '3', '4', '5', '6', kKeyEnter},
     "12345.00",
     1},
    {"pictured whole part full refuses a digit",
     kPictured,
     " 12.3",
     {'1', '2', '3', '4', kKeyEnter},
     "123.0",
     1},
    // Whole numbers have nothing after their last digit: the full field moves on, no bell.
    {"account filled moves on", kAccount, "  0", {'1', '2', '3'}, "123"},
    {"ACC_NO filled moves on", kAccNo, "  0", {'9', '9', '9'}, "999"},
    {"analysis filled moves on", kAnalysis, "  0", {'8', '8', '0'}, "880"},
    {"REC filled moves on", kRec, " 0", {'1', '2'}, "12"},
    {"PAGE filled moves on", kPage, "23", {'6', '0'}, "60"},
    {"CB_NO filled moves on", kCbNo, "0", {'9'}, "9"},

    // Going back to the field with Up starts again: the first character typed replaces the value
    // the field shows then, even when a cursor key came first on the earlier visit.
    {"again after Up", kAccount, "  0", {'9', '9', kKeyEnter, kKeyUp, '5', kKeyEnter}, "  5"},
    {"again after a cursor key",
     kAccount,
     "  0",
     {kKeyRight, '9', kKeyEnter, kKeyUp, '5', kKeyEnter},
     "  5"},
    {"again then Right",
     kNetrecd,
     "    0.00",
     {'1', '2', kKeyEnter, kKeyUp, kKeyRight, kKeyRight, kKeyRight, '5', kKeyEnter},
     "   52.00"},
    {"again Enter alone",
     kAmount,
     "    0.00",
     {'1', '2', kKeyEnter, kKeyUp, kKeyEnter},
     "   12.00"},
};

class NumberEntryTest : public FormTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberEntryTest, StoresTheNumberTyped) {
    const NumberCase& c = GetParam();
    NumberVariables v;
    char next = 'g';
    form_release(FieldRelease::kKeepFields);
    EntryField* field = get_at(0, 0, make_variable(v, c), c.kind.type);
    ASSERT_NE(field, nullptr);
    if (c.kind.width > 0) get_width(c.kind.width, c.kind.width);
    if (c.kind.decimals > 0) field->decimals = c.kind.decimals;
    get_picture(c.kind.picture);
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
    EXPECT_DOUBLE_EQ(stored_value(v, c.kind.type), std::strtod(c.shown_after, nullptr));
    EXPECT_EQ(cells(0, 0, static_cast<int>(strlen(c.shown_after))), c.shown_after);
    if (c.kind.type == 'N') {
        EXPECT_EQ(std::string(v.n, strlen(c.shown_after)), c.shown_after);
    }
    EXPECT_EQ(bells(), std::string(static_cast<size_t>(c.bells), '\a'));
    EXPECT_EQ(next, 'g');
    form_release(FieldRelease::kFreeNow);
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

int refuse_below_50(EntryField* field) {
    return *static_cast<double*>(field->variable) < 50 ? 1 : 0;
}

// A field that may not be left is still the same visit: the number typed so far stays, and what
// is typed next overwrites it from the cursor, put back to the start by Enter.
TEST_F(FormTest, RefusedLeaveKeepsTheNumberTypedSoFar) {
    double amount = 0;
    get_double(0, 0, &amount);
    get_valid(&refuse_below_50);
    screen.push_keys({'1', '2', kKeyEnter, '5', kKeyEnter});
    EXPECT_EQ(form_read(), kKeyEnter);
    expect_all_keys_used();
    EXPECT_DOUBLE_EQ(amount, 52);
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

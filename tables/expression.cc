#include "tables/expression.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "tables/ndx.h"
#include "tables/table_state.h"

namespace tables {

namespace {

std::string trimmed_upper(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string out = text.substr(begin, end - begin);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool name_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

}  // namespace

int parse_key_expression(const std::string& text, const DbfFile& dbf, KeyExpr* out) {
    std::string expr = trimmed_upper(text);
    if (expr.empty()) return 510;  // Executing Null Expression
    size_t i = 0;
    if (!name_start(expr[0])) return 575;  // a literal or an operator: not a field key
    while (i < expr.size() && name_char(expr[i])) ++i;
    std::string name = expr.substr(0, i);
    size_t rest = i;
    while (rest < expr.size() && expr[rest] == ' ') ++rest;
    if (rest < expr.size() && expr[rest] == '(') return 570;  // Unrecognized Function
    if (rest < expr.size()) return 575;                       // Unrecognized Operator
    int field = dbf.field_index(name);
    if (field < 0) return 580;  // Unrecognized Value
    const FieldDef& f = dbf.fields()[size_t(field)];
    if (f.type == 'L') return 350;  // Key Evaluates to Logical Result
    if (f.type == 'M') return 550;  // Parameter or Operator has the Wrong Type
    out->field = field;
    out->type = f.type == 'C' ? 'C' : (f.type == 'D' ? 'D' : 'N');
    out->length = out->type == 'C' ? f.length : 8;
    out->offset = f.offset;
    out->field_length = f.length;
    return 0;
}

double text_value(const char* text, int length) {
    char buffer[260];
    int n = length < 259 ? length : 259;
    std::memcpy(buffer, text, size_t(n));
    buffer[n] = 0;
    return std::strtod(buffer, nullptr);
}

void build_key(const KeyExpr& key, const char* record, uint8_t* out) {
    const char* field = record + key.offset;
    if (key.type == 'C') {
        std::memcpy(out, field, size_t(key.length));
        return;
    }
    if (key.type == 'D') {
        char date[9];
        std::memcpy(date, field, 8);
        date[8] = 0;
        ndx_numeric_key(ndx_julian_day(date), out);
        return;
    }
    ndx_numeric_key(text_value(field, key.field_length), out);
}

}  // namespace tables

const char* expr_value(const char* expression) {
    if (expression == nullptr) return nullptr;
    std::string expr = tables::trimmed_upper(expression);
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char* out = tables::state().expr_text;
    if (expr == "DATE()") {
        std::strftime(out, sizeof tables::state().expr_text, "%Y%m%d", &local);
        return out;
    }
    if (expr == "TIME()") {
        std::strftime(out, sizeof tables::state().expr_text, "%H:%M:%S", &local);
        return out;
    }
    return nullptr;
}

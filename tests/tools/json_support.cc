/*
 * Reads JSON text into a tree of Json values by recursive descent. parse_json starts a Parser at
 * offset 0, and value() picks the routine for the next character; objects and arrays call value()
 * again for what they contain. All routines share one position, which each moves past what it has
 * read. A failure records its message and returns false through all callers at once, so the
 * message keeps the offset where reading stopped.
 */
#include "tools/json_support.h"

#include <cstdlib>

namespace tool_tests {

namespace {

class Parser {
  public:
    explicit Parser(const std::string& text) : s_(text) {}

    bool value(Json* out) {
        skip_blanks();
        if (pos_ >= s_.size()) return fail("unexpected end");
        char c = s_[pos_];
        if (c == '{') return object(out);
        if (c == '[') return array(out);
        if (c == '"') {
            out->kind = Json::kString;
            return string(&out->text);
        }
        if (s_.compare(pos_, 4, "true") == 0) return word(out, Json::kBool, true, 4);
        if (s_.compare(pos_, 5, "false") == 0) return word(out, Json::kBool, false, 5);
        if (s_.compare(pos_, 4, "null") == 0) return word(out, Json::kNull, false, 4);
        char* end = nullptr;
        // strtod stops at the first character that cannot continue the number: in "12,3" it reads
        // 12 and leaves the comma to the caller. An end equal to the start means there was no
        // number.
        out->number = std::strtod(s_.c_str() + pos_, &end);
        if (end == s_.c_str() + pos_) return fail("unexpected character");
        out->kind = Json::kNumber;
        pos_ = static_cast<size_t>(end - s_.c_str());
        return true;
    }

    bool at_end() {
        skip_blanks();
        return pos_ == s_.size();
    }
    std::string error;

  private:
    // Returns false so that a caller can report and leave in one statement.
    bool fail(const std::string& what) {
        error = what + " at offset " + std::to_string(pos_);
        return false;
    }
    void skip_blanks() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t')) {
            ++pos_;
        }
    }
    bool word(Json* out, Json::Kind kind, bool b, size_t length) {
        out->kind = kind;
        out->boolean = b;
        pos_ += length;
        return true;
    }
    // Skips blanks first, so "key" : 1 is accepted with a space before the colon.
    bool expect(char c) {
        skip_blanks();
        if (pos_ >= s_.size() || s_[pos_] != c) return fail(std::string("expected ") + c);
        ++pos_;
        return true;
    }
    bool object(Json* out) {
        out->kind = Json::kObject;
        ++pos_;
        skip_blanks();
        // The empty object is handled apart because the loop demands a key. For the same reason a
        // comma just before the closing brace fails with "expected a string".
        if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, true;
        for (;;) {
            std::string key;
            skip_blanks();
            if (!string(&key) || !expect(':') || !value(&out->members[key])) return false;
            skip_blanks();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            return expect('}');
        }
    }
    bool array(Json* out) {
        out->kind = Json::kArray;
        ++pos_;
        skip_blanks();
        if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, true;
        for (;;) {
            // The element is added first and filled in place. Nested arrays grow their own items,
            // so the reference from back() stays valid during the call.
            out->items.emplace_back();
            if (!value(&out->items.back())) return false;
            skip_blanks();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            return expect(']');
        }
    }
    static void put_utf8(unsigned code, std::string* out) {
        // Four hex digits give at most 0xFFFF, so three bytes are enough. 0xE9 takes the middle
        // branch: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        if (code < 0x80) {
            *out += static_cast<char>(code);
        } else if (code < 0x800) {
            *out += static_cast<char>(0xC0 | (code >> 6));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *out += static_cast<char>(0xE0 | (code >> 12));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    bool string(std::string* out) {
        if (pos_ >= s_.size() || s_[pos_] != '"') return fail("expected a string");
        ++pos_;
        while (pos_ < s_.size() && s_[pos_] != '"') {
            char c = s_[pos_++];
            if (c != '\\') {
                *out += c;
                continue;
            }
            // A backslash as the last character leaves the loop and is reported below as an
            // unterminated string.
            if (pos_ >= s_.size()) break;
            char e = s_[pos_++];
            switch (e) {
                case 'n':
                    *out += '\n';
                    break;
                case 'r':
                    *out += '\r';
                    break;
                case 't':
                    *out += '\t';
                    break;
                case 'b':
                    *out += '\b';
                    break;
                case 'f':
                    *out += '\f';
                    break;
                case 'u': {
                    if (pos_ + 4 > s_.size()) return fail("short \\u escape");
                    put_utf8(static_cast<unsigned>(std::stoul(s_.substr(pos_, 4), nullptr, 16)),
                             out);
                    pos_ += 4;
                    break;
                }
                // The quote, backslash and slash stand for themselves after a backslash.
                default:
                    *out += e;
            }
        }
        if (pos_ >= s_.size()) return fail("unterminated string");
        ++pos_;
        return true;
    }

    // A reference, not a copy: the text must outlive the parser, as it does in parse_json.
    const std::string& s_;
    size_t pos_ = 0;
};

}  // namespace

const Json& Json::operator[](const std::string& key) const {
    // One shared object stands for every missing key, so the returned reference stays valid,
    // lookups can be chained and nothing is inserted.
    static const Json null_value;
    auto it = members.find(key);
    return it == members.end() ? null_value : it->second;
}

bool parse_json(const std::string& text, Json* out, std::string* error) {
    Parser p(text);
    // On failure *out may already hold the part read so far; *error is written only then.
    if (!p.value(out)) {
        *error = p.error;
        return false;
    }
    // Only blanks may follow the value: "1 2" is refused.
    if (!p.at_end()) {
        *error = "text after the value";
        return false;
    }
    return true;
}

}  // namespace tool_tests

/*
 * Turns a bank statement, from a path or standard input, into a Statement by looking at its
 * content rather than its file name. The bytes are read whole, checked for NUL bytes and UTF-16,
 * then matched against the openings of OFX and QIF, with CSV as what is left. The reader for that
 * kind fills a local Statement, ignore rules are applied, and the caller's object is replaced only
 * after everything has succeeded.
 */
#include "tools/homebooks/statement.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "tools/homebooks/plain_text.h"
#include "tools/homebooks/statement_readers.h"
#include "tools/homebooks/text_encoding.h"

namespace homebooks {

namespace {

// The bytes after a byte order mark and blank lines: where a file says what it is.
std::string opening(const std::string& bytes, size_t length) {
    // With a byte order mark, then CR LF, then "!Type:Bank", start is 3 and then 5, so the result
    // begins at the "!". Input of blanks alone gives an empty string, which matches no kind.
    size_t start = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    start = bytes.find_first_not_of(" \t\r\n", start);
    if (start == std::string::npos) return "";
    return bytes.substr(start, length);
}

bool looks_ofx(const std::string& bytes) {
    std::string start = upper_ascii(opening(bytes, 1024));
    if (start.rfind("OFXHEADER:", 0) == 0 || start.rfind("<OFX>", 0) == 0) return true;
    // In the XML form the OFX instruction follows the XML declaration, so it is searched for
    // within the 1024 bytes taken, not just at their start.
    return start.rfind("<?XML", 0) == 0 && start.find("<?OFX") != std::string::npos;
}

bool looks_qif(const std::string& utf8) {
    std::string start = upper_ascii(opening(utf8, 16));
    return start.rfind("!TYPE:", 0) == 0 || start.rfind("!ACCOUNT", 0) == 0 ||
           start.rfind("!OPTION:", 0) == 0 || start.rfind("!CLEAR:", 0) == 0;
}

// An OFX or QIF line is ignored by its details and memo (a CSV line by its text as written, as
// the CSV reader does it).
void leave_out_ignored(const ImportRules& rules, Statement* statement) {
    if (rules.ignores.empty()) return;
    std::vector<StatementLine> kept;
    for (StatementLine& line : statement->lines) {
        const IgnoreRule* rule =
            ignore_rule_for(rules, {folded_text(line.details), folded_text(line.memo)});
        if (rule == nullptr) {
            kept.push_back(std::move(line));
        } else {
            ++statement->not_read.ignored[rule->line];
        }
    }
    statement->lines = std::move(kept);
}

}  // namespace

bool read_statement_input(const std::string& path, std::string* bytes, std::string* error) {
    std::stringstream s;
    if (path == "-") {
        s << std::cin.rdbuf();
        if (std::cin.bad()) {
            *error = "cannot be read";
            return false;
        }
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            *error = "cannot be read";
            return false;
        }
        // An empty file inserts nothing and sets the fail bit of s, which is not tested: empty
        // input is a success with no bytes.
        s << in.rdbuf();
    }
    *bytes = s.str();
    return true;
}

// OFX is looked for in the raw bytes, before any decoding, and QIF in the decoded text. Bytes that
// do not decode count as CSV, and the decoder's message is dropped.
StatementKind statement_kind_of(const std::string& bytes, TextEncoding encoding) {
    if (looks_ofx(bytes)) return StatementKind::kOfx;
    std::string utf8;
    std::string ignored;
    if (decode_to_utf8(bytes, encoding, &utf8, &ignored) && looks_qif(utf8)) {
        return StatementKind::kQif;
    }
    return StatementKind::kCsv;
}

const char* statement_kind_name(StatementKind kind) {
    switch (kind) {
        case StatementKind::kCsv:
            return "CSV";
        case StatementKind::kOfx:
            return "OFX";
        case StatementKind::kQif:
            return "QIF";
    }
    // Reached only by a value outside the enumerators.
    return "CSV";
}

std::string statement_file_name(const std::string& path) {
    return path == "-" ? "standard input" : path;
}

bool read_statement_file(const std::string& path, const ImportRules& rules, int this_year,
                         Statement* statement, std::string* error) {
    std::string bytes;
    if (!read_statement_input(path, &bytes, error)) return false;
    return read_statement_bytes(statement_file_name(path), bytes, rules, this_year, statement,
                                error);
}

bool read_statement_bytes(const std::string& file, const std::string& bytes,
                          const ImportRules& rules, int this_year, Statement* statement,
                          std::string* error) {
    Statement read;
    read.file = file;
    const bool utf16_named = rules.encoding == TextEncoding::kUtf16 ||
                             rules.encoding == TextEncoding::kUtf16Le ||
                             rules.encoding == TextEncoding::kUtf16Be;
    size_t first_nul = 0;
    BytesLook look = look_of_bytes(bytes, &first_nul);
    // NUL bytes are refused whatever the rules say; bytes that look like UTF-16 pass only when the
    // rules name one of its encodings.
    if (look == BytesLook::kNulBytes || (look == BytesLook::kUtf16 && !utf16_named)) {
        *error = bytes_look_text(look, first_nul, true);
        return false;
    }
    bool ok = false;
    // The OFX reader gets the bytes undecoded, so the encoding in the rules has no part in reading
    // such a file.
    if (look == BytesLook::kText && looks_ofx(bytes)) {
        read.kind = StatementKind::kOfx;
        ok = read_ofx_statement(bytes, &read, error);
    } else {
        std::string utf8;
        if (!decode_to_utf8(bytes, rules.encoding, &utf8, error)) return false;
        // Gets here when decoding brings out an OFX opening that the test on the raw bytes did not
        // accept.
        if (looks_ofx(utf8)) {
            *error =
                "an OFX file in UTF-16: save it as the bank sent it (OFX names its own "
                "encoding)";
            return false;
        }
        if (looks_qif(utf8)) {
            read.kind = StatementKind::kQif;
            ok = read_qif_statement(utf8, rules, this_year, &read, error);
        } else {
            // Checked only once the text is known to be CSV, so OFX and QIF files can be read with
            // rules that have no usable CSV layout.
            if (!check_csv_layout(rules, error)) return false;
            read.kind = StatementKind::kCsv;
            ok = read_csv_statement(utf8, rules, this_year, &read, error);
        }
    }
    if (!ok) return false;
    if (read.kind != StatementKind::kCsv) leave_out_ignored(rules, &read);
    // Done after the ignored lines are gone, so each line that is kept carries the name of its
    // source.
    for (StatementLine& line : read.lines) line.file = file;
    *statement = std::move(read);
    return true;
}

}  // namespace homebooks

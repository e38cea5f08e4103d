/*
 * Turns one table file in the current directory into CSV rows on a stream, opening the table
 * read-only. export_table resolves the name against the known schemas, checks that the file is
 * there, free and long enough, and only then starts writing. Each record value passes from
 * field_text through cp437_to_utf8 to csv_field, so quoting is decided on the converted text. A
 * failure comes back as a nonzero exit code with one line in *error.
 */
#include "tools/homebooks/export.h"

#include <memory>
#include <vector>

#include "books/table_set.h"
#include "tables/dbf.h"
#include "tables/file.h"
#include "tools/homebooks/index_build.h"
#include "tools/homebooks/open_failure.h"
#include "tools/homebooks/records.h"

namespace homebooks {

namespace {

// Code page 437 bytes 0x80-0xFF in UTF-8.
const char* const kCp437High[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\xC2\xA0",
};

std::string known_tables() {
    std::string list;
    for (const books::ProgramSchema* p : books::all_schemas()) {
        for (const books::TableSchema* t : p->tables())
            list += (list.empty() ? "" : ", ") + t->name;
    }
    return list;
}

}  // namespace

std::string cp437_to_utf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed, so the byte is made unsigned before it is compared and used as
        // an index: 0x82 gives entry 2, "é".
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += kCp437High[byte - 0x80];
        }
    }
    return out;
}

std::string csv_field(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (char c : value) {
        // A quote inside the value is doubled: a "b" becomes "a ""b""".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

int export_table(const std::string& name, std::ostream& out, std::string* error) {
    const books::TableSchema* table = books::find_table(name);
    if (table == nullptr) {
        *error = "unknown table \"" + name + "\" (tables: " + known_tables() + ")";
        return 1;
    }
    std::string path = table->name + ".DBF";
    if (!tables::file_system().exists(path)) {
        *error = path + ": no such file in this directory";
        return 1;
    }
    if (in_use_elsewhere(path)) {
        *error = path + ": " + in_use_text();
        return kExitInUse;
    }
    if (pack_pending(path)) {
        *error = path + ": " + pack_pending_text(table->name);
        return 1;
    }
    int e = 0;
    auto dbf = tables::DbfFile::open(path, tables::OpenMode::kReadOnly, &e);
    if (!dbf) {
        *error = path + ": " + describe_open_failure(path, e);
        return 1;
    }
    // A header of 100 bytes and 50 records of 20 need at least 1100 bytes; a longer file passes.
    // The sum is taken in 64 bits so that a large record count cannot wrap, and the test comes
    // before the first write so that a short file yields no partial output.
    int64_t size = dbf->file().size();
    uint64_t needed =
        static_cast<uint64_t>(dbf->header_length()) +
        static_cast<uint64_t>(dbf->record_count()) * static_cast<uint64_t>(dbf->record_length());
    if (size < 0 || static_cast<uint64_t>(size) < needed) {
        *error = path + ": truncated: the header counts " + std::to_string(dbf->record_count()) +
                 " records, the file is too short for them";
        return 1;
    }
    const auto& fields = dbf->fields();
    std::string row;
    for (const auto& f : fields) row += csv_field(f.name) + ",";
    out << row << "deleted\r\n";
    std::vector<char> buffer(static_cast<size_t>(dbf->record_length()));
    for (uint32_t recno = 1; recno <= dbf->record_count(); ++recno) {
        // When the mapping gives no pointer, the record is read into buffer instead, which holds
        // one record and is reused.
        const char* record = dbf->mapped_record(recno);
        if (record == nullptr) {
            if (dbf->read(recno, buffer.data()) != 0) {
                *error = path + ": cannot read record " + std::to_string(recno);
                return 1;
            }
            record = buffer.data();
        }
        row.clear();
        for (const auto& f : fields) row += csv_field(cp437_to_utf8(field_text(f, record))) + ",";
        row += record[0] == '*' ? "1" : "0";
        out << row << "\r\n";
    }
    // Buffered output may fail only when it is flushed, so the stream is tested here, after the
    // last row.
    out.flush();
    if (!out) {
        *error = "cannot write the output";
        return 1;
    }
    return 0;
}

}  // namespace homebooks

// Opening, choosing, describing, rebuilding and recreating index files.
#include <algorithm>
#include <cctype>

#include "tables/error_hook.h"
#include "tables/error_numbers.h"
#include "tables/table_state.h"

using namespace tables;

namespace {

int find_open_index(const std::string& name) {
    TablesState& s = state();
    for (size_t i = 0; i < s.indexes.size(); ++i) {
        if (s.indexes[i].open && s.indexes[i].name == name) return int(i);
    }
    return -1;
}

// The key an index file stores must be the one its expression gives for this table.
bool header_matches_key(const NdxIndex& ndx, const KeyExpr& key) {
    bool numeric = key.type != 'C';
    return ndx.numeric() == numeric && ndx.key_length() == key.length;
}

// Adds an opened index to the selected table t as its newest index and its ordering index.
int attach_index(TableSlot& t, const std::string& name, std::unique_ptr<NdxIndex> ndx,
                 const KeyExpr& key) {
    TablesState& s = state();
    IndexSlot slot;
    slot.open = true;
    slot.table = s.selected;
    slot.name = name;
    slot.ndx = std::move(ndx);
    slot.key = key;
    s.indexes.push_back(std::move(slot));
    const int ref = int(s.indexes.size()) - 1;
    t.indexes.push_back(ref);
    t.order = ref;
    t.cursor_on_current = false;
    return ref;
}

// Closes an index of t that cannot be used; the table's ordering index becomes order_after when
// it was this one.
void detach_index(TableSlot& t, int ref, int order_after) {
    t.indexes.erase(std::remove(t.indexes.begin(), t.indexes.end(), ref), t.indexes.end());
    if (t.order == ref) t.order = order_after;
    t.cursor_on_current = false;
    IndexSlot& slot = state().indexes[size_t(ref)];
    slot.ndx.reset();
    slot.open = false;
}

// The name an index file is written under before it takes the place of the file: "<NAME>.NX_".
std::string index_draft_name(const std::string& name) {
    return with_extension(name, ".NX_");
}

void remove_draft_of(const std::string& name) {
    FileSystem& fs = file_system();
    const std::string draft = index_draft_name(name);
    if (fs.exists(draft)) fs.remove(draft);
}

// A new empty index file in place of the file `name`, whatever that holds: written under its
// draft name and marked "not closed cleanly" before it replaces the file, so that the file is at
// every moment either the one before or one that is rebuilt on its next use. Null after
// reporting; *replaced tells whether the file `name` is still the one before.
std::unique_ptr<NdxIndex> create_in_place_of(const std::string& name, const std::string& expression,
                                             const KeyExpr& key, bool unique, bool* replaced) {
    FileSystem& fs = file_system();
    const std::string draft = index_draft_name(name);
    int error = 0;
    std::unique_ptr<NdxIndex> ndx = NdxIndex::create(draft, expression, key.type != 'C', key.length,
                                                     unique, OpenMode::kCreateOrTrunc, &error);
    bool placed = ndx != nullptr && ndx->mark_out_of_step() == 0;
    ndx.reset();  // the mark stays on the file until a rebuild
    placed = placed && fs.rename(draft, name) == 0;
    *replaced = placed;
    if (!placed) {
        fs.remove(draft);
        // The open of the draft failing is a failure to create the file.
        const bool own_error = is_error_number(error) && error != kErrorOpeningFile;
        report_error(own_error ? error : kErrorCreatingFile, {name});
        return nullptr;
    }
    ndx = NdxIndex::open(name, OpenMode::kReadWrite, &error);
    if (!ndx) report_error(error != 0 ? error : kErrorOpeningFile, {name});
    return ndx;
}

}  // namespace

namespace {

// An expression as stored, upper case and without surrounding blanks, for comparing.
std::string normal_expression(const std::string& text) {
    size_t begin = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    std::string out = begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Why the index file is not the one expected; empty when it is.
std::string expectation_problem(const NdxIndex& ndx, const IndexExpectation& expected) {
    if (expected.expression.empty()) return "";
    if (normal_expression(ndx.expression()) != normal_expression(expected.expression)) {
        return "key " + ndx.expression() + ", expected " + expected.expression;
    }
    if (ndx.unique() != expected.unique) {
        return expected.unique ? "not marked unique, expected unique keys"
                               : "marked unique, expected repeated keys allowed";
    }
    return "";
}

// An index that was not open while its table changed holds fewer (or more) keys than the table
// has records; one whose tree cannot be walked is damaged. Checked for the indexes a program opens
// as its own (index_use_expecting), where every record has its key; only a non-unique index has
// one key per record. The count is the one the file's note vouches for (ndx_count_note.h: the
// keys this layer counted in exactly these bytes) when that is the table's; otherwise the keys are
// counted by a walk of the tree, whose count is then the one compared. Checked with the table's
// lock held, when no other program can be changing either file. The error number to report (with
// *problem), or kErrorNone when in step.
int key_count_problem(TableSlot& t, NdxIndex& ndx, std::string* problem) {
    if (!t.locked || ndx.unique()) return kErrorNone;
    const int64_t records = int64_t(t.dbf->record_count());
    if (ndx.known_key_count() == records) return kErrorNone;
    const int64_t keys = ndx.key_count();
    if (keys == records) return kErrorNone;
    if (keys < 0) {
        *problem = "its tree could not be read: rebuilt from the table";
        return kErrorNotAnIndex;
    }
    *problem = std::to_string(keys) + " keys for " + std::to_string(records) +
               " records: rebuilt from the table";
    return kErrorIndexOutOfDate;
}

int open_index(const std::string& name) {
    TablesState& s = state();
    int open_ref = find_open_index(name);
    if (open_ref >= 0) return open_ref;
    const auto known = s.expected_indexes.find(name);
    const IndexExpectation expected =
        known == s.expected_indexes.end() ? IndexExpectation{} : known->second;

    TableSlot* t = selected_table();
    if (t == nullptr) {
        report_no_open_table("index_use", name.c_str());
        return -1;
    }
    // A draft that an index_recreate stopped before its rename left behind is nobody's: with the
    // table's lock held, no other program can be writing it.
    if (t->locked) remove_draft_of(name);
    int error = 0;
    std::string problem;
    std::unique_ptr<NdxIndex> ndx = NdxIndex::open(name, OpenMode::kReadWrite, &error, &problem);
    if (!ndx) {
        if (problem.empty()) {
            report_error(error != 0 ? error : kErrorOpeningFile, {name});
        } else {
            report_error(error, {name, problem});
        }
        return -1;
    }
    // A file whose key is not the one the program keeps there is as good as damaged: not used,
    // so that a reindex writes it anew.
    problem = expectation_problem(*ndx, expected);
    if (!problem.empty()) {
        report_error(kErrorNotAnIndex, {name, problem});
        return -1;
    }
    KeyExpr key;
    int parsed = parse_key_expression(ndx->expression(), *t->dbf, &key);
    if (parsed != 0) {
        report_error(parsed, {name});
        return -1;
    }
    if (!header_matches_key(*ndx, key)) {
        report_error(kErrorKeyChanged, {name});
        return -1;
    }
    // Keys are written from the record buffer, so a changed record goes out under the indexes
    // it was changed under.
    write_back(*t);

    const int previous_order = t->order;
    const int ref = attach_index(*t, name, std::move(ndx), key);
    // A file left marked by a process that stopped before flushing it may miss entries, and so
    // may any index of a table that opening refilled from an interrupted pack: it is rebuilt
    // from the table before anything reads it. So is a program's own index that was not open
    // while its table changed, found by its key count, after saying so. One that cannot be
    // rebuilt is not used.
    IndexSlot& opened = s.indexes[size_t(ref)];
    bool out_of_step = opened.ndx->not_closed_cleanly() || t->refilled_on_open;
    if (!out_of_step && !expected.expression.empty()) {
        const int found = key_count_problem(*t, *opened.ndx, &problem);
        if (found != kErrorNone) {
            report_error(found, {name, problem});
            out_of_step = true;
        }
    }
    if (out_of_step && rebuild_index(opened) != 0) {
        detach_index(*t, ref, previous_order);
        return -1;
    }
    return ref;
}

}  // namespace

int index_use(const char* index_name) {
    return open_index(file_name(index_name, ".NDX"));
}

int index_use_expecting(const char* index_name, const char* expression, bool unique) {
    const std::string name = file_name(index_name, ".NDX");
    state().expected_indexes[name] =
        IndexExpectation{expression == nullptr ? "" : expression, unique};
    return open_index(name);
}

int index_ref(const char* index_name) {
    return find_open_index(file_name(index_name, ".NDX"));
}

int index_select(int ref) {
    TableSlot* t = selected_table();
    if (t == nullptr) return -1;
    int before = t->order;
    IndexSlot* ix = index_at(ref);
    t->order = ix != nullptr && ix->table == state().selected ? ref : -1;
    t->cursor_on_current = false;
    return before;
}

int index_current() {
    TableSlot* t = selected_table();
    return t == nullptr ? -1 : seek_index(*t);
}

const char* index_key_type(int ref) {
    IndexSlot* ix = index_at(ref);
    if (ix == nullptr) return "";
    return ix->key.type == 'C' ? "C" : ix->key.type == 'D' ? "D" : "N";
}

const char* index_name(int ref) {
    IndexSlot* ix = index_at(ref);
    return ix == nullptr ? "" : ix->name.c_str();
}

std::vector<int> index_list(int table_ref) {
    TableSlot* t = table_at(table_ref);
    return t == nullptr ? std::vector<int>{} : t->indexes;
}

int index_reindex(int ref) {
    if (ref == -1) {
        TableSlot* t = selected_or_report("index_reindex");
        if (t == nullptr) return -1;
        if (write_back(*t) < 0) return -1;
        int result = 0;
        for (int each : t->indexes) {
            IndexSlot* ix = index_at(each);
            if (ix != nullptr && rebuild_index(*ix) != 0) result = -1;
        }
        return result;
    }
    IndexSlot* ix = index_at(ref);
    if (ix == nullptr) return -1;
    TableSlot* t = table_at(ix->table);
    if (t == nullptr || write_back(*t) < 0) return -1;
    return rebuild_index(*ix);
}

int index_recreate(const char* index_name, const char* expression) {
    TablesState& s = state();
    const std::string name = file_name(index_name, ".NDX");
    TableSlot* t = selected_table();
    if (t == nullptr) {
        report_no_open_table("index_recreate", name.c_str());
        return -1;
    }
    const int open_ref = find_open_index(name);
    if (open_ref >= 0 && s.indexes[size_t(open_ref)].table != s.selected) {
        // The file belongs to another open table: it is not this table's to replace.
        report_error(kErrorCreatingFile, {name});
        return -1;
    }
    KeyExpr key;
    const std::string text = expression == nullptr ? "" : expression;
    int parsed = parse_key_expression(text, *t->dbf, &key);
    if (parsed != 0) {
        report_error(parsed, {name});
        return -1;
    }
    if (write_back(*t) < 0) return -1;
    // The unique flag a program expects of the file, or else the one the open index has.
    const auto known = s.expected_indexes.find(name);
    const bool unique = known != s.expected_indexes.end()
                            ? known->second.unique
                            : open_ref >= 0 && s.indexes[size_t(open_ref)].ndx->unique();
    bool replaced = false;
    std::unique_ptr<NdxIndex> ndx = create_in_place_of(name, text, key, unique, &replaced);
    if (ndx == nullptr) {
        // An open index whose file was replaced works on a file that is gone: it is not used
        // any more. One whose file is still there goes on as it was.
        if (open_ref >= 0 && replaced) detach_index(*t, open_ref, -1);
        return -1;
    }
    const int previous_order = t->order;
    int ref = open_ref;
    if (open_ref >= 0) {
        // The same reference from now on names the new file; the old one was replaced on disk.
        IndexSlot& slot = s.indexes[size_t(open_ref)];
        slot.ndx = std::move(ndx);
        slot.key = key;
        t->cursor_on_current = false;
    } else {
        ref = attach_index(*t, name, std::move(ndx), key);
    }
    if (rebuild_index(s.indexes[size_t(ref)]) != 0) {
        detach_index(*t, ref, open_ref >= 0 ? -1 : previous_order);
        return -1;
    }
    return ref;
}

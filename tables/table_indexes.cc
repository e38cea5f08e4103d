// Opening, choosing, describing and rebuilding index files.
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

}  // namespace

int index_use(const char* index_name) {
    TablesState& s = state();
    std::string name = file_name(index_name, ".NDX");
    int open_ref = find_open_index(name);
    if (open_ref >= 0) return open_ref;

    TableSlot* t = selected_table();
    if (t == nullptr) {
        report_no_open_table("index_use", name.c_str());
        return -1;
    }
    int error = 0;
    std::unique_ptr<NdxIndex> ndx = NdxIndex::open(name, OpenMode::kReadWrite, &error);
    if (!ndx) {
        report_error(error != 0 ? error : kErrorOpeningFile, {name});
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

    IndexSlot slot;
    slot.open = true;
    slot.table = s.selected;
    slot.name = name;
    slot.ndx = std::move(ndx);
    slot.key = key;
    s.indexes.push_back(std::move(slot));
    int ref = int(s.indexes.size()) - 1;
    const int previous_order = t->order;
    t->indexes.push_back(ref);
    t->order = ref;
    t->cursor_on_current = false;
    // A file left marked by a process that stopped before flushing it may miss entries, and so
    // may any index of a table that opening refilled from an interrupted pack: it is rebuilt
    // from the table before anything reads it. One that cannot be rebuilt is not used.
    IndexSlot& opened = s.indexes.back();
    const bool out_of_step = opened.ndx->not_closed_cleanly() || t->refilled_on_open;
    if (out_of_step && rebuild_index(opened) != 0) {
        t->indexes.pop_back();
        t->order = previous_order;
        opened.ndx.reset();
        opened.open = false;
        return -1;
    }
    return ref;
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

// The cashbook's references, its description of the three tables, and the two opening passes.
#include "cashbook/refs.h"

#include <cstring>

namespace cashbook {

namespace {

CashbookRefs the_refs;

using R = CashbookRefs;

}  // namespace

CashbookRefs& refs() {
    return the_refs;
}

void refs_reset() {
    the_refs = CashbookRefs{};
}

const std::vector<CashbookTable>& cashbook_tables() {
    static const CashbookIndex kHom1 = {"HOM1", "OPTION", &R::hom1};
    static const CashbookIndex kHomind2 = {"HOMIND2", "REF", &R::homind2};
    static const CashbookIndex kHomind3 = {"HOMIND3", "CB_NO", &R::homind3};
    static const CashbookIndex kHomind4 = {"HOMIND4", "NL_NO", &R::homind4};
    static const CashbookIndex kHom5 = {"HOM5", "ALLNAMES", &R::hom5};
    static const CashbookIndex kHom6 = {"HOM6", "CASHB_NO", &R::hom6};
    static const CashbookIndex kHom7 = {"HOM7", "NOMINAL_NO", &R::hom7};
    static const std::vector<CashbookTable> tables = {
        {"HOME1",
         &R::options,
         true,
         {kHom1},
         {kHom1},
         {{"OPTION", &R::option},
          {"FROM_ACC", &R::from_acc},
          {"TO_ACC", &R::to_acc},
          {"PAGE", &R::page},
          {"PAUSE", &R::pause},
          {"REPTYPE", &R::reptype},
          {"YOURN", &R::yourn}}},
        {"HOMECB",
         &R::entries,
         true,
         {kHomind3, kHomind4, kHomind2},
         {kHomind2, kHomind3, kHomind4},
         {{"REF", &R::ref},
          {"CB_NO", &R::cb_no},
          {"DATE", &R::date},
          {"DETAILS", &R::details},
          {"NETRECD", &R::netrecd},
          {"NETPAID", &R::netpaid},
          {"NL_NO", &R::nl_no},
          {"REC", &R::rec}}},
        // The names are first opened without the lock; naming them again takes it.
        {"HOME3",
         &R::names,
         false,
         {kHom6, kHom7, kHom5},
         {kHom5, kHom6, kHom7},
         {{"ALLNAMES", &R::allnames}, {"CASHB_NO", &R::cashb_no}, {"NOMINAL_NO", &R::nominal_no}}},
    };
    return tables;
}

const char* cashbook_index_expression(const char* index) {
    for (const CashbookTable& table : cashbook_tables()) {
        for (const CashbookIndex& key : table.first_opening) {
            if (std::strcmp(key.index, index) == 0) return key.expression;
        }
    }
    return nullptr;
}

bool open_and_bind_table(const CashbookTable& table) {
    const bool opened =
        (table.locked_at_first_open ? table_use(table.table) : table_use_other(table.table)) >= 0;
    // The program never writes a unique index.
    for (const CashbookIndex& index : table.first_opening) {
        index_use_expecting(index.index, index.expression, false);
    }
    for (const CashbookField& field : table.fields) the_refs.*field.handle = f4ref(field.name);
    return opened;
}

void keep_table_references(const CashbookTable& table) {
    the_refs.*table.ref = table_use(table.table);
    for (const CashbookIndex& index : table.second_naming) {
        if (index_ref(index.index) < 0) continue;
        the_refs.*index.ref = index_use(index.index);
    }
}

void open_and_bind_tables() {
    const std::vector<CashbookTable>& tables = cashbook_tables();
    std::vector<bool> opened;
    for (const CashbookTable& table : tables) opened.push_back(open_and_bind_table(table));
    for (size_t t = 0; t < tables.size(); ++t) {
        if (opened[t]) keep_table_references(tables[t]);
    }
}

}  // namespace cashbook

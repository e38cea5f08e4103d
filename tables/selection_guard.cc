// Putting back the selected table and its ordering index at the end of a scope.
#include "tables/selection_guard.h"

#include "tables/table_state.h"
#include "tables/tables.h"

namespace tables {

SelectionGuard::SelectionGuard() : table_(state().selected), order_(-1) {
    if (const TableSlot* t = selected_table()) order_ = t->order;
}

SelectionGuard::~SelectionGuard() {
    if (table_ < 0) return;
    table_select(table_);
    const TableSlot* t = selected_table();
    if (t != nullptr && state().selected == table_ && t->order != order_) index_select(order_);
}

}  // namespace tables

// A scope that leaves the table layer's selection as it found it: the selected table, and the
// ordering index of that table, are put back when the guard ends. Code that reads another table
// in passing (a name looked up for an entry's line) takes one, so that no caller has to select
// its own table and order again:
//
//   {
//       tables::SelectionGuard keep;
//       table_select(names);
//       index_select(names_by_nominal);
//       table_seek_number(nominal);
//       ...
//   }  // the table selected before, in its order, is selected again
//
// Only the selection is put back: the record pointers of the tables read in the scope, and the
// ordering index the scope gave another table, stay as the scope left them. Putting back an
// ordering index that did not change touches nothing (the index's position is kept).
#pragma once

namespace tables {

class SelectionGuard {
  public:
    SelectionGuard();
    ~SelectionGuard();
    SelectionGuard(const SelectionGuard&) = delete;
    SelectionGuard& operator=(const SelectionGuard&) = delete;

  private:
    int table_;  // the table selected when the guard began; -1 when none was
    int order_;  // its ordering index then; -1 for record-number order
};

}  // namespace tables

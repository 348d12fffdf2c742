// The storage of a registry of handlers: one table a program, filled with
// the program's own handlers on its first use, whatever registers first.
#pragma once

#include <utility>

namespace pellucor {

// `Fill` registers the program's handlers (through `get`, which it may call
// again: the table counts as filled before it runs).
template <class Table, void (*Fill)()>
class RegistryTable {
 public:
  static Table& get() {
    Slot& s = slot();
    if (!s.filled) {
      s.filled = true;
      Fill();
    }
    return s.table;
  }
  // Puts back a copy taken with get(): a test's changes end with it.
  static void put_back(Table table) { slot().table = std::move(table); }

 private:
  struct Slot {
    Table table;
    bool filled = false;
  };
  static Slot& slot() {
    static Slot s;
    return s;
  }
};

}  // namespace pellucor

// The dialog-event registry: a handler by dialog kind (or one lent the events of
// another kind), the lookup of each event, and the report of one that nothing takes.
#include "src/desktop/dialog_events.h"

#include <cstdio>
#include <map>

#include "src/desktop/registry_table.h"

namespace pellucor {
namespace {

// One of the two is set.
struct Entry {
  DialogEventHandler own = nullptr;
  LentDialogEventHandler lent = nullptr;
};

struct Table {
  std::map<int32_t, Entry> kinds;
};

using Registry = RegistryTable<Table, &register_core_dialog_events>;
Table& table() { return Registry::get(); }

// The event of `control` in the dialog `kind`, whose events go to `owner`.
void report_unhandled(intptr_t owner, intptr_t kind, intptr_t control) {
  if (owner == kind)
    std::fprintf(stderr, "internal error: dialog kind %lld has no event handler (control %lld)\n",
                 static_cast<long long>(kind), static_cast<long long>(control));
  else
    std::fprintf(stderr,
                 "internal error: the events of dialog kind %lld go to dialog kind %lld, which has no handler for "
                 "them (control %lld)\n",
                 static_cast<long long>(kind), static_cast<long long>(owner), static_cast<long long>(control));
  std::fflush(stderr);
}

bool fits(intptr_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

}  // namespace

void register_dialog_events(int32_t kind, DialogEventHandler handler) {
  table().kinds.insert_or_assign(kind, Entry{handler, nullptr});
}

void register_dialog_events(int32_t kind, LentDialogEventHandler handler) {
  table().kinds.insert_or_assign(kind, Entry{nullptr, handler});
}

void unregister_dialog_events(int32_t kind) { table().kinds.erase(kind); }

bool dialog_has_event_handler(int32_t kind) { return table().kinds.contains(kind); }

void run_dialog_event(AppState& state, intptr_t dialog, intptr_t control) {
  if (!fits(dialog) || !fits(control)) return report_unhandled(dialog, dialog, control);
  const auto kind = static_cast<int32_t>(dialog);
  run_dialog_event_for(state, kind, kind, static_cast<int32_t>(control));
}

void run_dialog_event_for(AppState& state, int32_t owner, int32_t kind, int32_t control) {
  const Table& t = table();
  auto it = t.kinds.find(owner);
  if (it == t.kinds.end()) return report_unhandled(owner, kind, control);
  // The handler may register or remove handlers: keep this entry's own copy.
  const Entry entry = it->second;
  if (entry.lent) return entry.lent(state, kind, control);
  if (kind == owner) return entry.own(state, control);
  report_unhandled(owner, kind, control);
}

struct DialogEventRegistryScope::Saved {
  Table table;
};

DialogEventRegistryScope::DialogEventRegistryScope() : saved_(std::make_unique<Saved>(Saved{table()})) {}

DialogEventRegistryScope::~DialogEventRegistryScope() { Registry::put_back(std::move(saved_->table)); }

}  // namespace pellucor

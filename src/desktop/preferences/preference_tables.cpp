// Reading the tables the Preferences dialog is built from (layout rows, choice rows and
// page controls, JSON under data/preferences/), and the texts of a choice list.
#include "src/desktop/preferences/preference_tables.h"

#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "src/embedded.h"
#include "src/records.h"

namespace pellucor {
namespace {

using LayoutTuple = std::tuple<uint32_t, int32_t, std::array<int32_t, 4>, std::string, std::string>;
using ChoiceTuple = std::tuple<int32_t, int32_t, std::string, std::string>;
using ControlTuple = std::tuple<uint32_t, std::string, int32_t, std::array<int32_t, 4>, std::string, std::string>;

// Ties a kind word of the controls table to the number that page_control_kind answers for it.
struct KindName {
  std::string_view name;
  int32_t kind;
};
// The numbers are not the positions in this array: "radio" is the eighth entry, and its kind
// happens to be 8, while "colour" is the thirteenth and its kind is 17. Look a kind up by name,
// never by index. "text" and "sample" are left out on purpose, since they create no control.
constexpr KindName kKinds[] = {{"label", 0},     {"edit", 1},   {"button", 2},     {"check", 3},  {"dropdown", 4},
                               {"group", 5},     {"list", 6},   {"radio", 8},      {"wrap", 9},   {"multiline", 10},
                               {"slider", 14},   {"right", 15}, {"colour", 17},    {"readonly", 19}};

// A shipped table that does not read is a build fault: stop at once, so that
// no page is ever built from part of a table.
template <class Row>
std::vector<Row> shipped_table(const char* name, Result<std::vector<Row>> (*read)(std::string_view)) {
  // A table that is not embedded is turned into a failed Result, so it ends in the same message
  // and abort as one that does not parse.
  const auto text = embedded_file(name);
  Result<std::vector<Row>> rows = text ? read(*text) : Result<std::vector<Row>>(failure_es("no incluido"));
  if (!rows) {
    std::fprintf(stderr, "Pellucor: internal error: data/%s: %s\n", name, rows.text().en.c_str());
    std::abort();
  }
  // `*rows` is a reference into the Result, so without the move the whole table would be copied on
  // return.
  return std::move(*rows);
}

}  // namespace

// Reads the rows as tuples, which fixes the order of the columns, then gives each column its field
// name. A text that does not parse returns the reader's message before any row is made.
Result<std::vector<LayoutRow>> read_layout_rows(std::string_view text) {
  auto read = read_json_text<std::vector<LayoutTuple>>(text);
  if (!read) return failure(read.error().text());
  std::vector<LayoutRow> rows;
  rows.reserve(read.value().size());
  // The bindings are references into the parsed value, which is dropped when the function returns,
  // so its strings can be moved out instead of copied.
  for (auto& [page, id, rect, es, en] : read.value()) rows.push_back(LayoutRow{page, id, rect, std::move(es), std::move(en)});
  return rows;
}

Result<std::vector<ChoiceRow>> read_choice_rows(std::string_view text) {
  auto read = read_json_text<std::vector<ChoiceTuple>>(text);
  if (!read) return failure(read.error().text());
  std::vector<ChoiceRow> rows;
  rows.reserve(read.value().size());
  for (auto& [control, value, es, en] : read.value()) rows.push_back(ChoiceRow{control, value, std::move(es), std::move(en)});
  return rows;
}

// Compares whole names, case included. -1 does not mean that a row is invalid, because "text" and
// "sample" get it too; a caller that must tell them apart has to test those names itself, as
// read_page_controls does.
int32_t page_control_kind(std::string_view kind) {
  for (const KindName& k : kKinds)
    if (k.name == kind) return k.kind;
  return -1;
}

Result<std::vector<PageControl>> read_page_controls(std::string_view text) {
  auto read = read_json_text<std::vector<ControlTuple>>(text);
  if (!read) return failure(read.error().text());
  std::vector<PageControl> rows;
  rows.reserve(read.value().size());
  for (auto& [page, kind, id, rect, es, en] : read.value()) {
    // "slider" passes with kind 14, "sample" passes by name although its kind is -1, and a word in
    // neither group rejects the entire table, not just its row.
    if (page_control_kind(kind) < 0 && kind != "text" && kind != "sample")
      return failure_es("unknown control kind `" + kind + "`");
    // `kind` is moved only here, after the check above has used it for its message.
    rows.push_back(PageControl{page, std::move(kind), id, rect, std::move(es), std::move(en)});
  }
  return rows;
}

const std::vector<LayoutRow>& preference_layout() {
  // A local static is filled by the first call, and later calls return the same vector. Nothing
  // changes it afterwards, so pointers to its rows stay valid for as long as the table lives.
  static const std::vector<LayoutRow> rows = shipped_table("preferences/layout.json", &read_layout_rows);
  return rows;
}

const std::vector<ChoiceRow>& preference_choices() {
  static const std::vector<ChoiceRow> rows = shipped_table("preferences/choices.json", &read_choice_rows);
  return rows;
}

const std::vector<PageControl>& preference_controls() {
  static const std::vector<PageControl> rows = shipped_table("preferences/controls.json", &read_page_controls);
  return rows;
}

// The pointers lead into the shared table: they are not owned by the caller and must not be
// deleted. A page without rows gives an empty vector.
std::vector<const PageControl*> page_controls(uint32_t page) {
  std::vector<const PageControl*> out;
  for (const PageControl& row : preference_controls())
    if (row.page == page) out.push_back(&row);
  return out;
}

std::vector<const LayoutRow*> page_rows(uint32_t page) {
  std::vector<const LayoutRow*> out;
  for (const LayoutRow& row : preference_layout())
    if (row.page == page) out.push_back(&row);
  return out;
}

// The order matters to callers that know an item by its position, so a row's place in the result
// is its index in the drop-down list.
std::vector<const ChoiceRow*> choice_rows(int32_t control) {
  std::vector<const ChoiceRow*> out;
  for (const ChoiceRow& row : preference_choices())
    if (row.control == control) out.push_back(&row);
  return out;
}

// A flag marks the first item because testing `out.empty()` would lose an empty first label: the
// labels "" and "A" give "\nA", which keeps "A" at index 1.
std::string choice_list_text(bool spanish, int32_t control) {
  std::string out;
  bool first = true;
  for (const ChoiceRow* row : choice_rows(control)) {
    if (!first) out += '\n';
    out += row->label(spanish);
    first = false;
  }
  return out;
}

}  // namespace pellucor

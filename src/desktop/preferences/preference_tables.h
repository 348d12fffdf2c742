// The two tables the Preferences dialog is built from, shipped as JSON under
// data/preferences/: the layout rows (one control of a page each: its page,
// id, rectangle and two labels) and the choice rows (the items of its
// drop-down lists with the value each stands for). Both are read once, on
// first use; a table that does not read is a fault of the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

struct LayoutRow {
  uint32_t page = 0;
  int32_t id = -1;  // -1: an unnamed frame
  std::array<int32_t, 4> rect{};  // x, y, width, height at 96 DPI
  std::string es, en;
  const std::string& label(bool spanish) const { return spanish ? es : en; }
};

struct ChoiceRow {
  int32_t control = 0;
  int32_t value = 0;  // a code page, a language id, or 0 (known by position)
  std::string es, en;
  const std::string& label(bool spanish) const { return spanish ? es : en; }
};

// A control that a page's builder creates beside the layout rows, in the
// same form (data/preferences/controls.json): its page, kind, id (0 for none),
// rectangle and labels. Two kinds are not controls: "text" gives the label a
// layout row of the page shows instead of its own, "sample" a date picture
// shown with the picture applied beside it.
struct PageControl {
  uint32_t page = 0;
  std::string kind;
  int32_t id = 0;
  std::array<int32_t, 4> rect{};
  std::string es, en;
  const std::string& label(bool spanish) const { return spanish ? es : en; }
};

// The readers of the JSON texts: arrays of fixed-length rows.
Result<std::vector<LayoutRow>> read_layout_rows(std::string_view text);
Result<std::vector<ChoiceRow>> read_choice_rows(std::string_view text);
Result<std::vector<PageControl>> read_page_controls(std::string_view text);

// The toolkit control kind of a page control's kind name; -1 for "text",
// "sample" and a name that is not a kind.
int32_t page_control_kind(std::string_view kind);

// The shipped tables, in file order.
const std::vector<LayoutRow>& preference_layout();
const std::vector<ChoiceRow>& preference_choices();
const std::vector<PageControl>& preference_controls();

// The layout rows of one page, in table order.
std::vector<const LayoutRow*> page_rows(uint32_t page);

// The builder's own controls of one page, in table order.
std::vector<const PageControl*> page_controls(uint32_t page);

// The choice rows of one drop-down list, in table order.
std::vector<const ChoiceRow*> choice_rows(int32_t control);

// The items of a drop-down list, in the language chosen, joined by "\n".
std::string choice_list_text(bool spanish, int32_t control);

}  // namespace pellucor

// What the Preferences dialog keeps between its builds: the page shown and
// the lists and choices of its pages that are not settings. Its values that
// wait for the next start (dialog font, change history, compact language
// menu, the shown right shortcuts) are fields of the application state
// itself, since the saved record takes them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pellucor {

struct PreferencesDialogState {
  uint32_t current_page = 0;  // 0 to 23
  std::vector<std::string> font_names;  // dialog font faces of page 0, filled once
  bool restart_notice_shown = false;    // the right-shortcuts notice of this run
  // Page 11: the language labels offered in the menu (0) and left out (1).
  std::array<std::vector<std::string>, 2> language_lists;
  // Page 14: the font faces ("" the default) and sizes its lists offer, and
  // the header or footer field that had the focus last.
  std::vector<std::string> print_font_names;
  std::vector<uint8_t> print_font_sizes;
  std::optional<int32_t> band_field;
  // Page 5: the custom colour being chosen in the colour chooser.
  uint32_t colour_slot = 0;
};

}  // namespace pellucor

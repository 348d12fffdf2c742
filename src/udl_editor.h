// The user-language dialog's view of a definition: the texts and check states
// of its controls, and the way back from what the user typed to a definition.
// A field the user left alone keeps the stored text exactly as it was.
//
// Also the Styler's view of one of the 24 styles.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"
#include "src/user_language.h"

namespace pellucor {

struct DefinitionFields {
  std::map<int32_t, std::string> texts;  // 56 text fields by control id
  std::map<int32_t, bool> checks;        // 17 check boxes and radio buttons
  bool operator==(const DefinitionFields&) const = default;
};

// Control ids of the fields that live outside the four pages.
inline constexpr int32_t kUdlExtensionsField = 20008;
inline constexpr int32_t kUdlCaseField = 20012;

// One plain keyword-list field: its control and the list it shows.
struct UdlListField {
  int32_t id;
  std::string_view list;
};
extern const std::vector<UdlListField> kUdlListFields;

// The part fields of the "Comments" (5) and "Delimiters" (24) lists.
std::vector<int32_t> udl_group_ids(std::string_view group);

// Splits the next word off `rest`: words are separated by spaces (U+0020
// only); "((" … "))" holds a group with spaces as one word.
std::optional<std::string> next_keyword(std::string& rest);

DefinitionFields language_fields(const UserLanguage& lang);

// Writes into `lang` what differs from language_fields(lang); the result must
// pass validate_user_language. On failure `lang` is left as it was.
Status apply_language_fields(const DefinitionFields& fields, UserLanguage& lang);

// ---- styles ----

struct UdlStyle {
  std::string font_name;
  uint32_t font_size = 0;  // 0 none, 1 to 72
  uint32_t fore = 0x000000, back = 0xFFFFFF;
  uint32_t nesting = 0;
  bool fore_transparent = false, back_transparent = false;
  uint32_t font_style = 0;  // 1 bold, 2 italic, 4 underline
  bool operator==(const UdlStyle&) const = default;
};

// The Styler button of each style index (0 to 23), in style order.
extern const std::vector<int32_t> kUdlStylerButtons;
// The style index a Styler button stands for, or none.
std::optional<uint32_t> udl_style_of_button(int32_t id);
// Styles whose nesting the Styler edits: comments, line comments, delimiters.
bool udl_style_nests(uint32_t index);

UdlStyle udl_style_from_attributes(const UserLanguage& lang, uint32_t index);
void store_udl_style(const UdlStyle& style, UserLanguage& lang, uint32_t index);

}  // namespace pellucor

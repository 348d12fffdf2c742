// The enumerations held by saved records, stored by variant name: a unit
// variant as its name ("Zeros"), a variant with a value as the one-member
// object {"Legacy": 1252}. Names are matched exactly.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "src/encodings.h"
#include "src/records.h"
#include "src/search.h"
#include "src/shortcuts.h"

namespace pellucor {

// Fill of numbers in the column editor.
enum class Leading : uint8_t { None, Zeros, Spaces };
// Number base of the column editor.
enum class Base : uint8_t { Decimal, Hex, HexUpper, Octal, Binary };
// Internet search engine.
enum class Provider : uint8_t { Custom, DuckDuckGo, Google, Yahoo, StackOverflow };

// Content of the left side panel; `Project` names one of the project panels.
enum class PanelModeKind : uint8_t { None, Documents, Folder, Project, Clipboard, Characters };
struct PanelMode {
  PanelModeKind kind = PanelModeKind::None;
  uint64_t project = 0;  // only for Project
  bool operator==(const PanelMode& o) const {
    return kind == o.kind && (kind != PanelModeKind::Project || project == o.project);
  }
};

template <>
struct EnumTraits<Leading> {
  static constexpr std::string_view name = "Leading";
  static constexpr std::array<std::string_view, 3> variants{"None", "Zeros", "Spaces"};
};
template <>
struct EnumTraits<Base> {
  static constexpr std::string_view name = "Base";
  static constexpr std::array<std::string_view, 5> variants{"Decimal", "Hex", "HexUpper", "Octal", "Binary"};
};
template <>
struct EnumTraits<Provider> {
  static constexpr std::string_view name = "Provider";
  static constexpr std::array<std::string_view, 5> variants{"Custom", "DuckDuckGo", "Google", "Yahoo",
                                                            "StackOverflow"};
};
template <>
struct EnumTraits<PanelMode> {
  static constexpr std::string_view name = "PanelMode";
  static constexpr std::array<std::string_view, 6> variants{"None",    "Documents", "Folder",
                                                            "Project", "Clipboard", "Characters"};
  static constexpr auto kind = &PanelMode::kind;
  static constexpr auto payloads = std::tuple{payload<3>(&PanelMode::project)};
};
template <>
struct EnumTraits<Encoding> {
  static constexpr std::string_view name = "Encoding";
  static constexpr std::array<std::string_view, 6> variants{"Utf8", "Utf8Bom", "Utf16Le", "Utf16Be", "Ansi", "Legacy"};
  static constexpr auto kind = &Encoding::kind;
  static constexpr auto payloads = std::tuple{payload<5>(&Encoding::code_page)};
};
// The search mode (`mode` of the search options).
template <>
struct EnumTraits<SearchMode> {
  static constexpr std::string_view name = "Mode";
  static constexpr std::array<std::string_view, 3> variants{"Normal", "Extended", "Regex"};
};
// The keyboard profile (settings key `profile`).
template <>
struct EnumTraits<Profile> {
  static constexpr std::string_view name = "Profile";
  static constexpr std::array<std::string_view, 3> variants{"Windows", "Classic", "Command"};
};

}  // namespace pellucor

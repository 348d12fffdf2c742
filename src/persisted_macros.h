// JSON forms of the macro and Run-command records (settings keys `macros`,
// `user_commands`, `shortcut_positions`, `search`): the recorded find and
// replace plans with their search options, the macro steps, the menu
// placement, saved macros and saved Run commands. The records themselves
// live in src/macros.h.
#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "src/macros.h"
#include "src/persisted_enums.h"
#include "src/records.h"

namespace pellucor {

template <>
struct RecordTraits<Options> {
  static constexpr auto table =
      record<Options>("Options", required("mode", &Options::mode), required("case", &Options::match_case),
                      required("whole", &Options::whole), required("dot_all", &Options::dot_all));
};

template <>
struct RecordTraits<Plan> {
  static constexpr auto table = record<Plan>(
      "Plan", required("options", &Plan::options), required("find", &Plan::find),
      required("replacement", &Plan::replacement), required("action", &Plan::action), required("wrap", &Plan::wrap),
      required("back", &Plan::back), required("selection", &Plan::selection), required("bookmark", &Plan::bookmark),
      required("purge", &Plan::purge));
};

// Every step carries a value: {"Text": "..."}, {"Command": "..."} or
// {"Find": <Plan>}.
template <>
struct EnumTraits<Step> {
  static constexpr std::string_view name = "Step";
  static constexpr std::array<std::string_view, 3> variants{"Text", "Command", "Find"};
  static constexpr auto kind = &Step::kind;
  static constexpr auto payloads =
      std::tuple{payload<0>(&Step::text), payload<1>(&Step::text), payload<2>(&Step::plan)};
};

// The menu placement; the window placement shares the record name.
template <>
struct RecordTraits<MenuPlacement> {
  static constexpr auto table = record<MenuPlacement>("Placement", required("folder", &MenuPlacement::folder),
                                                      optional("order", &MenuPlacement::order));
};

template <>
struct RecordTraits<SavedMacro> {
  static constexpr auto table =
      record<SavedMacro>("SavedMacro", defaulted("placement", &SavedMacro::placement),
                         required("name", &SavedMacro::name), required("key", &SavedMacro::key),
                         required("steps", &SavedMacro::steps));
};

template <>
struct RecordTraits<UserCommand> {
  static constexpr auto table =
      record<UserCommand>("UserCommand", defaulted("placement", &UserCommand::placement),
                          required("name", &UserCommand::name), required("key", &UserCommand::key),
                          required("command", &UserCommand::command));
};

// Position of a `Plan` key in declaration order; 9 for any other key.
inline size_t match_plan_field_name(std::string_view key) { return record_field_index<Plan>(key); }

}  // namespace pellucor

// The options of the search results panel and of Find in Files (settings
// key `finder`; the record is named `Preferences` in its error texts, like
// the style editor's five-key group).
#pragma once

#include "src/records.h"

namespace pellucor {

struct FinderPreferences {
  bool wrap = false;            // long lines wrap in the results panel
  bool purge = false;           // the panel is emptied before each search
  bool single = true;           // one entry per line with several matches
  bool ignore_unsaved = false;  // Find in Files reads open documents from disk
  bool operator==(const FinderPreferences&) const = default;
};

template <>
struct RecordTraits<FinderPreferences> {
  static constexpr auto table = record<FinderPreferences>(
      "Preferences", defaulted("wrap", &FinderPreferences::wrap), defaulted("purge", &FinderPreferences::purge),
      defaulted("single", &FinderPreferences::single), defaulted("ignore_unsaved", &FinderPreferences::ignore_unsaved));
};

}  // namespace pellucor

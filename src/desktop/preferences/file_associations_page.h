// The file-association page of the Preferences dialog (dialog kind 2): the
// extension groups, the extensions of the chosen group that can still be
// registered, the registered ones, and the two buttons that register and
// unregister. The page's controls are made with the dialog; this fills and
// answers them.
#pragma once

#include <cstdint>

#include "src/desktop/app_state.h"
#include "src/desktop/preferences/preferences.h"

namespace pellucor {

inline constexpr int32_t kAssociationGroups = 4001, kAssociationExtensions = 4002, kAssociationRegistered = 4003;
inline constexpr int32_t kAssociationRegister = 4004, kAssociationTyped = 4006, kAssociationUnregister = 4007;
inline constexpr int32_t kAssociationNote = 4008, kAssociationDefaultApps = 4011;

// Fills the page when it is built: the group names, the registered
// extensions as read now (a failure to read them shows in the note).
void fill_association_page(AppState& state);

// A notification of one of the page's controls 4001 to 4011.
void association_page_event(AppState& state, int32_t control);

}  // namespace pellucor

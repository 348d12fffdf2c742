// The User Defined Language dialog (dialog kind 11): one definition shown on
// four pages, the languages of the profile managed from its top row, docked
// into the main window or floating (optionally translucent). Edits stay in the
// working copy until it is committed: on closing, on choosing another entry,
// before create new, save as, rename and import, after the Styler's OK, and
// when the program quits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"
#include "src/udl_profile.h"

namespace pellucor {

struct AppState;

inline constexpr int32_t kUserLanguageDialogKind = 11;
inline constexpr int32_t kLanguageList = 20006;

// ---- the entries of the dialog's list ----

// "User Defined Language", the two Markdown presets, then the labels of the
// profile languages that are not saved copies of a preset.
std::vector<std::string> user_language_names(const UserLanguageState& state);
// The first entry equal to the name; 0 when none is.
size_t user_language_index(const UserLanguageState& state, std::string_view name);
// What the entry shows: the default user language, a preset (its profile copy
// when there is one), a profile language; the default for anything else.
UserLanguage user_language_at(const UserLanguageState& state, size_t index);

// ---- the controls ----

// Shows page p mod 4 and presses its toggle.
void show_user_language_page(UserLanguageState& state, uint64_t page);
// Makes the entry the working copy and fills every control from it.
void select_user_language(UserLanguageState& state, size_t index);
// The controls read back into the working copy (unchanged on failure).
Status read_user_language_fields(UserLanguageState& state);

// ---- the dialog ----

// Builds (or rebuilds) the dialog with the entry selected, docks or floats it
// as `udl_panel` says, and shows it.
void show_user_language_dialog(AppState& state, size_t index);
// Commits, then closes; a failed commit shows its message and keeps the
// dialog open.
void close_user_language_dialog(AppState& state);
// IDM_LANG_USER_DLG.
void toggle_user_language_dialog(AppState& state);
// A click or change of one of the dialog's controls.
Status user_language_command(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_user_language_dialog_events();

// ---- committing and applying ----

Status commit_user_language(AppState& state);
// The open documents named by `old_key` take `new_key` and their views the
// language it names; then the active view, the menus and the status bar.
void rename_language_in_documents(AppState& state, const std::string& old_key, const std::string& new_key);
std::vector<uint64_t> documents_with_language(const AppState& state, std::string_view key);

}  // namespace pellucor

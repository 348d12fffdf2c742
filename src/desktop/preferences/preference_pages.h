// The pages of the Preferences dialog, shared by its files: how each page is
// built from the layout rows and the builder's own controls, the states the
// controls start with, and the actions of every page. The dialog's entry
// points are in src/desktop/preferences/preferences.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/desktop/app_state.h"
#include "src/desktop/preferences/preference_tables.h"
#include "src/result.h"

namespace pellucor::prefs {

inline constexpr int32_t kDialog = 2;
inline constexpr int32_t kAdvancedSearchDialog = 20;
inline constexpr int32_t kColourDialog = 21;
inline constexpr int32_t kStatusFieldsDialog = 23;
// The General page's list of dialog font faces has an id of its own: 7169,
// which it would share, names the Dark Mode page's Edges colour button.
inline constexpr int32_t kDialogFontList = 7199;

// ---- reading and setting the controls of the dialog ----
bool checked(int32_t id);
void mark(int32_t id, bool on);
void enable_id(int32_t id, bool on);
void show_id(int32_t id, bool on);
std::string text_of(int32_t id);
uint64_t number_of(int32_t id);
void set_text(int32_t id, std::string_view text);
// The selected index of a list (-1 for none).
int64_t selected_of(int32_t id);

// Snapshot and save, a failure shown.
void save(AppState& state);
// The interface state, then the settings on the views.
void push_and_apply(AppState& state);
// A message box of one "OK" button.
void notice(std::string_view title, std::string_view text);
void notice(AppState& state, std::string_view title_es, std::string_view title_en, std::string_view es,
            std::string_view en);

// ---- building ----

// Creates the controls of one page (the dialog exists and holds the page
// list) and runs its refresh.
void build_page(AppState& state, uint32_t page);

// Whether a control of the editing pages (3, 4, 6) or of the option pages
// (13, 15, 17, 19, 20) starts checked; false for any other id.
bool check_state_editing_pages(const Settings& settings, int32_t id);
bool check_state_option_pages(const Settings& settings, int32_t id);

// The default language list of page 7: (language name, shown label).
std::vector<std::pair<std::string, std::string>> default_language_entries(const AppState& state);
// "[Default]" and the languages of the indentation table.
std::vector<std::string> indent_language_names();
// Page 11: the labels offered in the language menu and those left out, in
// table order (the two Markdown entries in neither).
std::pair<std::vector<std::string>, std::vector<std::string>> split_languages(const Settings& settings);
// A language's menu text without mnemonics; the label itself when unknown.
std::string language_display_name(std::string_view label, bool spanish);
// Font faces without "MS Shell Dlg" and without names holding a control
// character.
std::vector<std::string> filter_font_names(const std::vector<std::string>& names);
// The eleven dialog font sizes.
const std::vector<int>& dialog_sizes();
// The columns of the vertical edges typed on page 6: at most 256 numbers of 1
// to 8192, each once; none when any piece is not such a number.
std::optional<std::vector<uint64_t>> parse_edge_columns(std::string_view text);
// The ASCII punctuation among the first `limit` characters of the text, in
// order: the own word characters of page 19.
std::string filter_word_characters(std::string_view text, size_t limit);
// The last character of a control's text when it is printable ASCII (33 to
// 126), else none.
std::optional<char32_t> control_char(int32_t id);
// The one-character text of a character (empty for none).
std::string char_text(char32_t c);

// ---- refreshes ----
void refresh_toolbar_page(AppState& state);
void update_option_page_enabling(AppState& state, uint32_t page);
void refresh_new_document_page(AppState& state);
void refresh_indent_page(AppState& state, bool rewrite_size);
void refresh_backup_page(AppState& state);
void refresh_cloud_controls(AppState& state, bool own_location);

// ---- actions, by page ----
void general_page_action(AppState& state, int32_t id);      // 0
void toolbar_page_action(AppState& state, int32_t id);      // 1
void tab_bar_page_action(AppState& state, int32_t id);      // 2
void language_page_action(AppState& state, int32_t id);     // 11
void dark_mode_page_action(AppState& state, int32_t id);    // 5
void apply_editing_page_control(AppState& state, int32_t id);  // 3, 4, 6
void apply_option_page_control(AppState& state, int32_t id);   // 13, 15, 17, 19, 20
void apply_new_document_control(AppState& state, int32_t id);  // 7
void apply_indent_control(AppState& state, int32_t id);        // 12 (negated: the size field left)
void apply_directory_control(AppState& state, int32_t id);     // 8
void apply_recent_files_control(AppState& state, int32_t id);  // 9
void apply_backup_control(AppState& state, int32_t id);        // 16
void apply_print_control(AppState& state, int32_t id);         // 14 (negated: a band field focused)
void apply_instance_date_control(AppState& state, int32_t id); // 18
void apply_misc_control(AppState& state, int32_t id);          // 23
void apply_cloud_link_control(AppState& state, int32_t id);    // 21 (negated: the path field left)
void apply_search_engine_control(AppState& state, int32_t id); // 22
void apply_advanced_search_option(AppState& state, int32_t id);  // dialog 20
void show_advanced_search_dialog(AppState& state);

// ---- colours ----
// Finishes a choice in the colour chooser of page 1 or 5.
Status apply_picked_colour(AppState& state, int32_t id);
void apply_tone_preset(Palette& palette, int preset);
void tone_for_control(Palette& palette, int32_t id);

// The band text with the range [start, end) in UTF-16 units replaced by the
// variable.
std::string format_print_band_text(std::string_view text, int64_t start, int64_t end, std::string_view variable);

// The sample address of page 22.
inline constexpr const char* kSampleSearchAddress = "https://duckduckgo.com/?q=$(CURRENT_WORD)";

}  // namespace pellucor::prefs

// JSON forms of the settings record and its groups, on the record engine
// (src/records.h): one field table per record, read in object or array form
// from the text of config.json or from a tree of the preferences document,
// written indented in declaration order or as a tree value.
#pragma once

#include <string>
#include <string_view>

#include "src/persisted_macros.h"
#include "src/records.h"
#include "src/settings.h"
#include "src/styles_records.h"

namespace pellucor {

template <>
struct RecordTraits<Panel> {
  static constexpr auto table =
      record<Panel>("Panel", defaulted("visible", &Panel::visible), defaulted("docked", &Panel::docked));
};

template <>
struct RecordTraits<Palette> {
  static constexpr auto table = record<Palette>("Palette", defaulted("follow", &Palette::follow),
                                                defaulted("tone", &Palette::tone), defaulted("custom", &Palette::custom));
};

template <>
struct RecordTraits<Schedule> {
  static constexpr auto table = record<Schedule>("Schedule", defaulted("mode", &Schedule::mode),
                                                 defaulted("days", &Schedule::days), defaulted("next", &Schedule::next));
};

template <>
struct RecordTraits<ViewOptions> {
  using V = ViewOptions;
  static constexpr auto table = record<V>(
      "ViewOptions", defaulted("fold_toggle", &V::fold_toggle), defaulted("eol_color", &V::eol_color),
      defaulted("control_color", &V::control_color), defaulted("dynamic_width", &V::dynamic_width),
      defaulted("indicator", &V::indicator), defaulted("folder", &V::folder), defaulted("wrap_indent", &V::wrap_indent),
      defaulted("frame", &V::frame), defaulted("frame_width", &V::frame_width),
      defaulted("edge_background", &V::edge_background), defaulted("edges", &V::edges),
      defaulted("eol_mode", &V::eol_mode), defaulted("npc_identity", &V::npc_identity),
      defaulted("npc_color", &V::npc_color), defaulted("block_c0", &V::block_c0),
      defaulted("border_width", &V::border_width), defaulted("border", &V::border),
      defaulted("keep_selection", &V::keep_selection), defaulted("single_foreground", &V::single_foreground),
      defaulted("plain_scroll", &V::plain_scroll), defaulted("smooth", &V::smooth),
      defaulted("disable_drag", &V::disable_drag), defaulted("padding_right", &V::padding_right));
};

template <>
struct RecordTraits<EditingPreferences> {
  using E = EditingPreferences;
  static constexpr auto table = record<E>(
      "EditingPreferences", defaulted("caret_width", &E::caret_width), defaulted("blink", &E::blink),
      defaulted("virtual_space", &E::virtual_space), defaulted("multiple", &E::multiple),
      defaulted("multi_type", &E::multi_type), defaulted("scroll_past", &E::scroll_past),
      defaulted("copy_line", &E::copy_line), defaulted("backspace", &E::backspace), defaulted("padding", &E::padding),
      defaulted("extra_word", &E::extra_word), defaulted("center_divisor", &E::center_divisor),
      defaulted("large_links", &E::large_links), defaulted("schemes", &E::schemes),
      defaulted("link_style", &E::link_style), defaulted("large", &E::large), defaulted("large_mb", &E::large_mb),
      defaulted("large_wrap", &E::large_wrap), defaulted("large_completion", &E::large_completion),
      defaulted("large_braces", &E::large_braces), defaulted("print_zoom", &E::print_zoom),
      defaulted("print_color", &E::print_color), defaulted("print_numbers", &E::print_numbers),
      defaulted("completion_type", &E::completion_type), defaulted("accept_enter", &E::accept_enter),
      defaulted("accept_tab", &E::accept_tab), defaulted("brief", &E::brief),
      defaulted("custom_pairs", &E::custom_pairs), defaulted("custom_word", &E::custom_word),
      defaulted("suppress_2gb", &E::suppress_2gb), defaulted("sql_escape", &E::sql_escape),
      defaulted("ignore_numbers", &E::ignore_numbers), defaulted("pairs", &E::pairs),
      defaulted("smart_other", &E::smart_other), defaulted("large_smart", &E::large_smart), defaulted("tags", &E::tags),
      defaulted("tag_attrs", &E::tag_attrs), defaulted("tag_non_html", &E::tag_non_html),
      defaulted("auto_tags", &E::auto_tags), defaulted("delimiters", &E::delimiters),
      defaulted("delimiter_all", &E::delimiter_all), defaulted("smart_case", &E::smart_case),
      defaulted("smart_word", &E::smart_word), defaulted("smart_find", &E::smart_find),
      defaulted("mark_case", &E::mark_case), defaulted("mark_word", &E::mark_word));
};

template <>
struct RecordTraits<FindPreferences> {
  using F = FindPreferences;
  static constexpr auto table = record<F>(
      "FindPreferences", defaulted("two_buttons", &F::two_buttons), defaulted("stop", &F::stop),
      defaulted("confirm_open", &F::confirm_open), defaulted("purge", &F::purge), defaulted("highlight", &F::highlight),
      defaulted("compact", &F::compact), defaulted("transparent", &F::transparent), defaulted("always", &F::always),
      defaulted("opacity", &F::opacity), defaulted("projects", &F::projects), defaulted("inc_case", &F::inc_case),
      defaulted("inc_all", &F::inc_all), defaulted("inc_count", &F::inc_count), defaulted("inc_top", &F::inc_top),
      defaulted("fill_directory", &F::fill_directory), defaulted("threshold", &F::threshold),
      defaulted("fill_limit", &F::fill_limit), defaulted("fill_selected", &F::fill_selected),
      defaulted("fill_caret", &F::fill_caret), defaulted("direction_down", &F::direction_down),
      defaulted("regex_back", &F::regex_back), defaulted("follow_filter", &F::follow_filter),
      defaulted("bookmark", &F::bookmark), defaulted("mono", &F::mono), defaulted("keep_open", &F::keep_open),
      defaulted("history_limits", &F::history_limits));
};

template <>
struct RecordTraits<IconTheme> {
  static constexpr auto table = record<IconTheme>(
      "IconTheme", defaulted("icons", &IconTheme::icons), defaulted("color", &IconTheme::color),
      defaulted("custom", &IconTheme::custom), defaulted("mono", &IconTheme::mono), defaulted("tabs", &IconTheme::tabs));
};

template <>
struct RecordTraits<IconSets> {
  static constexpr auto table =
      record<IconSets>("IconSets", defaulted("light", &IconSets::light), defaulted("dark", &IconSets::dark));
};

template <>
struct RecordTraits<Bars> {
  using B = Bars;
  static constexpr auto table = record<B>(
      "Bars", defaulted("icons", &B::icons), defaulted("drag", &B::drag), defaulted("close", &B::close),
      defaulted("pin", &B::pin), defaulted("double_close", &B::double_close), defaulted("inactive", &B::inactive),
      defaulted("stripe", &B::stripe), defaulted("vertical", &B::vertical), defaulted("multi_line", &B::multi_line),
      defaulted("quit_empty", &B::quit_empty), defaulted("caption_limit", &B::caption_limit), defaulted("dim", &B::dim),
      defaulted("reduce", &B::reduce), defaulted("pinned_only", &B::pinned_only),
      defaulted("alternative_tabs", &B::alternative_tabs), defaulted("compact_languages", &B::compact_languages),
      defaulted("hide_user_language", &B::hide_user_language), defaulted("hide_quick", &B::hide_quick),
      defaulted("shortcut_hints", &B::shortcut_hints), defaulted("fields", &B::fields),
      defaulted("short_title", &B::short_title));
};

template <>
struct RecordTraits<Panels> {
  static constexpr auto table = record<Panels>(
      "Panels", defaulted("left", &Panels::left), defaulted("map", &Panels::map), defaulted("outline", &Panels::outline),
      defaulted("converter", &Panels::converter), defaulted("native_converter", &Panels::native_converter));
};

template <>
struct RecordTraits<Column> {
  static constexpr auto table =
      record<Column>("Column", defaulted("numeric", &Column::numeric), defaulted("text", &Column::text),
                     defaulted("base", &Column::base), defaulted("leading", &Column::leading),
                     defaulted("values", &Column::values));
};

template <>
struct RecordTraits<Engine> {
  static constexpr auto table =
      record<Engine>("Engine", defaulted("provider", &Engine::provider), defaulted("custom", &Engine::custom));
};

template <>
struct RecordTraits<Columns> {
  static constexpr auto table = record<Columns>(
      "Columns", defaulted("extension", &Columns::extension), defaulted("path", &Columns::path),
      defaulted("groups", &Columns::groups), defaulted("ext_width", &Columns::ext_width),
      defaulted("path_width", &Columns::path_width));
};

template <>
struct RecordTraits<Folders> {
  static constexpr auto table =
      record<Folders>("Folders", defaulted("roots", &Folders::roots), defaulted("expanded", &Folders::expanded),
                      defaulted("selected", &Folders::selected));
};

template <>
struct RecordTraits<Band> {
  static constexpr auto table = record<Band>("Band", defaulted("text", &Band::text), defaulted("font", &Band::font),
                                             defaulted("style", &Band::style), defaulted("size", &Band::size));
};

template <>
struct RecordTraits<PrintSettings> {
  static constexpr auto table =
      record<PrintSettings>("PrintSettings", defaulted("margin", &PrintSettings::margin),
                            defaulted("form_feed", &PrintSettings::form_feed), defaulted("bands", &PrintSettings::bands));
};

template <>
struct RecordTraits<StylePreferences> {
  using P = StylePreferences;
  static constexpr auto table =
      record<P>("Preferences", defaulted("updates", &P::updates), defaulted("extensions", &P::extensions),
                defaulted("global_mask", &P::global_mask), defaulted("translucent", &P::translucent),
                defaulted("opacity", &P::opacity));
};

template <>
struct RecordTraits<SavedDocks> {
  static constexpr auto table =
      record<SavedDocks>("Saved", defaulted("tabs", &SavedDocks::tabs), defaulted("selected", &SavedDocks::selected),
                         defaulted("widths", &SavedDocks::widths));
};

// A value held as T and stored in K's form: Convert::in turns what K read
// into T, Convert::out gives K's value to write.
template <class T, class K, class Convert>
struct ConvertedCodec {
  using value_type = T;
  using Stored = typename K::value_type;
  static std::string expected() { return K::expected(); }
  static bool read(JsonTextReader& r, T& out) {
    Stored stored{};
    if (!K::read(r, stored)) return false;
    out = Convert::in(std::move(stored));
    return true;
  }
  static bool from_value(JsonValue&& v, T& out, std::string& err) {
    Stored stored{};
    if (!K::from_value(std::move(v), stored, err)) return false;
    out = Convert::in(std::move(stored));
    return true;
  }
  static void write(JsonWriter& w, const T& v) { K::write(w, Convert::out(v)); }
  static JsonValue to_value(const T& v, std::string& err) { return K::to_value(Convert::out(v), err); }
};

// The dock state is stored as `Saved` and normalised as it is read.
struct DockStateConvert {
  static DockState in(SavedDocks saved) { return normalize_dock_state(saved); }
  static SavedDocks out(const DockState& state) { return saved_docks(state); }
};
template <>
struct Codec<DockState> : ConvertedCodec<DockState, Codec<SavedDocks>, DockStateConvert> {};

template <>
struct RecordTraits<Indent> {
  static constexpr auto table = record<Indent>("Indent", required("size", &Indent::size),
                                               required("spaces", &Indent::spaces),
                                               required("backspace", &Indent::backspace));
};

// `auto_indent`: written as the number, read also from true and false.
template <>
struct Codec<SavedModeIndent> {
  using value_type = SavedModeIndent;
  static std::string expected() { return SavedModeKind::expected(); }
  static bool read(JsonTextReader& r, SavedModeIndent& out) { return SavedModeKind::read(r, out.mode); }
  static bool from_value(JsonValue&& v, SavedModeIndent& out, std::string& err) {
    return SavedModeKind::from_value(std::move(v), out.mode, err);
  }
  static void write(JsonWriter& w, const SavedModeIndent& v) { SavedModeKind::write(w, v.mode); }
  static JsonValue to_value(const SavedModeIndent& v, std::string& err) { return SavedModeKind::to_value(v.mode, err); }
};

// Project trees: an item and the current form of one panel (`Current`).
// The children of an item are read by a kind defined after the item's table.
struct ItemListKind {
  using value_type = std::vector<Item>;
  static std::string expected();
  static bool read(JsonTextReader& r, value_type& out);
  static bool from_value(JsonValue&& v, value_type& out, std::string& err);
  static void write(JsonWriter& w, const value_type& v);
  static JsonValue to_value(const value_type& v, std::string& err);
};
template <>
struct RecordTraits<Item> {
  static constexpr auto table =
      record<Item>("Item", required("name", &Item::name), optional("file", &Item::file),
                   required("unresolved", &Item::unresolved), required<ItemListKind>("children", &Item::children),
                   required("collapsed", &Item::collapsed));
};
template <>
struct RecordTraits<WorkspaceState> {
  static constexpr auto table = record<WorkspaceState>(
      "Current", required("items", &WorkspaceState::items), optional("origin", &WorkspaceState::origin),
      optional("stamp", &WorkspaceState::stamp), required("dirty", &WorkspaceState::dirty));
};

// `Stored`, one panel's tree: the current form (an object), else the older
// list of file paths, converted to one "Project" holding a file per path.
struct StoredChoice {
  static constexpr std::string_view name = "Stored";
  static bool try_read(const JsonValue& v, WorkspaceState& out);
  static void write(JsonWriter& w, const WorkspaceState& v) { RecordCodec<WorkspaceState>::write(w, v); }
};
template <>
struct Codec<WorkspaceState> : UntaggedCodec<WorkspaceState, StoredChoice> {
  // From text the current form is read from the value's own text, so that a
  // key given twice in it, or in one of its items, refuses the form.
  static bool read(JsonTextReader& r, WorkspaceState& out);
  static JsonValue to_value(const WorkspaceState& v, std::string& err) {
    return RecordCodec<WorkspaceState>::to_value(v, err);
  }
};

// `projects`: the three panels' trees; a longer array is refused with its
// length from the text as from a parsed tree.
using ProjectsKind = CountedArrayOf<Codec<WorkspaceState>, 3>;

// `recent`: a list of paths taken through read_recent_files.
struct RecentFilesConvert {
  static std::vector<SettingsPath> in(std::vector<SettingsPath> stored) { return read_recent_files(std::move(stored)); }
  static const std::vector<SettingsPath>& out(const std::vector<SettingsPath>& list) { return list; }
};
using RecentFilesKind =
    ConvertedCodec<std::vector<SettingsPath>, Codec<std::vector<SettingsPath>>, RecentFilesConvert>;

template <>
struct RecordTraits<Settings> {
  using S = Settings;
  static Settings make_default() { return default_settings(); }
  static constexpr auto table = record<S>(
      "Settings", defaulted("updates", &S::updates), defaulted("view", &S::view), defaulted("edit", &S::edit),
      defaulted("bars", &S::bars), defaulted("column", &S::column), defaulted("recent_limit", &S::recent_limit),
      defaulted("verify_recent", &S::verify_recent), defaulted("recent_length", &S::recent_length),
      defaulted("recent_submenu", &S::recent_submenu), defaulted("udl_panel", &S::udl_panel),
      defaulted("placement", &S::placement), defaulted("dialog_font", &S::dialog_font),
      defaulted("dialog_size", &S::dialog_size), defaulted("directory_mode", &S::directory_mode),
      defaulted("directory", &S::directory), defaulted("last_directory", &S::last_directory),
      defaulted("task_list", &S::task_list), defaulted("mru", &S::mru), defaulted("new_language", &S::new_language),
      defaulted("new_on_launch", &S::new_on_launch), defaulted("title_content", &S::title_content),
      defaulted("excluded", &S::excluded), defaulted("search_engine", &S::search_engine),
      defaulted("spanish", &S::spanish), defaulted("profile", &S::profile), defaulted("overrides", &S::overrides),
      defaulted("shortcut_positions", &S::shortcut_positions), defaulted("shortcut_names", &S::shortcut_names),
      defaulted("dark", &S::dark), defaulted("font", &S::font), defaulted("size", &S::size), defaulted("tab", &S::tab),
      defaulted("spaces", &S::spaces), defaulted("wrap", &S::wrap), defaulted("indent", &S::indent),
      defaulted("white", &S::white), defaulted("eol", &S::eol), defaulted("symbols", &S::symbols),
      defaulted("npc", &S::npc), defaulted("controls", &S::controls), defaulted("npc_hex", &S::npc_hex),
      defaulted("include_controls", &S::include_controls), defaulted("numbers", &S::numbers),
      defaulted("history", &S::history), defaulted("bookmarks", &S::bookmarks), defaulted("folds", &S::folds),
      defaulted("highlight", &S::highlight), defaulted("zoom", &S::zoom), defaulted("zoom_sync", &S::zoom_sync),
      defaulted("foreground", &S::foreground), defaulted("background", &S::background), defaulted("tray", &S::tray),
      defaulted("menu", &S::menu), defaulted("fluent", &S::fluent), defaulted("toolbar", &S::toolbar),
      defaulted("tabs", &S::tabs), defaulted("status", &S::status), defaulted("top", &S::top),
      defaulted("horizontal", &S::horizontal), defaulted("session", &S::session), defaulted("snapshot", &S::snapshot),
      defaulted("keep_absent", &S::keep_absent), defaulted("backup", &S::backup),
      defaulted("custom_backup", &S::custom_backup), defaulted("backup_verbose", &S::backup_verbose),
      defaulted("backup_directory", &S::backup_directory), defaulted("interval", &S::interval),
      defaulted("watch", &S::watch), defaulted("watch_all", &S::watch_all),
      defaulted("silent_reload", &S::silent_reload), defaulted("goto_end", &S::goto_end),
      defaulted("save_all_confirm", &S::save_all_confirm), defaulted("documents", &S::documents),
      defaulted("folders", &S::folders), defaulted("drop_open_files", &S::drop_open_files),
      defaulted("technology", &S::technology), defaulted("mute", &S::mute),
      defaulted("save_all_types", &S::save_all_types), defaulted("tab_peek", &S::tab_peek),
      defaulted("map_peek", &S::map_peek), defaulted("folder_links", &S::folder_links),
      defaulted("session_ext", &S::session_ext), defaulted("workspace_ext", &S::workspace_ext),
      defaulted("new_encoding", &S::new_encoding), defaulted("detect_encoding", &S::detect_encoding),
      defaulted("open_ansi_as_utf8", &S::open_ansi_as_utf8), defaulted("new_eol", &S::new_eol),
      defaulted<RecentFilesKind>("recent", &S::recent), defaulted<ProjectsKind>("projects", &S::projects),
      defaulted("sort_functions", &S::sort_functions), defaulted("completion", &S::completion),
      defaulted("completion_min", &S::completion_min), defaulted("auto_indent", &S::auto_indent),
      defaulted("indents", &S::indents), defaulted("call_tip", &S::call_tip),
      defaulted("highlight_words", &S::highlight_words), defaulted("previous_handlers", &S::previous_handlers),
      defaulted("search", &S::search), defaulted("search_wrap", &S::search_wrap),
      defaulted("recursive", &S::recursive), defaulted("hidden", &S::hidden), defaulted("find", &S::find),
      defaulted("finder", &S::finder), defaulted("filter_history", &S::filter_history),
      defaulted("find_history", &S::find_history), defaulted("replace_history", &S::replace_history),
      defaulted("dir_history", &S::dir_history), defaulted("timestamp", &S::timestamp),
      defaulted("legacy_timestamp", &S::legacy_timestamp), defaulted("palette", &S::palette),
      defaulted("print", &S::print), defaulted("instances", &S::instances),
      defaulted("reverse_date", &S::reverse_date), defaulted("keep_panel", &S::keep_panel),
      defaulted("panels", &S::panels), defaulted("docks", &S::docks), defaulted("styles", &S::styles),
      defaulted("themes", &S::themes), defaulted("active_theme", &S::active_theme),
      defaulted("run_history", &S::run_history), defaulted("macros", &S::macros),
      defaulted("user_commands", &S::user_commands), defaulted("disabled_plugins", &S::disabled_plugins),
      defaulted("native_plugins", &S::native_plugins), defaulted("hex_lower", &S::hex_lower),
      defaulted("hex_spaces", &S::hex_spaces));
};

// The settings text of config.json (object or array form), with the reader's
// positioned error.
JsonRead<Settings> read_settings_text(std::string_view text);
// The settings from a tree value (the merged preferences document).
JsonRead<Settings> read_settings_value(JsonValue value);
// The indented object form, 126 keys in table order; fails only for a path
// that is not valid UTF-8.
Result<std::string> write_settings_text(const Settings& settings);
// The same keys as a tree value (objects in ascending key order).
Result<JsonValue> write_settings(const Settings& settings);
// Position 0..125 of a key in the table; 126 for any other key.
size_t match_settings_field(std::string_view key);

}  // namespace pellucor

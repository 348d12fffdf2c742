// The Function List panel: the classes and functions of the active document built by its
// function-list rule, its rows and events, options menu and parser overrides.
#include "src/desktop/panels/function_list_panel.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "host/host.h"
#include "src/case_convert.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/panels/preview_views.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/window/ui_state.h"
#include "src/file_io.h"
#include "src/languages.h"

namespace pellucor {
namespace {

constexpr uint32_t kSciGetLength = 2006, kSciGetCurrentPos = 2008, kSciGetText = 2182;
constexpr size_t kFilterLimit = 255;
constexpr uint8_t kIconRoot = 5, kIconClass = 7, kIconFunction = 8;

const Document* active_document(const AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  if (pane.active >= pane.tabs.size()) return nullptr;
  auto found = state.documents.find(pane.tabs[pane.active].document);
  return found == state.documents.end() ? nullptr : &found->second;
}

bool is_regular_file(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string lower(std::string_view text) { return transform_case("LOWERCASE", text); }

// The first `limit` characters of a UTF-8 text.
std::string first_characters(std::string_view text, size_t limit) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count++ == limit) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

// The key that names a document's rule: a user-defined language's label,
// else its language's name.
std::string parser_key(const AppState& state, const Document& document) {
  const Language& language = find_language(language_context(state), document.language);
  return language.language_id == kUserLanguageId ? language.label : language.name;
}

std::string view_text(uint32_t view) {
  const intptr_t length = host::editor_message(view, kSciGetLength, 0, 0);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  host::editor_message(view, kSciGetText, text.size(), reinterpret_cast<intptr_t>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// A failed build is told in status-bar part 0, where it stays while the
// caret does.
void show_build_error(AppState& state, const Document& document, const Text& text) {
  const std::string shown = text.pick(state.settings.spanish);
  const auto caret = host::editor_message(state.active_pane, kSciGetCurrentPos, 0, 0);
  state.status_hint = StatusHint{text, document.id, static_cast<size_t>(std::max<intptr_t>(0, caret))};
  host::set_status_field(0, to_c_string(shown).c_str());
}

// The rule that applies to the document: the profile's copy, else the shipped
// one; none when there is no rule for its language.
std::optional<Result<FunctionParser>> parser_for(const AppState& state, const Document& document) {
  const std::string path = function_list_override_path(state);
  if (is_regular_file(path)) {
    Result<std::string> bytes = read_config_file(path);
    if (!bytes) return Result<FunctionParser>(bytes.error());
    return parse_function_parser(*bytes);
  }
  return builtin_function_parser(parser_key(state, document));
}

bool parser_override_exists(const AppState& state) {
  return active_document(state) && is_regular_file(function_list_override_path(state));
}

void show_options_menu(AppState& state) {
  show_popup_menu({{3407, "Ordenar funciones (A a Z) de forma predeterminada", "Sort functions (A to Z) by default", true,
                    state.settings.sort_functions},
                   {0, {}, {}},
                   {3408, "Importar analizador XML para este lenguaje\u2026", "Import XML parser for this language\u2026"},
                   {3409, "Restaurar analizador original", "Restore factory parser", parser_override_exists(state)}},
                  state.settings.spanish);
}

void import_parser(AppState& state) {
  const bool es = state.settings.spanish;
  auto chosen = ask_open_path(0, es ? "Importar una copia del analizador" : "Import a copy of the parser", "", es);
  if (!chosen) return;
  Result<std::string> bytes = read_config_file(*chosen);
  if (!bytes) return show_error_message(bytes.error(), es);
  if (Result<FunctionParser> parsed = parse_function_parser(*bytes); !parsed) return show_error_message(parsed.error(), es);
  const std::string target = function_list_override_path(state);
  if (Status made = make_private_folders(folder_of_path(target)); !made) return show_error_message(made.error(), es);
  bool same = false;
  if (is_regular_file(target)) {
    auto from = canonical_path(*chosen), to = canonical_path(target);
    same = from && to && *from == *to;
    if (!same)
      if (Status kept = write_numbered_backup(target); !kept) return show_error_message(kept.error(), es);
  }
  if (!same)
    if (Status written = write_file_atomically(target, *bytes, ExpectedDisk::unchecked()); !written)
      return show_error_message(written.error(), es);
  build_function_list(state);
}

void restore_parser(AppState& state) {
  const std::string target = function_list_override_path(state);
  if (!is_regular_file(target)) return;
  const bool es = state.settings.spanish;
  const uint32_t answer = message_box(
      "Pellucor",
      es ? "\u00BFRestaurar las reglas originales? La copia actual se conservar\u00E1 como .bak."
         : "Restore factory rules? The current copy will be kept as .bak.",
      es ? std::vector<std::string>{"Restaurar", "Cancelar"} : std::vector<std::string>{"Restore", "Cancel"}, 1);
  if (answer != 0) return;
  if (Status kept = write_numbered_backup(target); !kept) return show_error_message(kept.error(), es);
  std::error_code error;
  if (!std::filesystem::remove(target, error) || error)
    return show_error_message(system_failure(error ? error.value() : ENOENT, target), es);
  build_function_list(state);
}

// Activates row `row`: a class row or the root opens or closes, a function
// row puts the caret on its definition.
void activate_row(AppState& state, FunctionListState& view, size_t row, int64_t action) {
  FunctionListPanel& panel = state.function_list;
  view.selected = row;
  const FunctionListRow& target = panel.rows[row];
  if (!target.position) {
    const std::string key = row == 0 ? std::string() : target.name;
    const bool collapsed = view.collapsed.count(key) != 0;
    if (action == 5 || (action == 0 && !collapsed)) view.collapsed.insert(key);
    else view.collapsed.erase(key);
    function_list_panel(state);
    return;
  }
  if (action != 0) return;
  const uint32_t pane = state.active_pane;
  goto_position_centered(state, pane, *target.position);
  host::focus_view(static_cast<int32_t>(pane));
}

}  // namespace

std::vector<FunctionListRow> function_list_rows(const FunctionTree& tree, const FunctionListState& view,
                                                std::string_view document_name) {
  struct Top {
    const FunctionRow* entry;
    std::vector<const FunctionRow*> members;
  };
  std::vector<Top> tops;
  if (view.filter.empty()) {
    for (const FunctionRow& entry : tree) {
      if (entry.depth == 1) tops.push_back({&entry, {}});
      else if (!tops.empty()) tops.back().members.push_back(&entry);
    }
  } else {
    const std::string wanted = lower(view.filter);
    for (const FunctionRow& entry : tree)
      if (entry.position && lower(entry.name).find(wanted) != std::string::npos) tops.push_back({&entry, {}});
    std::stable_sort(tops.begin(), tops.end(),
                     [](const Top& a, const Top& b) { return *a.entry->position < *b.entry->position; });
  }
  if (view.sorted) {
    // Each name is lowercased once per sort.
    auto sort_by_name = [](auto& items, auto entry_of) {
      std::vector<std::pair<std::string, size_t>> keys;
      for (size_t i = 0; i < items.size(); ++i) keys.emplace_back(lower(entry_of(items[i])->name), i);
      std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      std::remove_reference_t<decltype(items)> sorted;
      for (const auto& key : keys) sorted.push_back(std::move(items[key.second]));
      items = std::move(sorted);
    };
    sort_by_name(tops, [](const Top& t) { return t.entry; });
    for (Top& top : tops)
      if (top.members.size() >= 2) sort_by_name(top.members, [](const FunctionRow* m) { return m; });
  }
  std::vector<FunctionListRow> rows;
  const uint8_t root_state = tops.empty() ? 0 : view.collapsed.count("") ? 1 : 2;
  rows.push_back({std::nullopt, std::string(document_name), 0, 0, kIconRoot, root_state});
  if (root_state != 2) return rows;
  for (const Top& top : tops) {
    const FunctionRow& e = *top.entry;
    if (e.position) {
      rows.push_back({e.position, e.name, e.depth, 1, kIconFunction, 0});
      continue;
    }
    const bool collapsed = view.collapsed.count(e.name) != 0;
    rows.push_back({std::nullopt, e.name, e.depth, 1, kIconClass, static_cast<uint8_t>(collapsed ? 1 : 2)});
    if (collapsed) continue;
    for (const FunctionRow* m : top.members) rows.push_back({m->position, m->name, m->depth, 2, kIconFunction, 0});
  }
  return rows;
}

std::vector<std::string> function_list_row_texts(const std::vector<FunctionListRow>& rows) {
  std::vector<std::string> texts;
  for (const FunctionListRow& row : rows) texts.push_back(flatten_line_breaks(row.name));
  return texts;
}

std::string function_list_override_path(const AppState& state) {
  const Document* document = active_document(state);
  const std::string key = document ? parser_key(state, *document) : std::string();
  std::string folder = state.instance.folder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + "functionList/" + sha256_hex(sha256_of_bytes(key)) + ".xml";
}

void build_function_list(AppState& state) {
  FunctionListPanel& panel = state.function_list;
  const Document* document = active_document(state);
  if (!document) return;
  panel.document = document->id;
  panel.language = document->language;
  panel.name = document->name;
  panel.modifications = host::get_modification_count();
  std::erase_if(panel.states, [&](const auto& entry) { return state.documents.count(entry.first) == 0; });
  if (!panel.states.count(document->id)) panel.states[document->id].sorted = state.settings.sort_functions;

  std::optional<Text> error;
  std::optional<FunctionTree> tree;
  if (auto parser = parser_for(state, *document)) {
    const uint32_t view = state.active_pane;
    const intptr_t length = host::editor_message(view, kSciGetLength, 0, 0);
    if (!*parser) {
      error = parser->text();
    } else if (is_large_document(state.settings.edit, static_cast<uint64_t>(std::max<intptr_t>(0, length)))) {
      error = Text{"Lista de funciones desactivada para archivos grandes.", "Function List disabled for large files."};
    } else if (Result<FunctionTree> run = run_function_parser(**parser, view_text(view)); run) {
      tree = std::move(*run);
    } else {
      error = run.text();
    }
  }
  if (error) show_build_error(state, *document, *error);
  panel.has_tree = tree.has_value();
  panel.tree = tree ? std::move(*tree) : FunctionTree{};
  function_list_panel(state);
}

void refresh_function_list(AppState& state, bool check_edits) {
  FunctionListPanel& panel = state.function_list;
  if (!panel.shown) return;
  const Document* document = active_document(state);
  if (!document) return;
  const bool same = panel.document == document->id && panel.language == document->language &&
                    panel.name == document->name &&
                    (!check_edits || panel.modifications == host::get_modification_count());
  if (!same) build_function_list(state);
}

void function_list_panel(AppState& state) {
  FunctionListPanel& panel = state.function_list;
  const Document* document = active_document(state);
  if (!document) return;
  auto found = panel.states.find(document->id);
  if (found == panel.states.end()) return;
  FunctionListState& view = found->second;
  panel.rows.clear();
  if (panel.has_tree) panel.rows = function_list_rows(panel.tree, view, document->name);
  view.selected = panel.rows.empty() ? 0 : std::min<uint64_t>(view.selected, panel.rows.size() - 1);
  std::vector<TreeRow> tree_rows;
  for (const FunctionListRow& row : panel.rows) tree_rows.push_back({row.level, row.icon, row.state});
  set_function_list_rows_text(tree_rows, view.filter, view.sorted);
  std::string items;
  for (const std::string& text : function_list_row_texts(panel.rows)) items += (items.empty() ? "" : "\n") + text;
  const bool es = state.settings.spanish;
  host::set_zone_content(2, es ? "Lista de funciones" : "Function List", to_c_string(items).c_str(),
                         panel.rows.empty() ? -1 : static_cast<int32_t>(view.selected));
}

void function_list_event(AppState& state, int64_t action, int64_t row, const std::string& text) {
  FunctionListPanel& panel = state.function_list;
  if (!panel.shown) return;
  if (action == -1) return toggle_docked_panel(state, kFunctionListPanel);
  // A row index from before an edit may name another row once the list is
  // built again: the row must still be the one the user saw.
  if (panel.modifications != host::get_modification_count()) {
    const size_t index = row < 0 ? 0 : static_cast<size_t>(row);
    std::optional<std::string> before;
    if (index < panel.rows.size()) before = panel.rows[index].name;
    refresh_function_list(state, true);
    std::optional<std::string> after;
    if (index < panel.rows.size()) after = panel.rows[index].name;
    if ((action == 0 || action == 5 || action == 6) && before != after) return;
  }
  const Document* document = active_document(state);
  if (!document) return;
  auto found = panel.states.find(document->id);
  if (found == panel.states.end()) return;
  FunctionListState& view = found->second;
  switch (action) {
    case 1:
      return function_list_command(state, 3405);
    case 2:
      return function_list_command(state, 3404);
    case 3:
      return function_list_command(state, 3406);
    case 4:
      view.filter = first_characters(text, kFilterLimit);
      view.selected = 0;
      return function_list_panel(state);
    case 0:
    case 5:
    case 6: {
      const size_t index = row < 0 ? 0 : static_cast<size_t>(row);
      if (index >= panel.rows.size()) return;
      return activate_row(state, view, index, action);
    }
    case 7:
      return host::focus_view(static_cast<int32_t>(state.active_pane));
    case 8: {
      if (panel.rows.empty()) return;
      for (size_t i = 0; i < panel.rows.size(); ++i)
        if (panel.rows[i].position) return activate_row(state, view, i, 0);
      view.selected = 0;
      view.collapsed.erase("");
      return function_list_panel(state);
    }
    default:
      return;
  }
}

void function_list_command(AppState& state, uint32_t id) {
  if (!state.function_list.shown) return;
  switch (id) {
    case 3404:
      return build_function_list(state);
    case 3405: {
      const Document* document = active_document(state);
      if (!document) return;
      auto found = state.function_list.states.find(document->id);
      if (found == state.function_list.states.end()) return;
      found->second.sorted = !found->second.sorted;
      return function_list_panel(state);
    }
    case 3406:
      return show_options_menu(state);
    case 3407:
      state.settings.sort_functions = !state.settings.sort_functions;
      return save_settings_with_placement_now(state);
    case 3408:
      return import_parser(state);
    case 3409:
      return restore_parser(state);
    default:
      return;
  }
}

void show_function_list(AppState& state, bool shown) {
  FunctionListPanel& panel = state.function_list;
  panel.shown = shown;
  if (shown) return build_function_list(state);
  panel.rows.clear();
  set_function_list_rows_text({}, "", false);
}

}  // namespace pellucor

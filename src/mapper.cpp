#include "src/mapper.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "src/availability.h"
#include "src/commands.h"
#include "src/embedded.h"
#include "src/settings.h"

namespace pellucor {

namespace {

constexpr ShortcutCode kAltF3 = 0x272;
constexpr ShortcutCode kAltF5 = 0x274;

const char* const kPluginFiles[3] = {"mimeTools.dll", "ZidConverter.dll", "ZidExport.dll"};

[[noreturn]] void slot_table_damaged(std::size_t line) {
  std::fprintf(stderr, "internal error: shortcut mapper slot table, line %zu\n", line);
  std::abort();
}

std::vector<Definition> parse_slot_table(std::string_view text) {
  std::vector<Definition> out;
  for (const TableLine& l : table_lines(text)) {
    const auto& f = l.fields;
    Definition d;
    if (f.size() != 7 || !parse_table_number(f[0], d.page) || !parse_table_number(f[2], d.slot) || f[1].empty())
      slot_table_damaged(l.number);
    d.id = std::string(f[1]);
    d.en = {std::string(f[3]), std::string(f[4])};
    d.es = {std::string(f[5]), std::string(f[6])};
    out.push_back(std::move(d));
  }
  return out;
}

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

std::string lower(std::string_view s) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

// The current key list of a command: its override, else its default keys.
const std::vector<ShortcutCode>& current_keys(const ShortcutSettings& s, const Command& c) {
  auto it = s.overrides.find(c.id);
  return it == s.overrides.end() ? c.keys : it->second;
}

bool name_deleted(const ShortcutSettings& s, const std::string& id) {
  auto it = s.shortcut_names.find(id);
  return it != s.shortcut_names.end() && !it->second.has_value();
}

const std::string* name_text(const ShortcutSettings& s, const std::string& id) {
  auto it = s.shortcut_names.find(id);
  return it != s.shortcut_names.end() && it->second ? &*it->second : nullptr;
}

struct Builder {
  const ShortcutSettings& settings;
  const KeyChoices& choices;
  MapperRows rows;

  void push(RowTarget target, std::uint8_t page, std::string label, std::string category,
            const std::vector<ShortcutCode>& keys) {
    MapperRow row;
    for (ShortcutCode k : keys)
      if (k != 0) row.keys.push_back(k);
    const bool wiki_default = target.kind == RowTarget::Kind::Command && target.id == "RUN_WIKI" &&
                              !settings.overrides.count("RUN_WIKI") && settings.profile != Profile::Windows;
    for (ShortcutCode k : row.keys)
      row.codes.push_back(wiki_default && k == kAltF3 ? kAltF5 : effective_shortcut_code(settings.profile, k));
    for (std::size_t i = 0; i < row.codes.size(); ++i) {
      if (i) row.text += " / ";
      row.text += shortcut_text_for_code(choices, row.codes[i]);
    }
    if (page > kMapperEditorCommands) {
      std::fprintf(stderr, "internal error: shortcut mapper page %u\n", page);
      std::abort();
    }
    auto& tab = rows.tabs[page];
    for (std::size_t p = 0; p < row.codes.size(); ++p) rows.conflicts[row.codes[p]].push_back({page, tab.size(), p});
    row.target = std::move(target);
    row.label = std::move(label);
    row.category = std::move(category);
    row.page = page;
    tab.push_back(std::move(row));
  }
};

}  // namespace

const Text& mapper_tab_name(std::uint8_t page) {
  static const Text names[5] = {
      bilingual("Menú principal", "Main menu"),
      bilingual("Macros", "Macros"),
      bilingual("Comandos de Ejecutar", "Run commands"),
      bilingual("Comandos de Complementos", "Plugin commands"),
      bilingual("Comandos Scintilla", "Scintilla commands"),
  };
  return names[std::min<std::uint8_t>(page, 4)];
}

const std::vector<Definition>& load_slot_table() {
  static const std::vector<Definition> table = [] {
    auto data = embedded_file("commands/slots.tsv");
    if (!data) slot_table_damaged(0);
    return parse_slot_table(*data);
  }();
  return table;
}

std::string shortcut_text_for_code(const KeyChoices& choices, ShortcutCode code) {
  const std::uint8_t k = code & 0xFF;
  if (k == 0) return {};
  auto it = choices.layout_names.find(k);
  if (it != choices.layout_names.end()) return shortcut_modifier_prefix(code) + it->second;
  return format_shortcut(code);
}

std::vector<MacroRunEntry> macro_and_run_entries(const ShortcutSettings& s, std::uint8_t page) {
  std::vector<MacroRunEntry> out;
  static const std::vector<std::string> macro_builtins = {"MACRO_TRIM_SAVE"};
  static const std::vector<std::string> run_builtins = {"RUN_PHP", "RUN_WIKI", "RUN_SELECTED"};
  for (const std::string& id : page == kMapperMacros ? macro_builtins : run_builtins) {
    const Command* c = command_entry_by_name(id);
    if (!c || name_deleted(s, id)) continue;
    MacroRunEntry e;
    e.target = RowTarget{RowTarget::Kind::Command, 0, id};
    const std::string* renamed = name_text(s, id);
    e.label = renamed ? *renamed : c->en;
    if (auto it = s.shortcut_positions.find(id); it != s.shortcut_positions.end()) {
      e.folder = it->second.folder;
      e.order = it->second.order.value_or(0);
    }
    // A stored empty list means the user cleared the shortcut: no default then.
    const auto& keys = current_keys(s, *c);
    e.key = keys.empty() ? 0 : keys.front();
    out.push_back(std::move(e));
  }
  auto add_saved = [&](const auto& list, RowTarget::Kind kind) {
    for (std::size_t i = 0; i < list.size() && i < kMaxSavedMacros; ++i) {
      MacroRunEntry e;
      e.target = RowTarget{kind, i, {}};
      e.folder = list[i].placement.folder;
      e.label = list[i].name;
      e.order = list[i].placement.order.value_or(std::numeric_limits<std::uint64_t>::max());
      e.key = list[i].key;
      out.push_back(std::move(e));
    }
  };
  if (page == kMapperMacros)
    add_saved(s.macros, RowTarget::Kind::Macro);
  else
    add_saved(s.user_commands, RowTarget::Kind::UserCommand);
  std::stable_sort(out.begin(), out.end(), [](const MacroRunEntry& a, const MacroRunEntry& b) { return a.order < b.order; });
  return out;
}

MapperRows build_mapper_rows(const ShortcutSettings& s, bool skip_plugin_rows, const KeyChoices& choices) {
  Builder b{s, choices, {}};
  for (const Definition& d : load_slot_table()) {
    const Command* c = command_entry_by_name(d.id);
    if (!c) continue;
    const auto& keys = current_keys(s, *c);
    std::vector<ShortcutCode> shown;
    if (d.page == kMapperMainMenu) {
      if (d.slot < keys.size()) shown.push_back(keys[d.slot]);
    } else {
      shown = keys;
    }
    const auto& pair = s.spanish ? d.es : d.en;
    std::string label = pair[0];
    if (d.id == "IDM_ABOUT" || d.id == "IDM_EDIT_TOGGLEREADONLY") label = replace_all(label, "Zavuzev++", "Pellucor");
    b.push(RowTarget{RowTarget::Kind::Command, d.slot, d.id}, static_cast<std::uint8_t>(d.page), std::move(label),
           pair[1], shown);
  }
  if (!skip_plugin_rows) {
    for (const Command& c : commands_catalogue().commands) {
      auto slot = plugin_slot_of_number(c.num);
      if (!slot || s.disabled_plugins[static_cast<std::size_t>(*slot)] || name_deleted(s, c.id)) continue;
      const std::string* renamed = name_text(s, c.id);
      b.push(RowTarget{RowTarget::Kind::Command, 0, c.id}, kMapperPluginCommands,
             renamed ? *renamed : strip_mnemonics(c.label(s.spanish)), kPluginFiles[*slot], current_keys(s, c));
    }
  }
  for (std::uint8_t page : {kMapperMacros, kMapperRunCommands})
    for (const MacroRunEntry& e : macro_and_run_entries(s, page)) b.push(e.target, page, e.label, {}, {e.key});
  return std::move(b.rows);
}

std::string conflict_text(const MapperRows& rows, const MapperRow& row, const std::vector<ShortcutCode>& codes,
                          bool spanish) {
  std::vector<ConflictEntry> entries;
  for (ShortcutCode code : codes) {
    auto it = rows.conflicts.find(code);
    if (it != rows.conflicts.end()) entries.insert(entries.end(), it->second.begin(), it->second.end());
  }
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  std::string out;
  for (const ConflictEntry& e : entries) {
    const auto& tab = rows.tabs[e.page];
    if (e.row >= tab.size()) continue;
    const MapperRow& other = tab[e.row];
    if (other.target.same_as(row.target)) continue;
    // The other row's shortcut text at the key position.
    std::string_view text = other.text;
    for (std::size_t p = 0; p < e.position; ++p) {
      std::size_t sep = text.find(" / ");
      text = sep == std::string_view::npos ? std::string_view() : text.substr(sep + 3);
    }
    text = text.substr(0, text.find(" / "));
    if (!out.empty()) out += "\r\n\r\n";
    out += mapper_tab_name(e.page).pick(spanish) + "  |  " + std::to_string(e.row + 1) + "   " + other.label +
           "  ( " + std::string(text) + " )";
  }
  return out;
}

void set_command_keys(bool whole_list, ShortcutSettings& s, std::string_view id, std::size_t slot,
                      const std::vector<ShortcutCode>& keys) {
  const Command* c = command_entry_by_name(id);
  if (!c) return;
  std::vector<ShortcutCode> next;
  if (!whole_list && c->keys.size() > 1) {
    next = current_keys(s, *c);
    if (next.size() < c->keys.size()) next.resize(c->keys.size(), 0);
    if (slot < next.size()) next[slot] = keys.empty() ? 0 : keys.front();
  } else {
    next = keys;
  }
  if (next == c->keys)
    s.overrides.erase(c->id);
  else
    s.overrides[c->id] = std::move(next);
}

Status apply_row_edit(const MapperRow& row, ShortcutSettings& s, std::string_view raw_name,
                      const std::vector<ShortcutCode>& keys) {
  const std::string name(trim_unicode_space(raw_name));
  const bool named_page = row.page == kMapperMacros || row.page == kMapperRunCommands;
  if (named_page && (name.empty() || name.find_first_of(std::string_view("\t\r\n\0", 4)) != std::string::npos))
    return failure_es("Nombre no válido.");
  if (row.page != kMapperEditorCommands) {
    if (keys.size() >= 2) return failure_es("Esta fila admite una tecla.");
    const ShortcutCode first = keys.empty() ? 0 : keys.front();
    const std::uint8_t k = first & 0xFF;
    const bool typing_key = (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') || k == 9 || k == 10 || k == 13 || k == 32;
    if (typing_key && !(first & (kShortcutCtrl | kShortcutAlt | kShortcutMeta)))
      return failure_es("Falta un modificador.");
  }
  const ShortcutCode first = keys.empty() ? 0 : keys.front();
  switch (row.target.kind) {
    case RowTarget::Kind::Macro:
      if (row.target.number >= s.macros.size()) return failure_es("Macro no disponible.");
      s.macros[row.target.number].key = first;
      s.macros[row.target.number].name = name;
      return {};
    case RowTarget::Kind::UserCommand:
      if (row.target.number >= s.user_commands.size())
        return failure_es("Comando no disponible.");
      s.user_commands[row.target.number].key = first;
      s.user_commands[row.target.number].name = name;
      return {};
    case RowTarget::Kind::Command:
      if (named_page && name != row.label) s.shortcut_names[row.target.id] = name;
      set_command_keys(row.page != kMapperMainMenu, s, row.target.id, row.target.number, keys);
      return {};
  }
  return {};
}

void reset_row_shortcut(const MapperRow& row, ShortcutSettings& s) {
  if (row.target.kind != RowTarget::Kind::Command) return;
  const Command* c = command_entry_by_name(row.target.id);
  if (c) {
    if (c->keys.size() < 2 || row.page != kMapperMainMenu)
      s.overrides.erase(c->id);
    else if (row.target.number < c->keys.size())
      set_command_keys(false, s, c->id, row.target.number, {c->keys[row.target.number]});
  }
  s.shortcut_names.erase(row.target.id);
}

bool delete_mapper_row(const MapperRow& row, ShortcutSettings& s) {
  if (row.page != kMapperMacros && row.page != kMapperRunCommands) return false;
  switch (row.target.kind) {
    case RowTarget::Kind::Command:
      s.shortcut_names[row.target.id] = std::nullopt;
      s.overrides[row.target.id] = {};
      return true;
    case RowTarget::Kind::Macro:
      if (row.target.number >= s.macros.size()) return false;
      s.macros.erase(s.macros.begin() + static_cast<std::ptrdiff_t>(row.target.number));
      return true;
    case RowTarget::Kind::UserCommand:
      if (row.target.number >= s.user_commands.size()) return false;
      s.user_commands.erase(s.user_commands.begin() + static_cast<std::ptrdiff_t>(row.target.number));
      return true;
  }
  return false;
}

bool row_matches_filter(const MapperRow& row, std::string_view raw_filter) {
  const std::string_view filter = trim_unicode_space(raw_filter);
  if (filter.empty()) return true;
  const std::string label = lower(row.label), text = lower(row.text);
  const std::string category = row.page == kMapperPluginCommands ? lower(row.category) : std::string();
  const std::string words = lower(filter);
  for (std::string_view word : split_at_unicode_space(words)) {
    if (label.find(word) == std::string::npos && text.find(word) == std::string::npos &&
        (category.empty() || category.find(word) == std::string::npos))
      return false;
  }
  return true;
}

ShortcutSettings shortcut_settings(Settings& s) {
  return ShortcutSettings{s.overrides,       s.shortcut_names, s.shortcut_positions, s.macros, s.user_commands,
                          s.profile,         s.disabled_plugins, s.spanish};
}

}  // namespace pellucor

// The shortcut mapper model: slot table, rows of the five tabs, conflicts,
// validation and how edits land in the settings.
#include "src/mapper.h"

#include <gtest/gtest.h>

#include <set>

#include "src/commands.h"

using namespace pellucor;

namespace {

ShortcutCode key(std::string_view text) { return *parse_shortcut_text(text); }

const KeyChoices kNoLayout;

MapperRows rows_of(ShortcutStore& store, bool skip_plugins = false) {
  return build_mapper_rows(store.settings(), skip_plugins, kNoLayout);
}

const MapperRow& find_row(const MapperRows& rows, std::uint8_t page, std::string_view id, std::size_t slot = 0) {
  for (const MapperRow& r : rows.tabs[page])
    if (r.target.kind == RowTarget::Kind::Command && r.target.id == id && r.target.number == slot) return r;
  ADD_FAILURE() << "no row " << id << " on page " << int(page);
  static const MapperRow none;
  return none;
}

}  // namespace

TEST(SlotTable, CoversEveryCommandThatCanCarryAKey) {
  const auto& table = load_slot_table();
  ASSERT_EQ(table.size(), 467u);  // with the two hint-step rows, whose keys are otherwise on no tab
  std::map<std::string, std::vector<std::uint32_t>> slots;
  int main_rows = 0, editor_rows = 0;
  const std::set<std::string> categories = {"File", "Edit", "Search", "View", "Encoding", "Language", "Settings",
                                            "Tools", "Macro", "Run", "Plugins", "Window", "About"};
  for (const Definition& d : table) {
    const Command* c = command_entry_by_name(d.id);
    ASSERT_NE(c, nullptr) << d.id;
    slots[d.id].push_back(d.slot);
    if (d.page == 0) {
      ++main_rows;
      EXPECT_TRUE(categories.count(d.en[1])) << d.id << " " << d.en[1];
      EXPECT_FALSE(d.es[1].empty()) << d.id;
      EXPECT_FALSE(d.en[0].empty() || d.es[0].empty()) << d.id;
      EXPECT_EQ(d.en[0].find('&') == std::string::npos || d.en[0].find("& ") != std::string::npos, true) << d.en[0];
    } else {
      ASSERT_EQ(d.page, 4u) << d.id;
      ++editor_rows;
      EXPECT_EQ(d.id.rfind("SCI_", 0), 0u);
      EXPECT_EQ(d.en[0], d.id);
      EXPECT_TRUE(d.en[1].empty() && d.es[1].empty());
    }
  }
  EXPECT_EQ(main_rows, 371);
  EXPECT_EQ(editor_rows, 96);
  for (const char* id : {"IDM_EDIT_CUT", "IDM_EDIT_COPY", "IDM_EDIT_PASTE"})
    EXPECT_EQ(slots[id], (std::vector<std::uint32_t>{0, 1})) << id;
  // Every command with a default key can be seen and changed on some tab.
  for (const Command& c : commands_catalogue().commands) {
    if (c.keys.empty() || (c.num >= 20000 && c.num <= 22027)) continue;  // built-in macro, Run and plug-in tabs
    EXPECT_TRUE(slots.count(c.id)) << c.id;
  }
}

TEST(MapperRows, DefaultRowsFillTheFiveTabsWithoutClashes) {
  for (Profile p : {Profile::Windows, Profile::Classic, Profile::Command}) {
    ShortcutStore store;
    store.profile = p;
    MapperRows rows = rows_of(store);
    EXPECT_EQ(rows.tabs[0].size(), 371u);
    EXPECT_EQ(rows.tabs[1].size(), 1u);
    EXPECT_EQ(rows.tabs[2].size(), 3u);
    EXPECT_EQ(rows.tabs[3].size(), 28u);
    EXPECT_EQ(rows.tabs[4].size(), 96u);
    for (const auto& [code, entries] : rows.conflicts)
      EXPECT_EQ(entries.size(), 1u) << format_shortcut(code) << " under profile " << int(p);
  }
  // Labels name this program, never the editor whose command names the table uses.
  for (bool spanish : {true, false}) {
    ShortcutStore store;
    store.spanish = spanish;
    for (const auto& tab : rows_of(store).tabs)
      for (const MapperRow& r : tab) EXPECT_EQ(r.label.find("Zavuzev"), std::string::npos) << r.label;
  }
  ShortcutStore store;
  MapperRows rows = rows_of(store, true);
  EXPECT_TRUE(rows.tabs[3].empty());
  EXPECT_EQ(find_row(rows, 0, "IDM_EDIT_CUT", 0).text, "Shift+Delete");
  EXPECT_EQ(find_row(rows, 0, "IDM_EDIT_CUT", 1).text, "Ctrl+X");
  EXPECT_EQ(find_row(rows, 4, "SCI_UNDO").text, "Ctrl+Z / Alt+Backspace");
  EXPECT_EQ(find_row(rows, 0, "IDM_FILE_NEW").category, "Archivo");
  EXPECT_EQ(find_row(rows, 0, "IDM_ABOUT").label, "Acerca de Pellucor");
  EXPECT_EQ(find_row(rows, 0, "IDM_EDIT_TOGGLEREADONLY").label.find("Zavuzev"), std::string::npos);
  store.spanish = false;
  rows = rows_of(store);
  EXPECT_EQ(find_row(rows, 0, "IDM_ABOUT").label, "About Pellucor");
  EXPECT_EQ(find_row(rows, 3, "PLUGIN_CMD_COPY_ALL").label, "Copy all formats to clipboard");
  EXPECT_EQ(find_row(rows, 3, "PLUGIN_CMD_COPY_ALL").category, "ZidExport.dll");
  EXPECT_EQ(rows.tabs[2][1].label, "Wikipedia Search");
  EXPECT_EQ(rows.tabs[2][1].text, "Alt+F3");
}

TEST(MapperRows, PluginRowsFollowTheSlotSwitchesAndNames) {
  ShortcutStore store;
  store.disabled_plugins = {false, true, false};
  store.shortcut_names["PLUGIN_CMD_RTF"] = std::nullopt;
  store.shortcut_names["PLUGIN_CMD_HTML"] = "To &HTML";
  MapperRows rows = rows_of(store);
  EXPECT_EQ(rows.tabs[3].size(), 28u - 5u - 1u);
  for (const MapperRow& r : rows.tabs[3]) EXPECT_NE(r.category, "ZidConverter.dll");
  EXPECT_EQ(find_row(rows, 3, "PLUGIN_CMD_HTML").label, "To &HTML");
}

TEST(MapperEdits, TwoKeyCommandsChangeOneSlotAtATime) {
  ShortcutStore store;
  auto s = store.settings();
  MapperRows rows = rows_of(store);
  const MapperRow cut1 = find_row(rows, 0, "IDM_EDIT_CUT", 1);
  ASSERT_TRUE(apply_row_edit(cut1, s, cut1.label, {key("Ctrl+Alt+X")}).ok());
  EXPECT_EQ(store.overrides.at("IDM_EDIT_CUT"), (std::vector<ShortcutCode>{key("Shift+Delete"), key("Ctrl+Alt+X")}));
  rows = rows_of(store);
  EXPECT_EQ(find_row(rows, 0, "IDM_EDIT_CUT", 0).text, "Shift+Delete");
  EXPECT_EQ(find_row(rows, 0, "IDM_EDIT_CUT", 1).text, "Ctrl+Alt+X");

  const MapperRow cut0 = find_row(rows, 0, "IDM_EDIT_CUT", 0);
  ASSERT_TRUE(apply_row_edit(cut0, s, cut0.label, {}).ok());
  EXPECT_EQ(store.overrides.at("IDM_EDIT_CUT"), (std::vector<ShortcutCode>{0, key("Ctrl+Alt+X")}));
  ASSERT_TRUE(apply_row_edit(cut0, s, cut0.label, {key("Shift+Delete")}).ok());
  reset_row_shortcut(find_row(rows_of(store), 0, "IDM_EDIT_CUT", 1), s);
  EXPECT_EQ(store.overrides.count("IDM_EDIT_CUT"), 0u);
}

TEST(MapperEdits, ClearingStoresAnEmptyListAndResetRemovesIt) {
  ShortcutStore store;
  auto s = store.settings();
  const MapperRow row = find_row(rows_of(store), 0, "IDM_FILE_NEW");
  ASSERT_TRUE(apply_row_edit(row, s, row.label, {}).ok());
  EXPECT_EQ(store.overrides.at("IDM_FILE_NEW"), std::vector<ShortcutCode>{});
  EXPECT_EQ(find_row(rows_of(store), 0, "IDM_FILE_NEW").text, "");
  reset_row_shortcut(row, s);
  EXPECT_EQ(store.overrides.count("IDM_FILE_NEW"), 0u);
  // Setting the default keys back by hand removes the entry too.
  const MapperRow undo = find_row(rows_of(store), 4, "SCI_UNDO");
  ASSERT_TRUE(apply_row_edit(undo, s, undo.label, {key("Ctrl+Z")}).ok());
  EXPECT_EQ(store.overrides.at("SCI_UNDO"), std::vector<ShortcutCode>{key("Ctrl+Z")});
  ASSERT_TRUE(apply_row_edit(undo, s, undo.label, {key("Ctrl+Z"), key("Alt+Backspace")}).ok());
  EXPECT_EQ(store.overrides.count("SCI_UNDO"), 0u);
}

TEST(MapperEdits, ValidationTexts) {
  ShortcutStore store;
  store.macros.resize(1);
  store.macros[0].name = "m";
  auto s = store.settings();
  MapperRows rows = rows_of(store);
  const MapperRow& main = find_row(rows, 0, "IDM_FILE_NEW");
  const MapperRow& editor = find_row(rows, 4, "SCI_CHARLEFT");
  const MapperRow macro = rows.tabs[1].back();
  ASSERT_EQ(macro.target.kind, RowTarget::Kind::Macro);
  struct Case {
    const MapperRow* row;
    const char* name;
    std::vector<ShortcutCode> keys;
    const char* error;
  };
  const Case cases[] = {
      {&main, "", {key("Shift+A")}, "Falta un modificador."},
      {&main, "", {key("A")}, "Falta un modificador."},
      {&main, "", {key("Shift+Space")}, "Falta un modificador."},
      {&main, "", {key("F5")}, nullptr},
      {&main, "", {key("Shift+Delete")}, nullptr},
      {&main, "", {key("Alt+Shift+A")}, nullptr},
      {&main, "", {key("Ctrl+N"), key("Ctrl+M")}, "Esta fila admite una tecla."},
      {&editor, "", {key("A")}, nullptr},
      {&editor, "", {key("Left"), key("Ctrl+B")}, nullptr},
      {&macro, "", {key("Ctrl+Alt+1")}, "Nombre no válido."},
      {&macro, "a\tb", {}, "Nombre no válido."},
      {&macro, "  renamed  ", {key("Ctrl+Alt+1")}, nullptr},
  };
  for (const Case& c : cases) {
    ShortcutStore copy = store;
    auto cs = copy.settings();
    Status st = apply_row_edit(*c.row, cs, c.name, c.keys);
    if (c.error) {
      ASSERT_FALSE(st.ok()) << c.name;
      EXPECT_EQ(st.text(), spanish_only(c.error));
      EXPECT_EQ(copy.overrides, store.overrides);
      EXPECT_EQ(copy.macros, store.macros);
    } else {
      EXPECT_TRUE(st.ok()) << st.text().es;
    }
  }
  ASSERT_TRUE(apply_row_edit(macro, s, "  renamed  ", {key("Ctrl+Alt+1")}).ok());
  EXPECT_EQ(store.macros[0].name, "renamed");
  EXPECT_EQ(store.macros[0].key, key("Ctrl+Alt+1"));
  store.macros.clear();
  Status gone = apply_row_edit(macro, s, "x", {});
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.text(), spanish_only("Macro no disponible."));
}

TEST(MapperRows, RunWikiKeepsItsPlaceUnderOtherProfiles) {
  ShortcutStore store;
  store.profile = Profile::Classic;
  MapperRows rows = rows_of(store);
  const MapperRow& find_next = find_row(rows, 0, "IDM_SEARCH_SETANDFINDNEXT");
  const MapperRow& wiki = find_row(rows, 2, "RUN_WIKI");
  EXPECT_EQ(find_next.text, "Alt+F3");
  EXPECT_EQ(wiki.text, "Alt+F5");
  EXPECT_EQ(conflict_text(rows, find_next, find_next.codes, true), "");
  EXPECT_EQ(conflict_text(rows, wiki, wiki.codes, true), "");
  // With an override the key is translated like any other.
  store.overrides["RUN_WIKI"] = {key("Alt+F3")};
  rows = rows_of(store);
  EXPECT_EQ(find_row(rows, 2, "RUN_WIKI").text, "Alt+F3");
  EXPECT_NE(conflict_text(rows, find_row(rows, 2, "RUN_WIKI"), find_row(rows, 2, "RUN_WIKI").codes, false), "");
}

TEST(MapperRows, MacroAndRunEntriesSortByOrder) {
  ShortcutStore store;
  store.shortcut_positions["MACRO_TRIM_SAVE"] = MenuPlacement{"Tidy", 5};
  store.macros.resize(3);
  store.macros[0].name = "no order";
  store.macros[1].name = "first";
  store.macros[1].placement.order = 1;
  store.macros[2].name = "also no order";
  auto entries = macro_and_run_entries(store.settings(), kMapperMacros);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].label, "first");
  EXPECT_EQ(entries[1].label, "Trim Trailing Space and Save");
  EXPECT_EQ(entries[1].folder, "Tidy");
  EXPECT_EQ(entries[1].key, key("Alt+Shift+S"));
  EXPECT_EQ(entries[2].label, "no order");
  EXPECT_EQ(entries[3].label, "also no order");
  EXPECT_EQ(entries[3].target.number, 2u);

  store.overrides["MACRO_TRIM_SAVE"] = {};  // cleared by the user: no default key comes back
  EXPECT_EQ(macro_and_run_entries(store.settings(), kMapperMacros)[1].key, 0);
}

TEST(MapperEdits, RenamingAndDeletingBuiltInRunCommands) {
  ShortcutStore store;
  auto s = store.settings();
  MapperRows rows = rows_of(store);
  const MapperRow php = find_row(rows, 2, "RUN_PHP");
  ASSERT_TRUE(apply_row_edit(php, s, php.label, {key("Alt+F1")}).ok());
  EXPECT_TRUE(store.shortcut_names.empty());
  EXPECT_TRUE(store.overrides.empty());
  ASSERT_TRUE(apply_row_edit(php, s, "PHP manual", {key("Alt+F1")}).ok());
  EXPECT_EQ(store.shortcut_names.at("RUN_PHP"), "PHP manual");
  EXPECT_EQ(find_row(rows_of(store), 2, "RUN_PHP").label, "PHP manual");

  EXPECT_TRUE(delete_mapper_row(find_row(rows_of(store), 2, "RUN_SELECTED"), s));
  EXPECT_EQ(rows_of(store).tabs[2].size(), 2u);
  EXPECT_EQ(store.overrides.at("RUN_SELECTED"), std::vector<ShortcutCode>{});
  store.shortcut_names.erase("RUN_SELECTED");
  EXPECT_EQ(rows_of(store).tabs[2].size(), 3u);

  reset_row_shortcut(find_row(rows_of(store), 2, "RUN_PHP"), s);
  EXPECT_EQ(store.shortcut_names.count("RUN_PHP"), 0u);
  EXPECT_FALSE(delete_mapper_row(find_row(rows_of(store), 0, "IDM_FILE_NEW"), s));

  store.user_commands.resize(2);
  rows = rows_of(store);
  EXPECT_TRUE(delete_mapper_row(rows.tabs[2].back(), s));
  EXPECT_EQ(store.user_commands.size(), 1u);
  EXPECT_FALSE(delete_mapper_row(rows.tabs[2].back(), s));  // index now out of range
}

TEST(MapperRows, ConflictLinesNameEachOtherRowOnceInTabOrder) {
  ShortcutStore store;
  store.spanish = false;
  store.macros.resize(1);
  store.macros[0].name = "My macro";
  store.macros[0].key = key("Ctrl+N");
  store.overrides["SCI_CHARLEFT"] = {key("Left"), key("Ctrl+N")};
  MapperRows rows = rows_of(store);
  const MapperRow& macro = rows.tabs[1].back();
  const MapperRow& new_row = find_row(rows, 0, "IDM_FILE_NEW");
  std::size_t new_pos = 0;
  while (!rows.tabs[0][new_pos].target.same_as(new_row.target)) ++new_pos;
  const std::string expected_main = "Main menu  |  " + std::to_string(new_pos + 1) + "   " + new_row.label + "  ( Ctrl+N )";
  std::size_t left_pos = 0;
  while (rows.tabs[4][left_pos].target.id != "SCI_CHARLEFT") ++left_pos;
  const std::string expected_editor =
      "Scintilla commands  |  " + std::to_string(left_pos + 1) + "   SCI_CHARLEFT  ( Ctrl+N )";
  // Asking twice for the same code lists each row once; the row itself never.
  EXPECT_EQ(conflict_text(rows, macro, {macro.codes[0], macro.codes[0]}, false),
            expected_main + "\r\n\r\n" + expected_editor);
  EXPECT_EQ(conflict_text(rows, new_row, new_row.codes, false),
            "Macros  |  2   My macro  ( Ctrl+N )\r\n\r\n" + expected_editor);
  EXPECT_EQ(conflict_text(rows, new_row, {key("Ctrl+Alt+Shift+F12")}, false), "");
}

TEST(MapperRows, FilterMatchesEveryWordInLabelTextOrPluginFile) {
  ShortcutStore store;
  MapperRows rows = rows_of(store);
  const MapperRow& incremental = find_row(rows, 0, "IDM_SEARCH_FINDINCREMENT");
  EXPECT_TRUE(row_matches_filter(incremental, ""));
  EXPECT_TRUE(row_matches_filter(incremental, "   "));
  EXPECT_TRUE(row_matches_filter(incremental, "BÚSQUEDA"));
  EXPECT_TRUE(row_matches_filter(incremental, "incremental ctrl+alt+i"));
  EXPECT_FALSE(row_matches_filter(incremental, "incremental ctrl+n"));
  EXPECT_FALSE(row_matches_filter(incremental, "buscar"));  // the category is not searched here
  const MapperRow& b64 = find_row(rows, 3, "PLUGIN_CMD_B64");
  EXPECT_TRUE(row_matches_filter(b64, "mimetools base64"));
  EXPECT_FALSE(row_matches_filter(b64, "export"));
}

TEST(MapperRows, LayoutNamesShowInShortcutTexts) {
  KeyChoices layout;
  layout.layout_names[0xBA] = "ñ";
  EXPECT_EQ(shortcut_text_for_code(layout, 0x1BA), "Ctrl+ñ");
  EXPECT_EQ(shortcut_text_for_code(layout, 0x1BB), "Ctrl+=");
  EXPECT_EQ(shortcut_text_for_code(layout, 0x500), "");
  EXPECT_EQ(mapper_tab_name(kMapperRunCommands).pick(true), "Comandos de Ejecutar");
}

#include "src/sync.h"
#include "src/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "src/settings_json.h"

namespace pellucor {
namespace {

// The 126 keys in the order config.json holds them.
const char* const kKeys[] = {
    "updates", "view", "edit", "bars", "column", "recent_limit", "verify_recent", "recent_length", "recent_submenu",
    "udl_panel", "placement", "dialog_font", "dialog_size", "directory_mode", "directory", "last_directory",
    "task_list", "mru", "new_language", "new_on_launch", "title_content", "excluded", "search_engine", "spanish",
    "profile", "overrides", "shortcut_positions", "shortcut_names", "dark", "font", "size", "tab", "spaces", "wrap",
    "indent", "white", "eol", "symbols", "npc", "controls", "npc_hex", "include_controls", "numbers", "history",
    "bookmarks", "folds", "highlight", "zoom", "zoom_sync", "foreground", "background", "tray", "menu", "fluent",
    "toolbar", "tabs", "status", "top", "horizontal", "session", "snapshot", "keep_absent", "backup",
    "custom_backup", "backup_verbose", "backup_directory", "interval", "watch", "watch_all", "silent_reload",
    "goto_end", "save_all_confirm", "documents", "folders", "drop_open_files", "technology", "mute",
    "save_all_types", "tab_peek", "map_peek", "folder_links", "session_ext", "workspace_ext", "new_encoding",
    "detect_encoding", "open_ansi_as_utf8", "new_eol", "recent", "projects", "sort_functions", "completion",
    "completion_min", "auto_indent", "indents", "call_tip", "highlight_words", "previous_handlers", "search",
    "search_wrap", "recursive", "hidden", "find", "finder", "filter_history", "find_history", "replace_history",
    "dir_history", "timestamp", "legacy_timestamp", "palette", "print", "instances", "reverse_date", "keep_panel",
    "panels", "docks", "styles", "themes", "active_theme", "run_history", "macros", "user_commands",
    "disabled_plugins", "native_plugins", "hex_lower", "hex_spaces"};

Settings read_ok(const std::string& text) {
  JsonRead<Settings> read = read_settings_text(text);
  EXPECT_TRUE(read.ok()) << text << "\n" << (read.ok() ? "" : read.error().display());
  return read.ok() ? read.value() : default_settings();
}

std::string written(const Settings& s) {
  auto text = write_settings_text(s);
  EXPECT_TRUE(text.ok());
  return text.ok() ? *text : std::string();
}

// Every group away from its defaults.
Settings unusual_settings() {
  Settings s = default_settings();
  s.updates = {2, -7, 20261231};
  s.view.folder = 2;
  s.view.edges = {0, 80, 9000};
  s.view.padding_right = 250;
  s.view.border = false;
  s.edit.caret_width = 7;
  s.edit.print_zoom = -3;
  s.edit.custom_pairs[1] = {U'«', U'»'};
  s.edit.delimiters = {U'[', U']'};
  s.edit.pairs[4] = true;
  s.edit.schemes = "a\"b\tc é";
  s.bars.icons.dark.custom = 0x123456;
  s.bars.caption_limit = 1000;
  s.bars.fields[2] = false;
  s.column = {false, "x", Base::HexUpper, Leading::Zeros, {1, std::nullopt, 3}};
  s.recent_length = 40;
  s.placement = {Area{-10, 20, 800, 600}, true};
  s.directory = "/srv/dir";
  s.excluded = {"cobol", "ada"};
  s.search_engine = {Provider::Custom, "https://example.org/?q=$(CURRENT_WORD)"};
  s.overrides["IDM_FILE_NEW"] = {1, 2};
  s.shortcut_positions["m"] = MenuPlacement{"folder", 3};
  s.shortcut_names["n"] = std::nullopt;
  s.shortcut_names["o"] = "text";
  s.foreground = 0xFFFFFF;
  s.zoom = {-2, 5};
  s.documents.path_width = 120;
  s.folders.roots = {"/a", "/b"};
  s.folders.expanded = {"/a/x", "/a"};
  s.folders.selected = "/a/x";
  s.new_encoding = Encoding{EncodingKind::Legacy, 1252};
  s.recent = {"/r/one", "/r/two"};
  Item file{"f.txt", SettingsPath("/p/f.txt"), false, {}, true};
  Item group{"G", std::nullopt, true, {file}, false};
  s.projects[1] = WorkspaceState{{Item{"Top", std::nullopt, false, {group}, false}}, SettingsPath("/w.xml"),
                                 std::array<uint8_t, 32>{1, 2, 255}, true};
  s.auto_indent = {2};
  s.indents["zz"] = Indent{3, true, true};
  s.previous_handlers["h"] = "v";
  s.search = Options{SearchMode::Regex, true, false, true};
  s.find.opacity = -5;
  s.find.threshold = 5000;
  s.find.projects = {true, false, true};
  s.find.history_limits = {1, 2, 3, 4};
  s.finder.single = false;
  s.find_history = {"one"};
  s.timestamp = "dd/MM";
  s.palette = {true, 32, {}};
  s.palette.custom[11] = 4294967295u;
  s.print.margin = {1, 2, 3, 4};
  s.print.bands[1] = Band{{"l", "c", "r"}, "Arial", 3, 9};
  s.keep_panel[7] = true;
  s.panels.left = PanelMode{PanelModeKind::Project, 2};
  s.docks.docks[0] = DockSide{{kPanelDocumentList, kPanelProject2}, kPanelDocumentList, 300};
  s.styles.updates["@dark"]["cpp"]["KEYWORD"] = Face{0x112233, std::nullopt, 1, "Mono", 11, "w"};
  s.styles.global_mask["@light"] = 7;
  s.styles.opacity = 200;
  Theme theme;
  theme.name = "T";
  theme.dark = true;
  theme.lexers["cpp"] = {StyleOverride{5, 0x10, std::nullopt, 2}};
  s.themes = {theme};
  s.active_theme = "T";
  s.macros = {SavedMacro{MenuPlacement{}, "mac", 7, {Step::typed("hi"), Step::command("SCI_CUT")}}};
  s.user_commands = {UserCommand{MenuPlacement{"f", std::nullopt}, "run", 0, "echo"}};
  s.native_plugins[2] = true;
  s.hex_spaces = true;
  return s;
}

TEST(SettingsText, EmptyObjectAndArrayAreTheDefaults) {
  EXPECT_EQ(read_ok("{}"), default_settings());
  EXPECT_EQ(read_ok(" [ ] "), default_settings());
  EXPECT_FALSE(default_settings().indents.empty());
  for (const auto& [language, indent] : default_settings().indents) EXPECT_NE(indent.size, 0u) << language;
}

TEST(SettingsText, DefaultsWriteEveryKeyInTableOrder) {
  std::string text = written(default_settings());
  std::vector<std::string> keys;
  size_t at = 0;
  while ((at = text.find("\n  \"", at)) != std::string::npos) {
    at += 4;
    keys.push_back(text.substr(at, text.find('"', at) - at));
  }
  ASSERT_EQ(keys.size(), std::size(kKeys));
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i], kKeys[i]) << i;
    EXPECT_EQ(match_settings_field(kKeys[i]), i);
  }
  EXPECT_EQ(match_settings_field("Spanish"), 126u);
  EXPECT_EQ(text.rfind("{\n  \"updates\": {\n    \"mode\": 1,", 0), 0u);
  EXPECT_TRUE(text.ends_with("\n  \"hex_spaces\": false\n}"));
  EXPECT_NE(text.find("\"foreground\": null,"), std::string::npos);
  EXPECT_NE(text.find("\"excluded\": [],"), std::string::npos);
  EXPECT_NE(text.find("\"custom_pairs\": [\n      [\n        \"\\u0000\",\n        \"\\u0000\"\n      ],"),
            std::string::npos);
  EXPECT_NE(text.find("\"delimiters\": [\n      \"(\",\n      \")\"\n    ],"), std::string::npos);
  EXPECT_NE(text.find("\"left\": \"None\","), std::string::npos);
  EXPECT_NE(text.find("\"widths\": [\n      200,\n      200\n    ]"), std::string::npos);
  // A dock side with no panel is written with the number that names none.
  EXPECT_NE(text.find("\"selected\": [\n      42050,\n      42050\n    ],"), std::string::npos);
  EXPECT_NE(text.find("\"light\": {\n        \"icons\": 4,"), std::string::npos);
  EXPECT_NE(text.find("\"new_encoding\": \"Utf8\","), std::string::npos);
  EXPECT_NE(text.find("\"auto_indent\": 1,"), std::string::npos);
}

TEST(SettingsText, EveryGroupRoundTripsThroughTextAndTree) {
  Settings s = unusual_settings();
  std::string text = written(s);
  Settings back = read_ok(text);
  EXPECT_EQ(back, s);
  EXPECT_EQ(written(back), text);  // a second write gives the same bytes

  auto value = write_settings(s);
  ASSERT_TRUE(value.ok());
  ASSERT_TRUE(value->is_object());
  EXPECT_EQ(value->as_object().size(), 126u);
  EXPECT_EQ(value->as_object().begin()->first, "active_theme");  // keys in byte order
  JsonRead<Settings> from_tree = read_settings_value(*value);
  ASSERT_TRUE(from_tree.ok()) << from_tree.error().display();
  EXPECT_EQ(from_tree.value(), s);
  // The array form of the same values reads to the same record.
  JsonArray values;
  for (const char* key : kKeys) values.push_back(*value->find(key));
  EXPECT_EQ(read_ok(*write_json_text(JsonValue(values), /*pretty=*/true)), s);
  values.resize(10);
  Settings first_ten = read_ok(*write_json_text(JsonValue(values)));
  EXPECT_EQ(first_ten.udl_panel, s.udl_panel);
  EXPECT_EQ(first_ten.recent_length, s.recent_length);
  EXPECT_EQ(first_ten.placement, default_settings().placement);
  EXPECT_NE(text.find("\"left\": {\n      \"Project\": 2\n    },"), std::string::npos);
  EXPECT_NE(text.find("\"new_encoding\": {\n    \"Legacy\": 1252\n  },"), std::string::npos);
  EXPECT_NE(text.find("\"schemes\": \"a\\\"b\\tc é\","), std::string::npos);
}

TEST(SettingsText, ReadingErrorsCarryTheReadersTextAndPosition) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"\"x\"", "invalid type: string \"x\", expected struct Settings at line 1 column 3"},
      {"{\"view\":{},\"view\":{}}", "duplicate field `view` at line 1 column 17"},
      {"{\"view\":{},\"view\":[]}", "duplicate field `view` at line 1 column 17"},
      {"{\"mru\":1}", "invalid type: integer `1`, expected a boolean at line 1 column 8"},
      {"{\"mru\":null}", "invalid type: null, expected a boolean"},
      {"{\"recent_limit\":-1}", "invalid value: integer `-1`, expected usize at line 1 column 18"},
      {"{\"interval\":4294967296}", "invalid value: integer `4294967296`, expected u32 at line 1 column 22"},
      {"{\"size\":1.5}", "invalid type: floating point `1.5`, expected usize"},
      {"{\"projects\":[]}", "invalid length 0, expected an array of length 3 at line 1 column 14"},
      {"{\"projects\":[[],[],[],[]]}", "invalid length 4, expected fewer elements in array at line 1 column 25"},
      {"{\"projects\":[[],[],[],{\"a\":[1,2]},5]}",
       "invalid length 5, expected fewer elements in array at line 1 column 36"},
      {"{\"projects\":[[],[],[],]}", "trailing comma at line 1 column 23"},
      {"{\"projects\":[[],[],[],[}", "expected value at line 1 column 24"},
      {"{\"projects\":[{\"items\":[]},[],[]]}", "data did not match any variant of untagged enum Stored"},
      {"{\"projects\":[5,[],[]]}", "data did not match any variant of untagged enum Stored"},
      {"{\"projects\":[{\"items\":[],\"dirty\":false,\"dirty\":false},[],[]]}",
       "data did not match any variant of untagged enum Stored at line 1 column 54"},
      {"{\"projects\":[{\"items\":[{\"name\":\"a\",\"name\":\"b\",\"unresolved\":false,\"children\":[],"
       "\"collapsed\":false}],\"dirty\":false},[],[]]}",
       "data did not match any variant of untagged enum Stored"},
      {"{\"projects\":[{\"items\":[],\"dirty\":false,\"stamp\":[1]},[],[]]}",
       "data did not match any variant of untagged enum Stored"},
      {"{\"projects\":[{\"items\":[1,],\"dirty\":false},[],[]]}", "trailing comma"},
      {"{\"auto_indent\":\"2\"}", "data did not match any variant of untagged enum SavedMode"},
      {"{\"auto_indent\":256}", "data did not match any variant of untagged enum SavedMode"},
      {"{\"auto_indent\":-1}", "data did not match any variant of untagged enum SavedMode"},
      {"{\"auto_indent\":1.5}", "data did not match any variant of untagged enum SavedMode"},
      {"{\"auto_indent\":null}", "data did not match any variant of untagged enum SavedMode"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"{\"a\":1,\f\"b\":2}", "key must be a string"},
      {"{\"a\" 1}", "expected `:`"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}`"},
      {"{\"a\":1", "EOF while parsing an object"},
      {"[{},", "EOF while parsing a value"},
      {"[{} {}]", "expected `,` or `]`"},
      {"[null]", "invalid type: null, expected struct Schedule"},
      {"{\"placement\":{\"normal\":{\"x\":0,\"y\":0,\"width\":1,\"height\":1}}}", "missing field `maximized`"},
      {"{\"bars\":{\"fields\":[true]}}", "invalid length 1, expected an array of length 6"},
      {"{\"find\":{\"projects\":[true,false]}}", "invalid length 2, expected an array of length 3"},
      {"{\"palette\":{\"custom\":[1,2,3,4,5,6,7,8,9,10,11]}}", "invalid length 11, expected an array of length 12"},
      {"{\"panels\":{\"left\":\"Project\"}}", "invalid type"},
      {"{\"panels\":{\"left\":\"documents\"}}", "unknown variant `documents`"},
      {"{\"panels\":{\"left\":{\"Documents\":0}}}", "invalid type"},
      {"{\"column\":{\"base\":\"hex\"}}", "unknown variant `hex`"},
      {"{\"column\":{\"base\":{\"Hex\":1}}}", "invalid type"},
      {"{\"column\":{\"values\":[1,2]}}", "invalid length 2, expected an array of length 3"},
      {"{\"new_encoding\":\"Legacy\"}", "invalid type"},
      {"{\"new_encoding\":{\"Legacy\":70000}}", "invalid value: integer `70000`, expected u16"},
      {"{\"indents\":{\"c\":{\"size\":4}}}", "missing field `spaces`"},
      {"{\"themes\":[{\"name\":\"t\",\"widgets\":[[1,null,null]]}]}", "invalid length 3"},
      {"{\"print\":{\"bands\":[{},{},{}]}}", "trailing characters"},
  };
  for (const Case& c : cases) {
    JsonRead<Settings> read = read_settings_text(c.text);
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(read.error().display().rfind(c.error, 0), 0u) << c.text << "\n" << read.error().display();
    EXPECT_NE(read.error().display().find(" at line "), std::string::npos) << c.text;
  }
  // The array form: the values in key order, at most 126 of them.
  auto value = write_settings(default_settings());
  ASSERT_TRUE(value.ok());
  JsonArray values;
  for (const char* key : kKeys) values.push_back(*value->find(key));
  auto full = write_json_text(JsonValue(values));
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(read_ok(*full), default_settings());
  values.push_back(JsonValue(true));
  JsonRead<Settings> read = read_settings_text(*write_json_text(JsonValue(values)));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message, "trailing characters");
}

TEST(SettingsText, ValueKindsAndConversions) {
  struct Case {
    std::string text;
    std::function<void(const Settings&)> check;
  };
  std::string forty = "{\"recent\":[";
  for (int i = 0; i < 40; ++i) forty += (i ? ",\"/f" : "\"/f") + std::to_string(i % 35) + "\"";
  forty += "]}";
  // Within the nesting budget: values under keys no record reads meet it too.
  std::string deep = "{\"other\":" + std::string(120, '[') + std::string(120, ']') + ",\"mru\":false}";
  const Case cases[] = {
      {"{\"auto_indent\":true}", [](const Settings& s) { EXPECT_EQ(s.auto_indent.mode, 1); }},
      {"{\"auto_indent\":false}", [](const Settings& s) { EXPECT_EQ(s.auto_indent.mode, 0); }},
      {"{\"auto_indent\":7}", [](const Settings& s) { EXPECT_EQ(s.auto_indent.mode, 1); }},
      {"{\"auto_indent\":2}", [](const Settings& s) { EXPECT_EQ(s.auto_indent.mode, 2); }},
      {"{\"foreground\":null,\"active_theme\":null}", [](const Settings& s) { EXPECT_FALSE(s.foreground); }},
      {"{\"View\":{\"x\":1},\"View\":2,\"spanish\":false}",
       [](const Settings& s) {
         EXPECT_EQ(s.view, ViewOptions{});
         EXPECT_FALSE(s.spanish);
       }},
      {"{\"\\u0073panish\":false}", [](const Settings& s) { EXPECT_FALSE(s.spanish); }},
      {deep, [](const Settings& s) { EXPECT_FALSE(s.mru); }},
      {"{\"recent_length\":-1}", [](const Settings& s) { EXPECT_EQ(s.recent_length, -1); }},
      {forty,
       [](const Settings& s) {
         ASSERT_EQ(s.recent.size(), 30u);  // first 30 kept, repeats once at their first place
         EXPECT_EQ(s.recent.front(), "/f0");
         EXPECT_EQ(s.recent.back(), "/f29");
       }},
      {"{\"recent\":[\"/a\",\"\",\"/b\",\"/a\"]}",
       [](const Settings& s) { EXPECT_EQ(s.recent, (std::vector<SettingsPath>{"/a", "/b"})); }},
      {"{\"docks\":{\"tabs\":[[44084,44070,44070],[44080]],\"selected\":[44084,0]}}",
       [](const Settings& s) {
         EXPECT_EQ(s.docks.docks[0], (DockSide{{kPanelDocumentList}, kPanelDocumentList, 200}));
         EXPECT_EQ(s.docks.docks[1], (DockSide{{kPanelDocumentMap}, kPanelDocumentMap, 200}));
       }},
      {"{\"docks\":{\"tabs\":[[44070,44081],[]],\"selected\":[44070,0],\"widths\":[80,16384]}}",
       [](const Settings& s) {
         EXPECT_EQ(s.docks.docks[0].front, kPanelDocumentList);
         EXPECT_EQ(s.docks.docks[0].width, 80);
         EXPECT_EQ(s.docks.docks[1].width, 16384);
         EXPECT_FALSE(s.docks.docks[1].front);
       }},
      {"{\"docks\":{\"widths\":[79,16385]}}",
       [](const Settings& s) {
         EXPECT_EQ(s.docks.docks[0].width, 200);
         EXPECT_EQ(s.docks.docks[1].width, 200);
       }},
      {"{\"projects\":[[\"/home/u/a.txt\",\"/\"],[],{\"items\":[],\"dirty\":false,\"more\":1}]}",
       [](const Settings& s) {
         ASSERT_EQ(s.projects[0].items.size(), 1u);
         const Item& project = s.projects[0].items[0];
         EXPECT_EQ(project.name, "Project");
         ASSERT_EQ(project.children.size(), 2u);
         EXPECT_EQ(project.children[0], (Item{"a.txt", SettingsPath("/home/u/a.txt"), false, {}, false}));
         EXPECT_EQ(project.children[1].name, "");
         EXPECT_EQ(s.projects[1], WorkspaceState{});
         EXPECT_EQ(s.projects[2], WorkspaceState{});
       }},
      {"{\"projects\":[{\"items\":[[\"n\",null,false,[],true]],\"dirty\":true},[],[]]}",
       [](const Settings& s) {
         EXPECT_EQ(s.projects[0].items, (std::vector<Item>{Item{"n", std::nullopt, false, {}, true}}));
         EXPECT_TRUE(s.projects[0].dirty);
       }},
      {"{\"bars\":{\"icons\":{\"dark\":{\"mono\":true}}}}",
       [](const Settings& s) {
         EXPECT_EQ(s.bars.icons.dark, (IconTheme{4, 0, std::nullopt, true, 0}));
         EXPECT_EQ(s.bars.icons.light, IconSets{}.light);
       }},
      {"{\"panels\":{\"left\":{\"Documents\":null}}}",
       [](const Settings& s) { EXPECT_EQ(s.panels.left.kind, PanelModeKind::Documents); }},
      {"{\"column\":{\"base\":{\"Hex\":null},\"values\":[1,null,3]}}",
       [](const Settings& s) {
         EXPECT_EQ(s.column.base, Base::Hex);
         EXPECT_EQ(s.column.values, (std::array<std::optional<uint32_t>, 3>{1, std::nullopt, 3}));
         EXPECT_TRUE(s.column.numeric);
       }},
      {"{\"view\":{\"folder\":2},\"palette\":{\"tone\":3},\"print\":[[1,2,3,4],true]}",
       [](const Settings& s) {
         EXPECT_EQ(s.view.folder, 2u);
         EXPECT_EQ(s.view.eol_color, 0xDADADAu);
         EXPECT_EQ(s.palette.custom, kBlackToneColours);
         EXPECT_TRUE(s.print.form_feed);
         EXPECT_EQ(s.print.bands[0], Band{});
       }},
      {"{\"view\":[true,255]}",
       [](const Settings& s) {
         EXPECT_TRUE(s.view.fold_toggle);
         EXPECT_EQ(s.view.eol_color, 255u);
         EXPECT_EQ(s.view.control_color, 0xFFB56Au);
       }},
      {"{\"folders\":{\"expanded\":[\"/b\",\"/a\",\"/b\"]}}",
       [](const Settings& s) { EXPECT_EQ(s.folders.expanded, (PathSet{"/a", "/b"})); }},
      {"{\"search_engine\":{\"custom\":\"x\"},\"profile\":\"Command\"}",
       [](const Settings& s) {
         EXPECT_EQ(s.search_engine.provider, Provider::Google);
         EXPECT_EQ(s.profile, Profile::Command);
       }},
      {"[{\"mode\":0},{},{},{},{},3]",
       [](const Settings& s) {
         EXPECT_EQ(s.updates.mode, 0);
         EXPECT_EQ(s.recent_limit, 3u);
         EXPECT_FALSE(s.verify_recent);
         EXPECT_TRUE(s.mru);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    c.check(read_ok(c.text));
  }
}

TEST(SettingsText, APathThatIsNotUtf8IsWrittenAndReadBackWhole) {
  const std::string bad = "/tmp/\xff\xfe";
  std::vector<std::function<void(Settings&)>> setters = {
      [&](Settings& s) { s.backup_directory = bad; },
      [&](Settings& s) { s.recent = {bad, "/tmp/ok"}; },
      [&](Settings& s) { s.folders.roots = {bad}; },
      [&](Settings& s) { s.projects[2].origin = SettingsPath(bad); },
  };
  for (auto& set : setters) {
    Settings s = default_settings();
    set(s);
    auto text = write_settings_text(s);
    ASSERT_TRUE(text.ok());
    auto back = read_settings_text(*text);
    ASSERT_TRUE(back.ok()) << back.error().display();
    EXPECT_EQ(back.value(), s);
    auto tree = write_settings(s);
    ASSERT_TRUE(tree.ok());
    EXPECT_EQ(read_json_value<Settings>(tree.value()).value(), s);
    // Local keys never travel, and one of them cannot stop the shared document.
    EXPECT_TRUE(write_preferences_document(s).ok());
  }
}

TEST(SettingsRanges, NormalizeHoldsEveryKeyToItsRange) {
  struct Case {
    const char* text;
    std::function<void(const Settings&)> check;
  };
  const Case cases[] = {
      {"{\"tab\":0,\"size\":3,\"interval\":0,\"recent_length\":-7,\"instances\":5,\"dialog_size\":30}",
       [](const Settings& s) {
         EXPECT_EQ(s.tab, 1u);
         EXPECT_EQ(s.size, 6u);
         EXPECT_EQ(s.interval, 1u);
         EXPECT_EQ(s.recent_length, -1);
         EXPECT_EQ(s.instances, 0);
         EXPECT_EQ(s.dialog_size, 24u);
       }},
      {"{\"tab\":500,\"size\":100,\"interval\":5000,\"recent_length\":900,\"instances\":2,\"tray\":9}",
       [](const Settings& s) {
         EXPECT_EQ(s.tab, 99u);
         EXPECT_EQ(s.size, 72u);
         EXPECT_EQ(s.interval, 3600u);
         EXPECT_EQ(s.recent_length, 259);
         EXPECT_EQ(s.instances, 2);
         EXPECT_EQ(s.tray, 3u);
       }},
      {"{\"profile\":\"Command\",\"indents\":{\"a\":{\"size\":0,\"spaces\":true,\"backspace\":false},"
       "\"b\":{\"size\":300,\"spaces\":false,\"backspace\":false}}}",
       [](const Settings& s) {
         EXPECT_EQ(s.profile, Profile::Command);  // the keyboard profile the user chose is kept
         EXPECT_EQ(s.indents.at("a").size, 1u);
         EXPECT_EQ(s.indents.at("b").size, 127u);
       }},
      {"{\"recent_limit\":40,\"recent\":[\"/1\",\"/2\",\"/3\"]}",
       [](const Settings& s) {
         EXPECT_EQ(s.recent_limit, 30u);
         EXPECT_EQ(s.recent.size(), 3u);
       }},
      {"{\"recent_limit\":2,\"recent\":[\"/1\",\"/2\",\"/3\"]}",
       [](const Settings& s) { EXPECT_EQ(s.recent, (std::vector<SettingsPath>{"/1", "/2"})); }},
      // Normalising never looks at the disk: the window's worker checks the
      // recent files (tests/recent_list_test.cpp).
      {"{\"verify_recent\":true,\"recent\":[\"/proc/self/status\",\"/no/such/file\",\"/proc\"]}",
       [](const Settings& s) {
         EXPECT_EQ(s.recent, (std::vector<SettingsPath>{"/proc/self/status", "/no/such/file", "/proc"}));
       }},
      {"{\"search_engine\":{\"provider\":\"Custom\",\"custom\":\"\"}}",
       [](const Settings& s) { EXPECT_EQ(s.search_engine.provider, Provider::Google); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Settings s = read_ok(c.text);
    normalize_settings(s);
    c.check(s);
  }
  // The custom search text is cut to 259 UTF-16 units on a character boundary.
  Settings s = default_settings();
  s.search_engine.custom = std::string(258, 'a') + "\xF0\x9F\x98\x80" + "b";  // U+1F600 takes two units
  normalize_settings(s);
  EXPECT_EQ(s.search_engine.custom, std::string(258, 'a'));
  s.search_engine.custom = std::string(257, 'a') + "\xF0\x9F\x98\x80" + "b";
  normalize_settings(s);
  EXPECT_EQ(s.search_engine.custom, std::string(257, 'a') + "\xF0\x9F\x98\x80");
}

TEST(SettingsLooks, ThemeKeyAndInterfaceColours) {
  Settings s = default_settings();
  Theme light_t;
  light_t.name = "T";
  Theme dark_t = light_t;
  dark_t.dark = true;
  s.themes = {light_t, dark_t};
  EXPECT_EQ(current_theme_key(s), "@light");
  s.active_theme = "T";
  EXPECT_EQ(current_theme_key(s), "T");
  s.dark = true;
  EXPECT_EQ(current_theme_key(s), "T");
  s.themes = {light_t};
  EXPECT_EQ(current_theme_key(s), "@dark");

  Palette p;
  for (uint8_t tone : {0, 7, 31}) EXPECT_EQ(interface_colours(Palette{false, tone, {}}), kBlackToneColours);
  p.tone = 1;
  auto red = interface_colours(p);
  EXPECT_EQ(red[0], 0x302020u);
  EXPECT_EQ(red[9], 0x908080u);
  EXPECT_EQ(red[5], 0xE0E0E0u);
  p.tone = 32;
  p.custom[3] = 0xFF123456;
  EXPECT_EQ(interface_colours(p)[3], 0x123456u);
}

TEST(Settings, LargeDocumentsFromTheLimitOnWhileTheRestrictionIsOn) {
  struct Case {
    bool large;
    uint64_t large_mb, length;
    bool expected;
  };
  const Case cases[] = {
      {true, 200, 200ull << 20, true},   {true, 200, (200ull << 20) - 1, false},
      {true, 0, 1ull << 20, true},       {true, 0, (1ull << 20) - 1, false},  // 0 counts as 1 MiB
      {false, 1, 1ull << 40, false},     {true, UINT64_MAX, UINT64_MAX, false},
  };
  for (const Case& c : cases) {
    EditingPreferences edit;
    edit.large = c.large;
    edit.large_mb = c.large_mb;
    EXPECT_EQ(is_large_document(edit, c.length), c.expected) << c.large << " " << c.large_mb << " " << c.length;
  }
}

}  // namespace
}  // namespace pellucor

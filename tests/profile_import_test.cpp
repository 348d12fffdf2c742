// Importing copies of the other editor's files on the recording fake of the
// window layer: each fixture file is chosen in the file dialog, and config.json
// of a temporary profile either changes in exactly the expected keys or stays
// byte for byte as it was while the file's error is shown. Then the readers'
// own rules: GUIConfig values, docked panels, shortcuts.xml conversion and
// merging, the report, the context menu copy and the variable expansion.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/fake_host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/preferences/import_export_dialog.h"
#include "src/desktop/run_command.h"
#include "src/desktop/preferences/shortcuts_import.h"
#include "src/desktop/window/ui_state.h"
#include "src/json.h"
#include "src/languages.h"
#include "src/profile_import.h"
#include "src/settings.h"
#include "src/xml_reader.h"
#include "tests/every_command_handled.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// The fixtures are read straight from the source tree, so a test must not write to them; changes
// belong in the temporary profile folder.
const fs::path kFixtures = fs::path(PELLUCOR_SOURCE_DIR) / "tests/fixtures/import";

// Reads in binary mode so that line ends compare exactly. A file that cannot be opened gives an
// empty string and no failure, so two missing files would compare as equal.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The dotted keys under which two trees differ; an array counts as one value.
void differing_keys(const JsonValue* a, const JsonValue* b, const std::string& prefix, std::set<std::string>& out) {
  // Only a pair of objects is descended into. The union of both key sets is walked, so a key that
  // was added and one that was removed are both found. For {"a":{"b":1,"c":[1]}} against
  // {"a":{"b":1,"c":[2]}} the result is "a.c".
  if (a && b && a->is_object() && b->is_object()) {
    std::set<std::string> keys;
    for (const auto& [k, v] : a->as_object()) keys.insert(k);
    for (const auto& [k, v] : b->as_object()) keys.insert(k);
    for (const std::string& k : keys) differing_keys(a->find(k), b->find(k), prefix.empty() ? k : prefix + "." + k, out);
    return;
  }
  // A side without the key arrives as a null pointer. An object that exists on one side only is
  // therefore reported once under its own name and not by its members.
  if (!a || !b || !(*a == *b)) out.insert(prefix);
}

// Text that does not parse marks the test as failed and yields a default value, so the caller can
// go on comparing without std::get throwing.
JsonValue parse(const std::string& text) {
  auto parsed = parse_json(text);
  EXPECT_TRUE(std::holds_alternative<JsonValue>(parsed));
  return std::holds_alternative<JsonValue>(parsed) ? std::get<JsonValue>(parsed) : JsonValue();
}

// Holds an application state whose profile is a folder of its own. The usual course of a test is
// to save a baseline, import a file through the faked dialog, and then compare the settings, the
// message boxes and the bytes of config.json.
class ProfileImport : public ::testing::Test {
 protected:
  // The fakes are global and keep what an earlier test left, so they are cleared first. The
  // process id in the folder's name keeps test processes running side by side apart, and removing
  // the folder before creating it drops the leftovers of a run that ended early. Spanish is
  // switched on because the expected messages are the Spanish ones.
  void SetUp() override {
    host::reset_fake_host();
    host::fake_dialogs() = {};
    host::fake_file_dialogs() = {};
    handle_every_table_command();
    folder = fs::temp_directory_path() / ("profile_import_test_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    state.instance.folder = folder.string();
    state.settings = default_settings();
    state.settings.spanish = true;
  }
  void TearDown() override { fs::remove_all(folder); }

  // config.json as the profile holds it before the import.
  std::string save_baseline() {
    // Writes the current settings before the import does, so that a later difference comes from
    // the import alone. The returned bytes also serve to prove that a refused file left
    // config.json as it was.
    save_settings_now(state);
    return read_bytes(folder / "config.json");
  }

  // Chooses the file in the dialog and runs the button's import; the texts
  // of the message boxes shown.
  std::vector<std::string> import(int32_t button, const fs::path& file) {
    // The answer has to be queued before the import starts, because the fake dialog takes it from
    // this list instead of waiting for a user. The old boxes are cleared so that the returned
    // texts belong to this import only.
    host::fake_file_dialogs().answers.push_back(file.string());
    host::fake_host().boxes.clear();
    import_config_copy(state, button);
    std::vector<std::string> texts;
    for (const auto& box : host::fake_host().boxes) texts.push_back(box.text);
    return texts;
  }

  AppState state;
  fs::path folder;
};

// A row describes either a success, with the changed keys, or a refusal, with its error text. No
// keys and no error together mean a success that leaves config.json alone, as with a context menu,
// which is copied to a file of its own.
struct FixtureCase {
  int32_t button;
  const char* file;
  std::set<std::string> keys;  // the keys of config.json that change
  const char* error;           // or the text shown, config.json untouched
};

TEST_F(ProfileImport, EachFixtureChangesExactlyItsKeysOrNothing) {
  // The keys are compared as a set in both directions, so a reader that starts to write one more
  // setting needs its key added here. Error texts quote the value as it stands in the file: the
  // two spaces before the 4 are the message's own and one that came with the value.
  const FixtureCase cases[] = {
      {kImportConfigButton, "config_tabs.xml", {"spaces", "tab", "edit.caret_width", "edit.blink", "edit.link_style", "tray"}, nullptr},
      {kImportConfigButton, "config_history.xml",
       {"recent_limit", "recent_length", "find.history_limits", "filter_history", "search.case", "column.text",
        "column.values", "column.base", "column.leading"},
       nullptr},
      {kImportConfigButton, "config_view.xml",
       {"zoom_sync", "zoom", "view.edges", "view.frame_width", "view.border_width", "watch_all", "silent_reload",
        "interval"},
       nullptr},
      {kImportConfigButton, "config_dark.xml",
       {"dark", "palette.tone", "palette.custom", "bars.icons.light.icons", "fluent"}, nullptr},
      // The panels are docked in the window at once, which the map and
      // outline flags follow.
      {kImportConfigButton, "config_docks.xml",
       {"docks.tabs", "docks.selected", "docks.widths", "panels.map", "panels.outline"}, nullptr},
      {kImportConfigButton, "config_folders.xml", {"folders.roots", "folders.expanded", "folders.selected"}, nullptr},
      {kImportConfigButton, "config_bad_range.xml", {}, "Valor fuera de rango: 0"},
      {kImportConfigButton, "config_bad_number.xml", {}, "Número inválido:  4"},
      {kImportConfigButton, "config_bad_find_limit.xml", {}, "Número inválido: abc"},
      {kImportConfigButton, "config_bad_root.xml", {}, "Falta el elemento ZavuzevPlus."},
      {kImportConfigButton, "config_no_groups.xml", {}, "Falta la sección GUIConfigs."},
      {kImportConfigButton, "config_doctype.xml", {}, "El archivo contiene una instrucción XML o DTD."},
      {kImportConfigButton, "config_unclosed.xml", {}, "Se requiere un documento XML completo."},
      {kImportLangsButton, "langs_good.xml", {"indents.c", "indents.cpp", "indents.python"}, nullptr},
      {kImportLangsButton, "langs_bad_tab.xml", {}, "tabSettings inválido para c"},
      {kImportLangsButton, "langs_bad_root.xml", {}, "Falta ZavuzevPlus."},
      {kImportLangsButton, "langs_no_languages.xml", {}, "Falta Languages."},
      {kImportShortcutsButton, "shortcuts_good.xml",
       {"overrides.IDM_EDIT_CUT", "overrides.IDM_SEARCH_FIND", "overrides.RUN_WIKI", "overrides.SCI_SELECTALL",
        "shortcut_positions.MACRO_TRIM_SAVE", "shortcut_positions.RUN_WIKI", "macros", "user_commands"},
       nullptr},
      {kImportShortcutsButton, "shortcuts_clash.xml", {"macros"}, nullptr},
      {kImportShortcutsButton, "shortcuts_bad_key.xml", {}, "Código de tecla inválido."},
      {kImportShortcutsButton, "shortcuts_bad_root.xml", {}, "Falta el elemento ZavuzevPlus."},
      {kImportShortcutsButton, "shortcuts_entity.xml", {}, "Entidad XML no permitida."},
      {kImportContextMenuButton, "context_menu_good.xml", {}, nullptr},
      {kImportContextMenuButton, "context_menu_bad.xml", {}, "El archivo no contiene comandos conocidos."},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.file);
    // The rows share one state, so each starts from fresh fakes, settings and docks. The language
    // must be set again, since the defaults replaced it, and it must be set before the baseline or
    // it would show up as a changed key.
    host::reset_fake_host();
    state.settings = default_settings();
    state.settings.spanish = true;
    state.docks = {};
    // The copy made by the good context menu row would otherwise still be there when a later row
    // checks that no such file exists.
    fs::remove(folder / "contextMenu.xml");
    const std::string before = save_baseline();
    const std::string source = read_bytes(kFixtures / c.file);
    const std::vector<std::string> shown = import(c.button, kFixtures / c.file);
    const std::string after = read_bytes(folder / "config.json");
    EXPECT_EQ(read_bytes(kFixtures / c.file), source);  // the source is never written
    // Success and refusal both show exactly one box. This is an assertion that ends the test
    // because the text is indexed below.
    ASSERT_EQ(shown.size(), 1u);
    if (c.error) {
      EXPECT_EQ(shown[0], c.error);
      EXPECT_EQ(after, before);
      EXPECT_FALSE(fs::exists(folder / "contextMenu.xml"));
      continue;
    }
    // Notes may follow the first line, so only that line is compared. With no line break in the
    // text, find gives npos and substr returns the whole text.
    EXPECT_EQ(shown[0].substr(0, shown[0].find('\n')), "Copia importada al perfil de Pellucor.");
    std::set<std::string> changed;
    const JsonValue a = parse(before), b = parse(after);
    differing_keys(&a, &b, "", changed);
    EXPECT_EQ(changed, c.keys);
  }
}

TEST_F(ProfileImport, TheImportedValuesAreThoseOfTheFile) {
  save_baseline();
  import(kImportConfigButton, kFixtures / "config_tabs.xml");
  // This refers to the live settings, so it shows the result of each import that follows. Nothing
  // is reset in between: every file is imported on top of the values the earlier ones left.
  const Settings& s = state.settings;
  EXPECT_TRUE(s.spaces);
  EXPECT_EQ(s.tab, 8u);
  EXPECT_EQ(s.edit.caret_width, 3u);  // 5 is read and held to 3
  EXPECT_EQ(s.edit.link_style, 0u);
  EXPECT_EQ(s.tray, 3u);

  import(kImportConfigButton, kFixtures / "config_history.xml");
  EXPECT_EQ(s.recent_limit, 30u);
  EXPECT_EQ(s.recent_length, 259);
  EXPECT_EQ(s.find.history_limits[1], 20u);
  EXPECT_EQ(s.filter_history, (std::vector<std::string>{"*.c", "*.h"}));
  // The list has optional entries: two are filled and the third has no value, which is not the
  // same as a 0.
  EXPECT_EQ(s.column.values[0], 1u);
  EXPECT_EQ(s.column.values[1], 2u);
  EXPECT_FALSE(s.column.values[2].has_value());
  EXPECT_EQ(state.find.filters_text, "*.c");  // the find state is rebuilt from the new settings

  import(kImportConfigButton, kFixtures / "config_view.xml");
  EXPECT_EQ(s.zoom, (std::array<int64_t, 2>{3, 3}));
  EXPECT_EQ(s.view.edges, (std::vector<uint64_t>{80, 120}));
  EXPECT_EQ(s.view.frame_width, 6u);
  EXPECT_EQ(s.view.border_width, 30u);
  EXPECT_EQ(s.interval, 8u);
  EXPECT_TRUE(s.watch && s.watch_all && s.silent_reload);
  EXPECT_FALSE(s.goto_end);

  import(kImportConfigButton, kFixtures / "config_dark.xml");
  // The low byte of the file's number is red, while the settings keep red in the high byte. The
  // decimal 255, or 0x0000FF, therefore becomes 0xFF0000.
  EXPECT_EQ(s.palette.custom[0], 0xFF0000u);  // 255 written low byte first
  EXPECT_EQ(s.palette.custom[1], kBlackToneColours[1]);
  EXPECT_EQ(s.palette.tone, kCustomTone);
  EXPECT_TRUE(s.fluent);

  import(kImportConfigButton, kFixtures / "config_docks.xml");
  // Index 0 is the left dock and index 1 the right one. The front panel is named by its number and
  // not by its position in the list.
  EXPECT_EQ(s.docks.docks[0].width, 200);
  EXPECT_EQ(s.docks.docks[1].width, 250);
  EXPECT_EQ(s.docks.docks[1].panels, (std::vector<uint32_t>{kPanelDocumentMap, kPanelFunctionList}));
  EXPECT_EQ(s.docks.docks[1].front, kPanelDocumentMap);
  EXPECT_TRUE(s.docks.docks[0].panels.empty());

  import(kImportConfigButton, kFixtures / "config_folders.xml");
  EXPECT_EQ(s.folders.roots, (std::vector<SettingsPath>{"/home/ana/src"}));
  EXPECT_EQ(s.folders.expanded, (PathSet{"/home/ana/src/lib"}));
  EXPECT_EQ(s.folders.selected, SettingsPath("/home/ana/src/lib/a.c"));

  import(kImportLangsButton, kFixtures / "langs_good.xml");
  EXPECT_EQ(s.indents.at("c"), (Indent{4, true, false}));
  EXPECT_EQ(s.indents.at("cpp"), (Indent{4, false, true}));
  // The entry is taken away and not rewritten, which is why the fixture table lists indents.python
  // as changed although nothing is stored for it here. The yaml entry keeps its default.
  EXPECT_EQ(s.indents.count("python"), 0u);
  EXPECT_EQ(s.indents.at("yaml"), default_settings().indents.at("yaml"));
}

TEST_F(ProfileImport, ShortcutsBecomeOverridesMacrosRunCommandsAndPlaces) {
  save_baseline();
  const std::vector<std::string> shown = import(kImportShortcutsButton, kFixtures / "shortcuts_good.xml");
  const Settings& s = state.settings;
  // A key equal to the command's default leaves no override behind, so the overrides hold only
  // real differences.
  EXPECT_EQ(s.overrides.count("IDM_FILE_NEW"), 0u);  // the same as its default
  EXPECT_EQ(s.overrides.at("IDM_SEARCH_FIND"), (std::vector<ShortcutCode>{kShortcutCtrl | kShortcutAlt | 'K'}));
  // A command can have several keys, and the comparison includes their order.
  EXPECT_EQ(s.overrides.at("IDM_EDIT_CUT"),
            (std::vector<ShortcutCode>{kShortcutShift | 0x2E, kShortcutCtrl | kShortcutShift | 'X'}));
  EXPECT_EQ(s.overrides.at("SCI_SELECTALL"),
            (std::vector<ShortcutCode>{kShortcutCtrl | 'A', kShortcutCtrl | kShortcutShift | 'A'}));
  ASSERT_EQ(s.macros.size(), 2u);
  EXPECT_EQ(s.macros[0].name, "Type abcd");
  EXPECT_EQ(s.macros[0].steps, (std::vector<Step>{Step::typed("abcd")}));
  EXPECT_EQ(s.macros[0].key, kShortcutCtrl | kShortcutAlt | 'M');
  EXPECT_EQ(s.macros[0].placement, (MenuPlacement{"", 1}));
  // A recorded find is gathered into one step whose plan carries the text, the options and the
  // action to run.
  ASSERT_EQ(s.macros[1].steps.size(), 1u);
  const Plan& plan = s.macros[1].steps[0].plan;
  EXPECT_EQ(plan.find, "x");
  EXPECT_TRUE(plan.options.match_case);
  EXPECT_TRUE(plan.back);  // bit 9 clear
  EXPECT_EQ(plan.action, kFindActionReplaceAll);
  ASSERT_EQ(s.user_commands.size(), 1u);
  EXPECT_EQ(s.user_commands[0].name, "List folder");
  EXPECT_EQ(s.user_commands[0].command, "ls -l \"$(CURRENT_DIRECTORY)\"");
  EXPECT_EQ(s.user_commands[0].key, 0x7C);  // F13 alone is kept
  // Entries that are built in have no record of their own in the settings, so their menu places
  // are kept here by id. An imported macro carries its place in itself, as the placement above
  // shows.
  EXPECT_EQ(s.shortcut_positions.at("MACRO_TRIM_SAVE"), (MenuPlacement{"Tools", 0}));
  EXPECT_EQ(s.shortcut_positions.at("RUN_WIKI"), (MenuPlacement{"Web", 0}));
  ASSERT_EQ(shown.size(), 1u);
  // A macro that cannot be converted does not stop the file; it is left out and named in the
  // report.
  EXPECT_NE(shown[0].find("\nMacro incompatible: Empty"), std::string::npos);

  // Imported again: every macro and Run command is already there.
  const std::vector<std::string> again = import(kImportShortcutsButton, kFixtures / "shortcuts_good.xml");
  EXPECT_EQ(s.macros.size(), 2u);
  ASSERT_EQ(again.size(), 1u);
  for (const char* note : {"\nMacro omitida: Type abcd", "\nMacro omitida: Replace x", "\nComando omitido: List folder"})
    EXPECT_NE(again[0].find(note), std::string::npos) << note;
}

// Ctrl+F already belongs to a command. The macro is still added, but with key 0, and the note
// names the key it lost. The command keeps its key, since the fixture table lists only "macros" as
// changed for this file.
TEST_F(ProfileImport, AMacroGivenACommandsKeyComesWithoutIt) {
  save_baseline();
  const std::vector<std::string> shown = import(kImportShortcutsButton, kFixtures / "shortcuts_clash.xml");
  ASSERT_EQ(state.settings.macros.size(), 1u);
  EXPECT_EQ(state.settings.macros[0].key, 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("\nAtajo omitido: Paste twice (Ctrl+F)"), std::string::npos) << shown[0];
}

// Calls the reader directly on settings objects, without dialog or profile.
TEST_F(ProfileImport, MacroNamesAreComparedExactlyAndCappedAtAThousand) {
  state.settings.macros.push_back(SavedMacro{{}, "type ABCD", 0, {Step::typed("x")}});
  Settings copy = state.settings;
  auto notes = import_shortcuts_xml(copy, (kFixtures / "shortcuts_good.xml").string());
  ASSERT_TRUE(notes.ok());
  // The existing "type ABCD" counts as a different name from the file's "Type abcd", so it stays
  // beside the two macros that are imported: 1 + 2 = 3.
  EXPECT_EQ(copy.macros.size(), 3u);  // a name that differs in case is added

  Settings full = default_settings();
  // Fills the list exactly to its limit, so the first macro of the file is already one too many.
  // The limit skips macros with a note and does not fail the import.
  for (int i = 0; i < 1000; ++i) full.macros.push_back(SavedMacro{{}, "m" + std::to_string(i), 0, {Step::typed("x")}});
  auto capped = import_shortcuts_xml(full, (kFixtures / "shortcuts_good.xml").string());
  ASSERT_TRUE(capped.ok());
  EXPECT_EQ(full.macros.size(), 1000u);
  EXPECT_EQ(full.user_commands.size(), 1u);  // Run commands are still added
  EXPECT_NE(std::find(capped->begin(), capped->end(), "Macro omitida: Type abcd"), capped->end());
}

TEST_F(ProfileImport, AFileOverEightMebibytesChangesNothing) {
  const fs::path big = folder / "shortcuts.xml";
  {
    // The inner block closes the stream, which puts all bytes on disk before the import reads the
    // file.
    std::ofstream out(big, std::ios::binary);
    out << "<ZavuzevPlus>";
    // 9u << 20 is 9 MiB of blanks. They are valid content between the tags, so the size is the
    // only ground for refusing the file.
    out << std::string(9u << 20, ' ');
    out << "</ZavuzevPlus>";
  }
  const std::string before = save_baseline();
  const std::vector<std::string> shown = import(kImportShortcutsButton, big);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "El archivo XML supera los 8 MiB.");
  EXPECT_EQ(read_bytes(folder / "config.json"), before);
}

TEST_F(ProfileImport, CancellingTheFileDialogShowsNothing) {
  const std::string before = save_baseline();
  // An empty optional plays the part of a dialog that was closed without a choice.
  host::fake_file_dialogs().answers.push_back(std::nullopt);
  // The result is false as for a failure, yet no box appears. The title is checked at the end to
  // show that the dialog was really opened.
  EXPECT_FALSE(import_config_copy(state, kImportConfigButton));
  EXPECT_TRUE(host::fake_host().boxes.empty());
  EXPECT_EQ(read_bytes(folder / "config.json"), before);
  ASSERT_EQ(host::fake_file_dialogs().calls.size(), 1u);
  EXPECT_EQ(host::fake_file_dialogs().calls[0].title, "Importar una copia de config.xml");
}

TEST_F(ProfileImport, TheReportShowsTwentyNotes) {
  std::vector<std::string> notes;
  for (int i = 1; i <= 30; ++i) notes.push_back("note " + std::to_string(i));
  const std::string report = import_report(notes, false);
  // The heading is followed by one line per note, each begun by a line break, so twenty breaks
  // mean twenty notes. The ten notes beyond that are dropped from the text.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 20);
  EXPECT_EQ(report.substr(0, report.find('\n')), "Copy imported into your Pellucor profile.");
  EXPECT_NE(report.find("\nnote 20"), std::string::npos);
  EXPECT_EQ(report.find("note 21"), std::string::npos);
}

// Goes through the command instead of the import button. The note about Ctrl+F is the same one a
// real import gives, so the clash has to be worked out in full while the settings stay equal to
// the copy taken before.
TEST_F(ProfileImport, ValidatingShortcutsListsNotesAndAppliesNothing) {
  const Settings before = state.settings;
  host::fake_file_dialogs().answers.push_back((kFixtures / "shortcuts_clash.xml").string());
  run_command(state, "IDM_EXECUTE_VALIDATE_SHORTCUTSXML");
  EXPECT_EQ(state.settings, before);
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_EQ(host::fake_host().boxes[0].text, "XML leído sin aplicar cambios.\n1 avisos.\nAtajo omitido: Paste twice (Ctrl+F)");
  EXPECT_EQ(host::fake_file_dialogs().calls.back().title, "Validar shortcuts.xml");
}

// The steps build on each other and share one target file, so their order matters: a plain copy,
// the target chosen as its own source, a target open in a tab, a link, and an ordinary
// replacement.
TEST_F(ProfileImport, TheContextMenuCopyRefusesAnOpenOrLinkedTargetAndSkipsItself) {
  const fs::path source = kFixtures / "context_menu_good.xml";
  const fs::path target = folder / "contextMenu.xml";
  save_baseline();
  import(kImportContextMenuButton, source);
  EXPECT_EQ(read_bytes(target), read_bytes(source));

  // The profile's own file chosen: nothing is written, success all the same.
  const auto stamp = fs::last_write_time(target);
  std::vector<std::string> shown = import(kImportContextMenuButton, target);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Copia importada al perfil de Pellucor.");
  // The content would be the same after a rewrite, so only the write time can show that the file
  // was left alone.
  EXPECT_EQ(fs::last_write_time(target), stamp);

  // Open in a tab: refused, the file stays.
  std::ofstream(target, std::ios::trunc) << "<ZavuzevPlus/>";
  // The path is made canonical because the temporary folder may itself be reached through a link,
  // and the open document has to be recognised as the same file. The canonical form needs an
  // existing file, so this comes after the write above.
  state.documents[7].path = fs::canonical(target).string();
  shown = import(kImportContextMenuButton, source);
  EXPECT_EQ(shown, (std::vector<std::string>{"Cierre el menú contextual del perfil antes de importar su reemplazo."}));
  EXPECT_EQ(read_bytes(target), "<ZavuzevPlus/>");
  // With the document still listed, the next import would be refused for the open tab and the link
  // would not be tested.
  state.documents.clear();

  // A link in its place is not replaced.
  fs::remove(target);
  // The link is made first and its target after it. Checking the target's bytes afterwards proves
  // that the import did not write through the link.
  fs::create_symlink(folder / "elsewhere.xml", target);
  std::ofstream(folder / "elsewhere.xml") << "<ZavuzevPlus/>";
  shown = import(kImportContextMenuButton, source);
  EXPECT_EQ(shown, (std::vector<std::string>{"No se reemplaza un enlace simbólico."}));
  EXPECT_EQ(read_bytes(folder / "elsewhere.xml"), "<ZavuzevPlus/>");

  // A file already there is replaced.
  fs::remove(target);
  // The stream is a temporary, so it is closed at the end of this statement and the file is
  // complete before the import looks at it.
  std::ofstream(target) << "<ZavuzevPlus/>";
  import(kImportContextMenuButton, source);
  EXPECT_EQ(read_bytes(target), read_bytes(source));
}

// ---- the readers ------------------------------------------------------------

XmlElement element(const std::string& xml) {
  // XML that does not parse marks the test as failed and gives an empty element, so the calling
  // table goes on to its next row.
  auto root = parse_xml_document(xml);
  EXPECT_TRUE(root.ok()) << xml;
  return root.ok() ? *root : XmlElement{};
}

// Flags are compared exactly, so "YES" does not count as yes, and an empty number is no error. An
// unknown code page keeps the default encoding. Language masks hold eight ids per attribute:
// gr1="128" is bit 7 of group 1, or 8 + 7 = 15, the user language, while 300 does not fit a mask
// and excludes nothing. If one side of the window rectangle is empty, the whole default rectangle
// stays, though the maximized flag is still read.
TEST(GuiConfigImport, ValuesAreReadAsTheirReadersSay) {
  struct Case {
    const char* xml;
    // A function per row allows a check of several fields at once, including those that must not
    // change. Among these are the word characters, where "a-b_c$é~" keeps only "-_$~", and the
    // print font, which loses the tab that a band text keeps.
    std::function<bool(const Settings&)> holds;
  } cases[] = {
      {R"(<GUIConfig name="TabSetting" replaceBySpace="YES" size="" />)",
       [](const Settings& s) { return !s.spaces && s.tab == 4; }},
      {R"(<GUIConfig name="TrayIcon">no</GUIConfig>)", [](const Settings& s) { return s.tray == 0; }},
      {R"(<GUIConfig name="Auto-detection">autoUpdate2EndOld</GUIConfig>)",
       [](const Settings& s) { return s.watch && s.watch_all && s.silent_reload && s.goto_end; }},
      {R"(<GUIConfig name="Auto-detection">Update2End</GUIConfig>)",
       [](const Settings& s) { return s.watch && !s.watch_all && !s.silent_reload && s.goto_end; }},
      {R"(<GUIConfig name="MaintainIndent"></GUIConfig>)", [](const Settings& s) { return s.auto_indent.mode == 1; }},
      {R"(<GUIConfig name="MaitainIndent">no</GUIConfig>)", [](const Settings& s) { return s.auto_indent.mode == 0; }},
      {R"(<GUIConfig name="Backup" snapshotBackupTiming="0" />)", [](const Settings& s) { return s.interval == 1; }},
      {R"(<GUIConfig name="searchEngine" searchEngineChoice="3" />)",
       [](const Settings& s) { return s.search_engine.provider == Provider::DuckDuckGo; }},
      {R"(<GUIConfig name="searchEngine" searchEngineChoice="0" searchEngineCustom="" />)",
       [](const Settings& s) { return s.search_engine.provider == Provider::Google; }},
      {R"(<GUIConfig name="NewDocDefaultSettings" codepage="1252" encoding="4" />)",
       [](const Settings& s) { return s.new_encoding == Encoding::legacy(1252); }},
      {R"(<GUIConfig name="NewDocDefaultSettings" codepage="12345" encoding="4" />)",
       [](const Settings& s) { return s.new_encoding == default_settings().new_encoding; }},
      {R"(<GUIConfig name="NewDocDefaultSettings" codepage="-1" encoding="3" />)",
       [](const Settings& s) { return s.new_encoding == Encoding::utf16_le(); }},
      {R"(<GUIConfig name="langsExcluded" gr0="300" gr1="128" />)",
       [](const Settings& s) { return s.bars.hide_user_language && s.excluded.empty(); }},
      {R"(<GUIConfig name="auto-insert"><UserDefinePair open="32" close="33"/><UserDefinePair open="60" close="62"/><UserDefinePair open="40" close="41"/><UserDefinePair open="91" close="93"/><UserDefinePair open="123" close="125"/></GUIConfig>)",
       [](const Settings& s) {
         // There are three slots for five pairs in the element. The pair opened by a space (32) is
         // passed over without using a slot, the next three fill the array in file order, and the
         // braces find no place left.
         return s.edit.custom_pairs == std::array<CharPair, 3>{CharPair{'<', '>'}, CharPair{'(', ')'}, CharPair{'[', ']'}};
       }},
      {R"(<GUIConfig name="DarkMode" />)",
       [](const Settings& s) { return s.palette.custom == kBlackToneColours && s.palette.tone == 0; }},
      {R"(<GUIConfig name="wordCharList" useDefault="no" charsAdded="a-b_c$é~" />)",
       [](const Settings& s) { return s.edit.custom_word && s.edit.extra_word == "-_$~"; }},
      {R"(<GUIConfig name="UserDefineDlg" position="docked">show</GUIConfig>)",
       [](const Settings& s) { return s.udl_panel.visible && s.udl_panel.docked; }},
      {R"(<GUIConfig name="UserDefineDlg" position="floating">show</GUIConfig>)",
       [](const Settings& s) { return s.udl_panel == Panel{}; }},
      {R"(<GUIConfig name="ScintillaPrimaryView" isChangeHistoryEnabled="3" folderMarkStyle="none" lineWrapMethod="indent" />)",
       [](const Settings& s) { return s.history && s.view.indicator && !s.folds && s.view.wrap_indent == 2; }},
      {R"(<GUIConfig name="AppPosition" x="-5" y="10" width="800" height="" isMaximized="yes" />)",
       [](const Settings& s) { return s.placement.normal == default_settings().placement.normal && s.placement.maximized; }},
      {R"(<GUIConfig name="Print" margeLeft="12" headerLeft="a&#9;b" headerFontName="Mo&#9;no" />)",
       [](const Settings& s) { return s.print.margin[0] == 12 && s.print.bands[0].text[0] == "a\tb" && s.print.bands[0].font == "Mono"; }},
  };
  for (const Case& c : cases) {
    // Fresh defaults for each row, so a check cannot pass because of a value set by an earlier
    // element.
    Settings s = default_settings();
    EXPECT_TRUE(import_gui_config(s, element(c.xml)).ok()) << c.xml;
    EXPECT_TRUE(c.holds(s)) << c.xml;
  }
}

// There are two kinds of refusal. Text that does not fit the number type is invalid: a lone sign,
// a negative width, twenty digits, or 256 as an instance setting. A number that was read but lies
// outside the limits is out of range, such as the colour 16777216, one above 0xFFFFFF. A backup
// time too large is refused here, while the test above shows that 0 is raised to 1.
TEST(GuiConfigImport, BadNumbersStopTheElementWithTheirText) {
  struct Case {
    const char* xml;
    const char* error;
  } cases[] = {
      {R"(<GUIConfig name="Caret" width="6" />)", "Valor fuera de rango: 6"},
      {R"(<GUIConfig name="Caret" width="-1" />)", "Número inválido: -1"},
      {R"(<GUIConfig name="Caret" width="+" />)", "Número inválido: +"},
      {R"(<GUIConfig name="Backup" snapshotBackupTiming="3600001" />)", "Valor fuera de rango: 3600001"},
      {R"(<GUIConfig name="multiInst" setting="256" />)", "Número inválido: 256"},
      {R"(<GUIConfig name="ScintillaPrimaryView" zoom="81" />)", "Valor fuera de rango: 81"},
      {R"(<GUIConfig name="ScintillaPrimaryView" zoom="99999999999999999999" />)", "Número inválido: 99999999999999999999"},
      {R"(<GUIConfig name="Print" margeTop="1000" />)", "Valor fuera de rango: 1000"},
      {R"(<GUIConfig name="DarkMode" customColorText="16777216" />)", "Valor fuera de rango: 16777216"},
      {R"(<GUIConfig name="AppPosition" x="1" y="2" width="0" height="3" />)", "Valor fuera de rango: 0"},
  };
  for (const Case& c : cases) {
    Settings s = default_settings();
    Status done = import_gui_config(s, element(c.xml));
    // The error text is read only after this assertion, since a successful result has none to
    // compare.
    ASSERT_FALSE(done.ok()) << c.xml;
    EXPECT_EQ(done.text().es, c.error);
  }
}

// Group 2 covers the ids from 16, and 8 is bit 3, so the mask names 16 + 3 = 19. Language 58 is
// excluded along with it although no bit names it.
TEST(GuiConfigImport, ExcludedLanguagesFollowTheMask) {
  Settings s = default_settings();
  ASSERT_TRUE(import_gui_config(s, element(R"(<GUIConfig name="langsExcluded" gr2="8" />)")).ok());
  std::vector<std::string> expected;
  for (const Language& l : languages_table())
    if (l.language_id == 19 || l.language_id == 58) expected.push_back(l.label);
  // Keeps the comparison below from passing with two empty lists if the table no longer held these
  // ids. The labels come from the table, so the expected order is the table's own.
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(s.excluded, expected);
}

// Widths up to 16384 are taken, and one that is larger or negative falls back to 200 without an
// error. A panel listed twice is docked once. The first panel is in front if no active tab is
// given, and also if the index points past the list, as activeTab="1" does with a single panel.
TEST(DockingImport, WidthsPanelsAndTheConverter) {
  struct Case {
    const char* xml;
    std::array<int32_t, 2> widths;
    std::vector<uint32_t> right;
    std::optional<uint32_t> right_front;
    // This panel is read by a separate function from the same element. Its module name matches in
    // any letter case, but the id must be exactly "3" and the flag exactly "yes"; "03" and "YES"
    // both fail.
    bool converter;
  } cases[] = {
      {"<D/>", {200, 200}, {}, std::nullopt, false},
      {R"(<D leftWidth="80" rightWidth="16384"/>)", {80, 16384}, {}, std::nullopt, false},
      {R"(<D leftWidth="16385" rightWidth="-5"/>)", {200, 200}, {}, std::nullopt, false},
      {R"(<D><PluginDlg pluginName="Zavuzev++::InternalFunction" id="44080" isVisible="yes"/><PluginDlg pluginName="Zavuzev++::InternalFunction" id="44084" isVisible="yes"/><PluginDlg pluginName="Zavuzev++::InternalFunction" id="44080" isVisible="yes"/></D>)",
       {200, 200}, {44080, 44084}, 44080, false},
      {R"(<D><PluginDlg pluginName="Zavuzev++::InternalFunction" id="44080" isVisible="yes"/><ActiveTabs cont="1" activeTab="1"/></D>)",
       {200, 200}, {44080}, 44080, false},
      {R"(<D><PluginDlg pluginName="zidCONVERTER.dll" id="3" isVisible="yes"/></D>)", {200, 200}, {}, std::nullopt, true},
      {R"(<D><PluginDlg pluginName="ZidConverter.dll" id="03" isVisible="yes"/><PluginDlg pluginName="ZidConverter.dll" id="3" isVisible="YES"/></D>)",
       {200, 200}, {}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const XmlElement e = element(c.xml);
    const DockState docks = import_docking_manager(e);
    EXPECT_EQ(docks.docks[0].width, c.widths[0]) << c.xml;
    EXPECT_EQ(docks.docks[1].width, c.widths[1]) << c.xml;
    EXPECT_EQ(docks.docks[1].panels, c.right) << c.xml;
    EXPECT_EQ(docks.docks[1].front, c.right_front) << c.xml;
    EXPECT_EQ(converter_panel_visible(e), c.converter) << c.xml;
  }
}

// Each macro fails for a reason of its own: no steps at all, a child that is not an Action, a find
// that is started but never carried out, a find text without the start message 1700, an action
// type or message that is not supported, and a search mode of 3.
TEST(ShortcutsXml, MacrosThatCannotBeConvertedAreListed) {
  const char* macros[] = {
      R"(<Macro name="none" Key="0"/>)",
      R"(<Macro name="other child" Key="0"><Step type="1" message="2170" sParam="a"/></Macro>)",
      R"(<Macro name="open find" Key="0"><Action type="3" message="1700"/><Action type="3" message="1601" sParam="x"/></Macro>)",
      R"(<Macro name="find without start" Key="0"><Action type="3" message="1601" sParam="x"/></Macro>)",
      R"(<Macro name="unknown type" Key="0"><Action type="7" message="1"/></Macro>)",
      R"(<Macro name="text message" Key="0"><Action type="1" message="2002" sParam="a"/></Macro>)",
      R"(<Macro name="bad mode" Key="0"><Action type="3" message="1700"/><Action type="3" message="1625" lParam="3"/></Macro>)",
  };
  for (const char* macro : macros) {
    auto parsed = parse_shortcuts_xml(std::string("<ZavuzevPlus><Macros>") + macro + "</Macros></ZavuzevPlus>");
    // The file as a whole is still read with success. A macro that fails is listed once and left
    // out, so it cannot come through with some of its steps missing.
    ASSERT_TRUE(parsed.ok()) << macro;
    EXPECT_EQ(parsed->incompatible.size(), 1u) << macro;
    EXPECT_TRUE(parsed->macros.empty()) << macro;
  }
}

// A macro that matches a built-in entry is not added as a macro of the user. Its key and place go
// to that entry's id instead, and the code 84 is the letter T. Plugin commands are named by module
// and internal id, which are mapped to a command of the table; 66 is the letter B.
TEST(ShortcutsXml, KeysOfStockEntriesAndModules) {
  auto parsed = parse_shortcuts_xml(R"(<ZavuzevPlus>
      <Macros><Macro name="Trim Trailing Space and Save" Ctrl="yes" Alt="no" Shift="no" Key="84">
        <Action type="2" wParam="42024"/><Action type="2" wParam="41006"/></Macro></Macros>
      <PluginCommands><PluginCommand moduleName="MimeTools.DLL" internalID="19" Ctrl="yes" Alt="yes" Shift="no" Key="66"/></PluginCommands>
    </ZavuzevPlus>)");
  ASSERT_TRUE(parsed.ok());
  EXPECT_TRUE(parsed->macros.empty());
  EXPECT_EQ(parsed->builtin_placements.count("MACRO_TRIM_SAVE"), 1u);
  EXPECT_EQ(parsed->key_overrides.at("MACRO_TRIM_SAVE"), (std::vector<ShortcutCode>{kShortcutCtrl | 'T'}));
  const Command* plugin = command_entry_by_number(22016);
  // Ends the test if the number is not in the table, because the pointer is used on the next line.
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(parsed->key_overrides.at(plugin->id), (std::vector<ShortcutCode>{kShortcutCtrl | kShortcutAlt | 'B'}));
}

// Uses the real environment, which the whole process shares, so the variables are set here and
// removed again at the end.
TEST(ProfileVariables, OnlyTheSevenNamesAreExpanded) {
  ::setenv("USERPROFILE", "/home/ana", 1);
  ::setenv("PELLUCOR_OTHER", "/x", 1);
  EXPECT_EQ(expand_profile_variables("%USERPROFILE%/notes"), SettingsPath("/home/ana/notes"));
  EXPECT_EQ(expand_profile_variables("%userprofile%/notes"), SettingsPath("%userprofile%/notes"));
  // This variable does exist in the environment, so only the fixed list of names can be what keeps
  // it from being expanded.
  EXPECT_EQ(expand_profile_variables("%PELLUCOR_OTHER%/notes"), SettingsPath("%PELLUCOR_OTHER%/notes"));
  ::unsetenv("APPDATA");
  // A name on the list whose variable is not set stays in the path as written and is not replaced
  // by nothing.
  EXPECT_EQ(expand_profile_variables("%APPDATA%/a"), SettingsPath("%APPDATA%/a"));
  ::unsetenv("USERPROFILE");
  ::unsetenv("PELLUCOR_OTHER");
}

}  // namespace
}  // namespace pellucor

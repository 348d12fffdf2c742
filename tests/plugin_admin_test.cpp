// The Plugins Admin dialog on the recording fake of the window layer: the
// search over a tab's rows, tab cycling, the texts of empty tabs, and the
// store's actions (install, load for the session, remove, activate) with a
// digest table made for the test.
#include "src/desktop/updates/plugin_admin.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "host/fake/fake_zones.h"
#include "host/fake_host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/updates/dll.h"
#include "src/desktop/run_command.h"
#include "src/file_io.h"
#include "src/plugin_list.h"
#include "src/profile.h"
#include "tests/support/views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using plugin_catalog::Entry;

constexpr int32_t kDialog = kPluginsAdminKind;
// The tab buttons are numbered in step with the tab index the state holds: 5522 is tab 2 and 5524
// is tab 4. The tests also click 5521 and 5523 directly for the two tabs between and beside them.
constexpr int32_t kInstalledTab = 5522, kDeactivatedTab = 5524, kDetails = 5507;
constexpr int32_t kInstall = 5503, kRemove = 5505, kDeactivate = 5512, kActivate = 5513, kLoad = 11;

Entry entry(std::string title, std::string module, std::string en, std::optional<uint8_t> slot = std::nullopt) {
  Entry e;
  e.title = std::move(title);
  e.module = std::move(module);
  e.en = std::move(en);
  // Built from e.module, since the parameter has already been moved from. The search test relies
  // on this form when it looks for "descripción de gammamod".
  e.es = "descripción de " + e.module;
  e.slot = slot;
  return e;
}

// Four rows on the Available tab and one excluded entry that is never a row.
const std::vector<Entry>& fixture() {
  // Built once by the lambda, because the excluded flag has to be set after the list exists. Row
  // numbers expected in the search test are positions in this list.
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> list = {
        entry("Alpha Tools", "AlphaMod", "Formats tables."),
        entry("Beta", "ÉlanModule", "Counts words."),
        entry("Gamma ALPHA", "GammaMod", "Draws charts."),
        entry("Delta", "DeltaMod", "Sorts lines by key."),
        entry("Hidden alpha", "Hidden", "Never listed."),
    };
    // Its title holds "alpha" and its description "Never", so a search that forgot to skip
    // excluded entries would land on it.
    list.back().excluded = true;
    return list;
  }();
  return entries;
}

// Each case starts from a given selection and compares the one the search leaves. Titles are tried
// over the whole list before descriptions and module names are, and the selection moves only when
// something matches.
TEST(PluginsAdminSearch, RowsMatchByTitleThenByDescriptionOrModule) {
  struct Case {
    std::optional<size_t> from;
    std::string text;
    bool next;
    std::optional<size_t> expected;
  };
  const Case cases[] = {
      {std::nullopt, "a", false, std::nullopt},  // one character does nothing
      {std::nullopt, "AL", false, 0},            // case ignored, first title match
      {0, "alpha", false, 0},                    // without Next the selection itself counts
      {0, "alpha", true, 2},                     // Next goes on from the row after it
      {2, "alpha", true, 0},                     // and wraps around from the last match
      {3, "alpha", true, 0},                     // from the last row on to row 0
      {std::nullopt, "by key", false, 3},        // no title holds it: the description does
      {std::nullopt, "élan", false, 1},          // or the module name, lower-cased past ASCII
      {std::nullopt, "descripción de gammamod", false, 2},  // the Spanish description too
      {1, "nowhere", true, 1},                   // nothing matches: the selection stays
      {std::nullopt, "never", false, std::nullopt},         // excluded entries are no rows
  };
  for (const Case& c : cases) {
    // A new state for each case, as the search writes its result into the selection and the next
    // case would otherwise start from it.
    PluginsAdminState dialog;
    dialog.selection = c.from;
    search_plugin_list(dialog, fixture(), c.text, c.next, {});
    EXPECT_EQ(dialog.selection, c.expected) << c.text << " next " << c.next;
  }
}

TEST(PluginsAdminSearch, LongNeedlesAreCutTo255Units) {
  std::vector<Entry> entries = {entry(std::string(255, 'x') + "tail", "m", "")};
  PluginsAdminState dialog;
  // The needle and the title differ only after the 255th unit. Uncut, the needle would match
  // nothing and the selection would stay empty; cut to 255 it is found in row 0.
  search_plugin_list(dialog, entries, std::string(255, 'x') + "other", false, {});
  EXPECT_EQ(dialog.selection, 0u);
}

// Content that differs per slot, so each slot has a digest of its own. It passes the digest check
// but is no loadable library, which is why the loads in these tests end with the -193 message.
std::string dll_bytes(int slot) { return "MZ plug-in of slot " + std::to_string(slot) + std::string(200, 'p'); }

// Gives each test a new application state, a private profile folder and emptied fakes. The helpers
// act as the user would, through commands and dialog events, and read back what the fake window
// layer recorded. Answers to file dialogs and boxes must be queued before the click that asks for
// them.
class PluginsAdmin : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_dialogs() = {};
    host::fake_zones() = {};
    host::fake_file_dialogs() = {};
    // The process id keeps test processes that run at the same time out of each other's folder.
    // The removal that follows clears what an interrupted run with the same id may have left.
    dir_ = fs::temp_directory_path() / ("pellucor-admin-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "profile");
    state.documents[1].id = 1;
    state.panes[0].tabs.push_back(Tab{.document = 1});
    pellucor::testing::open_records_on_views(state);
    state.settings.spanish = false;
    state.instance.folder = (dir_ / "profile").string();
    state.dll_host = build_dll_host_options(state);
    // Must come after the assignment above, which replaces dll_host as a whole. With these digests
    // the accepted DLLs are the ones dll_bytes makes, so no real plug-in file is needed.
    for (int s = 0; s < kPluginSlots; ++s) state.dll_host.digests[s] = sha256_hex(sha256_of_bytes(dll_bytes(s)));
  }
  void TearDown() override { fs::remove_all(dir_); }

  void open() { run_command(state, "IDM_SETTING_PLUGINADM"); }
  void click(int32_t id) { handle_event(state, kEventDialogAction, kDialog, id, ""); }
  // The codes used here are -1 for a changed row selection, -7 for the next tab and -8 for the
  // previous one.
  void list_event(intptr_t code) { handle_event(state, kEventDialogList, kDialog, code, ""); }
  const host::FakeZones::ListPanel& list() { return host::fake_zones().list_panels.at(kDialog); }
  // The cells lie in one flat list, two to a row, with the title first; hence the step of 2.
  std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (size_t i = 0; i < list().cells.size(); i += 2) out.push_back(list().cells[i]);
    return out;
  }
  // Marks one row in the fake list and then reports the change, since the application learns of it
  // only through the event. The assertion leaves this helper alone, not the calling test, so a
  // missing title is a failure after which the test still goes on.
  void select(const std::string& title) {
    const auto shown = titles();
    auto at = std::find(shown.begin(), shown.end(), title);
    ASSERT_NE(at, shown.end()) << title;
    auto& flags = host::fake_zones().list_panels[kDialog].selected;
    std::fill(flags.begin(), flags.end(), 0);
    flags[static_cast<size_t>(at - shown.begin())] = 1;
    list_event(-1);
  }
  std::string details() { return control_text(kDialog, kDetails); }
  // The lookups throw if the dialog or the control was never created, so a wrong id fails the test
  // instead of reading an empty record.
  const host::FakeDialogs::Control& control(int32_t id) {
    return host::fake_dialogs().dialogs.at(kDialog).controls.at(id);
  }
  // The user picks a file holding the DLL of `slot`.
  std::string choose_dll(int slot) {
    const std::string path = (dir_ / ("chosen" + std::to_string(slot) + ".dll")).string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the application reads it.
    std::ofstream(path, std::ios::binary) << dll_bytes(slot);
    // One queued answer serves one file dialog. A test that clicks Install or Load twice has to
    // choose the file twice.
    host::fake_file_dialogs().answers.push_back(path);
    return path;
  }
  std::vector<std::string> box_texts() {
    std::vector<std::string> out;
    for (const auto& box : host::fake_host().boxes) out.push_back(box.text);
    return out;
  }
  // Reads the profile back from disk. The tests compare it beside the state in memory to see that
  // a change was also written.
  Settings saved() { return load_profile_settings(state.instance.folder).value(); }

  fs::path dir_;
  AppState state;
};

TEST_F(PluginsAdmin, CtrlTabCyclesTheTabsAndClearsTheSelection) {
  open();
  EXPECT_EQ(host::fake_dialogs().dialogs.at(kDialog).focus, 5502);
  EXPECT_EQ(state.plugins_admin.tab, 0);
  // The order is a ring of five tabs: one step back from 0 gives 4, and one step on from 4 gives
  // 0.
  list_event(-8);  // Available back to Deactivated
  EXPECT_EQ(state.plugins_admin.tab, 4);
  EXPECT_EQ(*host::fake_dialogs().value(kDialog, kDeactivatedTab), "1");
  list_event(-7);  // Deactivated on to Available
  EXPECT_EQ(state.plugins_admin.tab, 0);
  list_event(-7);
  list_event(-7);
  ASSERT_EQ(state.plugins_admin.tab, 2);
  select("Zid Converter");
  // The Installed tab lists Mime tools, Zid Converter and ZidExport, so the converter is row 1.
  // The next tab has other rows, and the number would point at a wrong entry if it were kept.
  EXPECT_EQ(state.plugins_admin.selection, 1u);
  list_event(-7);
  EXPECT_EQ(state.plugins_admin.tab, 3);
  EXPECT_FALSE(state.plugins_admin.selection);
}

TEST_F(PluginsAdmin, EmptyTabsSayWhatTheyHold) {
  open();
  click(5521);
  EXPECT_TRUE(titles().empty());
  EXPECT_EQ(details(), "The bundled plugins match the versions in this local list.");
  click(5523);
  EXPECT_TRUE(titles().empty());
  EXPECT_EQ(details(), "Installed DLLs that failed verification at startup appear here.");
  click(kInstalledTab);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Mime tools", "Zid Converter", "ZidExport"}));
  EXPECT_EQ(details(), "Select a plugin for details.");
  select("Mime tools");
  // A search from the end limited to position 0 is a test for the beginning of the text. What
  // follows the version label is left open.
  EXPECT_EQ(details().rfind("Encodes and decodes Base64, quoted-printable data and URLs.\r\nBuilt-in version", 0), 0u)
      << details();
}

// The slot is set up as installed, stored on disk and running at once, so that each of the three
// can be seen to change or stay by itself.
TEST_F(PluginsAdmin, RemovingTheConverterClearsItsPanelFlagAndKeepsTheRunningDll) {
  state.settings.native_plugins[1] = true;
  state.settings.panels.native_converter = true;
  state.plugins[1].loaded = true;
  // The bytes must be the ones whose digest SetUp recorded for slot 1. Without the stored copy,
  // the details would not say "DLL installed" and there would be nothing for Remove to delete.
  ASSERT_TRUE(store_plugin_bytes(state.instance.folder, 1, dll_bytes(1), state.dll_host.digests));
  open();
  click(kInstalledTab);
  select("Zid Converter");
  EXPECT_NE(details().find(" \u00B7 x64 DLL running \u00B7 DLL installed"), std::string::npos) << details();
  EXPECT_TRUE(control(kRemove).enabled);

  // No box answer is queued, and the fake treats that as a dismissed question.
  click(kRemove);  // the question escaped: nothing changes
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_EQ(host::fake_host().boxes[0].choices, "Cancel\nRemove DLL");
  EXPECT_TRUE(state.settings.native_plugins[1]);

  // Answers are positions in the list of choices, counted from 0, so 1 means "Remove DLL" here.
  host::fake_host().box_answers.push_back(1);
  click(kRemove);
  EXPECT_FALSE(state.settings.native_plugins[1]);
  EXPECT_FALSE(saved().native_plugins[1]);
  EXPECT_FALSE(saved().panels.native_converter);
  EXPECT_FALSE(fs::exists(*stored_plugin_path(state.instance.folder, 1)));
  // Removal deletes the stored file and clears the settings, but does not unload what is running
  // in this session. The details checked below therefore still say "running" and no longer
  // "installed".
  EXPECT_TRUE(state.plugins[1].loaded);
  EXPECT_FALSE(state.plugins_admin.selection);
  // The removal cleared the selection, so the row has to be picked again before its details can be
  // read.
  select("Zid Converter");
  EXPECT_NE(details().find(" \u00B7 x64 DLL running"), std::string::npos);
  EXPECT_EQ(details().find("DLL installed"), std::string::npos) << details();
  EXPECT_FALSE(control(kRemove).enabled);
}

TEST_F(PluginsAdmin, LoadingALoadedSlotSaysSoWithoutAsking) {
  state.plugins[0].loaded = true;
  open();
  // A file is still needed: the slot is known only from the chosen DLL. The single box afterwards
  // shows that the refusal came before any question about loading.
  choose_dll(0);
  click(kLoad);
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"La DLL ya está activa."}));
  state.settings.spanish = true;
  // Slot 2 is not loaded but deactivated, which is refused with a message of its own.
  state.settings.disabled_plugins[2] = true;
  choose_dll(2);
  click(kLoad);
  EXPECT_EQ(box_texts().back(), "Active primero el complemento en Desactivados.");
}

TEST_F(PluginsAdmin, LoadForTheSessionAsksThenStopsAtTheWindowsCode) {
  open();
  const std::string path = choose_dll(2);
  // The choices of this question are "OK" and then "Cancelar", so 0 accepts, unlike the install
  // and remove questions, where 1 does.
  host::fake_host().box_answers.push_back(0);
  click(kLoad);
  // Two boxes: the question, which names the path, the module and the digest, and then the failure
  // of the load itself.
  ASSERT_EQ(host::fake_host().boxes.size(), 2u);
  EXPECT_EQ(host::fake_host().boxes[0].text,
            path + "\n\nZidExport.dll   \u00B7   x64\nSHA-256  " + state.dll_host.digests[2] +
                "\n\nLoad this native plugin for this session? It will have the same permissions as the editor.");
  EXPECT_EQ(host::fake_host().boxes[0].choices, "OK\nCancelar");
  EXPECT_EQ(host::fake_host().boxes[1].text, "No se pudo cargar ZidExport (-193)");
  // Loading for the session leaves no trace: neither the installed flag nor a stored copy may
  // appear, or the plug-in would be tried again at the next start.
  EXPECT_FALSE(state.settings.native_plugins[2]);
  EXPECT_FALSE(fs::exists(*stored_plugin_path(state.instance.folder, 2)));
}

TEST_F(PluginsAdmin, InstallStoresTheCopyAndRecordsItInTheSettings) {
  open();
  choose_dll(0);
  click(kInstall);  // declined: nothing stored
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_EQ(host::fake_host().boxes[0].choices, "Cancel\nInstall");
  EXPECT_FALSE(fs::exists(*stored_plugin_path(state.instance.folder, 0)));

  // The declined attempt used up the first file answer, so the file is chosen again.
  choose_dll(0);
  host::fake_host().box_answers.push_back(1);
  click(kInstall);
  // The copy is stored and recorded before the load is tried. The load then fails, as the last box
  // tells, but the installation stays.
  EXPECT_EQ(read_whole_file(*stored_plugin_path(state.instance.folder, 0)).value(), dll_bytes(0));
  EXPECT_TRUE(state.settings.native_plugins[0]);
  EXPECT_TRUE(saved().native_plugins[0]);
  EXPECT_EQ(box_texts().back(), "No se pudo cargar mimeTools (-193)");

  // A file that is no accepted DLL is refused before any question.
  const std::string other = (dir_ / "other.dll").string();
  std::ofstream(other) << "MZ something else";
  host::fake_file_dialogs().answers.push_back(other);
  const size_t boxes = host::fake_host().boxes.size();
  run_command(state, "IDM_SETTING_IMPORTPLUGIN");
  // One more box means the refusal alone. A question followed by a refusal would make two.
  ASSERT_EQ(host::fake_host().boxes.size(), boxes + 1);
  EXPECT_EQ(box_texts().back(), kUnrecognisedDll);
}

TEST_F(PluginsAdmin, ActivatingAnInstalledSlotThatFailsListsItAsIncompatible) {
  // Installed and deactivated together: the slot is then listed on the Deactivated tab and has a
  // stored DLL that activation will try to load.
  state.settings.native_plugins[2] = true;
  state.settings.disabled_plugins[2] = true;
  ASSERT_TRUE(store_plugin_bytes(state.instance.folder, 2, dll_bytes(2), state.dll_host.digests));
  open();
  click(kDeactivatedTab);
  select("ZidExport");
  EXPECT_TRUE(control(kActivate).visible);
  EXPECT_FALSE(control(kDeactivate).visible);
  click(kActivate);
  // Activation clears the flag even though the load fails. The failure is kept per slot with the
  // module name in front, while the box shows the message without it.
  EXPECT_FALSE(state.settings.disabled_plugins[2]);
  EXPECT_FALSE(saved().disabled_plugins[2]);
  EXPECT_EQ(state.plugin_errors[2], "ZidExport: No se pudo cargar ZidExport (-193)");
  EXPECT_EQ(box_texts().back(), "No se pudo cargar ZidExport (-193)");
  EXPECT_TRUE(titles().empty());  // the Deactivated tab holds nothing now
  click(5523);
  EXPECT_EQ(titles(), (std::vector<std::string>{"ZidExport"}));
  select("ZidExport");
  // The recorded failure has a line of its own in the details, hence the line ends on both sides.
  EXPECT_NE(details().find("\r\nZidExport: No se pudo cargar ZidExport (-193)\r\n"), std::string::npos) << details();

  click(kInstalledTab);
  select("ZidExport");
  click(kDeactivate);
  EXPECT_TRUE(state.settings.disabled_plugins[2]);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Mime tools", "Zid Converter"}));

  // The converter switched off takes its Conversion Panel with it.
  host::fake_dialogs().dialogs[9].open = true;
  select("Zid Converter");
  click(kDeactivate);
  // Dialog 9 was only marked open in the fake, so it is the deactivation that closed it.
  EXPECT_FALSE(host::is_dialog_open(9));
  EXPECT_TRUE(saved().disabled_plugins[1]);
}

// The three slots take three paths: slot 0 has a file with a wrong digest, slot 1 is deactivated,
// and slot 2 has an accepted file that cannot be loaded.
TEST_F(PluginsAdmin, StartUpFailuresAreRecordedPerSlotAndListedAsIncompatible) {
  state.settings.native_plugins = {true, true, true};
  state.settings.disabled_plugins[1] = true;
  // This call has to come first. It also creates the store folder, and the stream below that
  // writes the wrong file for slot 0 would not create it.
  ASSERT_TRUE(store_plugin_bytes(state.instance.folder, 2, dll_bytes(2), state.dll_host.digests));
  const fs::path store = dir_ / "profile" / "plugins" / "Pellucor-x64";
  std::ofstream(store / "mimeTools.dll") << "MZ not the accepted build";

  state.no_plugin = true;
  // With plug-ins switched off nothing is tried, so not even the wrong file in slot 0 is recorded
  // as a failure.
  load_installed_plugins(state);
  EXPECT_EQ(state.plugin_errors, (std::array<std::optional<std::string>, 3>{}));
  state.no_plugin = false;

  ::testing::internal::CaptureStderr();
  // Captured because start-up failures go to standard error, one line per failed slot in slot
  // order, and not into a box.
  load_installed_plugins(state);
  const std::string written = ::testing::internal::GetCapturedStderr();
  const std::string slot0 = std::string("mimeTools: ") + kUnrecognisedDll;
  const std::string slot2 = "ZidExport: No se pudo cargar ZidExport (-193)";
  EXPECT_EQ(state.plugin_errors[0], slot0);
  EXPECT_FALSE(state.plugin_errors[1]);  // deactivated: not tried
  EXPECT_EQ(state.plugin_errors[2], slot2);
  EXPECT_EQ(written, "Pellucor \u00B7 " + slot0 + "\nPellucor \u00B7 " + slot2 + "\n");

  open();
  click(5523);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Mime tools", "ZidExport"}));
  click(kInstalledTab);
  // Both failed slots stay installed. The converter is missing here because it is deactivated, not
  // because of a failure.
  EXPECT_EQ(titles(), (std::vector<std::string>{"Mime tools", "ZidExport"}));

  // A slot that starts drops its recorded failure.
  notify_plugin_started(state, 0);
  EXPECT_FALSE(state.plugin_errors[0]);
  EXPECT_EQ(state.plugin_errors[2], slot2);
}

TEST_F(PluginsAdmin, WithoutPluginsEveryActionIsUnusable) {
  // Set before the dialog opens, so that its controls are created in the disabled state.
  state.no_plugin = true;
  state.settings.native_plugins[0] = true;
  open();
  EXPECT_FALSE(control(kLoad).enabled);
  EXPECT_FALSE(control(kInstall).enabled);
  // The clicks are sent although the buttons are disabled, and the menu command bypasses them
  // altogether. The actions themselves must therefore refuse, before a file dialog is shown.
  click(kInstall);
  click(kLoad);
  run_command(state, "IDM_SETTING_IMPORTPLUGIN");
  EXPECT_TRUE(host::fake_file_dialogs().calls.empty());
  click(kInstalledTab);
  select("Mime tools");
  for (int32_t id : {kDeactivate, kRemove}) EXPECT_FALSE(control(id).enabled) << id;
  EXPECT_NE(details().find("Windows x64 \u00B7 Skipped on launch \u00B7 DLL installed"), std::string::npos) << details();
  click(kDeactivate);
  click(kRemove);
  // Unchanged settings and an empty list of boxes show that the last two clicks ended without even
  // a question.
  EXPECT_FALSE(state.settings.disabled_plugins[0]);
  EXPECT_TRUE(host::fake_host().boxes.empty());
}

// The repository's address: the built-in one, or the one plugin-list.json of
// the profile holds, read as the button is pressed; a file that names no web
// address is told in a box naming the file, and nothing opens. Closing the
// dialog writes no address into config.json.
TEST_F(PluginsAdmin, RepositoryButtonOpensTheAddressOfTheProfile) {
  const fs::path file = dir_ / "profile" / "plugin-list.json";
  struct Case {
    const char* content;  // nullptr: no file
    std::string opened;   // "" for none
    std::string told;     // the box's text, "" for none
  };
  // Blanks around the JSON string are accepted, anything else after it is not. In the fifth case
  // the address with its quotes fills columns 1 to 20 and a space column 21, so the error is at
  // column 22.
  const Case cases[] = {
      {nullptr, kDefaultPluginListAddress, ""},
      {R"("https://plugins.example.org/list/")", "https://plugins.example.org/list/", ""},
      {" \"http://127.0.0.1:8080/p\"\n", "http://127.0.0.1:8080/p", ""},
      {"5", "", file.string() + " \u00B7 invalid type: integer `5`, expected a string at line 1 column 1"},
      {R"("https://a.example/" x)", "", file.string() + " \u00B7 trailing characters at line 1 column 22"},
      {R"("ftp://plugins.example.org/")", "",
       file.string() + " \u00B7 Not a web address (http:// or https://): ftp://plugins.example.org/"},
  };
  // Opened once for all cases: the file changes while the dialog is up, and each press must see
  // the current content.
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "no file");
    fs::remove(file);
    if (c.content) std::ofstream(file, std::ios::binary) << c.content;
    // Both records grow with each press, so they are emptied to compare one case at a time.
    host::fake_opened_urls().clear();
    host::fake_host().boxes.clear();
    click(5511);
    EXPECT_EQ(host::fake_opened_urls(), c.opened.empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{c.opened});
    EXPECT_EQ(box_texts(), c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
  }
  // Closing saves the settings, which creates the config.json that is read below.
  click(99);
  EXPECT_FALSE(host::is_dialog_open(kDialog));
  auto config = read_whole_file((dir_ / "profile" / "config.json").string());
  ASSERT_TRUE(config);
  EXPECT_EQ(config->find("plugin_list"), std::string::npos);
}

// An older config.json kept the address among the search engine's keys: the
// first start takes it over into plugin-list.json, once, and only when it is
// not the built-in one; a plugin-list.json already there is never replaced.
TEST_F(PluginsAdmin, AnAddressOfAnOlderConfigFileMovesToItsOwnFileOnce) {
  const fs::path profile = dir_ / "profile", file = profile / "plugin-list.json";
  // Puts the address where the older format had it, inside the search_engine object. The value
  // goes in unescaped, which is enough for the addresses used here.
  auto older = [](const std::string& address) {
    return R"({"spanish":false,"search_engine":{"provider":"Yahoo","custom":"","plugin_list":")" + address +
           R"("}})";
  };
  struct Case {
    std::string config;
    const char* before;  // plugin-list.json before the start; nullptr: none
    const char* after;   // and after it
  };
  // Only the first case creates a file. The built-in address, a value that is no string and an
  // absent key leave none, and none of them makes the load fail.
  const Case cases[] = {
      {older("https://mirror.example.org/list/"), nullptr, R"("https://mirror.example.org/list/")"},
      {older(kDefaultPluginListAddress), nullptr, nullptr},
      {older("https://mirror.example.org/list/"), R"("https://mine.example.org/")", R"("https://mine.example.org/")"},
      {R"({"search_engine":{"plugin_list":5}})", nullptr, nullptr},
      {R"({"search_engine":{"provider":"Yahoo"}})", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    fs::remove(file);
    if (c.before) std::ofstream(file, std::ios::binary) << c.before;
    std::ofstream(profile / "config.json", std::ios::binary) << c.config;
    auto loaded = load_profile_settings(profile.string());
    ASSERT_TRUE(loaded) << loaded.text().en;
    // A search engine without a provider falls back to Google. This also shows that the rest of
    // the object is still read when the old key holds a number.
    EXPECT_EQ(loaded->search_engine.provider, c.config.find("Yahoo") != std::string::npos ? Provider::Yahoo
                                                                                              : Provider::Google);
    auto kept = read_whole_file(file.string());
    EXPECT_EQ(kept ? std::optional<std::string>(*kept) : std::nullopt,
              c.after ? std::optional<std::string>(c.after) : std::nullopt);
    // The owner-only mode is checked only where the load created the file. In the case with an
    // earlier file, the test wrote it with default permissions.
    if (c.after && !c.before) {
      EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
  }
  // The taken-over address is the one the button opens; the next save of the
  // settings leaves the key out, and the file keeps the address.
  fs::remove(file);
  std::ofstream(profile / "config.json", std::ios::binary) << older("https://mirror.example.org/list/");
  // Loading is what moves the address, so it has to happen before the dialog is used.
  state.settings = load_profile_settings(profile.string()).value();
  open();
  host::fake_opened_urls().clear();
  click(5511);
  EXPECT_EQ(host::fake_opened_urls(), std::vector<std::string>{"https://mirror.example.org/list/"});
  click(99);
  // The old key is gone from config.json after the save. The load that follows finds nothing to
  // take over and must leave the separate file as it is.
  EXPECT_EQ(read_whole_file((profile / "config.json").string())->find("plugin_list"), std::string::npos);
  state.settings = load_profile_settings(profile.string()).value();
  EXPECT_EQ(*read_whole_file(file.string()), R"("https://mirror.example.org/list/")");
}

}  // namespace
}  // namespace pellucor

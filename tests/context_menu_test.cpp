/*
 * Checks the way from a context menu XML file to the popup on screen: parsing items into command
 * entries, refusing unusable files, normalizing labels, resolving the built-in template, and
 * showing the tab and editor menus. The parser tests work on strings alone. The fixture tests call
 * show_context_menu against a fake host that records menu calls and message boxes and answers
 * editor queries; popup() then turns that record into short texts to compare. The record grows
 * with each menu shown, so a test that shows a second menu clears fake_menus() first.
 */
#include "src/context_menu.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/fake_host.h"
#include "src/commands.h"
#include "tests/every_command_handled.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menus.h"

namespace pellucor {
namespace {

// Scintilla message numbers, used as keys into the fake view's table of answers.
constexpr uint32_t kSciGetCurrentPos = 2008, kSciIndicatorValueAt = 2507, kSciGetSelectionEmpty = 2650;

// Supplies the two enclosing elements without which the parser refuses a file. The items go in as
// raw XML, so an ampersand in a label must already be written as an entity.
std::string menu_file(const std::string& items) {
  return "<ZavuzevPlus><ScintillaContextMenu>" + items + "</ScintillaContextMenu></ZavuzevPlus>";
}

// Each entry as "command", "command@folder" or "|" for a separator.
std::vector<std::string> commands_of(const std::vector<ContextMenuEntry>& entries) {
  std::vector<std::string> out;
  // An empty command marks a separator. Its folder is not written out, so a separator inside a
  // folder compares equal to one outside.
  for (const auto& e : entries) out.push_back(e.command.empty() ? "|" : e.command + (e.folder.empty() ? "" : "@" + e.folder));
  return out;
}

// An id that names a menu command is enough by itself. The ids -1, a lone plus sign and
// 4294967296, which is one past the largest 32-bit value, fall through to the menu and item names.
// Names are compared with letter case, so "cut" finds nothing where "Cut" does, and an item of the
// "Convert Case to" submenu is also found through its parent, Edit.
TEST(ContextMenuFile, ResolvesItemsByNumberOrByMenuLabels) {
  struct Case {
    const char* item;
    std::vector<std::string> expected;  // entries after a leading Copy item
  } cases[] = {
      {R"(<Item id="0"/>)", {"|"}},
      {R"(<Item id="+43022"/>)", {"IDM_SEARCH_MARKALLEXT1"}},
      {R"(<Item id="43022" FolderName="F"/>)", {"IDM_SEARCH_MARKALLEXT1@F"}},
      {R"(<Item id="-1" MenuEntryName="Edit" MenuItemName="Paste"/>)", {"IDM_EDIT_PASTE"}},
      {R"(<Item id="+" MenuEntryName="Edit" MenuItemName="Paste"/>)", {"IDM_EDIT_PASTE"}},
      {R"(<Item id="4294967296" MenuEntryName="Edit" MenuItemName="Paste"/>)", {"IDM_EDIT_PASTE"}},
      {R"(<Item id="99999"/>)", {}},
      {R"(<Item id="2013"/>)", {}},  // an editor message, not a menu command
      {R"(<Item MenuEntryName="Edit" MenuItemName="Cut"/>)", {"IDM_EDIT_CUT"}},
      {R"(<Item MenuEntryName=" Edit " MenuItemName="Save As..."/>)", {}},  // Save As is in File
      {R"(<Item MenuEntryName="File" MenuItemName="Save As..."/>)", {"IDM_FILE_SAVEAS"}},
      {R"(<Item MenuEntryName="Edit" MenuItemName="cut"/>)", {}},
      {R"(<Item MenuEntryName="Convert Case to" MenuItemName="UPPERCASE"/>)", {"IDM_EDIT_UPPERCASE"}},
      {R"(<Item MenuEntryName="Edit" MenuItemName="UPPERCASE"/>)", {"IDM_EDIT_UPPERCASE"}},
      {R"(<Item PluginEntryName="MIME Tools" PluginCommandItemName="Base64 Decode"/>)", {"PLUGIN_CMD_B64_DECODE"}},
      {R"(<Item MenuEntryName="Edit"/>)", {}},
      {R"(<Item FolderName="F"/>)", {}},
      {R"(<Other id="42001"/>)", {}},
  };
  for (const Case& c : cases) {
    // The Copy item in front keeps the file valid when the item under test resolves to nothing;
    // alone, such an item would make the parser refuse the whole file.
    auto parsed = parse_context_menu_xml(menu_file(std::string(R"(<Item id="42002"/>)") + c.item));
    ASSERT_TRUE(parsed) << c.item << ": " << parsed.text().es;
    std::vector<std::string> expected = {"IDM_EDIT_COPY"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(commands_of(*parsed), expected) << c.item;
  }
  // The entity is decoded while reading, so the entry stores a plain ampersand. Doubling it for
  // the menu happens later, when the popup is built.
  auto labelled = parse_context_menu_xml(menu_file(R"(<Item id="42001" ItemNameAs="Snip &amp; keep" TranslateID="t"/>)"));
  ASSERT_TRUE(labelled);
  EXPECT_EQ(labelled->front(), (ContextMenuEntry{"IDM_EDIT_CUT", "", "Snip & keep", "t"}));
}

// Refusal concerns the file as a whole: a missing enclosing element, too many items, or no known
// command at all. A separator does not count as a command, so one separator beside two unknown
// items is still refused.
TEST(ContextMenuFile, RefusesFilesThatCannotMakeAMenu) {
  std::string many;
  // 2,049 items, one above the limit. The same string is shortened at the end of the test to check
  // the limit itself.
  for (int i = 0; i < 2049; ++i) many += R"(<Item id="42001"/>)";
  struct Case {
    std::string xml;
    const char* error;
  } cases[] = {
      {"<Other><ScintillaContextMenu><Item id=\"42001\"/></ScintillaContextMenu></Other>", "Falta el elemento ZavuzevPlus."},
      {"<ZavuzevPlus><Menu/></ZavuzevPlus>", "Falta el menú de edición."},
      {menu_file(many), "Demasiadas entradas en el menú contextual."},
      {menu_file(R"(<Item id="0"/><Item id="2013"/><Item MenuEntryName="Edit" MenuItemName="Nothing"/>)"),
       "El archivo no contiene comandos conocidos."},
      {"<ZavuzevPlus>", nullptr},  // the reader's own message
  };
  for (const Case& c : cases) {
    auto parsed = parse_context_menu_xml(c.xml);
    ASSERT_FALSE(parsed) << c.xml.substr(0, 60);
    // A null error marks the unclosed element. Its wording comes from the XML reader, so the test
    // asks only that there is some text.
    if (c.error) {
      EXPECT_EQ(parsed.text().es, c.error);
    }
    EXPECT_FALSE(parsed.text().es.empty());
  }
  // Cutting exactly one item's length leaves 2,048 whole items and well-formed XML.
  many.resize(many.size() - std::string(R"(<Item id="42001"/>)").size());
  EXPECT_TRUE(parse_context_menu_xml(menu_file(many)));  // 2,048 is allowed
}

// A single ampersand disappears and a doubled one becomes one. Trailing dots or an ellipsis are
// stripped once and blanks trimmed after that: "A . ." loses its last dot, then the blank before
// it, and the dot that is now last stays.
TEST(ContextMenuFile, NormalizesLabels) {
  for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"&Find...", "Find"}, {" Save &As\xE2\x80\xA6 ", "Save As"}, {"Tom && Jerry", "Tom & Jerry"}, {"A . .", "A ."}})
    EXPECT_EQ(normalized_menu_label(in), out) << in;
}

// The parser drops an unknown item without a message, so only a comparison with the full list, in
// order, reveals a template item that no longer resolves.
TEST(ContextMenuFile, TemplateResolvesEveryItem) {
  auto parsed = parse_context_menu_xml(context_menu_template_xml());
  ASSERT_TRUE(parsed);
  std::vector<std::string> got = commands_of(*parsed);
  // The folder suffixes start with "@" to match the form commands_of() writes, as in
  // "IDM_SEARCH_MARKALLEXT1@Style all occurrences of token".
  const std::string all = "@Style all occurrences of token", one = "@Style one token", clear = "@Clear style",
                    plugin = "@Plugin commands";
  std::vector<std::string> expected = {"IDM_EDIT_CUT", "IDM_EDIT_COPY", "IDM_EDIT_PASTE", "IDM_EDIT_DELETE",
                                       "IDM_EDIT_SELECTALL", "IDM_EDIT_BEGINENDSELECT",
                                       "IDM_EDIT_BEGINENDSELECT_COLUMNMODE", "|"};
  for (const char* name : {"IDM_SEARCH_MARKALLEXT1", "IDM_SEARCH_MARKALLEXT2", "IDM_SEARCH_MARKALLEXT3",
                           "IDM_SEARCH_MARKALLEXT4", "IDM_SEARCH_MARKALLEXT5"})
    expected.push_back(name + all);
  for (int i = 1; i <= 5; ++i) expected.push_back("IDM_SEARCH_MARKONEEXT" + std::to_string(i) + one);
  for (int i = 1; i <= 5; ++i) expected.push_back("IDM_SEARCH_UNMARKALLEXT" + std::to_string(i) + clear);
  expected.push_back("IDM_SEARCH_CLEARALLMARKS" + clear);
  for (const char* name : {"|", "PLUGIN_CMD_B64@", "PLUGIN_CMD_B64_DECODE@", "PLUGIN_CMD_COPY_ALL@", "|",
                           "IDM_EDIT_UPPERCASE", "IDM_EDIT_LOWERCASE", "|", "IDM_EDIT_OPENSELECTEDFILETOEDIT",
                           "IDM_EDIT_SEARCHONINTERNET", "|", "IDM_EDIT_BLOCK_COMMENT", "IDM_EDIT_STREAM_COMMENT",
                           "IDM_EDIT_STREAM_UNCOMMENT", "|", "IDM_VIEW_HIDELINES"}) {
    std::string entry = name;
    // A name ending in "@" belongs to the plug-in folder. Dropping the suffix's own "@" leaves
    // just one: "PLUGIN_CMD_B64@" becomes "PLUGIN_CMD_B64@Plugin commands".
    if (entry.ends_with("@")) entry += plugin.substr(1);
    expected.push_back(entry);
  }
  EXPECT_EQ(got, expected);
  // Twelve entries follow PLUGIN_CMD_COPY_ALL in the expected list, which puts it thirteenth from
  // the end. Adding or removing an entry behind it shifts this index.
  EXPECT_EQ((*parsed)[parsed->size() - 13].label, "Copy Text with Syntax Highlighting");
}

// Gives each test a fresh state with one unsaved document in a tab of the first pane, English
// labels, and an empty profile folder of its own.
class ContextMenus : public ::testing::Test {
 public:
  void SetUp() override {
    // The fake host keeps its records outside the fixture, so menu calls or answers left by an
    // earlier test would otherwise turn up in this one.
    host::reset_fake_host();
    host::fake_views() = {};
    host::fake_menus() = {};
    uint64_t id = state.next_document_id++;
    state.documents[id].id = id;
    state.documents[id].name = "new 1";
    Tab tab;
    tab.document = id;
    state.panes[0].tabs.push_back(tab);
    state.settings_lookup = build_settings_lookup(Profile::Windows, {});
    state.settings.spanish = false;
    // The process id keeps test programs that run at the same time out of each other's folder.
    // Removing the folder first clears what an interrupted run with the same id may have left.
    folder = std::filesystem::temp_directory_path() / ("context_menu_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    state.instance.folder = folder.string();
    // 1 means that the selection is empty, which is what makes Delete and the case commands grey
    // in the default editor menu.
    answer(kSciGetSelectionEmpty, 1);
    handle_every_table_command();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  void answer(uint32_t message, intptr_t value) { host::fake_views().answers[{0, message}] = value; }
  // Replaces any earlier contents. The temporary stream closes at the end of the statement, so the
  // text is on disk before the menu reads it.
  void write_profile_file(const std::string& text) { std::ofstream(folder / "contextMenu.xml") << text; }

  // The popup as short texts: "+label" opens, "-" closes, "|" separates, an
  // item is its label; "[" and "]" begin and show the popup.
  static std::vector<std::string> popup() {
    std::vector<std::string> out;
    // Walks every call since fake_menus() was last reset; two menus shown without a reset between
    // them would run together in one list.
    for (const auto& call : host::fake_menus().calls) {
      switch (call.kind) {
        case kMenuPopup: out.push_back("["); break;
        case kMenuShowPopup: out.push_back("]"); break;
        case kMenuOpen: out.push_back("+" + call.label); break;
        case kMenuClose: out.push_back("-"); break;
        case kMenuSeparator: out.push_back("|"); break;
        default: out.push_back(call.label);
      }
    }
    return out;
  }
  // Looks an item up by its command's number, so the language of the labels does not matter. The
  // name must be in the command table, whose entry is dereferenced. The result is null when the
  // popup lacks the item, and it points into the recorded calls, so it is no longer valid once
  // fake_menus() is reset.
  static const host::FakeMenus::Call* item(const std::string& name) {
    for (const auto& call : host::fake_menus().calls)
      if (call.kind == kMenuItem && call.id == command_entry_by_name(name)->num) return &call;
    return nullptr;
  }

  AppState state;
  std::filesystem::path folder;
};

TEST_F(ContextMenus, TabMenuShowsItsFixedItemsInEitherLanguage) {
  show_context_menu(state, true);
  EXPECT_EQ(popup(), (std::vector<std::string>{
                         "[", "&Close", "Close All &BUT Current Document", "Close All to the &Left",
                         "Close All to the &Right", "Pin Tab", "|", "&Save", "Save &As...", "Re&load from Disk",
                         "&File Manager", "|", "Copy Current Full File &Path", "Copy Current &Filename", "|",
                         "&Move to Other View", "&Clone to Other View", "]"}));
  // A new document has no file: reloading and the file manager are grey.
  EXPECT_EQ(item("IDM_FILE_RELOAD")->state, 0u);
  EXPECT_EQ(item("IDM_FILE_OPEN_FOLDER")->state, 0u);
  EXPECT_EQ(item("IDM_FILE_CLOSE")->state, kItemEnabled);

  host::fake_menus() = {};
  state.settings.spanish = true;
  // This text is not XML. Had the tab menu parsed it, a message box would have appeared, which the
  // check for no boxes at the end rules out.
  write_profile_file("not read for the tab menu");
  show_context_menu(state, true);
  std::vector<std::string> got = popup();
  // The same length as the English list, so positions 1, 5 and 16 hold the translations of
  // "&Close", "Pin Tab" and "&Clone to Other View".
  ASSERT_EQ(got.size(), 18u);
  EXPECT_EQ(got[1], "C&errar");
  EXPECT_EQ(got[5], "Anclar pestaña");
  EXPECT_EQ(got[16], "&Clonar en la otra vista");
  EXPECT_TRUE(host::fake_host().boxes.empty());
}

TEST_F(ContextMenus, EditorMenuFromTheDefaultWithFoldersAndStates) {
  show_context_menu(state, false);
  std::vector<std::string> got = popup();
  std::vector<std::string> head = {"[", "Cu&t", "&Copy", "&Paste", "&Delete", "Select &all", "Begin/End &Select",
                                   "Begin/End Select in Column Mode", "|", "+Style all occurrences of token"};
  ASSERT_GT(got.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + head.size()), head);
  // Gives got.size() for a text that is missing. The list is captured by reference, so after got
  // is replaced further down the same lambda searches the Spanish popup.
  auto at = [&](const std::string& text) { return std::find(got.begin(), got.end(), text) - got.begin(); };
  // Each folder is closed before the next opens; separators sit between the groups.
  EXPECT_EQ(got[at("+Style one token") - 1], "-");
  EXPECT_EQ(got[at("+Clear style") - 1], "-");
  EXPECT_EQ(got[at("+Plugin commands") - 1], "|");
  EXPECT_EQ(got[at("+Plugin commands") - 2], "-");
  // The two Base64 items take offsets 1 and 2 behind the folder's opening; the label at offset 3
  // is the template's own, not the one from the command table.
  EXPECT_EQ(got[at("+Plugin commands") + 3], "Copy Text with Syntax Highlighting");
  EXPECT_EQ(got[at("+Plugin commands") + 4], "-");
  std::vector<std::string> tail = {"|", "Toggle Single Line Comment", "Block Comment", "Block Uncomment", "|",
                                   "Hide lines", "]"};
  EXPECT_EQ(std::vector<std::string>(got.end() - tail.size(), got.end()), tail);
  // Nothing selected: deleting and changing case are grey.
  EXPECT_EQ(item("IDM_EDIT_DELETE")->state, 0u);
  EXPECT_EQ(item("IDM_EDIT_UPPERCASE")->state, 0u);
  EXPECT_EQ(item("IDM_EDIT_SELECTALL")->state, kItemEnabled);
  EXPECT_TRUE(host::fake_host().boxes.empty());

  // The language is read when a menu is shown, so the same state can produce both popups.
  host::fake_menus() = {};
  state.settings.spanish = true;
  show_context_menu(state, false);
  got = popup();
  EXPECT_EQ(got[1], "Cor&tar");
  for (const char* folder_label : {"+Aplicar estilo a todas las coincidencias", "+Aplicar estilo a una coincidencia",
                                   "+Quitar estilo", "+Comandos de complementos"})
    EXPECT_NE(at(folder_label), static_cast<long>(got.size())) << folder_label;
  EXPECT_EQ(got[at("+Quitar estilo") + 1], "Quitar el &1.er estilo");
}

TEST_F(ContextMenus, PluginItemsFollowTheSwitchesAndTheLinkItemComesFirst) {
  state.settings.disabled_plugins = {true, false, false};  // MIME Tools off
  // A non-zero indicator value at the caret stands for a link there. It puts Copy Link and a
  // separator in front of the menu.
  answer(kSciGetCurrentPos, 4);
  answer(kSciIndicatorValueAt, 1);
  show_context_menu(state, false);
  std::vector<std::string> got = popup();
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 4), (std::vector<std::string>{"[", "Copy Link", "|", "Cu&t"}));
  // With MIME Tools off its two Base64 items are left out, yet the folder still opens because one
  // item remains in it.
  auto plugins = std::find(got.begin(), got.end(), "+Plugin commands");
  ASSERT_NE(plugins, got.end());
  EXPECT_EQ(*(plugins + 1), "Copy Text with Syntax Highlighting");
  EXPECT_EQ(*(plugins + 2), "-");

  host::fake_menus() = {};
  state.no_plugin = true;
  // The Base64 item drops out, which leaves the separator behind it in first place. The two
  // adjacent separators after Copy Link shrink to one. Folder A opens twice because a separator
  // stands between its items, and Copy Link is not added again although the caret is still on a
  // link.
  write_profile_file(menu_file(R"(<Item PluginEntryName="MIME Tools" PluginCommandItemName="Base64 Encode"/>
      <Item id="0"/><Item id="42082"/><Item id="0"/><Item id="0"/><Item id="42001" FolderName="A"/>
      <Item id="42002" FolderName="A"/><Item id="0"/><Item id="42005" FolderName="A"/><Item id="0"/>)"));
  show_context_menu(state, false);
  // The file lists Copy Link itself; a leading separator and a trailing one are dropped.
  EXPECT_EQ(popup(), (std::vector<std::string>{"[", "Copy Link", "|", "+A", "Cu&t", "&Copy", "-", "|", "+A",
                                               "&Paste", "-", "]"}));
}

TEST_F(ContextMenus, ProfileFileIsReadEachTimeAndABadOneFallsBackToTheDefault) {
  write_profile_file(menu_file(R"(<Item id="42002" ItemNameAs="Copy &amp; go"/>)"));
  show_context_menu(state, false);
  // In a menu a single ampersand would mark an access key, so the one in the file's label is
  // doubled to be shown as a character.
  EXPECT_EQ(popup(), (std::vector<std::string>{"[", "Copy && go", "]"}));

  host::fake_menus() = {};
  write_profile_file(menu_file(R"(<Item MenuEntryName="Edit" MenuItemName="Nothing"/>)"));
  show_context_menu(state, false);
  // The boxes are not cleared between the two menus, so a count of one also shows that the first,
  // valid file caused no message.
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  // The language setting is English here, so the box holds the English form of the message that
  // the parser tests check in Spanish.
  EXPECT_NE(host::fake_host().boxes[0].text.find("The file names no known command."), std::string::npos);
  std::vector<std::string> got = popup();
  ASSERT_GT(got.size(), 3u);
  EXPECT_EQ(got[1], "Cu&t");
  EXPECT_EQ(got.back(), "]");
  EXPECT_TRUE(std::filesystem::exists(folder / "contextMenu.xml"));  // left as it was
}

}  // namespace
}  // namespace pellucor

// The embedded commands table: its invariants, its look-ups and the names
// that other modules rely on.
#include "src/commands.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "tests/support/fixed_menu_texts.h"

using namespace pellucor;

namespace {

// Returns a reference to the shared table, so pointers to its rows can be compared across calls.
const Catalogue& cat() { return commands_catalogue(); }

// Reduces a label to its bare words: "&Find..." becomes "Find". Inner spaces and letter case are
// kept, so look-ups by the result remain case-sensitive.
std::string normalized(std::string_view label) {
  std::string s = strip_mnemonics(label);
  auto trim = [](std::string& t) {
    while (!t.empty() && (t.front() == ' ')) t.erase(t.begin());
    while (!t.empty() && (t.back() == ' ')) t.pop_back();
  };
  trim(s);
  // Removes trailing full stops and ellipsis characters in any mixture. The ellipsis takes three
  // bytes in UTF-8, hence the comparison and cut of three.
  while (true) {
    if (!s.empty() && s.back() == '.') s.pop_back();
    else if (s.size() >= 3 && s.compare(s.size() - 3, 3, "…") == 0) s.resize(s.size() - 3);
    else break;
  }
  // A second trim is needed because removing the dots can expose a space: "Run ..." is "Run " at
  // this point.
  trim(s);
  return s;
}

// (enclosing submenu label, command label) -> command, as the context-menu
// reader resolves names; the first command keeps a key.
std::map<std::pair<std::string, std::string>, std::string> name_map() {
  std::map<std::pair<std::string, std::string>, std::string> out;
  // Labels of the submenus open at the current row, outermost first. Popping relies on balanced
  // rows, which MenuRowsNestAndNameEachCommandOnce checks.
  std::vector<std::string> stack;
  for (const MenuRow& r : cat().menu) {
    if (r.opens()) stack.push_back(normalized(r.en));
    else if (r.closes()) stack.pop_back();
    else if (r.is_command()) {
      const Command* c = command_entry_by_name(r.first);
      if (!c) continue;
      // The command is filed under every enclosing submenu, not just the nearest, so "UPPERCASE"
      // is found under both "Edit" and "Convert Case to". The label comes from the command because
      // command rows in the menu carry none.
      for (const auto& s : stack) out.emplace(std::make_pair(s, normalized(c->en)), c->id);
    }
  }
  return out;
}

}  // namespace

TEST(CommandsTable, SizesMatchTheDocumentedCounts) {
  EXPECT_EQ(cat().commands.size(), 637u);
  EXPECT_EQ(cat().menu.size(), 758u);
  EXPECT_EQ(cat().flat_languages.size(), 102u);
  EXPECT_EQ(cat().toolbar.size(), 41u);
  EXPECT_EQ(cat().key_names.size(), 104u);

  std::map<std::string, int> kinds;
  // Each row falls into exactly one kind, so the four counts below must add up to the menu size:
  // 91 + 91 + 56 + 520 = 758. A row added to the menu changes both this sum and the total above.
  for (const MenuRow& r : cat().menu) kinds[r.opens() ? "+" : r.closes() ? "-" : r.separator() ? "|" : "item"]++;
  EXPECT_EQ(kinds["+"], 91);
  EXPECT_EQ(kinds["-"], 91);
  EXPECT_EQ(kinds["|"], 56);
  EXPECT_EQ(kinds["item"], 520);
}

TEST(CommandsTable, IdsAndNumbersAreUniqueAndInTheirBlocks) {
  std::set<std::string> ids;
  std::set<std::uint32_t> nums;
  // Both bounds are inclusive. A prefix with two separate ranges does not fit this shape and is
  // checked by hand further down.
  struct Block { const char* prefix; std::uint32_t lo, hi; };
  const Block blocks[] = {
      {"IDM_FILE_", 41001, 41027},   {"IDM_SEARCH_", 43001, 43069}, {"IDM_FORMAT_", 45001, 45068},
      {"IDM_LANG_", 46002, 46301},   {"IDM_SETTING_", 48005, 48018}, {"IDM_TOOL_", 48501, 48512},
      {"IDM_WINDOW_", 11001, 11020}, {"IDM_MACRO_", 42018, 42032},  {"IDM_EXECUTE", 49000, 49001},
      {"IDM_SYSTRAYPOPUP_", 43101, 43105}, {"IDM_DOCLIST_", 43501, 43504}, {"SCI_", 2004, 2653},
      {"RUN_", 21000, 21002},        {"PLUGIN_CMD_", 22000, 22027},  {"IDC_", 50003, 50005},
  };
  for (const Command& c : cat().commands) {
    // insert reports false in second when the value was already present, so a duplicate fails here
    // and is named in the message.
    EXPECT_TRUE(ids.insert(c.id).second) << c.id;
    EXPECT_TRUE(nums.insert(c.num).second) << c.num;
    EXPECT_GE(c.num, 1001u);
    EXPECT_LE(c.num, 50011u);
    EXPECT_FALSE(c.en.empty()) << c.id;
    EXPECT_FALSE(c.es.empty()) << c.id;
    if (c.id.rfind("SCI_", 0) == 0) {
      // SCI_ commands have no wording of their own: both labels repeat the id.
      EXPECT_EQ(c.en, c.id);
      EXPECT_EQ(c.es, c.id);
    }
    for (const Block& b : blocks) {
      // rfind with position 0 tests for a prefix. IDM_FILE_PRINTNOW is exempt because its number,
      // 1001, lies far below the 41001 to 41027 block of its prefix.
      if (c.id.rfind(b.prefix, 0) == 0 && c.id != "IDM_FILE_PRINTNOW") {
        EXPECT_GE(c.num, b.lo) << c.id;
        EXPECT_LE(c.num, b.hi) << c.id;
      }
    }
    // Edit commands occupy two ranges, so either one is accepted; the same goes for the view
    // commands below.
    if (c.id.rfind("IDM_EDIT_", 0) == 0) {
      EXPECT_TRUE((c.num >= 42001 && c.num <= 42106) || (c.num >= 50000 && c.num <= 50011)) << c.id;
    }
    if (c.id.rfind("IDM_VIEW_", 0) == 0) {
      EXPECT_TRUE((c.num >= 44009 && c.num <= 44131) || (c.num >= 10001 && c.num <= 10006)) << c.id;
    }
  }
}

TEST(CommandsTable, DefaultKeysAreUniqueAtMostTwoAndRoundTripAsText) {
  // Maps each shortcut to the first command that holds it. A second holder makes emplace fail
  // without overwriting, which lets the message name both commands.
  std::map<ShortcutCode, std::string> owner;
  int one = 0;
  std::map<std::string, std::vector<std::string>> two;
  for (const Command& c : cat().commands) {
    ASSERT_LE(c.keys.size(), 2u) << c.id;
    if (c.keys.size() == 1) ++one;
    for (ShortcutCode k : c.keys) {
      EXPECT_NE(k, 0) << c.id;
      auto [it, fresh] = owner.emplace(k, c.id);
      EXPECT_TRUE(fresh) << format_shortcut(k) << " on " << c.id << " and " << it->second;
      // Formatting and parsing must be inverses for every default key. The assertion on ok comes
      // before the dereference because a failed parse holds no code to compare.
      auto back = parse_shortcut_text(format_shortcut(k));
      ASSERT_TRUE(back.ok()) << format_shortcut(k);
      EXPECT_EQ(*back, k);
    }
    // Keeps the stored order of the pair, so swapping the two keys of a command in the table fails
    // the comparison below.
    if (c.keys.size() == 2) two[c.id] = {format_shortcut(c.keys[0]), format_shortcut(c.keys[1])};
  }
  EXPECT_EQ(one, 181);  // with Alt+Up and Alt+Down of the hint steps
  const std::map<std::string, std::vector<std::string>> expected = {
      {"IDM_EDIT_CUT", {"Shift+Delete", "Ctrl+X"}},   {"IDM_EDIT_COPY", {"Ctrl+Insert", "Ctrl+C"}},
      {"IDM_EDIT_PASTE", {"Shift+Insert", "Ctrl+V"}}, {"SCI_UNDO", {"Ctrl+Z", "Alt+Backspace"}},
      {"SCI_REDO", {"Ctrl+Y", "Ctrl+Shift+Z"}},       {"SCI_NEWLINE", {"Enter", "Shift+Enter"}},
      {"SCI_DELETEBACK", {"Backspace", "Shift+Backspace"}},
  };
  EXPECT_EQ(two, expected);
}

// A redirect leads from an SCI_ command to the menu command that stands for it. The default keys
// stay on the SCI_ side; giving the target keys as well would split one action's shortcuts over
// two entries.
TEST(CommandsTable, RedirectsPointAtMenuCommandsWithoutKeys) {
  const std::map<std::string, std::string> expected = {
      {"SCI_SELECTALL", "IDM_EDIT_SELECTALL"}, {"SCI_CLEAR", "IDM_EDIT_DELETE"},
      {"SCI_UNDO", "IDM_EDIT_UNDO"},           {"SCI_REDO", "IDM_EDIT_REDO"},
      {"SCI_ZOOMIN", "IDM_VIEW_ZOOMIN"},       {"SCI_ZOOMOUT", "IDM_VIEW_ZOOMOUT"},
      {"SCI_SETZOOM", "IDM_VIEW_ZOOMRESTORE"}, {"SCI_LINEDUPLICATE", "IDM_EDIT_DUP_LINE"},
  };
  std::map<std::string, std::string> found;
  for (const Command& c : cat().commands) {
    if (c.redirect.empty()) continue;
    found[c.id] = c.redirect;
    const Command* target = command_entry_by_name(c.redirect);
    ASSERT_NE(target, nullptr) << c.redirect;
    EXPECT_TRUE(target->keys.empty()) << c.redirect;
  }
  EXPECT_EQ(found, expected);
  // Looks the id up without a null check, so pass only ids that exist in the table.
  auto text = [](const char* id) {
    std::string s;
    for (ShortcutCode k : command_entry_by_name(id)->keys) s += (s.empty() ? "" : ", ") + format_shortcut(k);
    return s;
  };
  EXPECT_EQ(text("SCI_ZOOMIN"), "Ctrl+Num+");
  EXPECT_EQ(text("SCI_ZOOMOUT"), "Ctrl+Num-");
  EXPECT_EQ(text("SCI_SETZOOM"), "Ctrl+Num/");
  EXPECT_EQ(text("SCI_CLEAR"), "Delete");
  // A redirecting command may have no key itself, so an empty list here is a valid state.
  EXPECT_EQ(text("SCI_LINEDUPLICATE"), "");
}

TEST(CommandsTable, QuotedRowsReadAsDocumented) {
  // The keys column holds the formatted shortcuts in stored order, joined by one space, and is
  // empty for a command without any. Labels are compared with their mnemonic marks included.
  struct Row { const char* id; std::uint32_t num; const char* en; const char* es; const char* keys; };
  const Row rows[] = {
      {"IDM_FILE_NEW", 41001, "&New", "&Nuevo", "Ctrl+N"},
      {"IDM_FILE_PRINTNOW", 1001, "Print No&w", "Imprimir a&hora", ""},
      {"IDM_EDIT_CUT", 42001, "Cu&t", "Cor&tar", "Shift+Delete Ctrl+X"},
      {"IDM_EDIT_UNDO", 42003, "&Undo", "&Deshacer", ""},
      {"SCI_UNDO", 2176, "SCI_UNDO", "SCI_UNDO", "Ctrl+Z Alt+Backspace"},
      {"IDM_SEARCH_FIND", 43001, "&Find...", "&Buscar...", "Ctrl+F"},
      {"IDM_VIEW_ZOOMIN", 44023, "Zoom &In (Ctrl+Mouse Wheel Up)", "&Aumentar zoom (Ctrl + rueda del ratón adelante)", ""},
      {"IDM_LANG_TEXT", 46016, "None (Normal Text)", "Ninguno (texto normal)", ""},
      {"IDM_EXECUTE", 49000, "&Run...", "E&jecutar...", "F5"},
      {"IDC_NEXT_DOC", 50004, "Switch to next document", "Switch to next document", "Ctrl+Tab"},
      {"MACRO_TRIM_SAVE", 20000, "Trim Trailing Space and Save", "Trim Trailing Space and Save", "Alt+Shift+S"},
      {"RUN_WIKI", 21001, "Wikipedia Search", "Wikipedia Search", "Alt+F3"},
      {"PLUGIN_CMD_B64", 22000, "Base64 Encode", "Base64 Encode", ""},
  };
  for (const Row& r : rows) {
    const Command* c = command_entry_by_name(r.id);
    ASSERT_NE(c, nullptr) << r.id;
    EXPECT_EQ(c->num, r.num) << r.id;
    EXPECT_EQ(c->en, r.en) << r.id;
    EXPECT_EQ(c->es, r.es) << r.id;
    std::string keys;
    for (ShortcutCode k : c->keys) keys += (keys.empty() ? "" : " ") + format_shortcut(k);
    EXPECT_EQ(keys, r.keys) << r.id;
  }
}

// Each command whose menu texts are fixed word for word carries them in both
// languages; only the place of the mnemonic is free.
TEST(CommandsTable, FixedMenuTextsReadWordForWord) {
  for (const testing_support::FixedMenuText& row : testing_support::kFixedMenuTexts) {
    const Command* c = command_entry_by_name(row.id);
    ASSERT_NE(c, nullptr) << row.id;
    EXPECT_EQ(strip_mnemonics(c->es), strip_mnemonics(row.es)) << row.id;
    EXPECT_EQ(strip_mnemonics(c->en), strip_mnemonics(row.en)) << row.id;
  }
}

TEST(CommandsTable, LookUpsAreExactAndHashed) {
  // Names must match exactly: neither letter case nor a trailing space is forgiven.
  EXPECT_EQ(command_entry_by_name("idm_file_new"), nullptr);
  EXPECT_EQ(command_entry_by_name("IDM_FILE_NEW "), nullptr);
  ASSERT_NE(command_entry_by_number(1001), nullptr);
  EXPECT_EQ(command_entry_by_number(1001)->id, "IDM_FILE_PRINTNOW");
  EXPECT_EQ(command_entry_by_number(0), nullptr);
  // Compares addresses: the look-up returns the table's own entry, not a copy, and IDM_FILE_NEW
  // must remain the first command.
  EXPECT_EQ(command_entry_by_name("IDM_FILE_NEW"), &cat().commands.front());
  // Follows a redirect backwards, from the menu command to the SCI_ command that points at it. A
  // name that no redirect targets comes back unchanged, whether it is a known command or not.
  EXPECT_EQ(redirect_source_of("IDM_EDIT_UNDO"), "SCI_UNDO");
  EXPECT_EQ(redirect_source_of("IDM_EDIT_SELECTALL"), "SCI_SELECTALL");
  EXPECT_EQ(redirect_source_of("IDM_FILE_NEW"), "IDM_FILE_NEW");
  EXPECT_EQ(redirect_source_of("NOT_A_COMMAND"), "NOT_A_COMMAND");
}

TEST(CommandsTable, MenuRowsNestAndNameEachCommandOnce) {
  // Parallel to top_es below: the same index names the same menu in both languages, in menu order.
  // A new top-level menu needs an entry in both arrays.
  const char* top_en[] = {"&File", "&Edit", "&Search", "&View", "E&ncoding", "&Language", "Se&ttings",
                          "T&ools", "&Macro", "&Run", "&Plugins", "&Window", "&?"};
  const char* top_es[] = {"&Archivo", "&Editar", "&Buscar", "&Vista", "Co&dificación", "&Lenguaje", "C&onfiguración",
                          "He&rramientas", "&Macro", "E&jecutar", "Complemen&tos", "&Pestañas", "&?"};
  // Submenus open at the current row; its size is the nesting depth, and 0 means the row stands at
  // the top level.
  std::vector<const MenuRow*> stack;
  std::size_t top = 0, deepest = 0;
  std::set<std::string> items;
  std::vector<std::string> letters;
  bool kix_alone = false;
  for (const MenuRow& r : cat().menu) {
    if (r.opens()) {
      if (stack.empty()) {
        // Stops before an extra top-level menu could index past the label arrays.
        ASSERT_LT(top, std::size(top_en));
        EXPECT_EQ(r.en, top_en[top]);
        EXPECT_EQ(r.es, top_es[top]);
        ++top;
      } else if (stack.size() == 1 && stack[0]->en == "&Language" && r.en.size() == 1) {
        // One-character labels directly under Language are the letter groups; the length test
        // keeps "User Defined Language" out.
        letters.push_back(r.en);
      }
      EXPECT_FALSE(r.en.empty());
      stack.push_back(&r);
      // Measured after the push, so the top-level menu itself counts as 1 and the expected 3 means
      // two levels of submenus below it.
      deepest = std::max(deepest, stack.size());
    } else if (r.closes()) {
      ASSERT_FALSE(stack.empty());
      stack.pop_back();
    } else {
      // Commands and separators must sit inside some menu. They carry no labels, since a command's
      // text comes from the commands table.
      ASSERT_FALSE(stack.empty()) << r.first;
      EXPECT_TRUE(r.en.empty() && r.es.empty());
      if (r.is_command()) {
        EXPECT_NE(command_entry_by_name(r.first), nullptr) << r.first;
        EXPECT_TRUE(items.insert(r.first).second) << r.first;
        // A depth of 1 shows that this language hangs directly from its menu instead of a letter
        // group, which fits the check below that no "K" group exists.
        if (r.first == "IDM_LANG_KIX") kix_alone = stack.size() == 1;
      }
    }
  }
  EXPECT_TRUE(stack.empty());
  EXPECT_EQ(top, std::size(top_en));
  EXPECT_EQ(deepest, 3u);
  EXPECT_EQ(items.size(), 520u);
  EXPECT_TRUE(kix_alone);
  ASSERT_FALSE(letters.empty());
  EXPECT_EQ(letters.front(), "A");
  EXPECT_EQ(letters.back(), "V");
  EXPECT_TRUE(std::is_sorted(letters.begin(), letters.end()));
  EXPECT_EQ(std::count(letters.begin(), letters.end(), "K"), 0);
}

TEST(CommandsTable, LanguageListIsFlatWithTwoSeparators) {
  const auto& rows = cat().flat_languages;
  int separators = 0;
  for (const MenuRow& r : rows) {
    EXPECT_TRUE(r.en.empty() && r.es.empty());
    if (r.separator()) { ++separators; continue; }
    EXPECT_EQ(r.first.rfind("IDM_LANG_", 0), 0u) << r.first;
    EXPECT_NE(command_entry_by_name(r.first), nullptr) << r.first;
  }
  EXPECT_EQ(separators, 2);
  EXPECT_EQ(rows[0].first, "IDM_LANG_TEXT");
  EXPECT_EQ(rows[2].first, "IDM_LANG_FLASH");
  EXPECT_EQ(rows[94].first, "IDM_LANG_YAML");
  const char* tail[] = {"IDM_LANG_USER_DLG", "IDM_LANG_OPENUDLDIR", "IDM_LANG_UDLCOLLECTION_PROJECT_SITE",
                        "IDM_LANG_MARKDOWN", "IDM_LANG_MARKDOWN_DARK", "IDM_LANG_USER"};
  // The list has 102 rows, so indexes 96 to 101 are its last six. Adding a language earlier in the
  // list shifts these fixed positions.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(rows[96 + i].first, tail[i]);
}

TEST(CommandsTable, ToolbarRowsAndKeyNames) {
  int separators = 0;
  // regex_match must cover the whole name: "new_off.ico" passes, while a digit or a folder in
  // front would fail.
  const std::regex icon("[A-Za-z_]+_off\\.ico");
  for (const ToolbarRow& r : cat().toolbar) {
    if (r.separator()) { ++separators; EXPECT_TRUE(r.icon.empty()); continue; }
    EXPECT_NE(command_entry_by_name(r.command), nullptr) << r.command;
    EXPECT_TRUE(std::regex_match(r.icon, icon)) << r.icon;
  }
  EXPECT_EQ(separators, 9);  // 32 buttons between nine separators
  EXPECT_EQ(cat().toolbar.front().command, "IDM_FILE_NEW");
  EXPECT_EQ(cat().toolbar.front().icon, "new_off.ico");
  EXPECT_EQ(cat().toolbar.back().command, "IDM_MACRO_SAVECURRENTMACRO");

  const auto& k = cat().key_names;
  // The map is keyed by key code, not by position, so it can have gaps: code 0 is present with an
  // empty name, while 165 is absent. Absence is tested with count because at would throw.
  EXPECT_EQ(k.at(0), "");
  EXPECT_EQ(k.at(48), "0");
  EXPECT_EQ(k.at(90), "Z");
  EXPECT_EQ(k.at(105), "Num9");
  EXPECT_EQ(k.at(135), "F24");
  EXPECT_EQ(k.at(220), "\\");
  EXPECT_EQ(k.at(226), "<>");
  EXPECT_EQ(k.count(165), 0u);
}

TEST(CommandsTable, NamesUsedByTheContextMenuTemplateResolve) {
  const auto names = name_map();
  struct Ref { const char* menu; const char* label; const char* id; };
  // Labels are written as normalized leaves them, without mnemonics or trailing dots. Go by the
  // pairs and not by the ids alone: "Block Comment" belongs to IDM_EDIT_STREAM_COMMENT, while
  // IDM_EDIT_BLOCK_COMMENT is the single-line toggle.
  const Ref refs[] = {
      {"Edit", "Cut", "IDM_EDIT_CUT"},
      {"Edit", "Copy", "IDM_EDIT_COPY"},
      {"Edit", "Paste", "IDM_EDIT_PASTE"},
      {"Edit", "Delete", "IDM_EDIT_DELETE"},
      {"Edit", "Select all", "IDM_EDIT_SELECTALL"},
      {"Edit", "Begin/End Select", "IDM_EDIT_BEGINENDSELECT"},
      {"Edit", "Begin/End Select in Column Mode", "IDM_EDIT_BEGINENDSELECT_COLUMNMODE"},
      {"Edit", "UPPERCASE", "IDM_EDIT_UPPERCASE"},
      {"Edit", "lowercase", "IDM_EDIT_LOWERCASE"},
      {"Convert Case to", "UPPERCASE", "IDM_EDIT_UPPERCASE"},
      {"Edit", "Open File", "IDM_EDIT_OPENSELECTEDFILETOEDIT"},
      {"Edit", "Search on Internet", "IDM_EDIT_SEARCHONINTERNET"},
      {"Edit", "Toggle Single Line Comment", "IDM_EDIT_BLOCK_COMMENT"},
      {"Edit", "Block Comment", "IDM_EDIT_STREAM_COMMENT"},
      {"Edit", "Block Uncomment", "IDM_EDIT_STREAM_UNCOMMENT"},
      {"View", "Hide lines", "IDM_VIEW_HIDELINES"},
      {"MIME Tools", "Base64 Encode", "PLUGIN_CMD_B64"},
      {"MIME Tools", "Base64 Decode", "PLUGIN_CMD_B64_DECODE"},
      {"ZidExport", "Copy all formats to clipboard", "PLUGIN_CMD_COPY_ALL"},
  };
  for (const Ref& r : refs) {
    auto it = names.find({r.menu, r.label});
    ASSERT_NE(it, names.end()) << r.menu << " / " << r.label;
    EXPECT_EQ(it->second, r.id);
  }
  // The lower-case label finds nothing, although "Cut" does.
  EXPECT_EQ(names.count({"Edit", "cut"}), 0u);
}

TEST(CommandsTable, MenuHoldsThePlaceMarkersAndNativePluginSubmenus) {
  // Submenu labels are stored raw here, mnemonic included, so the list below needs "Con&vert Case
  // to" where the name map uses "Convert Case to".
  std::set<std::string> items, submenus;
  for (const MenuRow& r : cat().menu) {
    if (r.opens()) submenus.insert(r.en);
    else if (r.is_command()) items.insert(r.first);
  }
  for (const char* id : {"IDM_WINDOW_MRU_FIRST", "MACRO_TRIM_SAVE", "RUN_PHP", "RUN_WIKI", "RUN_SELECTED",
                         "IDM_SETTING_PLUGINADM", "IDM_FILE_RESTORELASTCLOSEDFILE", "IDM_EDIT_TOGGLEREADONLY"})
    EXPECT_TRUE(items.count(id)) << id;
  for (const char* label : {"MIME Tools", "Converter", "ZidExport", "User Defined Language", "Character sets",
                            "Arabic", "Con&vert Case to"})
    EXPECT_TRUE(submenus.count(label)) << label;
  // Being in the commands table does not imply a menu row: SCI_UNDO, for one, is a command there
  // but must not appear among the menu items.
  for (const char* id : {"SCI_UNDO", "IDC_NEXT_DOC", "IDM_SYSTRAYPOPUP_CLOSE", "IDM_DOCLIST_COPYPATHS"})
    EXPECT_FALSE(items.count(id)) << id;
}

TEST(CommandsTable, DamagedSourcesAreRefusedWithTheirLine) {
  // Starts with a single bad field, an unknown key name. The same object is then altered step by
  // step, so each case must repair the previous fault before adding its own; otherwise the parse
  // would fail for the old reason.
  CatalogueSources src{"IDM_X\t12\ta\tb\tCtrl+Nope\t\n", "", "", "", "65\tA\n"};
  auto bad_key = parse_catalogue(src);
  ASSERT_FALSE(bad_key.ok());
  EXPECT_NE(bad_key.text().es.find("línea 1"), std::string::npos);
  src.commands = "IDM_X\tnot-a-number\ta\tb\t\t\n";
  EXPECT_FALSE(parse_catalogue(src).ok());
  // Four fields are too few: the accepted row further down has six, and its empty last field is
  // still marked by a tab.
  src.commands = "IDM_X\t12\ta\tb\n";
  EXPECT_FALSE(parse_catalogue(src).ok());
  src.commands = "IDM_X\t12\ta\tb\tA\t\n";
  // An opening row needs a label for each language; one alone is refused.
  src.menu = "+\tonly one label\n";
  EXPECT_FALSE(parse_catalogue(src).ok());
  src.menu = "";
  // A toolbar row with a command but no icon is refused, whereas one with both fields empty is a
  // separator.
  src.toolbar = "IDM_X\t\n";
  EXPECT_FALSE(parse_catalogue(src).ok());
  src.toolbar = "\t\nIDM_X\tx_off.ico\n";
  auto good = parse_catalogue(src);
  ASSERT_TRUE(good.ok());
  // The key name "A" resolves through the key_names row "65\tA": 65 is 0x41.
  EXPECT_EQ(good->commands[0].keys, std::vector<ShortcutCode>{0x41});
  EXPECT_TRUE(good->toolbar[0].separator());
}

TEST(CommandsTable, OneDocumentOfFiveSections) {
  // The sections stand out of their usual order, the comment before the first header is dropped,
  // and one header ends in a carriage return. Section bodies are kept as written, so the last one,
  // which has no final newline, gains none.
  auto split = catalogue_sections("# comment\n[menu]\n|\t\t\n[commands]\r\nIDM_X\t12\ta\tb\t\t\n"
                                  "[toolbar]\n[flat_languages]\n|\n[key_names]\n65\tA");
  ASSERT_TRUE(split.ok()) << split.text().es;
  EXPECT_EQ(split->commands, "IDM_X\t12\ta\tb\t\t\n");
  EXPECT_EQ(split->menu, "|\t\t\n");
  EXPECT_EQ(split->toolbar, "");
  EXPECT_EQ(split->flat_languages, "|\n");
  EXPECT_EQ(split->key_names, "65\tA");
  // Line numbers in the messages count from 1 over the whole document. The second and third
  // documents also lack sections, yet the faulty header is what gets reported; "[Menu]" shows that
  // header names are case-sensitive.
  const struct {
    const char* document;
    const char* message;
  } bad[] = {
      {"[commands]\n[menu]\n[flat_languages]\n[toolbar]\n", "falta la sección [key_names]"},
      {"[commands]\n[menu]\n[menu]\n", "catalogue, línea 3: sección repetida"},
      {"[commands]\n[Menu]\n", "catalogue, línea 2: sección desconocida"},
  };
  for (const auto& k : bad) {
    auto r = catalogue_sections(k.document);
    ASSERT_FALSE(r.ok()) << k.document;
    EXPECT_NE(r.text().es.find(k.message), std::string::npos) << r.text().es;
  }
}

TEST(CommandsTable, LanguageMenuHasItsDocumentedShape) {
  const auto& menu = cat().menu;
  std::size_t start = 0;
  while (start < menu.size() && !(menu[start].opens() && menu[start].en == "&Language")) ++start;
  ASSERT_LT(start, menu.size());
  // Direct children of the Language menu, with submenus shown by their label.
  std::vector<std::string> children;
  // Depth counts the submenus open inside the Language menu, so 0 marks a direct child. The index
  // outlives the loop because it later bounds the range of grouped languages.
  std::size_t depth = 0, i = start + 1;
  std::vector<std::string> udl;
  for (; i < menu.size(); ++i) {
    const MenuRow& r = menu[i];
    if (r.closes()) {
      // A closing row at depth 0 belongs to the Language menu itself and ends the scan.
      if (depth == 0) break;
      --depth;
      continue;
    }
    if (depth == 0) children.push_back(r.opens() ? "+" + r.en : r.first);
    else if (children.back() == "+User Defined Language") udl.push_back(r.first);
    // Must come after the push above: raising the depth first would treat a submenu's own row as
    // an inner one and lose its "+" entry.
    if (r.opens()) ++depth;
  }
  // Ten covers the three entries read from the front and the seven from the back, so neither
  // access below can leave the vector.
  ASSERT_GE(children.size(), 10u);
  EXPECT_EQ(children[0], "IDM_LANG_TEXT");
  EXPECT_EQ(children[1], "|");
  EXPECT_EQ(children[2], "+A");
  const std::vector<std::string> tail = {"IDM_LANG_XML", "IDM_LANG_YAML", "|", "+User Defined Language",
                                         "IDM_LANG_MARKDOWN", "IDM_LANG_MARKDOWN_DARK", "IDM_LANG_USER"};
  EXPECT_EQ(std::vector<std::string>(children.end() - 7, children.end()), tail);
  auto kix = std::find(children.begin(), children.end(), "IDM_LANG_KIX");
  ASSERT_NE(kix, children.end());
  // KIX stands where a "K" group would, between the groups "J" and "L".
  EXPECT_EQ(*(kix - 1), "+J");
  EXPECT_EQ(*(kix + 1), "+L");
  EXPECT_EQ(udl, (std::vector<std::string>{"IDM_LANG_USER_DLG", "IDM_LANG_OPENUDLDIR",
                                           "IDM_LANG_UDLCOLLECTION_PROJECT_SITE"}));
  // The flat list holds the same languages.
  std::multiset<std::string> grouped, flat;
  for (std::size_t k = start + 1; k < i; ++k)
    if (menu[k].is_command()) grouped.insert(menu[k].first);
  for (const MenuRow& r : cat().flat_languages)
    if (r.is_command()) flat.insert(r.first);
  EXPECT_EQ(grouped, flat);
}

// The embedded plug-in catalogue, its reader and the rule that places an entry
// on the tabs of the Plugins Admin dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "src/embedded.h"
#include "src/plugin_catalog.h"

using namespace pellucor;
using namespace pellucor::plugin_catalog;

namespace {

using Disabled = std::array<bool, 3>;
using Failures = std::array<std::optional<std::string>, 3>;

// The titles the dialog lists on `tab`, in catalogue order.
std::vector<std::string> titles_on(int tab, const Disabled& disabled = {}, const Failures& failures = {}) {
  // Most entries have no title, and for them the module name stands in, so a title is returned for
  // each visible entry.
  std::vector<std::string> out;
  for (const Entry& e : plugin_catalog_entries())
    if (catalog_entry_visible(e, tab, disabled, failures)) out.push_back(e.title.value_or(e.module));
  return out;
}

// Points into the shared catalogue list or is null when no entry has the module. The comparison is
// exact, case included. Callers that want to change an entry copy it first.
const Entry* find_module(std::string_view module) {
  for (const Entry& e : plugin_catalog_entries())
    if (e.module == module) return &e;
  return nullptr;
}

// One entry object with every field; `extra` goes in before the closing brace.
std::string entry_text(std::string_view slot, std::string_view extra = "") {
  // The slot is inserted as raw JSON, so a caller can pass null, a fraction or a quoted string as
  // well as a number. The extra text must bring its own leading comma.
  return R"({"module":"m","title":"T","version":"1.0","slot":)" + std::string(slot) +
         R"(,"homepage":"https://example.org/m","excluded":false,"zid":"","es":"Hace algo.","en":"Does something.")" +
         std::string(extra) + "}";
}

// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  // If the text does not hold the part to replace, replace throws for the position npos. A pattern
  // that no longer fits the entry text thus breaks the test and cannot pass unnoticed.
  return text.replace(text.find(from), from.size(), to);
}

}  // namespace

TEST(PluginCatalog, RowsTheOtherModulesRelyOn) {
  // Expected values for seven entries: one offered plug-in, the three carried ones with slots 0 to
  // 2, and the three excluded ones.
  struct Row {
    const char* module;
    const char* title;
    const char* version;
    std::optional<uint8_t> slot;
    const char* zid;
    bool excluded;
    const char* en;
    const char* es;
  };
  const Row rows[] = {
      {"3P", "3P - Progress Programmers Pal", "1.8.8", std::nullopt, "", false,
       "Assists with OpenEdge ABL (Progress 4GL) code.", "Ayuda a escribir código OpenEdge ABL (Progress 4GL)."},
      {"mimeTools", "Mime tools", "3.2", 0, "[8.4.7,]", false,
       "Encodes and decodes Base64, quoted-printable data and URLs.",
       "Codifica y decodifica Base64, Quoted-Printable y direcciones URL."},
      {"zidConverter", "Zid Converter", "4.7", 1, "[8.4.7,]", false,
       "Converts between ASCII text and hexadecimal values.", "Convierte texto ASCII a hexadecimal y viceversa."},
      {"ZidExport", "ZidExport", "0.4", 2, "[8.3,]", false, "Copies or exports styled code as HTML or RTF.",
       "Copia o exporta código con su formato en HTML o RTF."},
      {"Zid-Highlighter", "Zid Highlighter", "1.0.0.1", std::nullopt, "[,8.5]", true,
       "Marks edits and matches on the scrollbar.", "Señala cambios y coincidencias en la barra de desplazamiento."},
      {"ZidSaveAsAdmin", "Save as admin", "1.0.211", std::nullopt, "[,8.6.4]", true,
       "Requests Windows elevation to save a document.",
       "Solicita elevación de permisos de Windows para guardar un archivo."},
      {"TagLEET", "TagLEET", "1.3.2.0", std::nullopt, "[,8.2.1]", true, "Finds definitions and include files with Ctags.",
       "Busca definiciones y archivos de cabecera con Ctags."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.module);
    const Entry* e = find_module(row.module);
    ASSERT_NE(e, nullptr);
    // An optional equals plain text only if it holds a value. The empty zid of 3P therefore means
    // present but empty, which is not the same as null.
    EXPECT_EQ(e->title, row.title);
    EXPECT_EQ(e->version, row.version);
    EXPECT_EQ(e->slot, row.slot);
    EXPECT_EQ(e->zid, row.zid);
    EXPECT_EQ(e->excluded, row.excluded);
    EXPECT_EQ(e->en, row.en);
    EXPECT_EQ(e->es, row.es);
  }
  // The carried plug-ins and then the excluded ones close the list.
  const auto& all = plugin_catalog_entries();
  // Guards the loop below: the size is unsigned, and subtracting 6 from a smaller one would wrap
  // to a huge index.
  ASSERT_GE(all.size(), 6u);
  std::vector<std::string> last;
  for (size_t i = all.size() - 6; i < all.size(); ++i) last.push_back(all[i].module);
  EXPECT_EQ(last, (std::vector<std::string>{"mimeTools", "zidConverter", "ZidExport", "Zid-Highlighter",
                                            "ZidSaveAsAdmin", "TagLEET"}));
  // Two calls must give the same object. The pointers find_module returns would dangle if the list
  // were built anew for each call.
  EXPECT_EQ(&plugin_catalog_entries(), &all);
}

// Compares the complete list, order included, so adding, dropping or moving an offered plug-in
// means changing the names here too.
TEST(PluginCatalog, AvailableListsTheOtherPluginsInCatalogueOrder) {
  const std::vector<std::string> modules{
    "3P", "ActiveX", "AwWatcherZID", "AnalysePlugin", "AndroidLogger", "AnotherMarkdown", "zidAutoDetectIndent",
    "AutoCodepage", "AutoEolFormat", "AutoSave", "ZidScripts", "BatPathIntelliSense", "BetterMultiSelection",
    "BigFiles", "BlitzSearch", "BookmarksDook", "BracketsCheck", "BunyanLogViewer", "CADdyTools", "CSScriptZid",
    "CSVLint", "CsvVisualEditor", "CalcStudioEPM", "ZidChineseConverter", "CodeAlignmentZid", "CodeStats",
    "CollectionInterface", "ZIDColorPicker", "ColumnTools", "ColumnsPlusPlus", "CommentToggler", "Comment Wrap",
    "ComparePlugin", "ComparePlus", "Compose", "CompressedFileViewer", "CsvQuery", "CustomLineNumbers",
    "_CustomizeToolbar", "dbgpPlugin", "DSpellCheck", "dark_mode_C", "FileTools", "QueryFiles", "RegexViewer",
    "FormatSQL", "DiscordRPC", "DoxyIt", "DraftSync", "DualScrollbars", "ERPHelper", "ZidEditorConfig",
    "ElasticTabstops", "EmojiDescription", "EnhanceAnyLexer", "Explorer", "PlanetCNCZid64", "ExtSettings",
    "ZIDFSIPlugin", "FileFinder", "FingerText2", "FixParser", "FWDataViz", "FoldingLineHider", "GedcomLexer",
    "GitHubRepoViewer", "GitSCM", "GotoLineCol", "GraphBuilderLaz", "HexEditor", "HLASMLexer", "HTMLTag",
    "HiddenLexers", "HugeFiles", "ImgTag", "IndentByFold", "InputSequence", "JSFunctionViewer", "JsonTools",
    "ZIDJSONViewer", "JSMinZID", "ZidJavaPlugin", "JsMapParser.ZidPlugin", "JsonLSimpleFormatter", "ZidLdapFormatter",
    "LLMAssistant", "Language_Selector", "LanguageHelp", "Linefilter3", "Linter", "Linter++", "LocationNavigate",
    "LogRAM.Zid", "LuaScript", "MZC8051", "MarkLens", "ZidMarkdownFeatures", "ZidMarkdownPanel",
    "MarkdownTableEditor", "Markdown_with_Mermaid", "MarkdownReader", "MarkdownViewerPlusPlus", "MenuIcons",
    "Merge files in one", "MoarFavorites", "NMD", "ZidMultiSearch", "MultiReplace", "MusicPlayer_1.0.11x64",
    "NWScript-Zid", "NX_ASCII_Database_Helper", "NavigateTo", "NestedDSV", "NewFileBrowser", "ZidPluginDemo",
    "ZidPluginTemplate", "ZidBplistPlugin", "ZavuzevStarterPlugin", "ZidXmlTreeviewPlugin", "ZidAIAssistant",
    "ZidCrossCheck", "zidcrypt", "ZidESPHome", "ZidEventExec", "ZidExec", "ZidFTP", "ZidFavorites", "ZidFoldTail",
    "ZidGTags", "ZidGZipFileViewer", "ZidGist", "ZidImagePreview", "ZidJumpList", "ZidMarkdownNext", "ZidMenuScripts",
    "ZidMenuSearch", "ZidDocShare", "ZidOpenAI", "ZidPluginOpenHost", "ZidQrCode64", "ZidRegExTractorPlugin",
    "ZidRestoreCursorPosition", "ZidS3", "ZidStripIpAndHost", "ZidTags", "ZidTextFX", "ZidTextViz",
    "ZidTranslatePanel", "ZidTranslator", "ZidUISpy", "ZidVim", "ZidVoicePlugin", "ZidZenHankaku", "OCamlLexer",
    "zidplugin_ofis2", "OpenSelection", "Papyrus", "PlantUmlViewer", "PoorMansTSqlFormatterZidPlugin", "pork2sausage",
    "PreviewHTML", "Python Indent", "PythonScript", "QuickText", "RAScript", "rdmd-en-x64", "rdmd-ja-x64",
    "ZidRgaIsaPlugin", "RandomValuesZidPlugin", "RedisPlugin", "RegexTrainer", "Remove Duplicate Lines",
    "RestApiToText", "qkZidReverseLines", "RunMe", "SqlColumnHighlighter", "SQLinFormZid64", "ScrollMarks",
    "SecurePad", "selectNLaunch", "SelectToClipboard", "SelectQuotedText", "SessionMgr", "ShtirlitzZidPlugin",
    "SimplifyJson", "ZidSnippets", "zidplugin_solutionhub", "zidplugin_solutionhub_ui", "zidplugin_solutiontools",
    "SourceCookifier", "SpeechPlugin", "StayAwake_ZID", "SurroundSelection", "TCSyslogFinder", "TakeNotes",
    "ZidTaskList", "TidyText", "ZidToolBucket", "TopMost", "zidplugin_svn", "TreeSitterLexer", "TroiaLens",
    "urlPlugin", "VSCodeKeymapZid", "VirtualFolders", "VirtualTabGroups", "VisualStudioLineCopy", "WakaTime",
    "WebEdit", "XBrackets", "XMLNavigator", "XMLTools", "folderpad++", "jN", "zidRandomStringGenerator",
    "zid.connections", "pycalc", "rustzid", "xsvViewer",
  };
  // Checks the expected list itself, so that a name lost while editing it is reported as such.
  // With the three carried and three excluded entries, 219 makes the 225 checked below.
  ASSERT_EQ(modules.size(), 219u);
  std::vector<std::string> available;
  for (const Entry& e : plugin_catalog_entries())
    if (catalog_entry_visible(e, kAvailable, {}, {})) available.push_back(e.module);
  EXPECT_EQ(available, modules);
  EXPECT_EQ(plugin_catalog_entries().size(), 225u);
  // Deactivation and failures of the carried plug-ins change nothing here.
  EXPECT_EQ(titles_on(kAvailable, {true, true, true}, {std::string("a"), std::string("b"), std::string("c")}),
            titles_on(kAvailable));
}

// The catalogue holds what is known of each plug-in and nothing made up: the
// described entries all but their home page, the others their module alone.
TEST(PluginCatalog, EntriesHoldOnlyWhatIsKnown) {
  // The embedded text keeps CR LF line ends throughout.
  std::string_view text = embedded_file("plugins/catalog.json").value();
  size_t lf = 0, crlf = 0;
  // Counts line feeds, and among them those with a carriage return before them. The two numbers
  // agree only if no bare line feed is left in the text.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      ++lf;
      if (i > 0 && text[i - 1] == '\r') ++crlf;
    }
  // Keeps the comparison below from passing on 0 = 0, as it would if the text had no line ends at
  // all.
  EXPECT_GT(lf, 225u);
  EXPECT_EQ(crlf, lf);

  const std::set<std::string> described{"3P",      "mimeTools",      "zidConverter", "ZidExport",
                                        "Zid-Highlighter", "ZidSaveAsAdmin", "TagLEET"};
  std::set<std::string> modules;
  for (const Entry& e : plugin_catalog_entries()) {
    SCOPED_TRACE(e.module);
    // The insertion reports false for a module already in the set, which is how a repeated entry
    // is found.
    EXPECT_TRUE(modules.insert(e.module).second) << "module listed twice";
    EXPECT_FALSE(e.module.empty());
    // The value after the shift is evaluated only when the check fails, and then the optional does
    // hold one. The same goes for the checks further down.
    EXPECT_FALSE(e.homepage) << *e.homepage;
    if (described.count(e.module)) {
      // For a described entry, presence is enough here; the row test above compares the texts. The
      // empty zid of 3P passes, since an optional holding an empty string counts as set.
      EXPECT_TRUE(e.title && e.version && e.zid && e.es && e.en);
      continue;
    }
    EXPECT_FALSE(e.title) << *e.title;
    EXPECT_FALSE(e.version) << *e.version;
    EXPECT_FALSE(e.zid) << *e.zid;
    EXPECT_FALSE(e.es) << *e.es;
    EXPECT_FALSE(e.en) << *e.en;
  }
}

TEST(PluginCatalog, WhereTheCarriedPluginsStand) {
  const std::vector<std::string> three{"Mime tools", "Zid Converter", "ZidExport"};
  // With nothing disabled and no failures, the three carried plug-ins stand on the Installed tab
  // only.
  EXPECT_EQ(titles_on(kInstalled), three);
  EXPECT_TRUE(titles_on(kIncompatible).empty());
  EXPECT_TRUE(titles_on(kDeactivated).empty());
  EXPECT_TRUE(titles_on(kUpdates).empty());

  // Deactivating the converter moves it to Deactivated.
  Disabled converter_off{false, true, false};
  // Deactivation moves an entry: it leaves Installed as it appears on Deactivated, and the other
  // two keep their order.
  EXPECT_EQ(titles_on(kInstalled, converter_off), (std::vector<std::string>{"Mime tools", "ZidExport"}));
  EXPECT_EQ(titles_on(kDeactivated, converter_off), std::vector<std::string>{"Zid Converter"});

  // A start-up failure of the MIME tools adds them to Incompatible; they stay installed.
  Failures mime_failed{std::string("no se pudo cargar"), std::nullopt, std::nullopt};
  EXPECT_EQ(titles_on(kIncompatible, {}, mime_failed), std::vector<std::string>{"Mime tools"});
  // A failure works differently from deactivation, as it adds a second tab and takes nothing from
  // the first.
  EXPECT_EQ(titles_on(kInstalled, {}, mime_failed), three);

  // Nothing carried is ever offered, nor listed under Updates, whatever the state.
  Disabled all_off{true, true, true};
  Failures all_failed{std::string("a"), std::string("b"), std::string("c")};
  // Every carried plug-in is both disabled and failed here, the state in which a rule that looked
  // only at those flags could let one slip onto another tab.
  for (const std::string& title : titles_on(kAvailable, all_off, all_failed))
    EXPECT_TRUE(std::find(three.begin(), three.end(), title) == three.end()) << title;
  EXPECT_TRUE(titles_on(kUpdates, all_off, all_failed).empty());
}

TEST(PluginCatalog, ExcludedEntriesAreOnNoTab) {
  // Nothing disabled and everything disabled, combined with a failure in each slot, so that
  // neither flag can bring an excluded entry into view.
  const Disabled states[] = {{false, false, false}, {true, true, true}};
  const Failures all_failed{std::string("a"), std::string("b"), std::string("c")};
  for (const char* module : {"Zid-Highlighter", "ZidSaveAsAdmin", "TagLEET"}) {
    const Entry* e = find_module(module);
    ASSERT_NE(e, nullptr) << module;
    // Relies on the tab constants being consecutive numbers from Available to Deactivated. A new
    // tab after the last one would not be covered.
    for (int tab = kAvailable; tab <= kDeactivated; ++tab)
      for (const Disabled& d : states) EXPECT_FALSE(catalog_entry_visible(*e, tab, d, all_failed)) << module << tab;
  }
  // An excluded entry with a slot stays hidden too.
  Entry carried = *find_module("mimeTools");
  // Set on a copy, because the catalogue list is shared by all tests in the process. None of the
  // excluded entries has a slot, so this combination has to be made by hand.
  carried.excluded = true;
  for (int tab = kAvailable; tab <= kDeactivated; ++tab)
    EXPECT_FALSE(catalog_entry_visible(carried, tab, {true, false, false}, all_failed)) << tab;
}

// The disabled flags and the failures have three elements each, for slots 0 to 2. A slot of 3
// would index past their end, so the program must stop with a message that mentions the slot.
TEST(PluginCatalogDeathTest, ASlotAboveTheThreeIsAnInternalError) {
  Entry e = *find_module("mimeTools");
  e.slot = 3;
  // The call runs in a child process, so the test program itself goes on after the abort.
  EXPECT_DEATH(catalog_entry_visible(e, kInstalled, {}, {}), "slot");
}

TEST(PluginCatalogReader, EntryObjects) {
  // A complete object, then the forms of `slot` that mean none.
  auto one = read_plugin_catalog("[" + entry_text("2") + "]");
  // The assertion must come before the result is used, as the entries exist only after a
  // successful read.
  ASSERT_TRUE(one.ok()) << one.text().en;
  ASSERT_EQ(one->size(), 1u);
  // The values follow the order of the fields in Entry: title, module, version, homepage, slot,
  // zid, excluded, then the Spanish and the English description. Comparing whole entries also
  // catches a value stored in a neighbouring field.
  EXPECT_EQ((*one)[0], (Entry{"T", "m", "1.0", "https://example.org/m", 2, "", false, "Hace algo.", "Does something."}));

  std::string no_slot = R"({"module":"m","title":"T","version":"1.0","homepage":"h","excluded":true,)"
                        R"("zid":"[8.3,]","es":"e","en":"n"})";
  // The slot is null in the first object and absent in the second; both mean no slot. The CR LF
  // between them is the line end the embedded catalogue uses.
  auto none = read_plugin_catalog("[" + entry_text("null") + ",\r\n" + no_slot + "]");
  ASSERT_TRUE(none.ok()) << none.text().en;
  ASSERT_EQ(none->size(), 2u);
  EXPECT_FALSE((*none)[0].slot);
  EXPECT_FALSE((*none)[1].slot);
  EXPECT_TRUE((*none)[1].excluded);
  EXPECT_EQ((*none)[1].zid, "[8.3,]");

  // A key the reader does not know is skipped with its value, however nested.
  auto extra = read_plugin_catalog("[" + entry_text("0", R"(,"icon":{"size":[16,32],"slot":"x"})") + "]");
  ASSERT_TRUE(extra.ok()) << extra.text().en;
  // The unknown icon object holds a slot key of its own with a text value. It must count neither
  // as a duplicate nor as a wrong type, so the outer 0 stays.
  EXPECT_EQ((*extra)[0].slot, 0);

  // Null where a field is not known.
  auto unknown = read_plugin_catalog(R"([{"module":"m","title":null,"version":null,"homepage":null,)"
                                     R"("excluded":false,"zid":null,"es":null,"en":null}])");
  ASSERT_TRUE(unknown.ok()) << unknown.text().en;
  // An entry with only its module set is what the nulls must produce: each becomes an empty
  // optional, not an empty string.
  Entry only_module;
  only_module.module = "m";
  EXPECT_EQ((*unknown)[0], only_module);

  // Blanks around and inside the brackets are allowed, and an empty array is a valid catalogue.
  auto empty = read_plugin_catalog(" [ ] ");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
}

TEST(PluginCatalogReader, FirstErrorEndsTheRead) {
  struct Case {
    const char* what;
    std::string text;
    const char* detail;  // part of the message, in both languages
  };
  // A valid entry from which several cases are made by changing one spot, so that the change alone
  // can cause the error.
  const std::string good = entry_text("null");
  // A repeated slot is an error even if the second value is null. A key in another case counts as
  // unknown and is skipped, so what gets reported is the missing module. The slot has to fit eight
  // bits, which makes 256 the first number too large.
  const Case cases[] = {
      {"key twice", "[" + entry_text("null", R"(,"title":"again")") + "]", "duplicate field `title`"},
      {"slot twice", "[" + entry_text("1", R"(,"slot":null)") + "]", "duplicate field `slot`"},
      {"no module", R"([{"title":"T","version":"1","homepage":"h","excluded":false,"zid":"","es":"e","en":"n"}])",
       "missing field `module`"},
      {"no en", R"([{"module":"m","title":"T","version":"1","homepage":"h","excluded":false,"zid":"","es":"e"}])",
       "missing field `en`"},
      {"no zid", R"([{"module":"m","title":"T","version":"1","homepage":"h","excluded":false,"es":"e","en":"n"}])",
       "missing field `zid`"},
      {"no title", R"([{"module":"m","version":null,"homepage":null,"excluded":false,"zid":null,"es":null,"en":null}])",
       "missing field `title`"},
      {"module null", "[" + replaced(good, R"("m")", "null") + "]", "expected a string"},
      {"key in other case", "[" + replaced(good, R"("module")", R"("Module")") + "]", "missing field `module`"},
      {"negative slot", "[" + entry_text("-1") + "]", "-1"},
      {"fractional slot", "[" + entry_text("1.5") + "]", "1.5"},
      {"slot as text", "[" + entry_text(R"("1")") + "]", "expected u8"},
      {"slot out of range", "[" + entry_text("256") + "]", "256"},
      {"excluded as text", "[" + replaced(good, "false", R"("no")") + "]", "expected a boolean"},
      {"second entry bad", "[" + good + "," + entry_text("true") + "]", "true"},
      {"not an array", good, "a sequence"},
      {"cut short", "[" + good, "EOF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto read = read_plugin_catalog(c.text);
    // The error text is read next, and it exists only when the read failed, so a case that
    // succeeds must stop here.
    ASSERT_FALSE(read.ok());
    const Text& t = read.text();
    // Each language has its own opening words, and the detail follows them as the reason for the
    // refusal.
    EXPECT_NE(t.es.find("El catálogo de complementos no es válido"), std::string::npos) << t.es;
    EXPECT_NE(t.en.find("The plug-in catalogue is not valid"), std::string::npos) << t.en;
    EXPECT_NE(t.en.find(c.detail), std::string::npos) << t.en;
  }
}

/*
 * Runs the loading and saving of settings against real files in a temporary folder: config.json
 * and sync-folder.json in a profile, and the shared preferences document in the folder that the
 * second one names. A load merges the document's shared keys over the local settings and returns a
 * SyncState beside them. That state remembers what the load found, and write_shared_preferences
 * compares it with the disk before it replaces anything, so the order of load, outside change and
 * write is what many tests turn on. The fixture keeps the settings of the latest load_sync in
 * `last`, which therefore has meaning only after that call.
 */
#include "src/settings_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "src/preferences_document.h"
#include "src/settings_json.h"
#include "src/sync.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so no files and no `last` carry over from
// one test to another. Both folders exist and are empty at the start; the sync folder plays no
// part until sync-folder.json names it.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's in place, so the template has to be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/pellucor-settings-XXXXXX";
    root = mkdtemp(tmpl);
    profile = root / "profile";
    sync = root / "sync";
    fs::create_directories(profile);
    fs::create_directories(sync);
  }
  // remove_all deletes a symbolic link itself and not what it leads to, so tests may leave links
  // to /dev/zero or to another folder under the root.
  void TearDown() override { fs::remove_all(root); }

  // Replaces the whole content. The unnamed stream is closed at the end of the statement, so the
  // bytes are in the file before the caller's next step.
  static void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  // A file that cannot be opened gives "" just as an empty one does; a test that must tell them
  // apart asks fs::exists.
  static std::string get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // A failed load is reported with its Spanish text and the defaults are returned, so the caller
  // never reads a result that is not there. EXPECT is used because the ASSERT macros need a
  // function returning void.
  Settings load_ok() {
    auto loaded = load_settings(profile.string());
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.text().es);
    return loaded.ok() ? loaded->settings : default_settings();
  }
  // Each call reads the disk again and overwrites `last`, so a test that still needs the settings
  // of an earlier load has to copy them first. A failed load leaves the defaults in `last` and
  // returns a blank state.
  SyncState load_sync() {
    auto loaded = load_settings(profile.string());
    EXPECT_TRUE(loaded.ok());
    last = loaded.ok() ? loaded->settings : default_settings();
    return loaded.ok() ? loaded->sync : SyncState{};
  }
  // The path is put between quotes without JSON escaping, which is enough for the plain names that
  // SetUp makes.
  void name_sync_folder() { put(profile / "sync-folder.json", "\"" + sync.string() + "\""); }
  // A document holding `members` (JSON object members) under `settings`.
  std::string document(const std::string& members, const char* format = "Pellucor", int version = 1) {
    // An empty `members` gives {"format":"Pellucor","version":1,"settings":{}}. The text ends in
    // the two braces that close `settings` and the document; the test of the very large unknown
    // key cuts off exactly those two characters.
    return std::string("{\"format\":\"") + format + "\",\"version\":" + std::to_string(version) +
           ",\"settings\":{" + members + "}}";
  }

  fs::path root, profile, sync;
  // The local settings with the document's shared keys already merged in, as the latest load_sync
  // found them.
  Settings last;
};

TEST_F(SettingsStoreTest, NoFileGivesTheDefaultsAndWritesNothing) {
  Settings expected = default_settings();
  // The expected value goes through the same normalizing, so the comparison also holds where that
  // step changes a default.
  normalize_settings(expected);
  EXPECT_EQ(load_ok(), expected);
  EXPECT_FALSE(fs::exists(profile / "config.json"));
}

TEST_F(SettingsStoreTest, SavesAreAtomicAndRepeatable) {
  Settings s = default_settings();
  s.font = "Mono";
  s.recent = {"/x"};
  ASSERT_TRUE(save_settings(profile.string(), s).ok());
  std::string first = get(profile / "config.json");
  // The second save meets an existing file and must give the same bytes, so saving unchanged
  // settings makes no difference on disk.
  ASSERT_TRUE(save_settings(profile.string(), s).ok());
  EXPECT_EQ(get(profile / "config.json"), first);
  EXPECT_EQ(first, *write_settings_text(s));
  EXPECT_EQ(load_ok().font, "Mono");
  for (const auto& e : fs::directory_iterator(profile))
    EXPECT_EQ(e.path().filename(), "config.json") << "no temporary file is left";

  // A record that cannot be written leaves the file byte for byte.
  Settings bad = s;
  // The byte 0xFF cannot occur in UTF-8, so this font cannot be written as a JSON string. The
  // failure has to come before the existing file is touched.
  bad.font = "Mono\xff";
  Status failed = save_settings(profile.string(), bad);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.text(),
            Text((profile / "config.json").string() + " \u00B7 el texto contiene caracteres que no son UTF-8 válido",
                 (profile / "config.json").string() + " \u00B7 string contains invalid UTF-8 characters"));
  EXPECT_EQ(get(profile / "config.json"), first);
}

TEST_F(SettingsStoreTest, AFileThatCannotBeUsedIsNamedWithItsReasonAndKept) {
  const fs::path config = profile / "config.json";
  const std::string folder = profile.string();
  // `make` puts one unusable thing at the path of config.json. The lambdas hold `config` and
  // `broken` by reference, so both have to live as long as the table.
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string reason_es, reason_en;  // between the folder and the advice
  };
  // The second line has 15 characters: two spaces, "font" in quotes, a colon, a space, the opening
  // quote and Mono. The text ends there, hence the expected column 15.
  std::string broken = "{\n  \"font\": \"Mono";
  const Case cases[] = {
      // The reader's own text, the same under both settings.
      {"trailing comma", [&] { put(config, "{\n  \"tab\": 4,\n}"); }, "trailing comma at line 3 column 1",
       "trailing comma at line 3 column 1"},
      {"cut short", [&] { put(config, broken); }, "EOF while parsing a string at line 2 column 15",
       "EOF while parsing a string at line 2 column 15"},
      {"wrong kind", [&] { put(config, "{\"tab\":\"wide\"}"); },
       "invalid type: string \"wide\", expected usize at line 1 column 13",
       "invalid type: string \"wide\", expected usize at line 1 column 13"},
      {"key twice", [&] { put(config, "{\"view\":{},\"view\":{}}"); }, "duplicate field `view` at line 1 column 17",
       "duplicate field `view` at line 1 column 17"},
      {"too large",
       [&] {
         // The file has to exist before resize_file can stretch it. 200u << 20 is 200 MiB, well
         // over the 8 MiB limit, while the sparse file takes up hardly any disk space.
         put(config, "{}");
         fs::resize_file(config, 200u << 20);  // sparse
       },
       "El archivo JSON supera los 8 MiB", "El archivo JSON supera los 8 MiB"},
      {"folder", [&] { fs::create_directory(config); }, "Se requiere un archivo de configuración",
       "Se requiere un archivo de configuración"},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0); }, "Se requiere un archivo de configuración",
       "Se requiere un archivo de configuración"},
      {"link to a device", [&] { fs::create_symlink("/dev/zero", config); },
       "Se rechaza " + config.string() + ": es un enlace simbólico que no lleva a un archivo normal de este usuario",
       config.string() + " is refused: it is a symbolic link that does not lead to a regular file of this user"},
  };
  for (const Case& c : cases) {
    // The previous case may have left a file, a folder, a FIFO or a link; remove_all clears each
    // of them.
    fs::remove_all(config);
    c.make();
    // symlink_status does not follow links, so only a regular file in the profile itself is read.
    // Opening the FIFO would wait for a writer, and reading through the link to /dev/zero would
    // never end.
    const std::string before = fs::is_regular_file(fs::symlink_status(config)) ? get(config) : "";
    // The clock starts after the copy above is taken, so reading 200 MiB for the comparison does
    // not count. The load itself has to refuse the big file within two seconds.
    auto started = std::chrono::steady_clock::now();
    auto loaded = load_settings(folder);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.what;
    ASSERT_FALSE(loaded.ok()) << c.what;
    EXPECT_EQ(loaded.text().es, "No se pueden leer los ajustes de «config.json» en la carpeta " + folder + ": " +
                                    c.reason_es +
                                    ".\nEl archivo no se ha modificado. Si lo aparta (con otro nombre o en otra "
                                    "carpeta), Pellucor se iniciará con los ajustes predeterminados.")
        << c.what;
    EXPECT_EQ(loaded.text().en, "The settings in “config.json” in the folder " + folder + " cannot be read: " +
                                    c.reason_en +
                                    ".\nThe file has not been changed. Moving it aside (renaming it or moving it to "
                                    "another folder) starts Pellucor with the default settings.")
        << c.what;
    if (fs::is_regular_file(fs::symlink_status(config))) EXPECT_EQ(get(config), before) << c.what;
  }
}

TEST_F(SettingsStoreTest, AConfigFileLinkedToAFileOfThisUserIsReadAndSavedThroughTheLink) {
  // As a dotfile manager keeps it: the link in the profile, the file elsewhere.
  fs::create_directories(root / "dotfiles");
  // The test checks this target, not just the link, because a save could succeed and still leave
  // the target with its old content.
  const fs::path real = root / "dotfiles" / "config.json";
  put(real, "{\"font\":\"Mono\"}");
  fs::create_symlink(real, profile / "config.json");
  Settings s = load_ok();
  EXPECT_EQ(s.font, "Mono");
  s.tab = 2;
  ASSERT_TRUE(save_settings(profile.string(), s).ok());
  // A save that renamed a new file onto the profile's path would replace the link by a regular
  // file, and the copy elsewhere would no longer be updated.
  EXPECT_TRUE(fs::is_symlink(profile / "config.json"));
  EXPECT_EQ(get(real), *write_settings_text(s));
  // `put` created the file with the permissions the umask allows; after the save it is readable
  // and writable by its owner alone.
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  for (const auto& e : fs::directory_iterator(root / "dotfiles"))
    EXPECT_EQ(e.path().filename(), "config.json") << "no temporary file is left";
}

TEST_F(SettingsStoreTest, KeyFixUpsRepairOlderFiles) {
  struct Case {
    std::string text;
    std::function<void(const Settings&)> check;
  };
  // The number in `search_provider` counts only as a key: 3 gives StackOverflow, 0 and 1 give
  // DuckDuckGo, while 9, -1, the string "3" and the word as an array element leave Google.
  // `recent_full` gives a length of 0 for false and -1 for true, unless `recent_length` is there
  // too: then its 40 stays.
  const Case cases[] = {
      {"{\"search_provider\":3}",
       [](const Settings& s) { EXPECT_EQ(s.search_engine.provider, Provider::StackOverflow); }},
      {"{\"search_provider\":1}", [](const Settings& s) { EXPECT_EQ(s.search_engine.provider, Provider::DuckDuckGo); }},
      {"{\"search_provider\":0}", [](const Settings& s) { EXPECT_EQ(s.search_engine.provider, Provider::DuckDuckGo); }},
      {"{\"search_provider\":9}", [](const Settings& s) { EXPECT_EQ(s.search_engine.provider, Provider::Google); }},
      {"{\"search_provider\":3,\"search_engine\":{\"provider\":\"Yahoo\",\"custom\":\"k\"}}",
       [](const Settings& s) {
         // The newer record wins over the older number: 3 alone would have given StackOverflow.
         EXPECT_EQ(s.search_engine.provider, Provider::Yahoo);
         EXPECT_EQ(s.search_engine.custom, "k");
       }},
      {"{\"search_provider\":-1}", [](const Settings& s) { EXPECT_EQ(s.search_engine.provider, Provider::Google); }},
      {"{\"search_provider\":\"3\"}", [](const Settings& s) { EXPECT_EQ(s.search_engine.provider, Provider::Google); }},
      {"[{},{},{},{},{},10,false,-1,false,{},{\"normal\":{\"x\":0,\"y\":0,\"width\":1,\"height\":1},"
       "\"maximized\":false},\"search_provider\"]",
       [](const Settings& s) { EXPECT_EQ(s.search_engine.provider, Provider::Google); }},
      {"{\"recent_full\":false}", [](const Settings& s) { EXPECT_EQ(s.recent_length, 0); }},
      {"{\"recent_full\":false,\"recent_length\":40}", [](const Settings& s) { EXPECT_EQ(s.recent_length, 40); }},
      {"{\"recent_full\":true}", [](const Settings& s) { EXPECT_EQ(s.recent_length, -1); }},
      {"{\"fluent\":true,\"bars\":{\"alternative_tabs\":true}}",
       [](const Settings& s) {
         // `fluent` gives 0 icons here, where "icons" stands nowhere in the text, and
         // `alternative_tabs` becomes 1 for light and dark alike. In the next three cases the
         // array form, also without the word, gives 0, while a font called "icons" and an empty
         // `icons` object both leave 4.
         EXPECT_EQ(s.bars.icons.light.icons, 0);
         EXPECT_EQ(s.bars.icons.light.tabs, 1);
         EXPECT_EQ(s.bars.icons.dark.tabs, 1);
         EXPECT_EQ(s.bars.icons.dark.icons, 0);
       }},
      {"{\"fluent\":true,\"font\":\"icons\"}",
       [](const Settings& s) { EXPECT_EQ(s.bars.icons.light.icons, 4); }},
      {"{\"fluent\":true,\"bars\":[[{},{}]]}", [](const Settings& s) { EXPECT_EQ(s.bars.icons.light.icons, 0); }},
      {"{\"fluent\":true,\"bars\":{\"icons\":{}}}", [](const Settings& s) { EXPECT_EQ(s.bars.icons.light.icons, 4); }},
      {"{\"timestamp\":\"%Y-%m-%d %H:%M:%S\"}",
       [](const Settings& s) {
         // This pattern is rewritten in the newer notation, so it needs no legacy mark. The next
         // one, %d/%m/%Y, is kept as it stands and marked instead.
         EXPECT_EQ(s.timestamp, "yyyy-MM-dd HH:mm:ss");
         EXPECT_FALSE(s.legacy_timestamp);
       }},
      {"{\"timestamp\":\"%d/%m/%Y\"}",
       [](const Settings& s) {
         EXPECT_EQ(s.timestamp, "%d/%m/%Y");
         EXPECT_TRUE(s.legacy_timestamp);
       }},
      {"{\"timestamp\":\"%d/%m/%Y\",\"legacy_timestamp\":false}",
       [](const Settings& s) {
         // A `legacy_timestamp` written in the file is kept, so the same pattern that was marked
         // above stays unmarked here.
         EXPECT_EQ(s.timestamp, "%d/%m/%Y");
         EXPECT_FALSE(s.legacy_timestamp);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    put(profile / "config.json", c.text);
    c.check(load_ok());
  }
}

TEST_F(SettingsStoreTest, SyncFolderFileStates) {
  struct Case {
    std::string content;
    std::string error;  // "" for none
    bool folder_set;
  };
  // `null` means that no folder is chosen and is no error. A byte order mark is not skipped, so
  // the same word after one is refused at column 1.
  const Case cases[] = {
      {"null", "", false},
      {"null\n", "", false},
      {"\xEF\xBB\xBFnull", "expected value at line 1 column 1", false},
      {"5", "invalid type: integer `5`, expected path string at line 1 column 1", false},
      {"\"relative/dir\"", "La carpeta de sincronización no está disponible.", true},
      {"\"/no/such/folder\"", "La carpeta de sincronización no está disponible.", true},
      {"\"\"", "La carpeta de sincronización no está disponible.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    put(profile / "sync-folder.json", c.content);
    SyncState state = load_sync();
    EXPECT_EQ(state.recorded_error ? state.recorded_error->en : "", c.error);
    // A path that reads well but fails the folder check is still kept as the chosen folder, and
    // the write at quit is refused. The value 5 records an error too but gives no folder, so there
    // is nothing to write and the write succeeds.
    EXPECT_EQ(state.sync_folder.has_value(), c.folder_set);
    EXPECT_EQ(state.loaded_folder, state.sync_folder);
    EXPECT_EQ(sync_startup_warning(state).has_value(), !c.error.empty());
    if (!c.error.empty()) {
      EXPECT_EQ(sync_startup_warning(state)->en,
                "Using local preferences. No changes will be made to the sync folder.\n" + c.error);
      // A recorded failure keeps the document from being written at quit.
      EXPECT_EQ(write_shared_preferences(state, default_settings()).ok(), !c.folder_set);
    }
  }
  fs::remove(profile / "sync-folder.json");
  // With no sync-folder.json the state equals a blank one, whereas a folder of that name is an
  // error.
  EXPECT_EQ(load_sync(), SyncState{});
  fs::create_directory(profile / "sync-folder.json");
  EXPECT_EQ(*load_sync().recorded_error,
            spanish_only("El archivo de configuración no es regular o supera el tamaño admitido."));
}

TEST_F(SettingsStoreTest, TheDocumentOverridesSharedKeysOnly) {
  put(profile / "config.json", "{\"font\":\"Local\",\"placement\":{\"normal\":{\"x\":1,\"y\":2,\"width\":3,\"height\":4},"
                               "\"maximized\":true},\"view\":{\"border\":false,\"smooth\":true}}");
  name_sync_folder();
  // `recent` and `placement` are real settings but not shared ones, and `unknown` is neither. All
  // three are passed over, so even the null for `placement` does no harm.
  put(sync / kPreferencesDocument,
      document("\"font\":\"Shared\",\"recent\":[\"/r\"],\"placement\":null,\"view\":{\"folder\":3},\"unknown\":1"));
  SyncState state = load_sync();
  EXPECT_FALSE(state.recorded_error) << state.recorded_error->es;
  EXPECT_EQ(last.font, "Shared");
  EXPECT_EQ(last.placement.normal.width, 3);  // local key untouched
  EXPECT_TRUE(last.recent.empty());
  EXPECT_EQ(last.view.folder, 3u);
  EXPECT_TRUE(last.view.border);  // the group is taken whole: defaults, not the local values
  EXPECT_FALSE(last.view.smooth);
  ASSERT_TRUE(state.last_document);
  // The state keeps two views of the document: the text that the merged settings would give, and
  // the hash of the bytes really on disk. The first tells whether the settings changed during the
  // run, the second whether the file changed.
  EXPECT_EQ(*state.last_document, *write_preferences_document(last));
  EXPECT_EQ(state.expected_document, sha256_of_bytes(get(sync / kPreferencesDocument)));

  // Unchanged settings leave the document alone; changed ones replace it.
  const std::string before = get(sync / kPreferencesDocument);
  // The document on disk is not laid out as the writer would do it and holds extra keys, yet it
  // stays. The settings are compared with `last_document`, not with the file's own text.
  ASSERT_TRUE(write_shared_preferences(state, last).ok());
  EXPECT_EQ(get(sync / kPreferencesDocument), before);
  Settings changed = last;
  changed.font = "Changed";
  // This write is accepted because the one before left the file alone, so its hash is still the
  // expected one.
  ASSERT_TRUE(write_shared_preferences(state, changed).ok());
  EXPECT_EQ(get(sync / kPreferencesDocument), *write_preferences_document(changed));
}

TEST_F(SettingsStoreTest, TheDocumentHoldsTheSharedKeysInByteOrder) {
  auto text = write_preferences_document(default_settings());
  ASSERT_TRUE(text.ok());
  // rfind with position 0 can match only at the very start, so this tests how the text begins.
  EXPECT_EQ(text->rfind("{\n  \"format\": \"Pellucor\",\n  \"version\": 1,\n  \"settings\": {\n    \"active_theme\": null,",
                        0),
            0u);
  EXPECT_TRUE(text->ends_with("\"zoom_sync\": false\n  }\n}"));
  JsonRead<Shared> shared = read_shared_envelope(*text);
  ASSERT_TRUE(shared.ok());
  // As long as no key repeats, the equal count and the check of every key below show together that
  // no shared key is left out.
  EXPECT_EQ(shared.value().settings.size(), kSharedSettingsKeys.size());
  for (const auto& [key, value] : shared.value().settings) EXPECT_TRUE(is_shared_settings_key(key)) << key;
  EXPECT_NE(text->find("\"view\": {\n      \"block_c0\": true,"), std::string::npos);
}

TEST_F(SettingsStoreTest, DocumentsThatAreRefused) {
  struct Case {
    std::function<void()> make;
    std::string error;
  };
  const std::string ok_document = document("");
  // The positions follow from the texts: in the case of version "1" the closing quote of that
  // string is character 34, and the bracket that ends the two-element array is character 14. The
  // wrong `view` is reported without a position.
  const Case cases[] = {
      {[&] { put(sync / kPreferencesDocument, document("", "Ostrelin")); },
       "Versión o formato de preferencias incompatible."},
      {[&] { put(sync / kPreferencesDocument, document("", "Pellucor", 2)); },
       "Versión o formato de preferencias incompatible."},
      {[&] {
         // A folder stands at the current name while a good older document lies beside it. The
         // older one is read only when nothing has the current name, so this must fail and not
         // fall back.
         fs::create_directory(sync / kPreferencesDocument);
         put(sync / kOlderPreferencesDocument, document("", "Ostrelin"));
       },
       "El archivo de configuración no es regular o supera el tamaño admitido."},
      {[&] { put(sync / kPreferencesDocument, ok_document + std::string(kSharedDocumentLimit, ' ')); },
       "El archivo de configuración no es regular o supera el tamaño admitido."},
      {[&] { ASSERT_EQ(::mkfifo((sync / kPreferencesDocument).c_str(), 0600), 0); },
       "El archivo de configuración no es regular o supera el tamaño admitido."},
      {[&] { put(sync / kPreferencesDocument, "{\"format\":\"Pellucor\",\"version\":\"1\",\"settings\":{}}"); },
       "invalid type: string \"1\", expected usize at line 1 column 34"},
      {[&] { put(sync / kPreferencesDocument, R"(["Pellucor",1])"); },
       "invalid length 2, expected struct Shared with 3 elements at line 1 column 14"},
      {[&] { put(sync / kPreferencesDocument, document("\"view\":\"x\"")); },
       "invalid type: string \"x\", expected struct ViewOptions"},
  };
  // The reader's texts are shown as the reader gives them, in Spanish too.
  auto readers_text = [](const std::string& error) { return error.find("expected") != std::string::npos; };
  // sync-folder.json lies in the profile, so it outlasts the removal of the sync folder in every
  // round.
  name_sync_folder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    fs::remove_all(sync);
    // The folder has to be there again, or the load would report it as unavailable and never reach
    // the document.
    fs::create_directory(sync);
    c.make();
    SyncState state = load_sync();
    ASSERT_TRUE(state.recorded_error);
    EXPECT_EQ(state.recorded_error->en, c.error);
    if (readers_text(c.error)) EXPECT_EQ(state.recorded_error->es, c.error);
    EXPECT_FALSE(state.last_document);
    EXPECT_EQ(last.font, default_settings().font);
  }
  // A document of exactly the limit is read.
  fs::remove_all(sync);
  fs::create_directory(sync);
  // Spaces after the JSON value are allowed and fill the text up to the limit exactly. The refused
  // case above adds the full limit in spaces, so it is too long by the length of the document.
  put(sync / kPreferencesDocument, ok_document + std::string(kSharedDocumentLimit - ok_document.size(), ' '));
  EXPECT_FALSE(load_sync().recorded_error);
}

// A document of the full 8 MiB whose unknown key holds millions of empty
// arrays costs no more memory than its text: the start-up's merge runs in a
// child whose address space leaves it 64 MiB more than it already uses, and
// takes the shared key beside it.
TEST_F(SettingsStoreTest, AnUnknownKeyOfAnySizeCostsNoMoreThanItsText) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer keeps its own memory mapped and ends the process when an allocation fails";
#endif
  name_sync_folder();
  const std::string head = document("\"font\":\"Shared\",\"zzz\":[");
  // Cuts the two closing braces, which leaves the array of "zzz" open for the items.
  std::string text = head.substr(0, head.size() - 2);
  // Three bytes are kept for the closing ]}} and each item takes three, a comma and two brackets;
  // the first has no comma. With 8 MiB that gives about 2.8 million arrays, and the text ends just
  // under the limit.
  const size_t items = (kSharedDocumentLimit - text.size() - 3) / 3;
  text.reserve(kSharedDocumentLimit);
  for (size_t i = 0; i < items; ++i) text += i ? ",[]" : "[]";
  text += "]}}";
  ASSERT_LE(text.size(), kSharedDocumentLimit);
  put(sync / kPreferencesDocument, text);
  text = std::string();
  // Runs in the child process of EXPECT_EXIT, so the lowered limit does not reach the other tests.
  auto merged_under_limit = [&] {
    uint64_t in_use = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmSize:", 0) == 0) in_use = std::stoull(line.substr(7)) * 1024;
    // RLIMIT_AS bounds the whole address space, including what is already mapped, so the 64 MiB
    // are added to the present size. VmSize is given in kB, hence the factor 1024 above.
    const rlim_t limit = in_use + (64u << 20);
    rlimit as{limit, limit};
    ::setrlimit(RLIMIT_AS, &as);
    try {
      Settings settings = default_settings();
      SyncState state = load_sync_folder_preferences(profile.string(), settings);
      // _Exit ends the child at once, without destructors or exit handlers. Status 0 means merged,
      // 1 a recorded error or a font not taken over, and 2 memory that ran out.
      std::_Exit(!state.recorded_error && settings.font == "Shared" ? 0 : 1);
    } catch (const std::bad_alloc&) {
      std::_Exit(2);
    }
  };
  EXPECT_EXIT(merged_under_limit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(SettingsStoreTest, WritingAtQuitNeverOverwritesAnotherComputersDocument) {
  name_sync_folder();
  // No document at start-up: created at quit, unless one appeared meanwhile.
  SyncState state = load_sync();
  ASSERT_FALSE(state.recorded_error);
  EXPECT_FALSE(state.last_document);
  put(sync / kPreferencesDocument, "someone else's");
  // The state says that there was no document at start-up, so any file found now belongs to
  // someone else and is kept. The refusal leaves the state usable: once the file is gone, the same
  // state creates the document.
  EXPECT_EQ(write_shared_preferences(state, last).text().es, kChangedOnDisk);
  EXPECT_EQ(get(sync / kPreferencesDocument), "someone else's");
  fs::remove(sync / kPreferencesDocument);
  ASSERT_TRUE(write_shared_preferences(state, last).ok());
  EXPECT_TRUE(fs::exists(sync / kPreferencesDocument));

  // Read at start-up, then changed elsewhere, or deleted: left as it is.
  put(sync / kPreferencesDocument, document("\"font\":\"A\""));
  state = load_sync();
  Settings changed = last;
  changed.font = "B";
  // The new text has the same length as the one that was read, so a comparison of sizes would not
  // notice the change.
  put(sync / kPreferencesDocument, document("\"font\":\"C\""));
  EXPECT_EQ(write_shared_preferences(state, changed).text().es, kChangedOnDisk);
  fs::remove(sync / kPreferencesDocument);
  // A document that was read and then deleted is not created again, unlike one that was not there
  // at start-up.
  EXPECT_FALSE(write_shared_preferences(state, changed).ok());
  EXPECT_FALSE(fs::exists(sync / kPreferencesDocument));
}

TEST_F(SettingsStoreTest, TheOlderDocumentIsReadButNeverWritten) {
  name_sync_folder();
  const std::string older = document("\"font\":\"Old\"", "Ostrelin");
  put(sync / kOlderPreferencesDocument, older);
  SyncState state = load_sync();
  ASSERT_FALSE(state.recorded_error);
  EXPECT_EQ(last.font, "Old");
  // The hash belongs to the file of the current name, which does not exist yet. The write may
  // therefore create it, and the older file keeps its bytes.
  EXPECT_FALSE(state.expected_document);
  Settings changed = last;
  changed.font = "New";
  ASSERT_TRUE(write_shared_preferences(state, changed).ok());
  EXPECT_EQ(get(sync / kOlderPreferencesDocument), older);
  EXPECT_EQ(get(sync / kPreferencesDocument), *write_preferences_document(changed));
  // The older name goes with the older format: a document of the current format under that name is
  // refused once the current file is gone.
  put(sync / kOlderPreferencesDocument, document("", "Pellucor"));
  fs::remove(sync / kPreferencesDocument);
  EXPECT_EQ(load_sync().recorded_error->es, "Versión o formato de preferencias incompatible.");
}

// The folder of the start named again in another form (a last separator,
// a link to it) is that folder: its document is written at quit as before.
TEST_F(SettingsStoreTest, TheLoadedFolderNamedAgainInAnotherFormIsTheSameFolder) {
  name_sync_folder();
  put(sync / kPreferencesDocument, document("\"font\":\"Shared\""));
  const fs::path link = root / "link-to-sync";
  fs::create_directory_symlink(sync, link);
  for (const std::string& again : {sync.string() + "/", link.string(), sync.string() + "/./"}) {
    SCOPED_TRACE(again);
    SyncState state = load_sync();
    ASSERT_FALSE(state.recorded_error);
    EXPECT_TRUE(same_sync_folder(*state.loaded_folder, again));
    // If the new spelling counted as another folder, the document in it would be taken for one
    // found during the run, and the write below would leave it alone.
    ASSERT_TRUE(set_sync_folder(profile.string(), state, again, last).ok());
    Settings changed = last;
    // The font differs in each round, because each load reads the document written by the round
    // before; equal settings would leave the file as it is and prove nothing.
    changed.font = "Changed " + again;
    ASSERT_TRUE(write_shared_preferences(state, changed).ok());
    EXPECT_EQ(get(sync / kPreferencesDocument), *write_preferences_document(changed));
  }
  EXPECT_FALSE(same_sync_folder(sync.string(), (root / "elsewhere").string()));
}

// A system failure of the shared document names the system's error number.
TEST_F(SettingsStoreTest, ASystemFailureOfTheDocumentNamesItsErrorNumber) {
  name_sync_folder();
  put(sync / kPreferencesDocument, document("\"font\":\"Shared\""));
  SyncState state = load_sync();
  ASSERT_FALSE(state.recorded_error);
  // The folder disappears after a good load, so the failure arises in the write itself and carries
  // the system's number 2.
  fs::remove_all(sync);
  Settings changed = last;
  changed.font = "Changed";
  const Status written = write_shared_preferences(state, changed);
  ASSERT_FALSE(written.ok());
  const std::string target = (sync / kPreferencesDocument).string();
  EXPECT_EQ(written.text().en, "No such file or directory: " + target + " (os error 2)");
  EXPECT_EQ(written.text().es, "No existe el archivo o la carpeta: " + target + " (os error 2)");
}

TEST_F(SettingsStoreTest, ChoosingAFolderDuringTheRun) {
  SyncState state = load_sync();
  const fs::path other = root / "other";
  fs::create_directory(other);
  // A folder that fails the check is refused and nothing changes.
  EXPECT_EQ(set_sync_folder(profile.string(), state, (root / "missing").string(), last).text().es,
            "La carpeta de sincronización no está disponible.");
  // The check comes before the choice is recorded, so a refused folder leaves no sync-folder.json
  // behind.
  EXPECT_FALSE(fs::exists(profile / "sync-folder.json"));
  ASSERT_TRUE(set_sync_folder(profile.string(), state, other.string(), last).ok());
  EXPECT_EQ(get(profile / "sync-folder.json"), "\"" + other.string() + "\"");
  EXPECT_EQ(state.sync_folder, other.string());
  // A folder that already holds a document is not written at quit.
  put(other / kPreferencesDocument, document(""));
  // The write reports success although it leaves the file alone. That differs from the folder
  // loaded at start-up, where an unexpected document is an error.
  ASSERT_TRUE(write_shared_preferences(state, last).ok());
  EXPECT_EQ(get(other / kPreferencesDocument), document(""));
  fs::remove(other / kPreferencesDocument);
  // `last` has not changed, but this folder has no document yet, so one is created.
  ASSERT_TRUE(write_shared_preferences(state, last).ok());
  EXPECT_TRUE(fs::exists(other / kPreferencesDocument));
  // Choosing no folder writes `null` into the file and does not delete it.
  ASSERT_TRUE(set_sync_folder(profile.string(), state, std::nullopt, last).ok());
  EXPECT_EQ(get(profile / "sync-folder.json"), "null");
  EXPECT_FALSE(state.sync_folder);
  // A start-up error stays while the same folder is chosen again.
  put(profile / "sync-folder.json", "\"" + sync.string() + "\"");
  put(sync / kPreferencesDocument, "[");
  state = load_sync();
  ASSERT_TRUE(state.recorded_error);
  fs::remove(sync / kPreferencesDocument);
  // The unreadable document is gone by now, yet naming the same folder again does not clear the
  // error; naming a different one does.
  ASSERT_TRUE(set_sync_folder(profile.string(), state, sync.string(), last).ok());
  EXPECT_TRUE(state.recorded_error);
  ASSERT_TRUE(set_sync_folder(profile.string(), state, other.string(), last).ok());
  EXPECT_FALSE(state.recorded_error);
}

}  // namespace
}  // namespace pellucor

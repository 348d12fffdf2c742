// Files changed on disk behind open documents: silent reloads, the question
// when local edits would be lost, deleted files, the caret after a reload and
// tail monitoring.
#include "src/desktop/program/views_start.h"
#include "src/desktop/documents/monitor.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "Scintilla.h"
#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/storage.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/engine_views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using testing::BoxAnswers;
using testing::write_bytes;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Monitor : public ::testing::Test {
 protected:
  void SetUp() override {
    use_editor_views(testing::test_registry());
    char tmpl[] = "/tmp/pellucor-monitor-XXXXXX";
    root = mkdtemp(tmpl);
    state = std::make_unique<AppState>();
    state->instance.folder = root.string();
    state->settings.spanish = false;
    new_document(*state);
  }
  void TearDown() override {
    state.reset();
    fs::remove_all(root);
  }
  uint64_t open(const char* name, std::string_view bytes) {
    fs::path file = root / name;
    write_bytes(file, bytes);
    EXPECT_TRUE(open_paths(*state, file.string()));
    return active_document(*state).id;
  }
  // One watcher pass, checked and handled on this thread.
  void pass() {
    for (const WatchedEntry& entry : build_watch_list(*state))
      if (auto report = check_watched_entry(entry)) handle_watch_report(*state, *report);
  }
  ViewId view() { return pane_view(state->active_pane); }

  fs::path root;
  std::unique_ptr<AppState> state;
};

TEST_F(Monitor, ChangedFileWithoutEditsIsReloadedSilently) {
  state->settings.silent_reload = true;
  uint64_t id = open("a.txt", "one\n");
  write_bytes(root / "a.txt", "one\ntwo\n");
  BoxAnswers answers({});
  pass();
  EXPECT_TRUE(answers.texts.empty());
  EXPECT_EQ(get_text(view()), "one\ntwo\n");
  EXPECT_FALSE(has_unsaved_changes(*state, id));
  EXPECT_EQ(document_by_id(*state, id).stamp, file_stamp((root / "a.txt").string()));
  // The next pass finds nothing new.
  insert_text(view(), "X");
  pass();
  EXPECT_EQ(get_text(view()), "Xone\ntwo\n");
}

TEST_F(Monitor, LocalEditsAlwaysAskAndOnlyTheDiscardButtonReloads) {
  struct Case {
    bool silent;
    const char* press;  // "" escapes the box
    const char* text_after;
  };
  const Case cases[] = {
      {true, "", "Xold\n"},
      {false, "Keep edits", "Xold\n"},
      {true, "Discard and reload", "new text\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    state->settings.silent_reload = c.silent;
    std::string name = "edit" + std::to_string(n++) + ".txt";
    uint64_t id = open(name.c_str(), "old\n");
    insert_text(view(), "X");
    write_bytes(root / name, "new text\n");
    BoxAnswers answers({c.press});
    pass();
    ASSERT_EQ(answers.texts.size(), 1u) << c.press;
    EXPECT_EQ(answers.titles[0], name);
    EXPECT_EQ(answers.texts[0], "This file changed on disk. Reloading will discard your local edits.");
    EXPECT_EQ(get_text(view_for_document(*state, id)), c.text_after) << c.press;
    // Asked once: the stamp of the change is remembered either way.
    pass();
    EXPECT_EQ(answers.texts.size(), 1u) << c.press;
  }
}

TEST_F(Monitor, AfterKeepingTheTextOverAChangeSaveAsOntoTheFileReplacesThatVersion) {
  struct Case {
    const char* name;
    bool edited;        // local edits: "Keep edits", else "Keep"
    bool changed_again;  // the file changed once more after the answer
    bool written;
  } cases[] = {
      {"edited.txt", true, false, true},
      {"unedited.txt", false, false, true},
      {"again.txt", true, true, false},
  };
  for (const Case& c : cases) {
    uint64_t id = open(c.name, "old\n");
    if (c.edited) insert_text(view(), "mine ");
    write_bytes(root / c.name, "theirs\n");
    {
      BoxAnswers keep({c.edited ? "Keep edits" : "Keep"});
      pass();
      ASSERT_EQ(keep.texts.size(), 1u) << c.name;
    }
    if (c.changed_again) write_bytes(root / c.name, "theirs, later\n");
    const std::string on_disk = c.changed_again ? "theirs, later\n" : "theirs\n";
    // Save over the file still refuses: it points to Save As.
    {
      BoxAnswers refused({"OK"});
      EXPECT_FALSE(save_document(*state, false, false)) << c.name;
      ASSERT_EQ(refused.texts.size(), 1u) << c.name;
      EXPECT_EQ(refused.texts[0],
                (root / c.name).string() + " · El archivo cambió o desapareció en el disco. Recargue o use Guardar como…");
    }
    // Save As onto the same file, after the dialog's overwrite question.
    BoxAnswers answers({"OK"});
    EXPECT_EQ(save_document_to(*state, (root / c.name).string(), false, false), c.written) << c.name;
    std::string text = c.edited ? "mine old\n" : "old\n";
    EXPECT_EQ(read_bytes(root / c.name), c.written ? text : on_disk) << c.name;
    if (c.written) {
      EXPECT_TRUE(answers.texts.empty()) << c.name;
      EXPECT_FALSE(has_unsaved_changes(*state, id)) << c.name;
      EXPECT_EQ(document_by_id(*state, id).disk->sha256, sha256_of_bytes(text)) << c.name;
    } else {
      // A version the user was never shown stays protected.
      ASSERT_EQ(answers.texts.size(), 1u) << c.name;
      EXPECT_EQ(answers.texts[0], "El original cambió. Guarde en un archivo nuevo.");
    }
  }
}

TEST_F(Monitor, ChangeWithoutSilentReloadAsksAndKeepIsTheEscape) {
  state->settings.spanish = true;
  open("b.txt", "uno\n");
  write_bytes(root / "b.txt", "dos dos\n");
  BoxAnswers answers({""});
  pass();
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0], "El archivo cambió en disco. ¿Volver a cargarlo?");
  EXPECT_EQ(get_text(view()), "uno\n");
}

TEST_F(Monitor, DeletedFileIsMarkedWithoutAQuestion) {
  uint64_t id = open("gone.txt", "text\n");
  insert_text(view(), "X");
  fs::remove(root / "gone.txt");
  state->session_changed = false;
  {
    BoxAnswers answers({});
    pass();
    EXPECT_TRUE(answers.texts.empty());
  }
  EXPECT_TRUE(document_by_id(*state, id).deleted);
  EXPECT_TRUE(state->session_changed);
  EXPECT_EQ(get_text(view()), "Xtext\n");
  // Written again: the reload clears the mark (the document counts as edited,
  // so it asks first).
  write_bytes(root / "gone.txt", "back\n");
  BoxAnswers again({"Discard and reload"});
  pass();
  EXPECT_EQ(again.texts.size(), 1u);
  EXPECT_EQ(get_text(view()), "back\n");
  EXPECT_FALSE(document_by_id(*state, id).deleted);
}

TEST_F(Monitor, WatchListFollowsTheSettingsAndTheMonitoringFlag) {
  uint64_t other = open("other.txt", "o");
  uint64_t active = open("active.txt", "a");
  struct Case {
    bool watch, watch_all, monitor_other;
    std::vector<std::pair<uint64_t, bool>> listed;  // document, content flag
  };
  const Case cases[] = {
      {true, false, false, {{active, true}}},
      {true, true, false, {{other, true}, {active, true}}},
      {false, true, false, {{active, false}}},
      {false, false, true, {{other, true}, {active, false}}},
  };
  for (const Case& c : cases) {
    state->settings.watch = c.watch;
    state->settings.watch_all = c.watch_all;
    document_by_id(*state, other).monitoring = c.monitor_other;
    std::vector<std::pair<uint64_t, bool>> listed;
    for (const WatchedEntry& e : build_watch_list(*state)) listed.emplace_back(e.document, e.watch_contents);
    EXPECT_EQ(listed, c.listed) << c.watch << c.watch_all << c.monitor_other;
  }
}

TEST_F(Monitor, WithWatchOffTheActiveFileStillFollowsItsReadOnlyAttribute) {
  state->settings.watch = false;
  uint64_t id = open("ro.txt", "text\n");
  fs::permissions(root / "ro.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  BoxAnswers answers({});
  pass();
  EXPECT_TRUE(document_by_id(*state, id).file_read_only);
  EXPECT_TRUE(get_read_only(view()));
  EXPECT_TRUE(answers.texts.empty());
}

TEST_F(Monitor, ReloadClampsTheCaretToACharacterStart) {
  struct Case {
    Position caret;     // before the reload
    Position expected;  // in "a€b" (the euro sign is bytes 1 to 3)
  };
  const Case cases[] = {{2, 1}, {3, 1}, {4, 4}, {40, 5}};
  uint64_t id = open("c.txt", std::string(60, 'x'));
  write_bytes(root / "c.txt", "a\xE2\x82\xAC" "b");
  auto loaded = load_document_file((root / "c.txt").string(), std::nullopt, false, false);
  ASSERT_TRUE(loaded);
  for (const Case& c : cases) {
    load_text(view(), std::string(60, 'x'));
    set_sel(view(), c.caret, c.caret);
    refresh_monitored_file(*state, id, *loaded, file_stamp((root / "c.txt").string()), false);
    EXPECT_EQ(get_current_pos(view()), c.expected) << c.caret;
    EXPECT_EQ(get_anchor(view()), c.expected) << c.caret;
  }
}

// File > Reload gives what a fresh read of the file gives, whatever falls on the
// edge of a block of the read, and the document stays the same document:
// its language and its lexer, no undo history, the view it was shown in.
TEST_F(Monitor, AReloadReadsTheFileAsAFreshReadDoes) {
  const size_t block = kStreamBlock;
  const std::string cases[] = {
      std::string(block - 1, 'a') + "\xC3\xA9\r\nx",
      std::string(block - 2, 'a') + "\xF0\x9F\x98\x80\n",
      std::string(block - 1, 'a') + "\r\nb\r\n",
      std::string(block - 1, 'a') + "\rb\r",
      "",
      std::string(block - 1, 'a') + "\xC3(",
      "caf\xE9 cr\xE8me\n",
      "\xEF\xBB\xBF" "marked\n",
  };
  uint64_t id = open("r.cpp", "int a;\n");
  for (const std::string& bytes : cases) {
    const std::string what = bytes.substr(bytes.size() > 8 ? bytes.size() - 8 : 0);
    insert_text(view(), "int b;\n");
    set_save_point(view());
    write_bytes(root / "r.cpp", bytes);
    reload_document(*state, std::nullopt, false);
    auto fresh = load_document_file((root / "r.cpp").string(), std::nullopt, state->settings.detect_encoding,
                                    state->settings.open_ansi_as_utf8);
    ASSERT_TRUE(fresh) << what;
    EXPECT_TRUE(get_text(view()) == fresh->text) << what;
    const Document& document = document_by_id(*state, id);
    EXPECT_EQ(document.encoding, fresh->disk.encoding) << what;
    EXPECT_EQ(document.disk->sha256, fresh->disk.sha256) << what;
    EXPECT_EQ(get_eol_mode(view()), eol_of_text(fresh->text)) << what;
    EXPECT_FALSE(can_undo(view())) << what;
    EXPECT_FALSE(has_unsaved_changes(*state, id)) << what;
    char lexer[32] = {};
    send_message(view(), SCI_GETLEXERLANGUAGE, 0, reinterpret_cast<intptr_t>(lexer));
    EXPECT_STREQ(lexer, "cpp") << what;
    EXPECT_EQ(active_document(*state).id, id);
  }
}

// Every view that showed the document (the document map and the tab
// preview beside the pane) shows the reloaded text, none the old one.
TEST_F(Monitor, EveryViewOfTheDocumentShowsTheReloadedText) {
  uint64_t id = open("m.txt", "old\n");
  const Document& document = document_by_id(*state, id);
  for (uint32_t i : {2u, 5u}) attach_document_to_view(check_view_index(document_views(), i), document);
  write_bytes(root / "m.txt", "new\n");
  reload_document(*state, std::nullopt, false);
  for (uint32_t i : {0u, 2u, 5u}) EXPECT_EQ(get_text(check_view_index(document_views(), i)), "new\n") << i;
}

// A file that can no longer be read leaves the document as it was.
TEST_F(Monitor, AReloadThatCannotReadTheFileChangesNothing) {
  uint64_t id = open("gone.txt", "kept\n");
  fs::remove(root / "gone.txt");
  fs::create_directory(root / "gone.txt");
  BoxAnswers answers({"OK"});
  EXPECT_FALSE(reload_document_file(*state, id, std::nullopt, std::nullopt, std::nullopt, false));
  EXPECT_EQ(get_text(view()), "kept\n");
  EXPECT_EQ(answers.texts.size(), 1u);
}

TEST_F(Monitor, MonitoredDocumentIsReloadedWithoutAskingAndEndsAtTheLastLine) {
  state->settings.silent_reload = false;
  state->settings.watch = false;
  open("other.txt", "o");
  uint64_t id = open("log.txt", "l1\nl2\n");
  document_by_id(*state, id).monitoring = true;
  // The monitored document is not the active one: it is still watched.
  new_document(*state);
  write_bytes(root / "log.txt", "l1\nl2\nl3\nl4\n");
  BoxAnswers answers({});
  pass();
  EXPECT_TRUE(answers.texts.empty());
  EXPECT_EQ(get_text(view_for_document(*state, id)), "l1\nl2\nl3\nl4\n");
  for (const Tab& tab : state->panes[0].tabs)
    if (tab.document == id) EXPECT_EQ(tab.caret, 12u);  // the start of the last (empty) line
  // Shown: the view reloads at the end too.
  ASSERT_TRUE(activate_document(*state, id));
  set_sel(view(), 0, 0);
  write_bytes(root / "log.txt", "l1\nl2\nl3\nl4\nl5\n");
  pass();
  EXPECT_EQ(get_current_pos(view()), 15);
  EXPECT_EQ(get_line_count(view()) - 1, 5u);
  EXPECT_TRUE(get_read_only(view()));
}

TEST_F(Monitor, TheTicksWatchPassRunsOnTheWatcherThreadAndItsReportsAreHandled) {
  state->settings.silent_reload = true;
  open("t.txt", "before\n");
  write_bytes(root / "t.txt", "after the change\n");
  start_next_watch_pass(*state);
  ASSERT_TRUE(state->watcher.has_value());
  for (int i = 0; i < 500 && state->watcher; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    handle_file_change_reports(*state);
  }
  EXPECT_FALSE(state->watcher.has_value());  // the pass ended and the slot is free for the next
  EXPECT_EQ(get_text(view()), "after the change\n");
}

}  // namespace
}  // namespace pellucor

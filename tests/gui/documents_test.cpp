// Documents on real views: opening, editing and saving keep every byte that
// was not edited, the encoding, the line ends and the permission bits; the
// session snapshot gives back unsaved texts byte for byte, also after the
// process writing it was killed.
#include "src/desktop/program/views_start.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/program/open_arguments.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/gui/support/box_answers.h"

#include "engine/src/editing.h"
#include "engine/src/marks.h"
#include "engine/src/messages.h"
#include "host/main_window.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/documents/read_ahead.h"
#include "src/desktop/run_command.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/documents/tabs.h"
#include "src/file_io.h"
#include "src/storage.h"
#include "tests/gui/support/engine_views.h"

extern char** environ;

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

using testing::BoxAnswers;
using testing::write_bytes;

class Documents : public ::testing::Test {
 protected:
  void SetUp() override {
    use_editor_views(testing::test_registry());
    char tmpl[] = "/tmp/pellucor-docs-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root / "profile");
    state = std::make_unique<AppState>();
    state->instance.folder = (root / "profile").string();
    state->settings.spanish = false;
    new_document(*state);
  }
  void TearDown() override {
    state.reset();
    fs::remove_all(root);
  }
  ViewId active_view() { return pane_view(state->active_pane); }

  fs::path root;
  std::unique_ptr<AppState> state;
};

TEST_F(Documents, EditAndSaveKeepBytesEncodingLineEndsAndMode) {
  struct Case {
    const char* name;
    std::string bytes;     // on disk before
    std::string expected;  // on disk after inserting "X" at the text's start
    EncodingKind kind;
  };
  const Case cases[] = {
      {"bom.txt", "\xEF\xBB\xBF" "a\r\nb\r\n\xC3\xA9", "\xEF\xBB\xBF" "Xa\r\nb\r\n\xC3\xA9", EncodingKind::Utf8Bom},
      {"le.txt", std::string("\xFF\xFE" "a\0\n\0", 6), std::string("\xFF\xFE" "X\0a\0\n\0", 8), EncodingKind::Utf16Le},
      {"plain.txt", "one\rtwo\r", "Xone\rtwo\r", EncodingKind::Utf8},
      {"big.txt", std::string((1u << 20) - 1, 'a') + "\xC3\xA9\nb", "X" + std::string((1u << 20) - 1, 'a') + "\xC3\xA9\nb",
       EncodingKind::Utf8},
  };
  for (const Case& c : cases) {
    fs::path file = root / c.name;
    write_bytes(file, c.bytes);
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(open_paths(*state, file.string())) << c.name;
    Document& d = active_document(*state);
    EXPECT_EQ(d.encoding.kind, c.kind) << c.name;
    insert_text(active_view(), "X");
    ASSERT_TRUE(save_document(*state, false, false)) << c.name;
    EXPECT_EQ(read_bytes(file), c.expected) << c.name;
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << c.name;
    EXPECT_FALSE(has_unsaved_changes(*state, d.id));
  }
  // The first file replaced the untouched start document; the others came after.
  EXPECT_EQ(state->documents.size(), 4u);
}

// A UTF-8 file goes into its view block by block: the view holds its bytes
// with the line-end mode of its first line end, at its save point, with no
// undo history, and edits and undoes as any loaded text.
TEST_F(Documents, AUtf8FileOpensWithItsBytesSavePointAndLineEnds) {
  const size_t block = size_t{1} << 20;
  struct Case {
    const char* name;
    std::string bytes;
    int eol;
  } cases[] = {
      {"edge.txt", std::string(block - 1, 'a') + "\xE2\x82\xAC\r\nb\n", 0},
      {"cr.txt", std::string(2 * block, 'c') + "\rd", 1},
      {"small.txt", "x\ny", 2},
  };
  for (const Case& c : cases) {
    fs::path file = root / c.name;
    write_bytes(file, c.bytes);
    ASSERT_TRUE(open_paths(*state, file.string())) << c.name;
    Document& d = active_document(*state);
    ViewId view = active_view();
    EXPECT_TRUE(get_text(view) == c.bytes) << c.name;
    EXPECT_EQ(d.encoding, Encoding::utf8()) << c.name;
    EXPECT_EQ(d.disk->sha256, sha256_of_bytes(c.bytes)) << c.name;
    EXPECT_EQ(get_eol_mode(view), c.eol) << c.name;
    EXPECT_FALSE(get_modify(view)) << c.name;
    EXPECT_FALSE(can_undo(view)) << c.name;
    EXPECT_EQ(get_current_pos(view), 0u) << c.name;
    insert_text(view, "X");
    EXPECT_TRUE(get_modify(view)) << c.name;
    send_message(view, 2176 /* SCI_UNDO */);
    EXPECT_TRUE(get_text(view) == c.bytes) << c.name;
    EXPECT_FALSE(get_modify(view)) << c.name;
  }
}

// Whether a thread of this process has the name.
bool thread_named(const std::string& name) {
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::string comm = read_bytes(task.path() / "comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (comm == name) return true;
  }
  return false;
}

// The file a start names is read while the window is made; the open shows
// what the file holds when it opens, as an open of a copy of it does, whether
// it stayed as it was read, was written over, grew or was put in its place by
// another file, or is to be read with other settings than those of the start.
TEST_F(Documents, AFileReadAheadOpensWithWhatItHoldsWhenOpened) {
  std::string russian;  // windows-1251, which the detector names
  while (russian.size() < (2u << 20))
    russian += "\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0, \xfd\xf2\xee \xef\xf0\xee\xe2\xe5\xf0\xea\xe0 "
               "\xf2\xe5\xea\xf1\xf2\xe0 \xed\xe0 \xf0\xf3\xf1\xf1\xea\xee\xec \xff\xe7\xfb\xea\xe5.\n";
  struct Case {
    const char* name;
    std::string bytes;                 // when the reading began
    std::optional<std::string> later;  // written once the reading is over
    bool replaced;                     // by another file renamed onto its name
    bool detector_off;                 // at the open, not at the start
  } cases[] = {
      {"kept.txt", std::string(3 << 20, 'a') + "\xC3\xA9\n", std::nullopt, false, false},
      {"kept-russian.txt", russian, std::nullopt, false, false},
      {"small.txt", "one line\n", std::nullopt, false, false},
      {"written.txt", std::string(3 << 20, 'a'), std::string(3 << 20, 'b'), false, false},
      {"grown.txt", std::string(3 << 20, 'a') + "\n", std::string(3 << 20, 'a') + "\nb\n", false, false},
      {"replaced.txt", std::string(2 << 20, 'a'), std::string(2 << 20, 'c'), true, false},
      {"detector.txt", russian, std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = root / c.name, copy = root / (std::string("copy-") + c.name);
    write_bytes(file, c.bytes);
    state->settings.detect_encoding = true;
    Args args;
    args.paths = {file.string()};
    {
      ReadAhead ahead(state->settings, args);
      if (c.later) {
        // Once its thread is seen and gone (a reading that ended before it
        // was seen is over after the few seconds it takes at most).
        bool seen = false;
        for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
          const bool running = thread_named("pellucor-ahead");
          if (seen && !running) break;
          seen = seen || running;
          std::this_thread::sleep_for(1ms);
        }
        ASSERT_FALSE(thread_named("pellucor-ahead"));
        if (c.replaced) {
          write_bytes(root / "other.txt", *c.later);
          fs::rename(root / "other.txt", file);
        } else {
          // Written later than the reading: its time moves on.
          const auto read = fs::last_write_time(file);
          write_bytes(file, *c.later);
          fs::last_write_time(file, read + 1s);
        }
      }
      if (c.detector_off) state->settings.detect_encoding = false;
      ASSERT_TRUE(open_paths(*state, file.string()));
    }
    const std::string now = c.later ? *c.later : c.bytes;
    const Encoding encoding = active_document(*state).encoding;
    const Sha256 digest = active_document(*state).disk->sha256;
    const std::string text = get_text(active_view());
    write_bytes(copy, now);
    ASSERT_TRUE(open_paths(*state, copy.string()));
    EXPECT_EQ(encoding, active_document(*state).encoding);
    EXPECT_EQ(digest, sha256_of_bytes(now));
    EXPECT_TRUE(text == get_text(active_view()));
  }
}

TEST_F(Documents, OpeningTheSameFileAgainActivatesItsTab) {
  fs::path file = root / "a.txt";
  write_bytes(file, "a");
  ASSERT_TRUE(open_paths(*state, file.string()));
  new_document(*state);
  EXPECT_EQ(state->panes[0].tabs.size(), 2u);
  std::string other_spelling = root.string() + "//./a.txt";
  ASSERT_TRUE(open_paths(*state, other_spelling));
  EXPECT_EQ(state->panes[0].tabs.size(), 2u);
  EXPECT_EQ(state->panes[0].active, 0u);
  EXPECT_EQ(get_text(active_view()), "a");
}

TEST_F(Documents, MissingPathIsToldInOneWordingAndChangesNothing) {
  const std::string none = (root / "none.txt").string();
  for (const bool spanish : {false, true}) {
    state->settings.spanish = spanish;
    BoxAnswers answers({"OK"});
    EXPECT_FALSE(open_paths(*state, none));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "No se encuentra un archivo regular en " + none);
  }
  EXPECT_EQ(state->documents.size(), 1u);
}

TEST_F(Documents, TwoGibibytesAskBeforeOpeningOneByteLessDoesNot) {
  fs::path big = root / "big.bin";
  write_bytes(big, "");
  fs::resize_file(big, 2147483648ull);  // sparse
  {
    BoxAnswers answers({"Cancel"});
    EXPECT_FALSE(confirm_large_file(false, false, big.string()));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "big.bin\n\nThe file is at least 2 GiB. Opening it may take several minutes and use a "
                                "lot of memory.");
  }
  EXPECT_TRUE(confirm_large_file(true, false, big.string()));
  fs::resize_file(big, 2147483647ull);
  BoxAnswers none({});
  EXPECT_TRUE(confirm_large_file(false, false, big.string()));
  EXPECT_TRUE(none.texts.empty());
}

TEST_F(Documents, AFileThatGrowsWhileItOpensIsCutAtALineAndTheStatusBarSaysWhatWasLeftOut) {
  // A log written to all along: the read stops at what the file held when
  // opened. Whether the writer also got in before the read ended depends on
  // the machine, so a few files are tried until one shows it.
  std::string start;
  for (int i = 0; i < 1000000; ++i) start += "entry " + std::to_string(i) + "\n";
  bool seen = false;
  for (int attempt = 0; attempt < 20 && !seen; ++attempt) {
    const fs::path log = root / ("grows" + std::to_string(attempt) + ".log");
    write_bytes(log, start);
    host::host_state().status[0].clear();
    std::atomic<bool> stop{false};
    std::thread writer([&] {
      std::ofstream out(log, std::ios::binary | std::ios::app);
      while (!stop) out << "appended entry\n" << std::flush;
    });
    while (fs::file_size(log) == start.size()) std::this_thread::yield();  // the writer runs
    ASSERT_TRUE(open_paths(*state, log.string()));
    stop = true;
    writer.join();
    const std::string text = get_text(active_view());
    const std::string now = read_bytes(log);
    EXPECT_EQ(text, now.substr(0, text.size()));
    EXPECT_EQ(text.back(), '\n');
    std::smatch left;
    const std::string status = host::host_state().status[0].toStdString();
    if (!std::regex_match(status, left, std::regex("“" + log.filename().string() +
                                                   "”: the file grew while it was read; its last (\\d+) bytes were "
                                                   "not loaded\\.")))
      continue;
    seen = true;
    EXPECT_LE(text.size() + std::stoull(left[1]), now.size());
  }
  EXPECT_TRUE(seen);
}

TEST_F(Documents, SaveRefusesAFileChangedOnDiskAndKeepsTheText) {
  fs::path file = root / "a.txt";
  write_bytes(file, "old");
  ASSERT_TRUE(open_paths(*state, file.string()));
  insert_text(active_view(), "mine ");
  write_bytes(file, "theirs");
  BoxAnswers answers({"OK", "OK"});
  EXPECT_FALSE(save_document(*state, false, false));
  EXPECT_EQ(read_bytes(file), "theirs");
  EXPECT_EQ(get_text(active_view()), "mine old");
  EXPECT_TRUE(has_unsaved_changes(*state, active_document_id(*state)));
  // Save As to another file writes the text there.
  ASSERT_TRUE(save_document_to(*state, (root / "b.txt").string(), false, false));
  EXPECT_EQ(read_bytes(root / "b.txt"), "mine old");
  EXPECT_EQ(active_document(*state).name, "b.txt");
  // The old file went to the recent files, the new one is not there.
  ASSERT_FALSE(state->recent_files.empty());
  EXPECT_EQ(state->recent_files.front().path, file.string());
}

// A file deleted while open: Save (with a backup asked for or not) refuses
// with the change-on-disk text and writes nothing, not even a backup; Save As
// onto its path writes it, and later saves go over the new file as usual.
TEST_F(Documents, AFileDeletedWhileOpenIsRefusedBySaveAndWrittenBySaveAsOntoItsPath) {
  struct Case {
    const char* name;
    bool save_as;
    bool backup;
  } cases[] = {
      {"save.txt", false, false}, {"backed-up.txt", false, true}, {"save-as.txt", true, false},
  };
  for (const Case& c : cases) {
    state->settings.backup = c.backup;
    fs::path file = root / c.name;
    write_bytes(file, "old");
    ASSERT_TRUE(open_paths(*state, file.string())) << c.name;
    insert_text(active_view(), "mine ");
    fs::remove(file);
    active_document(*state).deleted = true;  // as the watcher marks it
    BoxAnswers boxes({"OK"});
    bool saved = c.save_as ? save_document_to(*state, (root / "." / c.name).string(), false, false)
                           : save_document(*state, false, false);
    const Document& d = active_document(*state);
    if (!c.save_as) {
      EXPECT_FALSE(saved) << c.name;
      ASSERT_EQ(boxes.texts.size(), 1u) << c.name;
      EXPECT_EQ(boxes.texts[0], file.string() + " · El archivo cambió o desapareció en el disco. Recargue o use Guardar como…");
      EXPECT_FALSE(fs::exists(file)) << c.name;
      EXPECT_TRUE(has_unsaved_changes(*state, d.id)) << c.name;
      EXPECT_TRUE(d.deleted) << c.name;
      ASSERT_TRUE(save_document_to(*state, file.string(), false, false)) << c.name;
    } else {
      ASSERT_TRUE(saved) << c.name;
      EXPECT_TRUE(boxes.texts.empty()) << c.name << ": " << (boxes.texts.empty() ? "" : boxes.texts[0]);
    }
    EXPECT_EQ(read_bytes(file), "mine old") << c.name;
    EXPECT_FALSE(has_unsaved_changes(*state, d.id)) << c.name;
    EXPECT_FALSE(d.deleted) << c.name;
    EXPECT_EQ(d.disk->path, file.string()) << c.name;
    // Nothing was left to back up.
    EXPECT_FALSE(fs::exists(root / (std::string(c.name) + ".bak"))) << c.name;
    // The next edit saves over the new file as usual.
    insert_text(active_view(), "again ");
    ASSERT_TRUE(save_document(*state, false, false)) << c.name;
    EXPECT_EQ(read_bytes(file), "again mine old") << c.name;
  }
}

TEST_F(Documents, SaveAsOntoAFileOpenInAnotherTabIsRefused) {
  write_bytes(root / "a.txt", "a");
  write_bytes(root / "b.txt", "b");
  ASSERT_TRUE(open_paths(*state, (root / "a.txt").string()));
  ASSERT_TRUE(open_paths(*state, (root / "b.txt").string()));
  BoxAnswers answers({"OK"});
  EXPECT_FALSE(save_document_to(*state, (root / "a.txt").string(), false, false));
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0], "El destino ya está abierto en el editor.");
  EXPECT_EQ(read_bytes(root / "a.txt"), "a");
}

TEST_F(Documents, CloseAsksForModifiedDocumentsAndCancelKeepsEverything) {
  insert_text(active_view(), "draft");
  {
    BoxAnswers answers({"Cancelar"});
    EXPECT_EQ(close_tab(*state, false), 0);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "¿Guardar los cambios en «new 1»?");
  }
  EXPECT_EQ(get_text(active_view()), "draft");
  BoxAnswers answers({"No guardar"});
  EXPECT_EQ(close_tab(*state, false), 1);
  // The last tab closed: a new empty document takes its place.
  ASSERT_EQ(state->panes[0].tabs.size(), 1u);
  EXPECT_EQ(active_document(*state).name, "new 2");
}

// Every character class a UTF-8 text can hold: NUL and the other controls,
// ASCII, two-, three- and four-byte sequences up to U+10FFFF.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string every_kind_of_character() {
  std::string text;
  for (char32_t c = 0; c < 0x80; ++c) text += static_cast<char>(c);
  for (char32_t c : {0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFDu, 0xFFFFu, 0x10000u, 0x10FFFFu})
    append_utf8(text, c);
  text += "\r\n\r\n\n\r";
  return text;
}

TEST_F(Documents, SessionGivesBackUnsavedTextsByteForByte) {
  std::string text = every_kind_of_character();
  ViewId view = active_view();
  send_message(view, 2001 /* SCI_ADDTEXT */, text.size(), reinterpret_cast<intptr_t>(text.data()));
  ASSERT_EQ(get_text(view), text);
  fs::path kept = root / "kept.txt", changed = root / "changed.txt";
  write_bytes(kept, "kept");
  write_bytes(changed, "changed");
  ASSERT_TRUE(open_paths(*state, kept.string()));
  insert_text(active_view(), "unsaved ");
  ASSERT_TRUE(open_paths(*state, changed.string()));
  insert_text(active_view(), "lost? ");
  std::string session = (root / "profile" / "session.json").string();
  ASSERT_TRUE(save_session(*state, session));
  EXPECT_FALSE(state->session_changed);
  write_bytes(changed, "changed elsewhere");

  state = std::make_unique<AppState>();
  state->instance.folder = (root / "profile").string();
  state->settings.spanish = false;
  ASSERT_TRUE(load_session(*state, session));
  ASSERT_EQ(state->panes[0].tabs.size(), 3u);
  std::vector<std::string> names, texts;
  for (const Tab& tab : state->panes[0].tabs) {
    names.push_back(document_by_id(*state, tab.document).name);
    texts.push_back(get_text(view_for_document(*state, tab.document)));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"new 1", "kept.txt", "changed.txt (recovered)"}));
  EXPECT_EQ(texts[0], text);
  EXPECT_EQ(texts[1], "unsaved kept");
  EXPECT_EQ(texts[2], "lost? changed");
  EXPECT_EQ(read_bytes(changed), "changed elsewhere");
  // The restored text on its own file still counts as unsaved and is kept
  // by the next snapshot.
  EXPECT_TRUE(has_unsaved_changes(*state, state->panes[0].tabs[1].document));
  auto snapshot = build_session_snapshot(*state, true);
  EXPECT_EQ(snapshot.documents.at(static_cast<uint32_t>(state->panes[0].tabs[1].document)).contents, "unsaved kept");
  // The next new document does not repeat a restored name.
  new_document(*state);
  EXPECT_EQ(active_document(*state).name, "new 3");
}

// Kept texts come back from session.json byte for byte and with their
// line-end modes and bookmarks, whatever falls on the edge of a block of the
// decoding: an escape, a pair of escapes for CR LF, a character of several
// bytes; an empty text too. A session whose text holds bytes that are not
// UTF-8 is unreadable and set aside, with nothing restored from it.
TEST_F(Documents, KeptTextsComeBackWhateverFallsOnABlockEdge) {
  const size_t block = kStreamBlock;
  const std::string texts[] = {
      std::string(block - 1, 'a') + "\n" + "b",
      std::string(block - 1, 'a') + "\r\nb",
      std::string(block - 2, 'a') + "\xE2\x82\xAC" + std::string(block, 'c') + "\xF0\x9F\x98\x80",
      std::string(block - 3, 'a') + "\"\\\x01",
      "",
      every_kind_of_character(),
  };
  session::Snapshot snapshot;
  uint32_t id = 0;
  for (const std::string& text : texts) {
    session::Saved saved;
    saved.meta.name = "new " + std::to_string(++id);
    saved.meta.lang = "normal";
    saved.contents = text;
    saved.eol = id % 3;
    saved.bookmarks = {0};
    snapshot.documents[id] = saved;
    session::Tab tab;
    tab.id = id;
    snapshot.panes[0].tabs.push_back(tab);
  }
  const fs::path session = root / "profile" / "session.json";
  write_bytes(session, session::write_session(snapshot).value());
  state = std::make_unique<AppState>();
  state->instance.folder = (root / "profile").string();
  ASSERT_TRUE(load_session(*state, session.string()));
  ASSERT_EQ(state->panes[0].tabs.size(), std::size(texts));
  for (size_t i = 0; i < std::size(texts); ++i) {
    uint64_t document = state->panes[0].tabs[i].document;
    ViewId view = view_for_document(*state, document);
    EXPECT_TRUE(get_text(view) == texts[i]) << i;
    EXPECT_EQ(get_eol_mode(view), static_cast<int>((i + 1) % 3)) << i;
    EXPECT_EQ(collect_marked_lines(view), std::vector<size_t>{0}) << i;
    EXPECT_FALSE(can_undo(view)) << i;
  }

  std::string bad = read_bytes(session);
  bad.insert(bad.find("\"contents\":\"") + 12, "\xFF");
  write_bytes(session, bad);
  state = std::make_unique<AppState>();
  state->instance.folder = (root / "profile").string();
  BoxAnswers answers({"OK"});
  EXPECT_FALSE(load_session(*state, session.string()));
  EXPECT_TRUE(state->panes[0].tabs.empty());
  EXPECT_FALSE(fs::exists(session));  // set aside, under another name
}

// The snapshot goes from the views into session.json as it is written: the
// file holds what write_session makes of the same snapshot, with escapes, and
// with the repaired text of a view whose bytes are not UTF-8.
TEST_F(Documents, SnapshotFileIsTheSessionTextOfTheViews) {
  std::string text = every_kind_of_character();
  send_message(active_view(), 2001 /* SCI_ADDTEXT */, text.size(), reinterpret_cast<intptr_t>(text.data()));
  new_document(*state);
  const std::string stray = "caf\xe9 \"quoted\"";
  send_message(active_view(), 2001 /* SCI_ADDTEXT */, stray.size(), reinterpret_cast<intptr_t>(stray.data()));
  fs::path kept = root / "kept.txt";
  write_bytes(kept, "kept");
  ASSERT_TRUE(open_paths(*state, kept.string()));
  const fs::path session = root / "profile" / "session.json";
  ASSERT_TRUE(save_session(*state, session.string()));
  const std::string written = read_bytes(session);
  EXPECT_TRUE(written == session::write_session(build_session_snapshot(*state, true)).value());
  EXPECT_NE(written.find("\"contents\":\"caf\xef\xbf\xbd \\\"quoted\\\"\""), std::string::npos) << written;
  EXPECT_NE(written.find("\"contents\":null"), std::string::npos);  // the unchanged file
}

TEST_F(Documents, SessionEntriesWhoseFileCannotBeOpenedAreKeptAndReported) {
  write_bytes(root / "bad.txt", "caf\xe9");  // not UTF-8, the encoding the entry names
  fs::create_directories(root / "folder");
  const fs::path odd = root / "b\xff.txt";  // a name that is not UTF-8 opens as itself
  write_bytes(odd, "odd");
  session::Snapshot snapshot;
  uint32_t id = 0;
  for (const fs::path& p : {root / "bad.txt", root / "folder", odd}) {
    session::Saved saved;
    saved.meta.name = display_path(p.filename().string());
    saved.meta.lang = "normal";
    saved.meta.file = session::Record{p, Encoding::utf8(), {}};
    snapshot.documents[++id] = saved;
    session::Tab tab;
    tab.id = id;
    snapshot.panes[0].tabs.push_back(tab);
  }
  const std::string session = (root / "profile" / "session.json").string();
  write_bytes(session, session::write_session(snapshot).value());
  state = std::make_unique<AppState>();
  state->instance.folder = (root / "profile").string();
  state->settings.spanish = false;
  BoxAnswers answers({"OK"});
  EXPECT_TRUE(load_session(*state, session));
  ASSERT_EQ(state->panes[0].tabs.size(), 3u);
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0].rfind("2 session files could not be opened; they are kept as empty, read-only tabs:\n" +
                                       (root / "bad.txt").string() + "  (",
                                   0),
            0u)
      << answers.texts[0];
  std::vector<std::string> texts;
  for (const Tab& tab : state->panes[0].tabs) {
    texts.push_back(get_text(view_for_document(*state, tab.document)));
    EXPECT_EQ(document_by_id(*state, tab.document).read_only_request, texts.size() < 3);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"", "", "odd"}));
  // The next snapshot still names all three files, byte for byte.
  auto again = build_session_snapshot(*state, true);
  std::vector<fs::path> paths;
  for (const auto& [key, saved] : again.documents) paths.push_back(saved.meta.file->path);
  EXPECT_EQ(paths, (std::vector<fs::path>{fs::canonical(root) / "bad.txt", fs::canonical(root) / "folder", fs::canonical(odd)}));

  // A session file the user names is held to the cap of the other configuration files.
  const fs::path chosen = root / "chosen.json";
  write_bytes(chosen, session::write_session(snapshot).value() + std::string(kConfigFileMaxBytes, ' '));
  const size_t tabs = state->panes[0].tabs.size();
  EXPECT_FALSE(load_session(*state, chosen.string()));
  ASSERT_EQ(answers.texts.size(), 2u);
  EXPECT_EQ(answers.texts[1].rfind("Sesión ilegible. Se conserva el archivo.\n", 0), 0u);
  EXPECT_EQ(state->panes[0].tabs.size(), tabs);
}

// The box that lists the files a session could not open gives each its own
// line: a line break in a name (or in the reader's error) is shown as a
// space, so the list holds as many lines as the count says.
TEST_F(Documents, EachFileASessionCouldNotOpenIsListedOnOneLine) {
  const fs::path folder = root / "two\nlines";  // a folder: it opens as no document
  fs::create_directories(folder);
  session::Snapshot snapshot;
  session::Saved saved;
  saved.meta.name = "lines";
  saved.meta.lang = "normal";
  saved.meta.file = session::Record{folder, Encoding::utf8(), {}};
  snapshot.documents[1] = saved;
  snapshot.panes[0].tabs.push_back(session::Tab{.id = 1});
  const fs::path json = root / "profile" / "session.json";
  write_bytes(json, session::write_session(snapshot).value());
  const fs::path xml = root / "s.xml";
  write_bytes(xml, R"(<?xml version="1.0"?><ZavuzevPlus><Session activeView="0"><mainView activeIndex="0">)"
                   R"(<File filename="one&#10;two.txt"/><File filename="three&#13;&#10;four.txt"/>)"
                   R"(<File filename="gone.txt"/></mainView></Session></ZavuzevPlus>)");
  struct Case {
    fs::path session;
    std::vector<std::string> lead;  // the first lines of the box, one per line
    size_t lines;                   // how many lines the box has
  };
  const Case cases[] = {
      {json,
       {"1 session file could not be opened; it is kept as an empty, read-only tab:",
        (root / "two lines").string() + "  ("},
       2},
      {xml, {"No se abrieron 3 archivos de la sesión.", "one two.txt", "three  four.txt", "gone.txt"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session.string());
    state = std::make_unique<AppState>();
    state->instance.folder = (root / "profile").string();
    state->settings.spanish = false;
    state->settings.keep_absent = false;
    new_document(*state);
    BoxAnswers answers({"OK"});
    (void)load_session(*state, c.session.string());
    ASSERT_EQ(answers.texts.size(), 1u);
    std::vector<std::string> lines;
    std::stringstream text(answers.texts[0]);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    EXPECT_EQ(lines.size(), c.lines) << answers.texts[0];
    for (size_t i = 0; i < c.lead.size() && i < lines.size(); ++i)
      EXPECT_EQ(lines[i].rfind(c.lead[i], 0), 0u) << lines[i];
  }
}

TEST_F(Documents, AnUnusableSessionIsSetAsideAndSnapshotsGoOn) {
  struct Case {
    std::string bytes;
    std::string lead;
  } cases[] = {
      {"{\"version\":1,\"active\":0,\"panes\":[{},{", "Sesión ilegible. Se conserva el archivo.\nEOF while parsing"},
      {R"({"version":2,"active":0,"panes":[{},{}],"documents":{}})", "Versión de sesión no admitida."},
  };
  const fs::path folder = root / "profile", session = folder / "session.json";
  for (const Case& c : cases) {
    for (const auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
    write_bytes(session, c.bytes);
    state = std::make_unique<AppState>();
    state->instance.folder = folder.string();
    state->settings.spanish = false;
    BoxAnswers answers({"OK"});
    EXPECT_FALSE(load_session(*state, session.string()));
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(folder)) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].filename().string().rfind("session.json.unreadable-", 0), 0u);
    EXPECT_EQ(read_bytes(aside[0]), c.bytes);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0].rfind(c.lead, 0), 0u) << answers.texts[0];
    EXPECT_NE(answers.texts[0].find("It was set aside as:\n" + aside[0].string()), std::string::npos) << answers.texts[0];
    // The next snapshot goes to a new session.json, and quitting keeps the texts without asking.
    EXPECT_FALSE(state->session_protected);
    new_document(*state);
    insert_text(active_view(), "kept");
    ASSERT_TRUE(save_session(*state, session.string()));
    EXPECT_NE(read_bytes(session).find("\"contents\":\"kept\""), std::string::npos);
    EXPECT_EQ(read_bytes(aside[0]), c.bytes);
  }
}

TEST_F(Documents, ASessionFileBehindALinkIsUsedOnlyWhenItLeadsToAFileOfThisUser) {
  const fs::path session = root / "profile" / "session.json";
  auto fresh_state = [&] {
    state = std::make_unique<AppState>();
    state->instance.folder = (root / "profile").string();
    state->settings.spanish = false;
  };
  // As a dotfile manager keeps it: written through the link, read back.
  fs::create_directories(root / "dotfiles");
  const fs::path real = root / "dotfiles" / "session.json";
  write_bytes(real, "");
  fs::create_symlink(real, session);
  insert_text(active_view(), "unsaved");
  ASSERT_TRUE(save_session(*state, session.string()));
  EXPECT_TRUE(fs::is_symlink(session));
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  fresh_state();
  ASSERT_TRUE(load_session(*state, session.string()));
  EXPECT_EQ(get_text(view_for_document(*state, state->panes[0].tabs.at(0).document)), "unsaved");

  // A link to a device or a FIFO: neither read nor written, and named.
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  for (const fs::path& target : {fs::path("/dev/zero"), root / "fifo"}) {
    fs::remove(session);
    fs::create_symlink(target, session);
    const std::string refused = session.string() + " is refused";
    fresh_state();
    new_document(*state);
    Status saved = save_session(*state, session.string());
    ASSERT_FALSE(saved.ok()) << target;
    EXPECT_EQ(saved.text().en.rfind(refused, 0), 0u) << saved.text().en;
    BoxAnswers answers({"OK"});
    EXPECT_FALSE(load_session(*state, session.string())) << target;
    ASSERT_EQ(answers.texts.size(), 1u) << target;
    EXPECT_NE(answers.texts[0].find(refused), std::string::npos) << answers.texts[0];
  }
}

TEST_F(Documents, SessionXmlWrittenAndReadBackGivesTheSameTabs) {
  write_bytes(root / "a.txt", "one\ntwo\nthree\n");
  write_bytes(root / "b.txt", "b");
  ASSERT_TRUE(open_paths(*state, (root / "a.txt").string()));
  set_sel(active_view(), 1, 6);
  ASSERT_TRUE(open_paths(*state, (root / "b.txt").string()));
  new_document(*state);  // left out of the XML
  std::string xml = (root / "s.xml").string();
  ASSERT_TRUE(save_session_xml(*state, xml));
  std::string bytes = read_bytes(xml);
  EXPECT_NE(bytes.find("<ZavuzevPlus>\r\n"), std::string::npos);
  auto parsed = parse_session_xml(bytes);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->views[0].files.size(), 2u);
  EXPECT_EQ(parsed->views[0].active, 1u);
  EXPECT_EQ(parsed->views[0].files[0].start, 1u);
  EXPECT_EQ(parsed->views[0].files[0].end, 6u);

  state = std::make_unique<AppState>();
  state->instance.folder = (root / "profile").string();
  new_document(*state);
  ASSERT_TRUE(load_session(*state, xml));
  ASSERT_EQ(state->panes[0].tabs.size(), 2u);  // the lone new document made room
  EXPECT_EQ(document_by_id(*state, state->panes[0].tabs[0].document).name, "a.txt");
  EXPECT_EQ(state->panes[0].tabs[0].anchor, 1u);
  EXPECT_EQ(state->panes[0].tabs[0].caret, 6u);
  EXPECT_EQ(state->panes[0].active, 1u);
  // Saving over a file that is open as a document is refused.
  EXPECT_FALSE(save_session_xml(*state, (root / "a.txt").string()));
}

TEST_F(Documents, ClosingPaneZerosLastTabMovesPaneOne) {
  write_bytes(root / "a.txt", "a");
  write_bytes(root / "b.txt", "b");
  ASSERT_TRUE(open_paths(*state, (root / "a.txt").string()));
  ASSERT_TRUE(open_paths(*state, (root / "b.txt").string()));
  // Move b's tab to pane 1 through a session snapshot.
  auto snapshot = build_session_snapshot(*state, true);
  snapshot.panes[1].tabs = {snapshot.panes[0].tabs[1]};
  snapshot.panes[0].tabs.resize(1);
  snapshot.panes[0].current = 0;
  snapshot.active = 0;
  state = std::make_unique<AppState>();
  state->instance.folder = (root / "profile").string();
  ASSERT_TRUE(restore_session_snapshot(*state, snapshot, false));
  ASSERT_EQ(state->panes[1].tabs.size(), 1u);
  EXPECT_EQ(close_tab(*state, false), 1);
  EXPECT_EQ(state->active_pane, 0u);
  ASSERT_EQ(state->panes[0].tabs.size(), 1u);
  EXPECT_TRUE(state->panes[1].tabs.empty());
  EXPECT_EQ(active_document(*state).name, "b.txt");
  EXPECT_EQ(get_text(active_view()), "b");
  ASSERT_FALSE(state->recent_files.empty());
  EXPECT_EQ(state->recent_files.front().path, (root / "a.txt").string());
}

TEST_F(Documents, EncodingCommandsReinterpretOrOnlyChangeWhatASaveWrites) {
  fs::path file = root / "a.txt";
  write_bytes(file, "plain ascii\n");
  ASSERT_TRUE(open_paths(*state, file.string()));
  Document& d = active_document(*state);
  ASSERT_EQ(d.encoding.kind, EncodingKind::Utf8);
  reinterpret_encoding(*state, Encoding::utf8_bom(), true);
  EXPECT_EQ(d.encoding.kind, EncodingKind::Utf8Bom);
  EXPECT_TRUE(d.format_dirty);
  EXPECT_TRUE(has_unsaved_changes(*state, d.id));
  reinterpret_encoding(*state, Encoding::utf8(), true);
  EXPECT_FALSE(d.format_dirty);
  // In place from UTF-8 to ANSI on a clean ASCII text: caret kept, no question.
  set_sel(active_view(), 3, 5);
  reinterpret_encoding(*state, Encoding::ansi(), false);
  EXPECT_EQ(d.encoding.kind, EncodingKind::Ansi);
  EXPECT_EQ(get_anchor(active_view()), 3);
  EXPECT_EQ(get_current_pos(active_view()), 5);
  EXPECT_EQ(get_text(active_view()), "plain ascii\n");
  // Saving after a conversion writes the new encoding.
  reinterpret_encoding(*state, Encoding::utf16_le(), true);
  ASSERT_TRUE(save_document(*state, false, false));
  EXPECT_EQ(read_bytes(file).substr(0, 4), std::string("\xFF\xFEp\0", 4));
}

TEST_F(Documents, SaveAllSortAndCloseVariants) {
  for (const char* name : {"c10.txt", "c9.txt", "b.txt"}) write_bytes(root / name, name);
  for (const char* name : {"c10.txt", "c9.txt", "b.txt"}) ASSERT_TRUE(open_paths(*state, (root / name).string()));
  activate_pane(*state, 0, 0);
  insert_text(active_view(), "1");
  activate_pane(*state, 0, 1);
  insert_text(active_view(), "2");
  {
    BoxAnswers answers({"Save and don't ask again"});
    handle_file_command(*state, "SAVEALL");
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "Save all modified files?");
  }
  EXPECT_FALSE(state->settings.save_all_confirm);
  EXPECT_TRUE(fs::exists(root / "profile" / "config.json")) << "the choice is saved at once";
  EXPECT_EQ(read_bytes(root / "c10.txt"), "1c10.txt");
  EXPECT_EQ(read_bytes(root / "c9.txt"), "2c9.txt");
  EXPECT_EQ(active_document(*state).name, "c9.txt");  // the remembered tab is active again

  sort_tabs(*state, "FN_ASC");
  std::vector<std::string> names;
  for (const Tab& tab : state->panes[0].tabs) names.push_back(document_by_id(*state, tab.document).name);
  EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "c9.txt", "c10.txt"}));
  EXPECT_EQ(active_document(*state).name, "c9.txt");

  handle_file_command(*state, "CLOSEALL_TORIGHT");
  ASSERT_EQ(state->panes[0].tabs.size(), 2u);
  handle_file_command(*state, "CLOSEALL_BUT_CURRENT");
  ASSERT_EQ(state->panes[0].tabs.size(), 1u);
  EXPECT_EQ(active_document(*state).name, "c9.txt");
  // Closed files went to the recent list, most recent first.
  ASSERT_GE(state->recent_files.size(), 2u);
  EXPECT_EQ(state->recent_files[0].path, (root / "b.txt").string());
  EXPECT_EQ(state->recent_files[1].path, (root / "c10.txt").string());
  handle_file_command(*state, "RESTORELASTCLOSEDFILE");
  EXPECT_EQ(active_document(*state).name, "b.txt");
  EXPECT_EQ(state->recent_files[0].path, (root / "c10.txt").string());
}

// The writer half of the kill test: runs only inside the child process.
TEST_F(Documents, KillChildWritesItsSnapshot) {
  const char* profile = std::getenv("PELLUCOR_KILL_PROFILE");
  if (!profile) GTEST_SKIP() << "runs inside the kill test";
  state->instance.folder = profile;
  std::string text = every_kind_of_character();
  send_message(active_view(), 2001, text.size(), reinterpret_cast<intptr_t>(text.data()));
  ASSERT_TRUE(save_session(*state, (fs::path(profile) / "session.json").string()));
  write_bytes(fs::path(profile) / "written", "");
  for (;;) std::this_thread::sleep_for(1s);  // killed here
}

TEST_F(Documents, UnsavedTextSurvivesSigkill) {
  if (std::getenv("PELLUCOR_KILL_PROFILE")) GTEST_SKIP();
  fs::path profile = root / "profile";
  char exe[4096];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = '\0';
  std::string filter = "--gtest_filter=Documents.KillChildWritesItsSnapshot";
  std::string env = "PELLUCOR_KILL_PROFILE=" + profile.string();
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  envs.push_back(env);
  envs.push_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp, argv = {exe, filter.data(), nullptr};
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, exe, nullptr, nullptr, argv.data(), envp.data()), 0);
  for (int i = 0; i < 1000 && !fs::exists(profile / "written"); ++i) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(fs::exists(profile / "written"));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));

  state = std::make_unique<AppState>();
  state->instance.folder = profile.string();
  ASSERT_TRUE(load_session(*state, (profile / "session.json").string()));
  ASSERT_EQ(state->panes[0].tabs.size(), 1u);
  EXPECT_EQ(get_text(active_view()), every_kind_of_character());
}

// The program itself: it restores an unsaved text from session.json, writes
// its own snapshot on the timer, and after SIGKILL the file still holds the
// text byte for byte.
TEST_F(Documents, TheProgramKeepsUnsavedTextsAcrossSigkill) {
  fs::path profile = root / "profile", run = root / "run";
  fs::create_directories(run);
  ::chmod(run.c_str(), 0700);
  session::Snapshot snapshot;
  session::Saved saved;
  saved.meta.name = "new 1";
  saved.meta.lang = "normal";
  saved.contents = every_kind_of_character();
  snapshot.documents[1] = saved;
  session::Tab tab;
  tab.id = 1;
  snapshot.panes[0].tabs.push_back(tab);
  auto text = session::write_session(snapshot);
  ASSERT_TRUE(text);
  fs::path session = profile / "session.json";
  write_bytes(session, *text);
  struct stat before {};
  ::stat(session.c_str(), &before);

  std::string exe = std::string(PELLUCOR_BUILD_DIR) + "/pellucor";
  std::string profile_arg = profile.string();
  std::vector<char*> argv = {exe.data(), const_cast<char*>("--profile"), profile_arg.data(), nullptr};
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).substr(0, 16) != "XDG_RUNTIME_DIR=") envs.emplace_back(*e);
  envs.push_back("XDG_RUNTIME_DIR=" + run.string());
  envs.push_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  bool rewritten = false;
  for (int i = 0; i < 1000 && !rewritten; ++i) {
    std::this_thread::sleep_for(20ms);
    struct stat now {};
    rewritten = ::stat(session.c_str(), &now) == 0 && now.st_ino != before.st_ino;
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(rewritten) << "the program never wrote its snapshot";
  auto read = session::read_session(read_bytes(session));
  ASSERT_TRUE(read);
  ASSERT_EQ(read.value().documents.size(), 1u);
  EXPECT_EQ(read.value().documents.begin()->second.contents, every_kind_of_character());
}

}  // namespace
}  // namespace pellucor

namespace pellucor {
namespace {

TEST_F(Documents, TheViewOptionsOfTheSettingsReachANewDocumentsView) {
  state->settings.white = true;
  new_document(*state);
  EXPECT_NE(send_message(active_view(), 2020 /* SCI_GETVIEWWS */), 0);
  state->settings.white = false;
  new_document(*state);
  EXPECT_EQ(send_message(active_view(), 2020), 0);
}

TEST_F(Documents, ALanguagesOwnIndentationReachesItsView) {
  state->settings.tab = 8;
  state->settings.spaces = false;
  state->settings.edit.backspace = true;
  state->settings.indents["python"] = Indent{4, true, false};
  new_document(*state);
  EXPECT_EQ(send_message(active_view(), 2121 /* SCI_GETTABWIDTH */), 8);
  EXPECT_NE(send_message(active_view(), 2125 /* SCI_GETUSETABS */), 0);
  EXPECT_NE(send_message(active_view(), 2263 /* SCI_GETBACKSPACEUNINDENTS */), 0);
  set_document_language(*state, "python");
  EXPECT_EQ(send_message(active_view(), 2121), 4);
  EXPECT_EQ(send_message(active_view(), 2125), 0);
  EXPECT_EQ(send_message(active_view(), 2263), 0);
}

TEST_F(Documents, ArgumentsSetLanguageWithTheUserLanguageFirstAndMonitoring) {
  const fs::path file = root / "notes.txt";
  write_bytes(file, "a\nb\n");
  struct Case {
    std::optional<std::string> lang, udl;
    bool monitor;
    std::string language;
  } cases[] = {
      {"cpp", std::nullopt, false, "cpp"},
      {"cpp", "Markdown (preinstalled)", true, "udl:Markdown (preinstalled)"},
  };
  for (const Case& c : cases) {
    Args args;
    args.paths = {file.string()};
    args.lang = c.lang;
    args.udl = c.udl;
    args.monitor = c.monitor;
    open_from_arguments(*state, args);
    ASSERT_NE(active_tab(*state), nullptr);
    const Document& document = active_document(*state);
    EXPECT_EQ(document.language, c.language);
    EXPECT_EQ(document.monitoring, c.monitor);
    EXPECT_EQ(get_read_only(active_view()), c.monitor);
    close_tab(*state, true);
  }
}

TEST_F(Documents, PinningMovesTheTabAfterThePinnedOnesInBothPanes) {
  new_document(*state);
  new_document(*state);
  Pane& pane = state->panes[state->active_pane];
  ASSERT_EQ(pane.tabs.size(), 3u);
  const uint64_t third = pane.tabs[2].document;
  run_command(*state, "IDM_PINTAB");  // the third tab: pinned, first
  EXPECT_EQ(pane.tabs[0].document, third);
  EXPECT_TRUE(pane.tabs[0].pinned);
  EXPECT_EQ(pane.active, 0u);
  activate_pane(*state, state->active_pane, 2);
  const uint64_t last = pane.tabs[2].document;
  run_command(*state, "IDM_PINTAB");  // goes after the pinned one
  EXPECT_EQ(pane.tabs[1].document, last);
  EXPECT_EQ(pane.active, 1u);
  activate_pane(*state, state->active_pane, 0);
  run_command(*state, "IDM_PINTAB");  // unpinned: after the one still pinned
  EXPECT_EQ(pane.tabs[1].document, third);
  EXPECT_FALSE(pane.tabs[1].pinned);
  EXPECT_TRUE(pane.tabs[0].pinned);
  EXPECT_TRUE(state->session_changed);
}

TEST_F(Documents, APanesZoomSurvivesSwitchingTabsAndIsKeptInTheSettings) {
  set_zoom(active_view(), 3);
  refresh_status_bar(*state);
  EXPECT_EQ(state->settings.zoom[state->active_pane], 3);
  new_document(*state);  // another document in the same pane
  EXPECT_EQ(get_zoom(active_view()), 3);
  activate_pane(*state, state->active_pane, 0);
  EXPECT_EQ(get_zoom(active_view()), 3);
  set_zoom(active_view(), 0);
  refresh_status_bar(*state);
  EXPECT_EQ(state->settings.zoom[state->active_pane], 0);
}

TEST_F(Documents, CtrlDoubleClickSelectsBetweenTheDelimitersOfTheSettings) {
  ViewId view = active_view();
  load_text(view, "f(a, [b])\nx [c] y\n");
  struct Case {
    char32_t open, close;
    bool whole;
    intptr_t position;
    std::string selected;
  } cases[] = {
      {U'(', U')', false, 3, "a, [b]"},
      {U'[', U']', false, 6, "b"},
      {U'[', U']', false, 12, "c"},
      {U'(', U')', false, 12, ""},    // the line holds no pair
      {U'[', U']', false, -1, ""},    // no position: nothing happens
  };
  for (const Case& c : cases) {
    send_message(view, 2160 /* SCI_SETSEL */, 0, 0);
    state->settings.edit.delimiters = {c.open, c.close};
    state->settings.edit.delimiter_all = c.whole;
    handle_event(*state, 29, static_cast<intptr_t>(state->active_pane), c.position, "");
    EXPECT_EQ(get_selected_text(view), c.selected) << c.position;
  }
  // A pair that spans lines is found only with the whole document searched.
  load_text(view, "(one\ntwo)");
  state->settings.edit.delimiters = {U'(', U')'};
  state->settings.edit.delimiter_all = false;
  handle_event(*state, 29, static_cast<intptr_t>(state->active_pane), 6, "");
  EXPECT_EQ(get_selected_text(view), "");
  state->settings.edit.delimiter_all = true;
  handle_event(*state, 29, static_cast<intptr_t>(state->active_pane), 6, "");
  EXPECT_EQ(get_selected_text(view), "one\ntwo");
}

TEST_F(Documents, StatusBarPartsAndTitleFollowTheActiveDocument) {
  ViewId view = active_view();
  auto parts = status_bar_texts(*state);
  EXPECT_EQ(parts[1], "length : 0    lines : 1");
  EXPECT_EQ(parts[2], "Ln : 1    Col. : 1    Pos : 1");
  EXPECT_EQ(parts[4], "UTF-8");
  EXPECT_EQ(parts[5], "INS");

  load_text(view, "\tb\xC3\xA9\ncd");
  send_message(view, 2025 /* SCI_GOTOPOS */, 1);
  EXPECT_EQ(status_bar_texts(*state)[2], "Ln : 1    Col. : " + std::to_string(get_tab_width(view) + 1) + "    Pos : 2");
  set_sel(view, 2, 6);  // the é (two bytes), the line end and c
  EXPECT_EQ(status_bar_texts(*state)[2], "Ln : 2    Col. : 2    Sel : 3 | 2");

  state->settings.spanish = true;
  state->settings.bars.fields[0] = false;
  parts = status_bar_texts(*state);
  EXPECT_EQ(parts[0], "");
  EXPECT_EQ(parts[1], "long. : 7    l\xC3\xADnea : 2");
  state->settings.spanish = false;

  const std::string name = active_document(*state).name;
  EXPECT_EQ(window_title(*state), name + " - Pellucor");
  send_message(view, 2001 /* SCI_ADDTEXT */, 1, reinterpret_cast<intptr_t>("x"));
  ASSERT_NE(send_message(view, 2159 /* SCI_GETMODIFY */), 0);
  state->title_add = "extra";
  EXPECT_EQ(window_title(*state), "*" + name + " - Pellucor - extra");
}

}  // namespace
}  // namespace pellucor

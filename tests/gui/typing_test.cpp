// Typing assistance in the real window, typed with the keyboard: partners of
// brackets and quotes and typing over them, closing tags in HTML, the
// completion list by the settings and Enter taking its entry, the word index
// following edits, call tips stepped through a function's signatures, path
// completion, and nothing of it with several selections.
#include "src/desktop/editing/typing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/frame.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/run_command.h"
#include "src/desktop/state_cell.h"
#include "src/desktop/window/ui_state.h"
#include "src/word_index.h"
#include "tests/gui/support/main_window_views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

intptr_t send(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return host::send_view_message(0, message, wparam, lparam);
}

constexpr uint32_t kSciGetCurrentPos = 2008, kSciSetSel = 2160, kSciAutoCActive = 2102, kSciCallTipActive = 2202;
constexpr uint32_t kSciAutoCGetCurrentText = 2610, kSciAddSelection = 2573;

// Lines of spaces, `bytes` long in all (short lines keep the view quick).
std::string blank_lines(size_t bytes) {
  std::string text;
  text.reserve(bytes);
  while (text.size() < bytes) text += text.size() % 64 == 63 ? '\n' : ' ';
  return text;
}

class Typing : public ::testing::Test {
 protected:
  void SetUp() override {
    view0 = testing_support::show_window_with_new_document();
    AppState& s = state();
    s.settings.spanish = false;
    s.settings.completion = false;
    s.settings.call_tip = false;
  }
  void TearDown() override {
    send(2101 /* SCI_AUTOCCANCEL */);
    send(2201 /* SCI_CALLTIPCANCEL */);
    take_app_state().reset();
    host::host_state().main->hide();
  }

  AppState& state() { return *state_cell_access()->state; }
  void settle() { testing_support::settle(); }
  void type(const QString& text) {
    QTest::keyClicks(view0, text);
    settle();
  }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(view0, k, modifiers);
    settle();
  }
  // The text of view 0 with the caret placed in it.
  void load(const std::string& text, intptr_t caret) {
    send(2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>(text.c_str()));
    send(kSciSetSel, static_cast<uintptr_t>(caret), caret);
    settle();
  }
  std::string text() { return testing_support::view_text(0); }
  intptr_t caret() { return send(kSciGetCurrentPos); }
  bool list_shown() { return send(kSciAutoCActive) != 0; }
  bool tip_shown() { return send(kSciCallTipActive) != 0; }
  std::string list_selection() {
    std::string selected(256, '\0');
    const intptr_t length = send(kSciAutoCGetCurrentText, 0, reinterpret_cast<intptr_t>(selected.data()));
    selected.resize(static_cast<size_t>(length));
    return selected;
  }

  // The centres of the two arrows the shown call tip draws (grey boxes on
  // its first line), in global coordinates.
  std::vector<QPoint> drawn_arrows() {
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && (w->windowFlags() & Qt::ToolTip) == Qt::ToolTip) tip = w;
    if (!tip) return {};
    const QImage image = tip->grab().toImage();
    auto grey = [](QRgb c) { return std::abs(qRed(c) - 0x80) < 8 && std::abs(qGreen(c) - 0x80) < 8 && std::abs(qBlue(c) - 0x80) < 8; };
    for (int y = 0; y < image.height() / 2; ++y) {
      std::vector<QPoint> centres;
      for (int x = 0, run = 0; x <= image.width(); ++x) {
        if (x < image.width() && grey(image.pixel(x, y))) {
          ++run;
        } else {
          if (run >= 6) centres.push_back(tip->mapToGlobal(QPoint(x - run / 2 - 1, y + 2)));
          run = 0;
        }
      }
      if (centres.size() >= 2) return {centres[0], centres[1]};
    }
    return {};
  }
  void click_at(QPoint global) {
    QWidget* viewport = view0->findChild<QWidget*>("qt_scrollarea_viewport");
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, viewport->mapFromGlobal(global));
    settle();
  }

  QWidget* view0 = nullptr;
};

TEST_F(Typing, PartnersOfBracketsAndQuotesAndTypingOverThem) {
  state().settings.edit.pairs = {true, true, true, true, true};
  struct Case {
    std::string before;
    intptr_t at;
    QString typed;
    std::string after;
    intptr_t caret;
  };
  const Case cases[] = {
      {"", 0, "(", "()", 1},
      {"", 0, "()", "()", 2},          // the ")" typed steps over the partner
      {"", 0, "(a)", "(a)", 3},
      {" x", 0, "(", "() x", 1},       // before a blank
      {"x", 0, "(", "(x", 1},          // before a letter: nothing
      {"", 0, "[{", "[{}]", 2},
      {"a  b", 2, "\"", "a \"\" b", 3},  // a quote between blanks
      {"ab", 1, "\"", "a\"b", 2},        // between letters: nothing
      {"()", 1, "\"", "(\"\")", 2},      // after "(" and before ")"
      {"", 0, "\"x\"", "\"x\"", 3},      // the closing quote steps over its partner
  };
  for (const Case& c : cases) {
    load(c.before, c.at);
    type(c.typed);
    EXPECT_EQ(text(), c.after) << c.before << " + " << c.typed.toStdString();
    EXPECT_EQ(caret(), c.caret) << c.before << " + " << c.typed.toStdString();
  }
  // An edit made otherwise between two typed characters forgets the partner.
  load("", 0);
  type("(");
  send(2003 /* SCI_INSERTTEXT */, 0, reinterpret_cast<intptr_t>("z"));
  type(")");
  EXPECT_EQ(text(), "z())");
  // So does typing in another tab between the two.
  load("", 0);
  type("(");
  run_command(state(), "IDM_FILE_NEW");
  type("x");
  run_command(state(), "IDM_VIEW_TAB1");
  ASSERT_EQ(caret(), 1);
  type(")");
  EXPECT_EQ(text(), "())");
  // The user's pairs, when both characters are printable ASCII.
  state().settings.edit.custom_pairs = {CharPair{U'<', U'>'}, CharPair{U'\u00AB', U'\u00BB'}, CharPair{}};
  load("", 0);
  type("<");
  EXPECT_EQ(text(), "<>");
  load("", 0);
  type(QString::fromUtf8("\u00AB"));
  EXPECT_EQ(text(), "\xC2\xAB");
  // Switched off: nothing.
  state().settings.edit.pairs = {};
  load("", 0);
  type("(");
  EXPECT_EQ(text(), "(");
}

TEST_F(Typing, AClosedTagInHtmlGetsItsClosingTag) {
  run_command(state(), "IDM_LANG_HTML");
  state().settings.edit.auto_tags = true;
  load("", 0);
  type("<div>");
  EXPECT_EQ(text(), "<div></div>");
  EXPECT_EQ(caret(), 5);
  type("<br>");
  EXPECT_EQ(text(), "<div><br></div>");  // a void element
  // Inside a script the ">" is no tag.
  const std::string script = "<script>\nvar x = a</script>";
  load(script, static_cast<intptr_t>(script.find("</script>")));
  type("<b>");
  EXPECT_EQ(text(), "<script>\nvar x = a<b></script>");
  // Switched off, and in a language without tags.
  state().settings.edit.auto_tags = false;
  load("", 0);
  type("<p>");
  EXPECT_EQ(text(), "<p>");
  state().settings.edit.auto_tags = true;
  run_command(state(), "IDM_LANG_TEXT");
  load("", 0);
  type("<p>");
  EXPECT_EQ(text(), "<p>");
}

TEST_F(Typing, TheListOpensAtTheShortestPrefixAndEnterTakesItsEntry) {
  AppState& s = state();
  s.settings.completion = true;
  s.settings.completion_min = 3;
  run_command(s, "IDM_LANG_CPP");
  load("int value = 0;\n", 15);
  type("v");
  EXPECT_FALSE(list_shown());
  type("a");
  EXPECT_FALSE(list_shown());
  type("l");
  ASSERT_TRUE(list_shown());
  EXPECT_EQ(list_selection(), "value");
  key(Qt::Key_Return);
  EXPECT_FALSE(list_shown());
  EXPECT_EQ(text(), "int value = 0;\nvalue");

  // Function names of the language and words of the document together.
  load("maximal = 1;\n", 13);
  type("max");
  ASSERT_TRUE(list_shown());
  EXPECT_EQ(list_selection(), "max");
  key(Qt::Key_Escape);
  // Only the function names once the document is a million bytes long.
  std::string big = "maximal\n" + blank_lines(1'000'000) + "\n";
  load(big, static_cast<intptr_t>(big.size()));
  type("maxi");
  EXPECT_FALSE(list_shown());
  // Word completion on request still looks there, and one word is put in at once.
  run_command(s, "IDM_EDIT_AUTOCOMPLETE_CURRENTFILE");
  EXPECT_EQ(text().substr(big.size()), "maximal");
  EXPECT_FALSE(list_shown());
  // Two words: a list.
  s.settings.completion = false;
  load("alpha alps al", 13);
  run_command(s, "IDM_EDIT_AUTOCOMPLETE_CURRENTFILE");
  ASSERT_TRUE(list_shown());
  EXPECT_EQ(list_selection(), "alpha");
  key(Qt::Key_Down);
  EXPECT_EQ(list_selection(), "alps");
  key(Qt::Key_Escape);
  EXPECT_EQ(text(), "alpha alps al");

  // A language whose names ignore letter case: a small prefix finds capitals,
  // and the list goes in lower-case order (Math after mainpage and manonly).
  s.settings.completion = true;
  s.settings.completion_min = 2;
  run_command(s, "IDM_LANG_FLASH");
  load("", 0);
  type("ma");
  ASSERT_TRUE(list_shown());
  EXPECT_EQ(list_selection(), "mainpage");
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  EXPECT_EQ(list_selection(), "Math");
  key(Qt::Key_Return);
  EXPECT_EQ(text(), "Math");
}

// A list or a tip opened over a pane's text goes when the pane moves under
// it (the splitter between the panes dragged): it would stay over whatever
// now lies there.
TEST_F(Typing, TheListAndTheTipGoWhenTheSplitterMovesThePane) {
  AppState& s = state();
  load("alpha alps al", 13);
  run_command(s, "IDM_VIEW_CLONE_TO_ANOTHER_VIEW");
  settle();
  host::FrameWidget* frame = host::host_state().main->frame();
  ASSERT_NE(frame, nullptr);
  for (const bool tip : {false, true}) {
    SCOPED_TRACE(tip ? "tip" : "list");
    view0->setFocus();
    settle();
    if (tip) {
      send(2200 /* SCI_CALLTIPSHOW */, 13, reinterpret_cast<intptr_t>("f(int a)"));
      ASSERT_TRUE(tip_shown());
    } else {
      send(kSciSetSel, 13, 13);
      run_command(s, "IDM_EDIT_AUTOCOMPLETE_CURRENTFILE");
      ASSERT_TRUE(list_shown());
    }
    const auto grip = frame->layout().splitters[2];
    ASSERT_GT(grip.height(), 0);
    const QPoint from((grip.left + grip.right) / 2, grip.top + grip.height() / 2);
    QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(frame, from + QPoint(tip ? 60 : -60, 0));
    QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, from + QPoint(tip ? 60 : -60, 0));
    settle();
    EXPECT_NE(frame->layout().splitters[2].left, grip.left);
    EXPECT_FALSE(list_shown());
    EXPECT_FALSE(tip_shown());
  }
}

TEST_F(Typing, EnterAndTabTakeTheEntryOnlyWhenTheSettingsSaySo) {
  AppState& s = state();
  s.settings.completion = true;
  s.settings.completion_min = 1;
  struct Case {
    bool accept;
    Qt::Key key;
    std::string after;
  };
  const Case cases[] = {
      {true, Qt::Key_Return, "value v\nvalue"},
      {false, Qt::Key_Return, "value v\nv\n"},
      {true, Qt::Key_Tab, "value v\nvalue"},
      {false, Qt::Key_Tab, "value v\nv\t"},
  };
  for (const Case& c : cases) {
    s.settings.edit.accept_enter = c.key != Qt::Key_Return || c.accept;
    s.settings.edit.accept_tab = c.key != Qt::Key_Tab || c.accept;
    push_ui_state(s);
    load("value v\n", 8);
    type("v");
    ASSERT_TRUE(list_shown());
    key(c.key);
    EXPECT_FALSE(list_shown());
    EXPECT_EQ(text(), c.after) << c.accept << " " << c.key;
  }
}

TEST_F(Typing, TheWordIndexFollowsEditsMadeAnyWay) {
  AppState& s = state();
  s.settings.completion = true;
  s.settings.completion_min = 1;
  load("alpha beta\n", 11);
  type("a");
  ASSERT_TRUE(list_shown());
  EXPECT_EQ(list_selection(), "alpha");
  key(Qt::Key_Escape);
  // Each edit, however made, reaches the index: the next list sees what a
  // fresh look at the text would.
  const uint64_t document = active_document_id(s);
  auto index_matches_text = [&](const char* after) {
    send(kSciSetSel, 1'000'000, 1'000'000);
    type(" a");
    key(Qt::Key_Escape);
    ASSERT_TRUE(s.typing.words.contains(document)) << after;
    const WordIndex fresh = build_word_index(text(), {});
    EXPECT_EQ(s.typing.words.at(document).index.counts, fresh.counts) << after << ": " << text();
  };
  send(kSciSetSel, 0, 5);
  send(2170 /* SCI_REPLACESEL */, 0, reinterpret_cast<intptr_t>("apricot"));
  index_matches_text("a replacement");
  type("p");
  ASSERT_TRUE(list_shown());
  EXPECT_EQ(list_selection(), "apricot");
  key(Qt::Key_Escape);
  send(2176 /* SCI_UNDO */);
  send(2176 /* SCI_UNDO */);
  send(2176 /* SCI_UNDO */);
  index_matches_text("undo");
  send(2004 /* SCI_CLEARALL */);
  index_matches_text("clearing");
  send(2003 /* SCI_INSERTTEXT */, 0, reinterpret_cast<intptr_t>("gamma\ndelta epsilon "));
  send(2645 /* SCI_DELETERANGE */, 2, 6);
  index_matches_text("an insertion and a deletion");
}

TEST_F(Typing, ACallTipStepsThroughThreeSignatures) {
  AppState& s = state();
  s.settings.call_tip = true;
  run_command(s, "IDM_LANG_CPP");
  load("int x = ", 8);
  type("max(");
  ASSERT_TRUE(tip_shown());
  EXPECT_EQ(s.typing.call_tip.index, 0u);  // 1/3
  EXPECT_EQ(s.typing.call_tip.anchor, 8u);  // at the name
  EXPECT_EQ(host::last_call_tip_text(0), "\x01" "1/3\x02  const T& max(const T& a, const T& b)");
  // Alt+Down and Alt+Up step through the signatures.
  key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(tip_shown());
  EXPECT_EQ(s.typing.call_tip.index, 1u);  // 2/3
  EXPECT_EQ(host::last_call_tip_text(0), "\x01" "2/3\x02  const T& max(const T& a, const T& b, Compare comp)");
  EXPECT_EQ(caret(), 12);
  key(Qt::Key_Up, Qt::AltModifier);
  key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(s.typing.call_tip.index, 2u);  // from 1/3 back to 3/3
  EXPECT_TRUE(tip_shown());
  EXPECT_EQ(caret(), 12);
  // A click on the tip's down arrow, where the tip draws it.
  const std::vector<QPoint> arrows = drawn_arrows();
  ASSERT_EQ(arrows.size(), 2u);
  click_at(arrows[1]);
  EXPECT_EQ(s.typing.call_tip.index, 0u);
  click_at(arrows[0]);
  EXPECT_EQ(s.typing.call_tip.index, 2u);
  click_at(arrows[0] + QPoint(60, 0));  // on the signature: nothing
  EXPECT_TRUE(tip_shown());
  EXPECT_EQ(s.typing.call_tip.index, 2u);
  // As the editor reports a click on an arrow.
  event(25, 0, 2, nullptr);
  EXPECT_EQ(s.typing.call_tip.index, 0u);
  // The tip follows the arguments and stays on its signature.
  type("a, ");
  EXPECT_TRUE(tip_shown());
  EXPECT_EQ(s.typing.call_tip.index, 0u);
  type("b)");
  EXPECT_FALSE(tip_shown());  // no open call any more

  // Without a "(": the command (its key here) still shows the tip of the name
  // before the caret.
  load("min", 3);
  key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(tip_shown());
  EXPECT_EQ(s.typing.call_tip.anchor, 0u);
  // The step keys do nothing while no tip is shown.
  send(2201 /* SCI_CALLTIPCANCEL */);
  for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up}) {
    key(k, Qt::AltModifier);
    EXPECT_FALSE(tip_shown());
    EXPECT_EQ(text(), "min");
    EXPECT_EQ(caret(), 3);
  }
}

TEST_F(Typing, PathCompletionListsTheFolderEntries) {
  char folder[] = "/tmp/pellucor-path-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const fs::path root(folder);
  fs::create_directories(root / "images");
  std::ofstream(root / "index.html") << "";
  std::ofstream(root / "notes.txt") << "";
  const std::string line = "path = \"" + root.string() + "/i";
  load(line, static_cast<intptr_t>(line.size()));
  run_command(state(), "IDM_EDIT_AUTOCOMPLETE_PATH");
  ASSERT_TRUE(list_shown());
  EXPECT_EQ(list_selection(), "images/");
  key(Qt::Key_Down);
  EXPECT_EQ(list_selection(), "index.html");
  key(Qt::Key_Return);
  EXPECT_EQ(text(), "path = \"" + root.string() + "/index.html");
  // A folder that holds nothing of the kind: no list.
  const std::string none = root.string() + "/zz";
  load(none, static_cast<intptr_t>(none.size()));
  run_command(state(), "IDM_EDIT_AUTOCOMPLETE_PATH");
  EXPECT_FALSE(list_shown());
  fs::remove_all(root);
}

TEST_F(Typing, TypedBracesTakeTheIndentationOfTheLinesAroundThem) {
  AppState& s = state();
  s.settings.auto_indent.mode = kIndentAdvanced;
  run_command(s, "IDM_LANG_CPP");
  const auto tab = static_cast<size_t>(send(2121 /* SCI_GETTABWIDTH */));
  struct Case {
    std::string before;
    QString typed;
    size_t indent;       // of the last line afterwards
    std::string rest;    // the last line's text after its indentation
  };
  const Case cases[] = {
      {"  if (x)\n", "{", 2, "{"},                  // the line above
      {"  if (x) {\n    ", "{", 2 + tab, "{"},      // one level deeper after a "{"
      {"  a;\n\n\n", "{", 2, "{"},                // empty lines are passed over
      {"    ", "{", 0, "{"},                       // no line above
      {"  a;\n      x = ", "{", 6, "x = {"},        // text before it: the line stays
      {"  if (x) {\n      y();\n      ", "}", 2, "}"},  // the line of its "{"
      {"  f() {\n    g();\n    ", "{}", 4, "{}"},  // a "}" on the line of its "{"
  };
  for (const Case& c : cases) {
    load(c.before, static_cast<intptr_t>(c.before.size()));
    type(c.typed);
    const std::string all = text();
    const auto last = static_cast<size_t>(send(2166 /* SCI_LINEFROMPOSITION */, all.size()));
    EXPECT_EQ(static_cast<size_t>(send(2127 /* SCI_GETLINEINDENTATION */, last)), c.indent) << c.before;
    const std::string line = all.substr(all.rfind('\n') + 1);
    EXPECT_EQ(line.substr(line.find_first_not_of(" \t")), c.rest) << c.before;
    EXPECT_EQ(caret(), static_cast<intptr_t>(all.size())) << c.before;  // after what was typed
  }
  // Enter between two braces: the "}" goes down once, the caret's line one level deeper.
  send(2124 /* SCI_SETUSETABS */, 0);
  load("  if (x) {}", 10);
  key(Qt::Key_Return);
  EXPECT_EQ(text(), "  if (x) {\n" + std::string(2 + tab, ' ') + "\n  }");
  EXPECT_EQ(caret(), static_cast<intptr_t>(11 + 2 + tab));
  // Only in the advanced mode and in a brace language.
  for (auto [mode, command] : {std::pair{kIndentBasic, "IDM_LANG_CPP"}, {kIndentAdvanced, "IDM_LANG_PYTHON"}}) {
    s.settings.auto_indent.mode = mode;
    run_command(s, command);
    load("  if (x) {\n", 11);
    type("{");
    EXPECT_EQ(text(), "  if (x) {\n{") << command;
  }
}

TEST_F(Typing, LargeDocumentsGetNothingFromTypingButTheCommandsStillWork) {
  AppState& s = state();
  s.settings.edit.pairs = {true, true, true, true, true};
  s.settings.call_tip = true;
  s.settings.edit.large = true;
  s.settings.edit.large_mb = 0;  // counts as 1 MiB
  run_command(s, "IDM_LANG_CPP");
  const std::string big = blank_lines(1 << 20) + "\n";
  for (bool large_completion : {false, true}) {
    s.settings.edit.large_completion = large_completion;
    load(big, static_cast<intptr_t>(big.size()));
    type("max(");
    EXPECT_EQ(text().substr(big.size()), large_completion ? "max()" : "max(") << large_completion;
    EXPECT_EQ(tip_shown(), large_completion);
    send(2201 /* SCI_CALLTIPCANCEL */);
    run_command(s, "IDM_EDIT_FUNCCALLTIP");
    EXPECT_TRUE(tip_shown()) << large_completion;
  }
  // Below the size, typing helps again.
  s.settings.edit.large_completion = false;
  load("", 0);
  type("(");
  EXPECT_EQ(text(), "()");
}

// Completion over hostile amounts: word completion on request in a document
// of 400,000 distinct words that share their first letter, and path
// completion in a folder of 20,000 entries and FIFOs; each key and command
// answers within a second, with the list shown.
TEST_F(Typing, CompletionOverHugeWordAndFolderListsAnswersWithinASecond) {
  AppState& s = state();
  using Clock = std::chrono::steady_clock;
  std::string words;
  for (int i = 0; i < 400000; ++i) words += "w" + std::to_string(1000000 + i * 7) + (i % 8 == 7 ? "\n" : " ");
  words += "\n";
  load(words, static_cast<intptr_t>(words.size()));
  type("w1");
  auto start = Clock::now();
  run_command(s, "IDM_EDIT_AUTOCOMPLETE_CURRENTFILE");
  settle();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(list_shown());
  start = Clock::now();
  type("0");
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  key(Qt::Key_Escape);

  char folder[] = "/tmp/pellucor-many-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const fs::path root(folder);
  for (int i = 0; i < 20000; ++i) std::ofstream(root / ("f" + std::to_string(i)));
  for (int i = 0; i < 10; ++i) ASSERT_EQ(::mkfifo((root / ("fifo" + std::to_string(i))).c_str(), 0600), 0);
  const std::string line = "\"" + root.string() + "/f";
  load(line, static_cast<intptr_t>(line.size()));
  start = Clock::now();
  run_command(s, "IDM_EDIT_AUTOCOMPLETE_PATH");
  settle();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(list_shown());
  key(Qt::Key_Escape);
  fs::remove_all(root);
}

TEST_F(Typing, AReadOnlyViewIsNeverChanged) {
  AppState& s = state();
  s.settings.edit.pairs = {true, true, true, true, true};
  load("alpha al", 8);
  send(2171 /* SCI_SETREADONLY */, 1);
  type("(");
  run_command(s, "IDM_EDIT_AUTOCOMPLETE_CURRENTFILE");  // a single word: not put in
  EXPECT_EQ(text(), "alpha al");
  key(Qt::Key_Escape);
  send(2171 /* SCI_SETREADONLY */, 0);
}

TEST_F(Typing, SeveralSelectionsGetNoPartnerListOrTip) {
  AppState& s = state();
  s.settings.edit.pairs = {true, true, true, true, true};
  s.settings.completion = true;
  s.settings.call_tip = true;
  run_command(s, "IDM_LANG_CPP");
  load("max\nmax\n", 3);
  send(kSciAddSelection, 7, 7);
  type("(");
  EXPECT_EQ(text(), "max(\nmax(\n");
  EXPECT_FALSE(tip_shown());
  EXPECT_FALSE(list_shown());
}

}  // namespace
}  // namespace pellucor

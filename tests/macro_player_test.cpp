// Recording macro steps from the editor's notifications, and playing steps:
// counts, until the end of the file, the limits, refused lists and the
// saved macros by number.
#include "src/desktop/macros/macro_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/fake_host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/documents/documents.h"
#include "engine/src/editing.h"

namespace pellucor {

void PrintTo(const Step& step, std::ostream* out) {
  *out << (step.kind == StepKind::Text ? "Text " : step.kind == StepKind::Command ? "Command " : "Find ")
       << ::testing::PrintToString(step.kind == StepKind::Find ? step.plan.find : step.text);
}

namespace {

constexpr uint32_t kReplaceSel = 2170, kCharLeft = 2304, kUndo = 2176;

// A document as text and a caret; typed text goes in at the caret. Find
// steps: "grow" adds 64 MiB to the document, "fail" fails, any other text
// moves the caret forward by its length.
class FakeMacroView final : public MacroView {
 public:
  bool read_only() override { return locked; }
  uint64_t caret() override { return at; }
  uint64_t length() override { return text.size() + extra; }
  void replace_selection(std::string_view typed) override {
    text.insert(at, typed);
    at += typed.size();
    ++replacements;
  }
  void begin_undo_action() override { ++undo_begun; }
  void end_undo_action() override { ++undo_ended; }
  void scroll_caret() override { ++scrolls; }
  Status find(AppState&, const Plan& plan) override {
    if (plan.find == "fail") return failure("No se encontró «x».", "Not found «x».");
    if (plan.find == "grow")
      extra += 64u << 20;
    else
      at = std::min<uint64_t>(at + plan.find.size(), length());
    return {};
  }

  std::string text;
  uint64_t at = 0;
  uint64_t extra = 0;  // length beyond `text`, for the growth limit
  bool locked = false;
  uint64_t replacements = 0;
  int undo_begun = 0, undo_ended = 0, scrolls = 0;
};

Step find_step(std::string find) {
  Plan plan;
  plan.action = kFindActionNext;
  plan.find = std::move(find);
  return Step::find(std::move(plan));
}

class MacroPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_views() = {};
    state.settings.spanish = false;
  }
  void play(std::vector<Step> steps, uint64_t count, bool until_end = false) {
    play_macro_steps(state, view, std::move(steps), count, until_end);
  }
  std::vector<std::string> boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : host::fake_host().boxes) texts.push_back(box.text);
    return texts;
  }

  AppState state;
  FakeMacroView view;
};

TEST_F(MacroPlayback, NotificationsOfTheActivePaneBecomeSteps) {
  struct Note {
    uint32_t message;
    std::string text;
  };
  struct Case {
    const char* what;
    std::vector<Note> notes;
    std::vector<Step> steps;
  };
  const Step newline = Step::command("SCI_NEWLINE");
  const Case cases[] = {
      {"typed letters join", {{kReplaceSel, "a"}, {kReplaceSel, "b"}}, {Step::typed("ab")}},
      {"CR then LF is one line end", {{kReplaceSel, "\r"}, {kReplaceSel, "\n"}}, {newline}},
      {"CR LF at once", {{kReplaceSel, "\r\n"}}, {newline}},
      {"two LFs are two line ends", {{kReplaceSel, "\n"}, {kReplaceSel, "\n"}}, {newline, newline}},
      {"two CRs are two line ends", {{kReplaceSel, "\r"}, {kReplaceSel, "\r"}}, {newline, newline}},
      {"a letter after CR", {{kReplaceSel, "\r"}, {kReplaceSel, "x"}, {kReplaceSel, "\n"}},
       {newline, Step::typed("x"), newline}},
      {"a longer text clears the CR", {{kReplaceSel, "\r"}, {kReplaceSel, "\xC3\xA9"}, {kReplaceSel, "\n"}},
       {newline, Step::typed("\xC3\xA9"), newline}},
      {"editor commands by their number", {{kReplaceSel, "a"}, {kCharLeft, ""}, {kReplaceSel, "b"}},
       {Step::typed("a"), Step::command("SCI_CHARLEFT"), Step::typed("b")}},
      {"undo and messages that are no command are left out", {{kUndo, ""}, {9999, ""}}, {}},
  };
  for (const Case& c : cases) {
    state.macro = MacroRecording{};
    state.macro.recording = true;
    for (const Note& note : c.notes) record_macro_step(state, 0, note.message, note.text);
    EXPECT_EQ(state.macro.steps, c.steps) << c.what;
  }
}

TEST_F(MacroPlayback, OnlyTheActivePaneIsRecordedAndOnlyWhileRecording) {
  record_macro_step(state, 0, kReplaceSel, "a");
  EXPECT_TRUE(state.macro.steps.empty());
  state.macro.recording = true;
  state.active_pane = 1;
  record_macro_step(state, 0, kReplaceSel, "a");
  EXPECT_TRUE(state.macro.steps.empty());
  // Through the event dispatcher, as the window layer reports it.
  state.documents[1].id = 1;
  handle_event(state, kEventMacroRecord, 1, kReplaceSel, "b");
  EXPECT_EQ(state.macro.steps, std::vector<Step>{Step::typed("b")});
}

TEST_F(MacroPlayback, PlaysTheCountAsOneUndoAction) {
  play({Step::typed("ab"), Step::command("SCI_CHARRIGHT")}, 3);
  EXPECT_EQ(view.text, "ababab");
  size_t moves = 0;
  for (const auto& [pane, name] : host::fake_views().commands) moves += pane == 0 && name == "SCI_CHARRIGHT";
  EXPECT_EQ(moves, 3u);
  EXPECT_EQ(view.undo_begun, 1);
  EXPECT_EQ(view.undo_ended, 1);
  EXPECT_EQ(view.scrolls, 1);
  EXPECT_FALSE(state.macro.playing);

  view.text.clear();
  view.at = 0;
  play({Step::typed("ab")}, 0);
  EXPECT_EQ(view.text, "");
}

TEST_F(MacroPlayback, NothingPlaysWhileRecordingOnAReadOnlyViewOrForNoSteps) {
  state.macro.recording = true;
  play({Step::typed("a")}, 1);
  state.macro.recording = false;
  view.locked = true;
  play({Step::typed("a")}, 1);
  view.locked = false;
  play({}, 1);
  EXPECT_EQ(view.text, "");
  EXPECT_EQ(view.undo_begun, 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(MacroPlayback, AListHoldingARefusedStepPlaysNothing) {
  play({Step::typed("a"), Step::command("SCI_UNDO")}, 1);
  EXPECT_EQ(view.text, "");
  EXPECT_EQ(view.undo_begun, 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Acción de macro no admitida."});
  EXPECT_EQ(host::fake_host().boxes[0].title, "Pellucor");
}

TEST_F(MacroPlayback, UntilTheEndRunsWhileTheCaretGetsNearerToTheEnd) {
  // Each run finds two bytes further and types a mark: three runs reach the end.
  view.text = "aabbcc";
  play({find_step("xx")}, 1, true);
  EXPECT_EQ(view.at, 6u);
  view.at = 0;
  play({find_step("xx"), Step::typed("|")}, 1, true);
  EXPECT_EQ(view.text, "aa|bb|cc|");
  // Typing alone keeps the distance to the end: one run.
  view.at = 0;
  play({Step::typed("-")}, 1, true);
  EXPECT_EQ(view.text, "-aa|bb|cc|");
  // The count does not matter.
  view.at = 0;
  play({Step::typed("-")}, 0, true);
  EXPECT_EQ(view.text, "--aa|bb|cc|");
}

TEST_F(MacroPlayback, TheLimitsEndThePlaybackAndKeepWhatWasDone) {
  const std::string limit = "La macro ha alcanzado el límite de repetición. Puede deshacer los cambios.";
  // One million steps in all: the step after them is not played.
  play({Step::typed("")}, kMacroRunLimit + 5);
  EXPECT_EQ(view.replacements, kMacroRunLimit);
  EXPECT_EQ(boxes(), std::vector<std::string>{limit});
  EXPECT_EQ(view.undo_ended, 1);

  // Growing past 128 MiB: two steps reach it exactly, the third goes over it
  // and the fourth is refused.
  host::reset_fake_host();
  view.replacements = 0;
  play({find_step("grow")}, 10);
  EXPECT_EQ(view.extra, 3 * (64u << 20));
  EXPECT_EQ(boxes(), std::vector<std::string>{limit});
  EXPECT_FALSE(state.macro.playing);
}

TEST_F(MacroPlayback, AFailingFindEndsThePlaybackWithItsTextInTheStatusBar) {
  play({Step::typed("a"), find_step("fail"), Step::typed("b")}, 3);
  EXPECT_EQ(view.text, "a");
  EXPECT_EQ(host::fake_host().status[0], "Not found «x».");
  EXPECT_EQ(view.undo_ended, 1);
  EXPECT_TRUE(boxes().empty());
}

// The saved macros by menu number play on the active view of the window.
TEST_F(MacroPlayback, SavedMacrosPlayOnceByTheirNumber) {
  state.settings.macros = {SavedMacro{{}, "uno", 0, {Step::typed("1")}}, SavedMacro{{}, "dos", 0, {Step::typed("2")}}};
  new_document(state);
  run_saved_macro(state, kFirstMacroId + 1);
  run_saved_macro(state, kFirstMacroId + 2);  // no such macro
  EXPECT_EQ(get_text(pane_view(state.active_pane)), "2");
}

}  // namespace
}  // namespace pellucor

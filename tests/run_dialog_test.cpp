// The Run dialog and the saved Run commands on the recording fake of the
// window layer: the variables of the active document, the review of the
// words, web addresses, saving with a name and a shortcut, and the menu
// numbers and keys of saved commands.
#include "src/desktop/tools/run_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/fake_host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/tools/external.h"
#include "src/desktop/run_command.h"
#include "tests/support/views.h"

namespace pellucor {
namespace {

// The control numbers the tests use to fill the dialog's fields and press its buttons.
constexpr int32_t kDialog = kRunDialogKind;
constexpr int32_t kCommand = 1, kName = 2, kShortcut = 3, kRun = 10, kSave = 11;
const std::string kNewName = "Indique un nombre nuevo para el comando.";

// Starts each test with cleared fakes, English settings and one saved document whose folder has a
// space in its name. Some messages are expected in Spanish all the same.
class RunDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_views() = {};
    host::fake_dialogs() = {};
    host::fake_opened_urls().clear();
    host::fake_file_dialogs() = {};
    state.settings.spanish = false;
    open_document("/home/ana/a b/c.txt", "c.txt");
    view_holds("first line\nsecond", 0, 0, 0);
  }

  // Replaces the tabs of pane 0, so the document opened last is the active one. Earlier ones stay
  // in state.documents without a tab.
  void open_document(const std::string& path, const std::string& name) {
    const uint64_t id = state.next_document_id++;
    state.documents[id].id = id;
    state.documents[id].path = path;
    state.documents[id].name = name;
    state.panes[0].tabs = {Tab{.document = id}};
    state.panes[0].active = 0;
    pellucor::testing::open_records_on_views(state);
  }

  // The active view holds `text`, the caret on `line` with `start`..`end` selected.
  void view_holds(const std::string& text, intptr_t line, size_t start, size_t end) {
    // The view is handed a pointer into this member, so the text has to outlive the call. Storing
    // a new text may move it, which is why the answer for 2520 is set anew each time.
    buffer = text;
    // Fixed answers by view and message, whatever the arguments of a query are. They therefore
    // describe just the one line given here.
    auto& answers = host::fake_views().answers;
    answers[{0, 2650}] = start == end ? 1 : 0;  // SCI_GETSELECTIONEMPTY
    answers[{0, 2143}] = static_cast<intptr_t>(start);
    answers[{0, 2145}] = static_cast<intptr_t>(end);
    answers[{0, 2008}] = static_cast<intptr_t>(end);  // SCI_GETCURRENTPOS
    answers[{0, 2166}] = line;                         // SCI_LINEFROMPOSITION
    const size_t line_start = line == 0 ? 0 : text.find('\n') + 1;
    // On the last line the search finds nothing and returns the largest size_t, which the minimum
    // turns into the end of the text.
    const size_t line_end = std::min(text.find('\n', line_start), text.size());
    answers[{0, 2167}] = static_cast<intptr_t>(line_start);  // SCI_POSITIONFROMLINE
    answers[{0, 2136}] = static_cast<intptr_t>(line_end);    // SCI_GETLINEENDPOSITION
    answers[{0, 2129}] = static_cast<intptr_t>(end - line_start);  // SCI_GETCOLUMN
    answers[{0, 2520}] = reinterpret_cast<intptr_t>(buffer.c_str());
  }

  // Goes through the dispatcher, as a real button press would, rather than calling the dialog's
  // code directly.
  void click(int32_t id) { handle_event(state, kEventDialogAction, kDialog, id, ""); }
  bool open() { return host::fake_dialogs().dialogs[kDialog].open; }
  // All message texts since the last reset, oldest first, so back() is the newest.
  std::vector<std::string> boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : host::fake_host().boxes) texts.push_back(box.text);
    return texts;
  }

  AppState state;
  std::string buffer;
};

TEST_F(RunDialog, VariablesOfTheActiveDocument) {
  view_holds("first line\nsecond word", 1, 18, 22);
  RunVariables v = run_variables(state);
  EXPECT_EQ(v["FULL_CURRENT_PATH"], "/home/ana/a b/c.txt");
  EXPECT_EQ(v["CURRENT_DIRECTORY"], "/home/ana/a b");
  EXPECT_EQ(v["FILE_NAME"], "c.txt");
  EXPECT_EQ(v["NAME_PART"], "c");
  EXPECT_EQ(v["EXT_PART"], ".txt");
  EXPECT_EQ(v["CURRENT_WORD"], "word");
  EXPECT_EQ(v["CURRENT_LINE"], "2");
  EXPECT_EQ(v["CURRENT_COLUMN"], "12");
  EXPECT_EQ(v["CURRENT_LINESTR"], "second word");
  EXPECT_EQ(v["ZID_CURRENT_LINESTR"], "second word");
  EXPECT_FALSE(v["ZID_FULL_FILE_PATH"].empty());
  EXPECT_EQ(v["ZID_FULL_FILE_PATH"].rfind(v["ZID_DIRECTORY"] + "/", 0), 0u);
  // Reading with [] adds a missing name, so this also fails if a name used above is not in the
  // list.
  EXPECT_EQ(v.size(), kRunVariableNames.size());

  // A new document: its name stands for the path; no folder, no extension.
  open_document("", "Makefile");
  view_holds("x", 0, 0, 0);
  v = run_variables(state);
  EXPECT_EQ(v["FULL_CURRENT_PATH"], "Makefile");
  EXPECT_EQ(v["CURRENT_DIRECTORY"], "");
  EXPECT_EQ(v["EXT_PART"], "");
  EXPECT_EQ(v["CURRENT_LINE"], "1");
  EXPECT_EQ(v["CURRENT_COLUMN"], "1");
}

// The words are shown for review before anything starts; the review box has
// Run and Cancel, and Escape is Cancel.
TEST_F(RunDialog, TheWordsAreReviewedAndDecliningStartsNothing) {
  // No answer is queued, so the box ends with its escape choice. The result is empty when the
  // caller has nothing left to report: declined, opened, or failed with a note in the status bar.
  // A text is a refusal that came before the review.
  EXPECT_EQ(expand_run_variables(state, "notepad \"$(FULL_CURRENT_PATH)\""), std::nullopt);
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  const host::MessageBoxCall& box = host::fake_host().boxes[0];
  EXPECT_EQ(box.title, "Run");
  EXPECT_EQ(box.text, "Review the program and its arguments before continuing.\n\n\"notepad\"\n\"/home/ana/a b/c.txt\"");
  EXPECT_EQ(box.choices, "Ejecutar\nCancelar");
  EXPECT_EQ(box.escape_choice, 1u);

  // Both are refused before a box is shown, so the count below is still one.
  EXPECT_EQ(expand_run_variables(state, "prog $(NOPE)"), "Variable no reconocida: NOPE");
  EXPECT_EQ(expand_run_variables(state, "prog $(CURRENT_WORD) " + std::string(5000, 'x')),
            "El comando expandido es demasiado largo para revisarlo.");
  EXPECT_EQ(host::fake_host().boxes.size(), 1u);

  // A program that is not there: the status bar gives the reason and its name.
  host::fake_host().box_answers = {0};
  // Answer 0 is the first choice, Run. The start then really is tried, and the failure names the
  // program without its arguments.
  EXPECT_EQ(expand_run_variables(state, "/nonexistent/pellucor-tool $(FILE_NAME)"), std::nullopt);
  EXPECT_EQ(host::fake_host().status[0],
            "The program could not start. No such file or directory: /nonexistent/pellucor-tool");
}

TEST_F(RunDialog, WebCommandsEncodeTheValuesAndOpenOnlyOneWord) {
  // Bytes 2 to 5 select "a b". In an address its space becomes %20, so the value stays within the
  // one word.
  view_holds("x a b y", 0, 2, 5);
  host::fake_host().box_answers = {0};
  EXPECT_EQ(expand_run_variables(state, "https://example.org/?q=$(CURRENT_WORD)"), std::nullopt);
  EXPECT_EQ(host::fake_opened_urls(), std::vector<std::string>{"https://example.org/?q=a%20b"});
  // Two words: not an address to open but a program, which is not there.
  host::fake_host().box_answers = {0};
  EXPECT_EQ(expand_run_variables(state, "https://example.org/?q=$(CURRENT_WORD) more"), std::nullopt);
  EXPECT_EQ(host::fake_host().status[0].rfind("The program could not start.", 0), 0u);
  EXPECT_EQ(host::fake_opened_urls().size(), 1u);
}

TEST_F(RunDialog, RunRecordsTheHistoryEvenWhenTheReviewIsDeclined) {
  // The newest entry fills the command field when the dialog opens, and the whole history goes
  // into its list.
  state.settings.run_history = {"older", "echo hi"};
  run_command(state, "IDM_EXECUTE");
  const auto& dialog = host::fake_dialogs().dialogs[kDialog];
  ASSERT_TRUE(dialog.open);
  EXPECT_EQ(dialog.title, "Run");
  EXPECT_EQ(std::pair(dialog.width, dialog.height), std::pair(514, 217));
  EXPECT_EQ(dialog.focus, kCommand);
  EXPECT_EQ(dialog.default_id, kRun);
  EXPECT_EQ(control_text(kDialog, kCommand), "older");
  EXPECT_EQ(dialog.controls.at(kCommand).items, (std::vector<std::string>{"older", "echo hi"}));

  // A blank or malformed command keeps the dialog open and leaves the history alone, so the text
  // can be corrected.
  set_control(kDialog, kCommand, "   ");
  click(kRun);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Indique un comando."});
  set_control(kDialog, kCommand, "prog $(FULL_CURRENT_PATH");
  click(kRun);
  EXPECT_EQ(boxes().back(), "Variable sin cierre.");
  EXPECT_TRUE(open());
  EXPECT_EQ(state.settings.run_history, (std::vector<std::string>{"older", "echo hi"}));

  // The program chosen with "…" replaces the command, in double quotes.
  host::fake_file_dialogs().answers = {std::string("/opt/my tools/run")};
  // Control 4 is the "…" button. The quotes keep a path with spaces together when the command is
  // split later.
  click(4);
  ASSERT_EQ(host::fake_file_dialogs().calls.size(), 1u);
  EXPECT_EQ(host::fake_file_dialogs().calls[0].title, "Seleccionar programa");
  EXPECT_EQ(control_text(kDialog, kCommand), "\"/opt/my tools/run\"");

  set_control(kDialog, kCommand, "  echo hi ");
  click(kRun);  // the review box is escaped
  EXPECT_FALSE(open());
  // The command is trimmed to "echo hi", which was already in the history and so moves to the
  // front instead of appearing twice.
  EXPECT_EQ(state.settings.run_history, (std::vector<std::string>{"echo hi", "older"}));
}

TEST_F(RunDialog, SaveAddsANamedCommandWithItsShortcutWithoutRunningIt) {
  run_command(state, "IDM_EXECUTE");
  set_control(kDialog, kCommand, "make -C $(CURRENT_DIRECTORY)");
  struct Refusal {
    std::string name, shortcut, text;
  };
  state.settings.user_commands = {UserCommand{{}, "Build", 0, "make"}};
  // Names are refused when blank, already used or holding a control character, after trimming: "
  // Wikipedia Search" still matches a built-in one. The literal with U+0085 is cut in two because
  // the 1 after it would be read as part of the hex escape. The last two rows have a good name and
  // a bad shortcut: a plain letter without a modifier, and an unknown key.
  const Refusal refusals[] = {
      {"  ", "", kNewName},
      {"Build", "", kNewName},
      {"Get PHP help", "", kNewName},  // the Run menu's own commands are Run commands too
      {" Wikipedia Search", "", kNewName},
      {"tab\there", "", kNewName},
      {"c\xc2\x85"
       "1",
       "", kNewName},
      {"Test", "K", "Elija un modificador o tecla de función."},
      {"Test", "Ctrl+Nope", "Atajo desconocido. Ejemplo Ctrl+Shift+F"},
  };
  // Key codes are the letter plus modifier bits. 0x100 is Ctrl, so this takes Ctrl+S for the
  // conflict below; 0x300 adds Alt.
  state.settings_lookup.keys[0x100 | 'S'] = "IDM_FILE_SAVE";
  for (const Refusal& r : refusals) {
    set_control(kDialog, kName, r.name);
    set_control(kDialog, kShortcut, r.shortcut);
    click(kSave);
    EXPECT_EQ(boxes().back(), r.text) << r.name << " " << r.shortcut;
    EXPECT_TRUE(open());
  }
  set_control(kDialog, kShortcut, "Ctrl+S");
  click(kSave);
  EXPECT_EQ(boxes().back(), "Conflicto con IDM_FILE_SAVE.");
  EXPECT_EQ(state.settings.user_commands.size(), 1u);

  // Remembers how many boxes the refusals left, to show that a successful save adds none.
  const size_t shown = boxes().size();
  set_control(kDialog, kName, "  Make here ");
  set_control(kDialog, kShortcut, "Ctrl+Alt+M");
  click(kSave);
  EXPECT_EQ(boxes().size(), shown);  // no review: nothing runs
  EXPECT_FALSE(open());
  ASSERT_EQ(state.settings.user_commands.size(), 2u);
  // The name is trimmed, but the command is stored with its variable unexpanded, so each run uses
  // the document active at that time.
  EXPECT_EQ(state.settings.user_commands[1],
            (UserCommand{MenuPlacement{}, "Make here", 0x300 | 'M', "make -C $(CURRENT_DIRECTORY)"}));
  EXPECT_EQ(state.settings.run_history, std::vector<std::string>{"make -C $(CURRENT_DIRECTORY)"});

  // The thousandth command is the last one.
  state.settings.user_commands.resize(kMaxUserCommands);
  // The name is free and valid, so the full list is the only cause. It is refused with the same
  // text as a bad name.
  EXPECT_EQ(save_run_command(state, "One more", "", "true").text().es, kNewName);
}

TEST_F(RunDialog, SavedCommandsRunByMenuNumberAndByKey) {
  state.settings.user_commands = {UserCommand{{}, "One", 0, "one $(FILE_NAME)"},
                                  UserCommand{{}, "Two", 0x300 | 'T', "two"},
                                  UserCommand{{}, "Three", 0, "three"}};
  // The index is the number minus 26000, so this runs "One". The review box shows its expanded
  // words and is then escaped, so no program starts.
  EXPECT_TRUE(run_user_command_by_id(state, 26000));
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_NE(host::fake_host().boxes[0].text.find("\"one\"\n\"c.txt\""), std::string::npos);
  // A number with no command is taken and does nothing; 27000 is not one.
  EXPECT_TRUE(run_user_command_by_id(state, 26005));
  // False tells the caller that the number belongs to something else, unlike the unused 26005,
  // which is still taken.
  EXPECT_FALSE(run_user_command_by_id(state, 27000));
  EXPECT_EQ(host::fake_host().boxes.size(), 1u);

  // The same commands by way of the dispatcher: 26002 is index 2, "Three", and the key is
  // Ctrl+Alt+T, which belongs to "Two". Each adds one review box.
  handle_event(state, kEventCommand, 26002, 0, "");
  ASSERT_EQ(host::fake_host().boxes.size(), 2u);
  EXPECT_NE(host::fake_host().boxes[1].text.find("\"three\""), std::string::npos);
  handle_event(state, kEventKey, 0x300 | 'T', 0, "");
  ASSERT_EQ(host::fake_host().boxes.size(), 3u);
  EXPECT_NE(host::fake_host().boxes[2].text.find("\"two\""), std::string::npos);
}

}  // namespace
}  // namespace pellucor

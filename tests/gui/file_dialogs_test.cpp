// The documents' file dialog on real widgets: its type list and first type,
// the name rewritten as the type changes, the "Append extension" box, and
// Save As adding the chosen type's extension to a typed name.
#include "src/desktop/program/views_start.h"
#include "src/desktop/window/file_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/src/editing.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "tests/gui/support/modal_helper.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/engine_views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// Register act before the call that opens the dialog: that call returns only once the dialog is
// closed, so act runs while it is up and has to end it. Each handler below finishes with accept or
// reject for this reason.
void on_file_dialog(std::function<void(QFileDialog&)> act) { testing_support::on_next_modal<QFileDialog>(act); }

// The lookup goes by the object names that Qt's own widget dialog gives its children. findChild
// returns null when nothing matches, so these two helpers need that dialog and not a native one.
QComboBox& types_of(QFileDialog& dialog) { return *dialog.findChild<QComboBox*>("fileTypeCombo"); }
QLineEdit& name_of(QFileDialog& dialog) { return *dialog.findChild<QLineEdit*>("fileNameEdit"); }

// The name typed into the field, which has the focus then, as with a person.
void type_name(QFileDialog& dialog, const QString& text) {
  // A widget receives keyboard focus only in the active window, so the dialog is activated before
  // the field asks for focus.
  QApplication::setActiveWindow(&dialog);
  name_of(dialog).setFocus(Qt::OtherFocusReason);
  name_of(dialog).setText(text);
}

// sendEvent delivers straight to the widget and returns after its handlers have run. The callers
// can therefore read the new type and the rewritten name on the very next line, without turning
// the event loop.
void press(QWidget& widget, Qt::Key key) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &up);
}

// The dialog's own accept, as its Save or Open button runs it.
void accept(QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); }

// A file that cannot be opened reads as an empty string, so a missing file fails a comparison with
// expected text instead of throwing.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so the template has to be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/pellucor-dialogs-XXXXXX";
    root = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root); }
  // The order matters to the tests: Home reaches "All types" at index 0 and End reaches Markdown
  // at index 2. Only the first entry has an empty extension, and choosing it leaves the name
  // alone.
  static FileTypes three_types() {
    FileTypes t;
    t.types = {{"All types", "*.*", "", "*.*"},
               {"Text", "*.txt", "txt", "*.txt"},
               {"Markdown", "*.md;*.markdown", "md", "*.md;*.markdown"}};
    t.default_index = 1;
    t.spanish = false;
    return t;
  }
  fs::path root;
};

TEST_F(FileDialogs, TypeChangesRewriteTheNameAndTheBoxSwitchesToAllTypesAndBack) {
  // The starting values of first, box_ticked and hint are the opposite of what is expected, so a
  // handler that never ran cannot pass.
  struct Seen {
    std::vector<std::string> items;
    int first = -1;
    std::string first_name, box_label;
    bool box_ticked = false;
    bool hint = true;
    std::vector<std::string> names;  // after each step
    std::vector<int> types;
  } seen;
  on_file_dialog([&seen](QFileDialog& dialog) {
    QComboBox& types = types_of(dialog);
    QLineEdit& name = name_of(dialog);
    auto* box = dialog.findChild<QCheckBox*>();
    for (int i = 0; i < types.count(); ++i) seen.items.push_back(types.itemText(i).toStdString());
    seen.first = types.currentIndex();
    seen.first_name = name.text().toStdString();
    seen.box_label = box->text().toStdString();
    seen.box_ticked = box->isChecked();
    seen.hint = false;
    for (QLabel* l : dialog.findChildren<QLabel*>()) seen.hint = seen.hint || l->text().contains("Shift");
    // Names and types are pushed together, so the same index in both lists describes one step: the
    // fifth is "draft.md" under type 2.
    auto step = [&] {
      seen.names.push_back(name.text().toStdString());
      seen.types.push_back(types.currentIndex());
    };
    // The dialog starts on Text, index 1, so Down gives index 2 and turns "notes" into "notes.md".
    press(types, Qt::Key_Down);  // Markdown
    step();
    press(types, Qt::Key_Home);  // All types: the name stays
    step();
    press(types, Qt::Key_End);  // Markdown again
    step();
    box->click();  // cleared: All types, Markdown remembered
    step();
    // The name is replaced while the box is clear and the type is 0. Ticking then returns to type
    // 2, which tells the remembered Markdown from the default type 1.
    name.setText("draft");
    box->click();  // ticked: Markdown and its extension
    step();
    // The leading dot does not begin an extension: the result is ".profile.txt", where cutting at
    // that dot would leave just ".txt".
    name.setText(".profile");
    press(types, Qt::Key_Up);  // Text: a dot file keeps its dot
    step();
    // The last dot of this text is in "sub.d". Cutting there would give "sub.md" in place of
    // "sub.d/notes.md".
    name.setText("sub.d/notes");
    press(types, Qt::Key_Down);  // Markdown: nothing cut at the folder's dot
    step();
    // No type change follows, so nothing rewrites this name. It comes back without an extension,
    // and the result carries "md" separately for the caller to add.
    name.setText("final");
    accept(dialog);
  });
  SaveDialogResult result = ask_save_path("Save As", root.string(), std::string("notes"), false, three_types());

  EXPECT_EQ(seen.items, (std::vector<std::string>{"All types (*.*)", "Text (*.txt)", "Markdown (*.md;*.markdown)"}));
  EXPECT_EQ(seen.first, 1);
  EXPECT_EQ(seen.first_name, "notes");
  EXPECT_EQ(seen.box_label, "&Append extension");
  EXPECT_TRUE(seen.box_ticked);
  EXPECT_FALSE(seen.hint);
  EXPECT_EQ(seen.names, (std::vector<std::string>{"notes.md", "notes.md", "notes.md", "notes.md", "draft.md",
                                                  ".profile.txt", "sub.d/notes.md"}));
  EXPECT_EQ(seen.types, (std::vector<int>{2, 0, 2, 0, 2, 1, 2}));
  // The typed name comes back as typed, with the type it was chosen under.
  EXPECT_EQ(result.paths, std::vector<std::string>{(root / "final").string()});
  EXPECT_EQ(result.type_index, 2u);
  EXPECT_EQ(result.extension, "md");
  EXPECT_TRUE(result.append_extension);
  EXPECT_FALSE(result.open_copy);
}

TEST_F(FileDialogs, ANameRewrittenAfterAFileWasPickedInTheListIsTheOneChosen) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the dialog lists the folder.
  std::ofstream(root / "Makefile") << "m";
  on_file_dialog([](QFileDialog& dialog) {
    auto* files = dialog.findChild<QAbstractItemView*>("listView");
    QElapsedTimer waited;
    waited.start();
    // Qt's file model fills in the background and its rows arrive through the event loop, so the
    // wait has to process events. The five-second bound keeps an empty listing from hanging the
    // test.
    while (files->model()->rowCount(files->rootIndex()) == 0 && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    name_of(dialog).clearFocus();  // the list has it while a person picks there
    files->setCurrentIndex(files->model()->index(0, 0, files->rootIndex()));  // picked in the list
    // Confirms that the pick reached the name field; without that, the type change below would not
    // be rewriting a picked name.
    EXPECT_EQ(name_of(dialog).text(), "Makefile");
    press(types_of(dialog), Qt::Key_End);  // Markdown: Makefile.md
    accept(dialog);                        // a refused overwrite question for Makefile would leave it open
  });
  // Holds no answers and serves to record boxes. Its list has to stay empty, because Makefile.md
  // does not exist and the picked Makefile is no longer the target.
  testing::BoxAnswers refuse({});
  FileTypes types = three_types();
  types.default_index = 0;
  SaveDialogResult result = ask_save_path("Save As", root.string(), std::string("x"), false, types);
  EXPECT_TRUE(refuse.texts.empty());
  EXPECT_EQ(result.paths, std::vector<std::string>{(root / "Makefile.md").string()});
}

TEST_F(FileDialogs, TheCopyDialogShowsTheHintInSpanishAndCancelReportsTheBox) {
  FileTypes types = three_types();
  types.spanish = true;
  // The box starts clear, so the dialog opens on index 0 with "notes" unchanged even though
  // default_index is 1.
  types.no_append = true;
  QString box_label, name, hint;
  int first = -1;
  on_file_dialog([&](QFileDialog& dialog) {
    box_label = dialog.findChild<QCheckBox*>()->text();
    for (QLabel* l : dialog.findChildren<QLabel*>())
      if (l->text().startsWith("Mant")) hint = l->text();
    first = types_of(dialog).currentIndex();
    name = name_of(dialog).text();
    dialog.findChild<QCheckBox*>()->click();  // ticked: back to the default type
    dialog.reject();
  });
  SaveDialogResult result = ask_save_path("Guardar una copia como", root.string(), std::string("notes"), true, types);
  EXPECT_EQ(box_label, "&Agregar extensión");
  EXPECT_EQ(hint, "Mantén Mayús al guardar para abrir la copia.");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(name, "notes");
  // Empty paths are how a cancel shows. The box and type are still reported as they stood at the
  // reject: ticked by the click, and back on index 1.
  EXPECT_TRUE(result.paths.empty());
  EXPECT_TRUE(result.append_extension);
  EXPECT_EQ(result.type_index, 1u);
  EXPECT_FALSE(result.open_copy);
}

TEST_F(FileDialogs, TheOpenDialogTakesSeveralFilesUnderAnyType) {
  std::ofstream(root / "a.txt") << "a";
  std::ofstream(root / "b.md") << "b";
  std::ofstream(root / "Makefile") << "m";
  bool has_box = true;
  QString first;
  on_file_dialog([&](QFileDialog& dialog) {
    has_box = dialog.findChild<QCheckBox*>() != nullptr;
    first = types_of(dialog).currentText();
    // The quotes separate the names. One has an extension and the other has none, and both come
    // back in the order typed, with nothing appended.
    type_name(dialog, "\"a.txt\" \"Makefile\"");
    accept(dialog);
  });
  // Passing no name gives the open form of the dialog: it has no extension box and starts on "All
  // types" although default_index is 1.
  SaveDialogResult result = ask_save_path("Open", root.string(), std::nullopt, false, three_types());
  EXPECT_FALSE(has_box);
  EXPECT_EQ(first, "All types (*.*)");
  EXPECT_EQ(result.paths, (std::vector<std::string>{(root / "a.txt").string(), (root / "Makefile").string()}));
}

class SaveAsDialog : public FileDialogs {
 protected:
  void SetUp() override {
    // The base set-up comes first because it creates root, which the profile folder and the
    // settings below are built on.
    FileDialogs::SetUp();
    use_editor_views(testing::test_registry());
    fs::create_directories(root / "profile");
    state = std::make_unique<AppState>();
    state->instance.folder = (root / "profile").string();
    state->settings.spanish = false;
    // With this mode the dialog starts in settings.directory, so the bare names typed in the tests
    // land in root.
    state->settings.directory_mode = 2;
    state->settings.directory = root.string();
    new_document(*state);
    insert_text(pane_view(state->active_pane), "text");
  }
  void TearDown() override {
    // The state goes before the base tear-down deletes the folder that its instance and settings
    // point to.
    state.reset();
    FileDialogs::TearDown();
  }
  std::unique_ptr<AppState> state;
};

TEST_F(SaveAsDialog, ATypedNameGetsTheTypesExtensionAndAnExistingTargetIsAskedAbout) {
  QString offered;
  on_file_dialog([&](QFileDialog& dialog) {
    offered = types_of(dialog).currentText();
    type_name(dialog, "report");
    accept(dialog);
  });
  ASSERT_TRUE(save_document(*state, true, false));
  EXPECT_TRUE(offered.startsWith("Normal text file (*.txt"));
  // The dialog hands back the name as typed, "report"; it is save_document that adds "txt" from
  // the chosen type.
  EXPECT_EQ(read_bytes(root / "report.txt"), "text");
  EXPECT_EQ(active_document(*state).name, "report.txt");
  EXPECT_FALSE(state->settings.save_all_types);

  // The name typed does not exist, the one with the extension does: asked.
  std::ofstream(root / "old.txt") << "old";
  // Cancel has to come first: it expects the file to hold "old" still, and Replace then overwrites
  // it with "text".
  for (const char* answer : {"Cancel", "Replace"}) {
    on_file_dialog([](QFileDialog& dialog) {
      type_name(dialog, "old");
      accept(dialog);
    });
    // Made anew on each pass, so the count of one below covers this save alone.
    testing::BoxAnswers answers({answer});
    bool saved = save_document(*state, true, false);
    EXPECT_EQ(saved, std::string(answer) == "Replace");
    ASSERT_EQ(answers.texts.size(), 1u) << answer;
    EXPECT_EQ(answers.texts[0], "This file already exists. Replace it?\n" + (root / "old.txt").string());
    EXPECT_EQ(read_bytes(root / "old.txt"), saved ? "text" : "old");
  }
}

TEST_F(SaveAsDialog, ClearingTheBoxIsRememberedForTheNextDialog) {
  on_file_dialog([](QFileDialog& dialog) {
    // Clearing the box moves the dialog to "All types", whose empty extension leaves "plain" as
    // the file's whole name.
    dialog.findChild<QCheckBox*>()->click();
    type_name(dialog, "plain");
    accept(dialog);
  });
  ASSERT_TRUE(save_document(*state, true, false));
  EXPECT_TRUE(fs::exists(root / "plain"));
  EXPECT_TRUE(state->settings.save_all_types);
  bool ticked = true;
  QString offered, name;
  on_file_dialog([&](QFileDialog& dialog) {
    ticked = dialog.findChild<QCheckBox*>()->isChecked();
    offered = types_of(dialog).currentText();
    name = name_of(dialog).text();
    dialog.reject();
  });
  // The flags differ from those of the first save, yet the dialog still opens with the box clear,
  // since save_all_types in the settings carries the choice. The handler rejects, hence the false
  // result.
  EXPECT_FALSE(save_document(*state, false, true));
  EXPECT_FALSE(ticked);
  EXPECT_EQ(offered, "All types (*.*)");
  EXPECT_EQ(name, "plain");
}

}  // namespace
}  // namespace pellucor

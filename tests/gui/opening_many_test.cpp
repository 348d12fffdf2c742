// Opening many files at once, as a command line, an open request, the Open
// dialog or a drop does: the frame is laid out a fixed number of times per
// batch, not once per file, each tab name is measured once, and a long batch
// shows its count in the status bar while it runs. Among many tabs, the tab
// row sends only what a switch or a close changed and still shows every tab.
// Closing many at once is a batch too: the tab bars, the Document List and
// the status are sent once, not once per tab.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "host/host.h"
#include "host/frame.h"
#include "host/main_window.h"
#include "src/commands.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/program/open_arguments.h"
#include "src/desktop/commands/menu_texts.h"
#include "src/desktop/state_cell.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/frame/status_bar.h"
#include "tests/gui/support/main_window_env.h"
#include "tests/gui/support/main_window_views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

class OpeningMany : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-many-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root / "profile");
    state = std::make_unique<AppState>();
    state->instance.folder = (root / "profile").string();
    state->settings.spanish = true;
    host::host_state().main->resize(900, 600);
    host::host_state().main->show();
    QApplication::processEvents();
    new_document(*state);
  }
  void TearDown() override {
    state.reset();
    fs::remove_all(root);
  }
  std::vector<std::string> make_files(const std::string& prefix, size_t n) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < n; ++i) {
      fs::path file = root / (prefix + std::to_string(i) + ".txt");
      std::ofstream(file) << "file " << i << "\n";
      paths.push_back(file.string());
    }
    return paths;
  }
  fs::path root;
  std::unique_ptr<AppState> state;
};

TEST_F(OpeningMany, ABatchLaysTheFrameOutOnceWhateverTheNumberOfFiles) {
  const host::HostState& hs = host::host_state();
  uint64_t passes_before_small = 0, passes_small = 0;
  for (size_t n : {20u, 250u}) {
    Args args;
    args.paths = make_files("batch" + std::to_string(n) + "-", n);
    const uint64_t passes = hs.layout_passes, measures = hs.text_measures, counts = hs.status_repaints;
    const size_t tabs = state->panes[0].tabs.size();
    open_from_arguments(*state, args);
    SCOPED_TRACE(n);
    // Every file has its tab; the last one opened is active.
    const size_t replaced = tabs == 1 && n == 20 ? 1 : 0;  // the untouched "nuevo 1" makes room
    ASSERT_EQ(state->panes[0].tabs.size(), tabs - replaced + n);
    ASSERT_EQ(hs.tabs[0].size(), state->panes[0].tabs.size());
    EXPECT_EQ(hs.tabs[0].back().name.toStdString(), "batch" + std::to_string(n) + "-" + std::to_string(n - 1) + ".txt");
    EXPECT_TRUE(hs.tabs[0].back().flags & 1);
    // One layout of the frame for the batch (and one for each time it showed
    // its count, every hundred files), and each new name measured once.
    EXPECT_LE(hs.layout_passes - passes, 2u + (hs.status_repaints - counts));
    EXPECT_LE(hs.status_repaints - counts, n / 100 + 2);
    EXPECT_LE(hs.text_measures - measures, n);
    if (n == 20) {
      passes_before_small = passes;
      passes_small = hs.layout_passes;
    }
  }
  EXPECT_GT(passes_small, passes_before_small);  // the counter counts
  // Laying the same bar out again measures nothing.
  const uint64_t measures = hs.text_measures;
  host::host_state().main->relayout();
  EXPECT_EQ(hs.text_measures, measures);
}

TEST_F(OpeningMany, ALongBatchShowsItsCountInTheStatusBarWhileItRuns) {
  host::HostState& hs = host::host_state();
  const uint64_t repaints = hs.status_repaints;
  open_path_list(*state, make_files("long-", 250));
  // The count was painted while the files opened (every hundred files at least) ...
  EXPECT_GE(hs.status_repaints - repaints, 2u);
  // ... and the status shows the active document again at the end of the
  // event that opened them.
  show_current_state(*state);
  EXPECT_EQ(hs.status[0].toStdString().find("Abriendo"), std::string::npos);
  EXPECT_EQ(state->panes[0].tabs.size(), 250u);
  // A single file shows no count.
  const uint64_t after = hs.status_repaints;
  open_path_list(*state, make_files("single-", 1));
  EXPECT_EQ(hs.status_repaints, after);
}

TEST_F(OpeningMany, TheStartsOwnLongBatchShowsTheWindowToCountInIt) {
  host::HostState& hs = host::host_state();
  hs.main->hide();
  QApplication::processEvents();
  const uint64_t repaints = hs.status_repaints;
  // A single file of the start leaves the showing to the loop.
  state->show_window_for_progress = true;
  open_path_list(*state, make_files("one-", 1));
  EXPECT_FALSE(hs.main->isVisible());
  // A long one shows the window with the tabs opened so far, then counts.
  open_path_list(*state, make_files("start-", 250));
  EXPECT_TRUE(hs.main->isVisible());
  EXPECT_GE(hs.status_repaints - repaints, 1u);
  EXPECT_FALSE(state->show_window_for_progress);
  EXPECT_EQ(hs.tabs[0].size(), 251u);
}

int32_t bar_width(const Rect& r) { return r.right - r.left; }

// The window's tab row as the pane holds it: names, tips, order, the one
// active tab, and a laid-out tab for each.
void expect_row_shows_pane(const AppState& state, uint32_t p) {
  const host::HostState& hs = host::host_state();
  const Pane& pane = state.panes[p];
  ASSERT_EQ(hs.tabs[p].size(), pane.tabs.size());
  ASSERT_EQ(hs.main->frame()->layout().tab_bars[p].tabs.size(), pane.tabs.size());
  for (size_t i = 0; i < pane.tabs.size(); ++i) {
    const Document& d = state.documents.at(pane.tabs[i].document);
    SCOPED_TRACE(i);
    EXPECT_EQ(hs.tabs[p][i].name.toStdString(), truncate_caption(d.name, state.settings.bars.caption_limit));
    EXPECT_EQ(hs.tabs[p][i].tip.toStdString(), d.path);
    EXPECT_EQ((hs.tabs[p][i].flags & 1) != 0, i == pane.active);
  }
}

// The centre of tab `i` of pane 0 as the window shows it, or none when the
// tab is scrolled out of the bar.
std::optional<QPoint> tab_centre(size_t i) {
  const TabBarLayout& bar = host::host_state().main->frame()->layout().tab_bars[0];
  const Rect& r = bar.tabs.at(i);
  if (r.left < bar.bar.left || r.right > bar.bar.right - 36) return std::nullopt;
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST_F(OpeningMany, TheTabRowFollowsClicksSwitchesClosesAndCaptionsAmongManyTabs) {
  host::HostState& hs = host::host_state();
  open_path_list(*state, make_files("row-", 120));
  install_app_state(std::move(state));
  AppState& s = *state_cell_access()->state;
  QWidget* frame = hs.main->frame();
  ASSERT_EQ(s.panes[0].tabs.size(), 120u);
  expect_row_shows_pane(s, 0);

  // A click on a tab in sight makes it active; the old one is shown inactive.
  size_t clicked = 0;
  for (size_t i = s.panes[0].tabs.size() - 2; i > 0 && clicked == 0; --i)
    if (tab_centre(i)) clicked = i;
  ASSERT_GT(clicked, 0u);
  QTest::mouseClick(frame, Qt::LeftButton, {}, *tab_centre(clicked));
  EXPECT_EQ(s.panes[0].active, clicked);
  expect_row_shows_pane(s, 0);

  // Switching to every tab in turn brings each into sight and measures no name again.
  const uint64_t measures = hs.text_measures;
  for (size_t i = 0; i < s.panes[0].tabs.size(); i += 7) {
    activate_pane(s, 0, i);
    QApplication::processEvents();
    EXPECT_TRUE(tab_centre(i)) << i;
  }
  EXPECT_EQ(hs.text_measures, measures);
  expect_row_shows_pane(s, 0);

  // Closing tabs at the start, in the middle and at the end through their
  // close boxes keeps the others in their order.
  for (size_t place : {size_t{0}, size_t{60}, SIZE_MAX}) {
    const size_t at = std::min(place, s.panes[0].tabs.size() - 1);
    activate_pane(s, 0, at);
    QApplication::processEvents();
    const uint64_t gone = s.panes[0].tabs[at].document;
    const TabBarLayout& bar = hs.main->frame()->layout().tab_bars[0];
    const Rect& r = bar.tabs[at];
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(r.right - 10, (r.top + r.bottom) / 2));
    QApplication::processEvents();
    SCOPED_TRACE(at);
    EXPECT_EQ(s.documents.count(gone), 0u);
    expect_row_shows_pane(s, 0);
  }
  ASSERT_EQ(s.panes[0].tabs.size(), 117u);
  EXPECT_EQ(hs.tabs[0][0].name.toStdString(), "row-1.txt");
  EXPECT_EQ(hs.tabs[0][59].name.toStdString(), "row-60.txt");
  EXPECT_EQ(hs.tabs[0][60].name.toStdString(), "row-62.txt");
  EXPECT_EQ(hs.tabs[0].back().name.toStdString(), "row-118.txt");

  // A shorter caption limit shortens every name, and the tabs narrow with them.
  const int32_t wide = bar_width(hs.main->frame()->layout().tab_bars[0].tabs[5]);
  s.settings.bars.caption_limit = 6;
  push_tab_bar(s, 0);
  EXPECT_EQ(hs.tabs[0][5].name.toStdString(), "row...");
  EXPECT_LT(bar_width(hs.main->frame()->layout().tab_bars[0].tabs[5]), wide);
  expect_row_shows_pane(s, 0);
  state = take_app_state();
}


std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each paint of the frame while a batch runs: the path of the tab the tab bar
// shows active, and the text the view of pane 0 shows then.
class PaintsSeen : public QObject {
 public:
  struct Seen {
    std::string active_tip, view;
  };
  std::vector<Seen> seen;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    const host::HostState& hs = host::host_state();
    std::string tip;
    for (const auto& tab : hs.tabs[0])
      if (tab.flags & 1) tip = tab.tip.toStdString();
    seen.push_back({tip, testing_support::view_text(0)});
    return false;
  }
};

// The tab bar, the view and the file agree for every tab after a batch: the
// active tab (stepped to with Ctrl and the wheel over the tab bar) is the one
// whose file's text the view shows, and a key typed there and saved lands in
// that file only.
void expect_every_tab_shows_its_file(AppState& s, const std::vector<std::string>& paths) {
  host::HostState& hs = host::host_state();
  QWidget* frame = hs.main->frame();
  ASSERT_EQ(s.panes[0].tabs.size(), paths.size());
  const TabBarLayout& bar = hs.main->frame()->layout().tab_bars[0];
  const QPoint over_bar((bar.bar.left + bar.bar.right) / 3, (bar.bar.top + bar.bar.bottom) / 2);
  for (size_t step = 0; step < paths.size(); ++step) {
    QWheelEvent down(over_bar, frame->mapToGlobal(over_bar), {}, QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(frame, &down);
    QApplication::processEvents();
    const size_t active = s.panes[0].active;
    SCOPED_TRACE(active);
    std::string tip;
    for (const auto& tab : hs.tabs[0])
      if (tab.flags & 1) tip = tab.tip.toStdString();
    EXPECT_EQ(tip, paths[active]);
    EXPECT_EQ(s.documents.at(s.panes[0].tabs[active].document).path, paths[active]);
    EXPECT_EQ(testing_support::view_text(0), file_text(paths[active]));
    if (active % 97 == 5) {
      // Typed into and saved: the tab's own file takes the text.
      testing_support::press_key(host::view_widget(0), Qt::Key_Q, Qt::NoModifier, "q");
      testing_support::press_key(host::view_widget(0), Qt::Key_S, Qt::ControlModifier);
      QApplication::processEvents();
      EXPECT_EQ(file_text(paths[active]), "qfile " + std::to_string(active) + "\n");
    }
  }
}

// Every picture painted while many files open (the count in the status bar
// repaints the window) shows active the tab whose text the view shows, from
// the command line of the start and from a drop on the running window; after
// the batch every tab, its view and its file agree.
TEST_F(OpeningMany, EveryPictureOfABatchShowsActiveTheTabWhoseTextTheViewShows) {
  host::HostState& hs = host::host_state();
  for (const bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "drop" : "command line");
    state = std::make_unique<AppState>();
    state->instance.folder = (root / "profile").string();
    state->settings.spanish = !dropped;
    state->settings_lookup = build_settings_lookup(Profile::Windows, {});
    new_document(*state);
    const std::vector<std::string> paths = make_files(dropped ? "drop-" : "args-", 450);
    PaintsSeen paints;
    hs.main->frame()->installEventFilter(&paints);
    if (!dropped) {
      // The start: the window comes up while the batch counts.
      hs.main->hide();
      QApplication::processEvents();
      state->show_window_for_progress = true;
      Args args;
      args.paths = paths;
      open_from_arguments(*state, args);
      state->show_window_for_progress = false;
      hs.main->frame()->removeEventFilter(&paints);
      install_app_state(std::move(state));
    } else {
      install_app_state(std::move(state));
      QApplication::processEvents();
      paints.seen.clear();
      QMimeData data;
      QList<QUrl> urls;
      for (const std::string& path : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
      data.setUrls(urls);
      QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(hs.main.data(), &enter);
      QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(hs.main.data(), &drop);
      hs.main->frame()->removeEventFilter(&paints);
    }
    AppState& s = *state_cell_access()->state;
    ASSERT_EQ(s.panes[0].tabs.size(), paths.size());
    // The batch painted its count (every hundred files) ...
    ASSERT_GE(paints.seen.size(), 3u);
    for (size_t i = 0; i < paints.seen.size(); ++i) {
      SCOPED_TRACE(i);
      // ... each time with the tab of the text shown active.
      ASSERT_FALSE(paints.seen[i].active_tip.empty());
      EXPECT_EQ(paints.seen[i].view, file_text(paints.seen[i].active_tip));
    }
    expect_every_tab_shows_its_file(s, paths);
    state = take_app_state();
  }
}

std::vector<std::string> list_rows();

// Presses, in the next message box, the button labelled `label`, noting the
// box's text, how often the Document List and the frame had been built when
// it came up, and what the window behind it showed: its title and the rows
// of the Document List.
struct QuestionSeen {
  std::string text;
  uint64_t fills = 0, passes = 0;
  bool seen = false;
  std::string title;
  std::vector<std::string> rows;
};
void answer_question(QuestionSeen& seen, const std::string& label) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, &seen, label] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    const host::HostState& hs = host::host_state();
    seen = {box->text().toStdString(), hs.document_list_fills, hs.layout_passes, true,
            hs.main->windowTitle().toStdString(), list_rows()};
    timer->deleteLater();
    for (QAbstractButton* b : box->buttons())
      if (b->text().toStdString() == label) return b->click();
    box->reject();
  });
  timer->start();
}

// The names of the Document List's rows, in their order.
std::vector<std::string> list_rows() {
  std::vector<std::string> rows;
  for (QTreeWidgetItemIterator it(host::host_state().main->frame()->document_list()); *it; ++it)
    if ((*it)->flags() & Qt::ItemIsSelectable) rows.push_back((*it)->text(0).toStdString());
  return rows;
}

intptr_t run_named(const char* name) {
  const Command* command = command_entry_by_name(name);
  EXPECT_NE(command, nullptr) << name;
  return command ? event(kEventCommand, command->num, 0, nullptr) : 0;
}

TEST_F(OpeningMany, ClosingAllOfManyTabsBuildsTheListAndTheFrameOnceNotOncePerTab) {
  host::HostState& hs = host::host_state();
  state->settings.spanish = true;
  state->settings_lookup = build_settings_lookup(Profile::Windows, {});
  constexpr size_t kTabs = 400;
  open_path_list(*state, make_files("close-", kTabs));
  install_app_state(std::move(state));
  AppState& s = *state_cell_access()->state;
  run_named("IDM_VIEW_DOCLIST");
  QApplication::processEvents();
  ASSERT_TRUE(hs.document_list_shown);
  ASSERT_EQ(list_rows().size(), kTabs);
  // The last tab edited, as a person would: a key typed into the view.
  activate_pane(s, 0, kTabs - 1);
  testing_support::press_key(host::view_widget(0), Qt::Key_Z, Qt::NoModifier, "z");
  QApplication::processEvents();

  for (const char* answer : {"Cancelar", "No guardar"}) {
    SCOPED_TRACE(answer);
    const uint64_t fills = hs.document_list_fills, passes = hs.layout_passes;
    QuestionSeen seen;
    answer_question(seen, answer);
    run_named("IDM_FILE_CLOSEALL");
    QApplication::processEvents();
    ASSERT_TRUE(seen.seen);
    const std::string asked = "close-" + std::to_string(kTabs - 1);
    EXPECT_EQ(seen.text, "\u00BFGuardar los cambios en \u00AB" + asked + ".txt\u00BB?");
    // Behind the question, the window shows the document asked about as the
    // active one, alone among the tabs left: the title and the list.
    EXPECT_EQ(seen.title, "*" + (root / (asked + ".txt")).string() + " - Pellucor");
    EXPECT_EQ(seen.rows, std::vector<std::string>{asked});
    // Up to the question, and over the whole close, the list was built and
    // the frame laid out a few times, not once for each tab closed.
    EXPECT_LE(seen.fills - fills, 1u);
    EXPECT_LE(seen.passes - passes, 4u);
    EXPECT_LE(hs.document_list_fills - fills, 2u);
    EXPECT_LE(hs.layout_passes - passes, 8u);
    if (std::string(answer) == "Cancelar") {
      // Cancelled at the edited tab: it alone stays, shown alike by the tab
      // bar, the list and the status.
      ASSERT_EQ(s.panes[0].tabs.size(), 1u);
      expect_row_shows_pane(s, 0);
      EXPECT_EQ(list_rows(), std::vector<std::string>{"close-" + std::to_string(kTabs - 1)});
    }
  }
  // Everything closed: the new empty document is the only tab and row.
  ASSERT_EQ(s.panes[0].tabs.size(), 1u);
  const Document& fresh = s.documents.at(s.panes[0].tabs[0].document);
  EXPECT_EQ(fresh.disk, std::nullopt);
  ASSERT_EQ(hs.tabs[0].size(), 1u);
  EXPECT_EQ(hs.tabs[0][0].name.toStdString(), fresh.name);
  EXPECT_EQ(list_rows(), std::vector<std::string>{fresh.name});
  run_named("IDM_VIEW_DOCLIST");
  state = take_app_state();
}

}  // namespace
}  // namespace pellucor

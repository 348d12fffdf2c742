// Find All on the Find in Files tab of the real window, as a person runs it:
// the button pressed with the pattern, filter and folder in the dialog's
// fields, the search on its worker, the progress window, the results taken
// by the window thread, loaded into the results panel and painted. Timed in
// this process from the press to the end of the first paint of the results
// view once it holds every result (the message loop, its 55 ms ticks and the
// worker's wake-up are the program's own), and paired run for run with the
// whole of ripgrep listing the same matches with their line numbers
// (`rg -n -uu [-F] <pattern> <folder>`, its output to /dev/null): "ratio" is
// the median of the pairs' ratios, ours / rg. The results panel's text is
// checked against the probe's find-in-files output for the same search.
//
// The folders are /usr/include/x86_64-linux-gnu, /usr/include and the tree
// of bench_search_files ($PELLUCOR_BENCH_TREE, else /tmp/pellucor-bench-tree,
// made there once from four copies of /usr/include).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/support/programs.h"
#include "bench/support/search_tree.h"
#include "bench/support/window.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/app_state.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/run_command.h"
#include "src/desktop/search/find.h"
#include "src/desktop/search/find_in_files.h"
#include "src/desktop/state_cell.h"
#include "src/results.h"

namespace {

using Clock = std::chrono::steady_clock;
using pellucor::bench::run_program;

constexpr int32_t kFindDialog = pellucor::kFindDialogKind;
constexpr int32_t kWhat = 1, kFilters = 3, kDirectory = 4, kFindAll = 17;
constexpr uint32_t kResultsView = 4;
constexpr uint32_t kSciGetLength = 2006;

const std::string& tree() { return pellucor::bench::search_tree(); }

pellucor::AppState& state() { return *pellucor::state_cell_access()->state; }

QDialog* dialog_of(int32_t kind) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == "PellucorDialog" && w->property("pellucorDialogKind").toInt() == kind)
      return qobject_cast<QDialog*>(w);
  return nullptr;
}

template <class W>
W* control_of(int32_t kind, int32_t id) {
  QDialog* d = dialog_of(kind);
  if (!d) return nullptr;
  for (QWidget* w : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isHidden() && w->property("pellucorControlId").toInt() == id)
      if (auto* typed = qobject_cast<W*>(w)) return typed;
  return nullptr;
}

// The Find in Files tab open with the three fields filled; false when a
// field is missing.
bool fill_find_in_files(const std::string& what, const std::string& folder) {
  if (!pellucor::host::is_dialog_open(kFindDialog)) pellucor::run_command(state(), "IDM_SEARCH_FINDINFILES");
  QApplication::processEvents();
  for (const auto& [id, text] : {std::pair<int32_t, std::string>{kWhat, what}, {kFilters, "*"}, {kDirectory, folder}}) {
    auto* combo = control_of<QComboBox>(kFindDialog, id);
    if (!combo || !combo->lineEdit()) return false;
    combo->lineEdit()->setText(QString::fromStdString(text));
  }
  return control_of<QAbstractButton>(kFindDialog, kFindAll) != nullptr;
}

// Ends `loop` after the first paint of the results view that shows the whole
// results text: the end of that paint is the time the next turn of the loop
// takes.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QEventLoop& loop) : loop_(loop) {}
  std::optional<Clock::time_point> painted;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && !armed_ && !pellucor::find_in_files_running(state()) &&
        !state().find.results.groups.empty() &&
        static_cast<size_t>(pellucor::host::send_view_message(kResultsView, kSciGetLength, 0, 0)) ==
            state().find.results.text.size()) {
      armed_ = true;
      QTimer::singleShot(0, &loop_, [this] {
        painted = Clock::now();
        loop_.quit();
      });
    }
    return false;
  }

 private:
  QEventLoop& loop_;
  bool armed_ = false;
};

// One press of Find All to the results painted; nothing when they were not
// painted within a minute.
std::optional<double> find_all_once() {
  QWidget* results = pellucor::host::view_widget(kResultsView);
  auto* area = results ? results->findChild<QWidget*>("qt_scrollarea_viewport") : nullptr;
  QWidget* painted_widget = area ? area : results;
  if (!painted_widget) return std::nullopt;
  QEventLoop loop;
  PaintWatch watch(loop);
  painted_widget->installEventFilter(&watch);
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  limit.start(60000);
  auto* find_all = control_of<QAbstractButton>(kFindDialog, kFindAll);
  // The last search's results leave the model (not the view), so that only
  // this search's can end the wait.
  pellucor::clear_search_results(state().find.results);
  const Clock::time_point t0 = Clock::now();
  find_all->click();
  loop.exec();
  painted_widget->removeEventFilter(&watch);
  if (!watch.painted) return std::nullopt;
  return std::chrono::duration<double>(*watch.painted - t0).count();
}

std::string probe_output(const std::string& flags, const std::string& pattern, const std::string& folder) {
  return pellucor::bench::output_of({PELLUCOR_PROBE, "find-in-files", flags, pattern, "*", folder});
}

std::string results_view_text() {
  const auto length = static_cast<size_t>(pellucor::host::send_view_message(kResultsView, kSciGetLength, 0, 0));
  std::string text(length + 1, '\0');
  pellucor::host::send_view_message(kResultsView, 2182 /* SCI_GETTEXT */, text.size(),
                                    reinterpret_cast<intptr_t>(text.data()));
  text.resize(length);
  return text;
}

void FindAllInTheWindow(benchmark::State& bench, std::string flags, std::string pattern, std::string folder) {
  const bool regex = flags.find('r') != std::string::npos;
  state().settings.search = pellucor::Options{};
  state().settings.search.mode = regex ? pellucor::SearchMode::Regex : pellucor::SearchMode::Normal;
  state().settings.search.match_case = true;
  pellucor::host::close_dialog(kFindDialog);
  std::vector<std::string> peer{"rg", "-n", "-uu", "--no-messages"};
  if (!regex) peer.push_back("-F");
  peer.push_back(pattern);
  peer.push_back(folder);
  std::vector<double> ratios;
  for (auto _ : bench) {
    bench.PauseTiming();
    if (!fill_find_in_files(pattern, folder)) {
      bench.SkipWithError("the Find in Files tab has no such field");
      return;
    }
    bench.ResumeTiming();
    const std::optional<double> ours = find_all_once();
    const double theirs = pellucor::bench::run_timed(peer);
    if (!ours || theirs < 0) {
      bench.SkipWithError(!ours ? "the results were not painted" : "cannot run rg");
      return;
    }
    bench.SetIterationTime(*ours);
    ratios.push_back(*ours / theirs);
  }
  std::sort(ratios.begin(), ratios.end());
  bench.counters["ratio"] = ratios[ratios.size() / 2];
  const pellucor::SearchGroup& group = state().find.results.groups.front();
  bench.counters["hits"] = static_cast<double>(group.hits);
  bench.counters["files"] = static_cast<double>(group.files_searched);
  if (results_view_text() != probe_output(flags, pattern, folder))
    bench.SkipWithError("the results panel differs from the probe's output");
}

void register_all() {
  // Three sizes: about 2,000, 24,000 and 96,000 files.
  const std::vector<std::pair<std::string, std::string>> folders{
      {"usr_include_x86_64", "/usr/include/x86_64-linux-gnu"}, {"usr_include", "/usr/include"}, {"tree", tree()}};
  for (const auto& [where, folder] : folders)
    for (const auto& [name, flags, pattern] :
         {std::tuple<std::string, std::string, std::string>{"literal", "nc", "PELLUCOR_NO_SUCH_TOKEN"},
          {"literal_hits", "nc", "uint64_t"},
          {"regex", "rc", "PELLUCOR_NO_SUCH_\\w+"},
          {"regex_hits", "rc", "\\bva_\\w+"}})
      benchmark::RegisterBenchmark(("FindAllInTheWindow/" + where + "/" + name).c_str(), FindAllInTheWindow, flags,
                                   pattern, folder)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(9);
}

}  // namespace

int main(int argc, char** argv) {
  pellucor::bench::use_offscreen_platform();
  QApplication qt(argc, argv);
  if (!pellucor::bench::start_window()) return 1;
  auto owned = std::make_unique<pellucor::AppState>();
  pellucor::new_document(*owned);
  owned->settings.spanish = false;
  owned->settings.snapshot = false;
  owned->settings.finder.purge = true;  // each search alone in the panel, as the probe prints it
  owned->settings_lookup = pellucor::build_settings_lookup(pellucor::Profile::Windows, {});
  pellucor::install_app_state(std::move(owned));
  benchmark::Initialize(&argc, argv);
  register_all();
  // The benchmarks run inside the program's own message loop, its timers
  // going, and end it.
  QTimer::singleShot(0, [] {
    QApplication::processEvents();  // the program's own start goes first
    benchmark::RunSpecifiedBenchmarks();
    pellucor::host::post_quit();
  });
  pellucor::host::run_message_loop(0);
  pellucor::take_app_state().reset();
  return 0;
}

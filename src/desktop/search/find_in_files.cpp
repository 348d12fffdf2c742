// Find in files on the UI thread: the scan's job and worker, its progress window, the
// answers to its text requests, the results handed over, and the files of Find in Projects.
#include "src/desktop/search/find_in_files.h"

#include <filesystem>
#include <set>
#include <string>
#include <variant>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/search/find.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/search/results_panel.h"
#include "src/desktop/search/replace_in_files.h"
#include "src/file_filters.h"
#include "src/file_io.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

constexpr int32_t kDialog = kFindProgressDialogKind;
constexpr int32_t kCounts = 1, kCurrentFile = 2, kCancel = 3;

bool es(const AppState& state) { return state.settings.spanish; }

// The canonical form of a path when it resolves, else the path itself.
std::string canonical_or_same(const std::string& path) {
  auto canonical = canonical_path(path);
  return canonical ? *canonical : path;
}

// Ends the slot: the worker is cancelled and let go, the timer stops.
void end_search(AppState& state) {
  if (!state.find_in_files) return;
  std::shared_ptr<FindInFilesSlot> slot = std::move(state.find_in_files);
  if (slot->worker) slot->worker->cancel();
  slot.reset();
  update_progress_timer(state);
  close_progress_window();
}

// The text of the open document a request names, when it still exists and
// still names the same file.
std::optional<std::string> answer_text_request(AppState& state, const FileTarget& target) {
  if (!target.document) return std::nullopt;
  auto found = state.documents.find(*target.document);
  if (found == state.documents.end()) return std::nullopt;
  const Document& d = found->second;
  if (d.path.empty() != !target.path.has_value()) return std::nullopt;
  if (target.path && canonical_or_same(d.path) != *target.path) return std::nullopt;
  return document_text(state, found->first);
}

void show_find_dialog_again(AppState& state) {
  if (host::is_dialog_open(kFindDialogKind)) host::show_dialog(kFindDialogKind, 1, false);
}

void take_group(AppState& state, SearchGroup group, bool files_scope) {
  if (!files_scope) {
    publish_search_group(state, std::move(group));
    show_find_dialog_again(state);
    return;
  }
  ResultsPanelState& panel = state.find.panel;
  panel.tabs.push_back(ResultsTab{});
  swap_results_tab(state, panel.tabs.size() - 1);
  add_search_group(state.find.results, std::move(group), true);
  setup_results_panel(state);
  load_results_view(state.find.results);
  refresh_results_title(state);
  host::focus_panel(1);
}

}  // namespace

void open_progress_window(AppState& state, std::string_view title) {
  open_dialog(kDialog, title, 485, 116);
  add_control(kDialog, kPlainLabel, kCounts, {12, 12, 460, 22}, es(state) ? "Buscando archivos\u2026" : "Scanning files\u2026",
              0);
  add_control(kDialog, kPlainLabel, kCurrentFile, {12, 38, 460, 38}, "", 0);
  add_button(kDialog, kCancel, {371, 80, 100, 24}, es(state) ? "Cancelar" : "Cancel");
  host::show_dialog(kDialog, kCancel, true);
}

void set_progress_lines(std::string_view counts, std::string_view current) {
  set_control(kDialog, kCounts, counts);
  set_control(kDialog, kCurrentFile, current);
}

void close_progress_window() {
  if (host::is_dialog_open(kDialog)) host::close_dialog(kDialog);
}

void update_progress_timer(const AppState& state) {
  host::watch_find_progress(find_in_files_running(state) || replace_in_files_running(state));
}

void cancel_background_search(AppState& state) {
  if (replace_in_files_running(state)) return cancel_replace_in_files(state);
  cancel_find_in_files(state);
}

std::vector<FileTarget> open_document_targets(AppState& state, bool files_scope) {
  std::vector<FileTarget> targets;
  for (const auto& [id, d] : state.documents) {
    if (d.path.empty() ? !files_scope : state.settings.finder.ignore_unsaved) continue;
    FileTarget target = result_target_of_document(state, id);
    if (target.path) target.path = canonical_or_same(*target.path);
    targets.push_back(std::move(target));
  }
  return targets;
}

bool find_in_files_running(const AppState& state) { return state.find_in_files != nullptr; }

Status start_find_in_files(AppState& state, SearchGroup group, SearchScope scope,
                           std::optional<SearchMatcher> matcher) {
  const bool files_scope = std::holds_alternative<FilesScope>(scope);
  FindInFilesJob job;
  job.group = std::move(group);
  job.matcher = std::move(matcher);
  job.filter_text = state.find.filters_text;
  job.open_documents = open_document_targets(state, files_scope);
  job.scope = std::move(scope);
  job.detect_encoding = state.settings.detect_encoding;
  job.open_ansi_as_utf8 = state.settings.new_encoding.kind == EncodingKind::Utf8 && state.settings.open_ansi_as_utf8;
  // Each message of the worker wakes the window thread: the results are
  // taken as soon as they are there, not at the next progress tick.
  auto worker = FindInFilesWorker::start(std::move(job), [] { host::raise_find_progress_now(); });
  if (!worker) return worker.error();
  cancel_find_in_files_quietly(state);
  auto slot = std::make_shared<FindInFilesSlot>();
  slot->worker = std::move(*worker);
  slot->files_scope = files_scope;
  slot->started = std::chrono::steady_clock::now();
  state.find_in_files = std::move(slot);
  update_progress_timer(state);
  return {};
}

void poll_find_in_files(AppState& state) {
  if (!state.find_in_files) return;
  FindInFilesWorker& worker = *state.find_in_files->worker;
  const bool files_scope = state.find_in_files->files_scope;
  if (worker.cancelled()) return cancel_find_in_files(state);
  std::optional<WorkerMessage> message = worker.try_receive();
  // A search still going once the delay has passed shows its progress
  // window (before its requests are answered); one that has ended never
  // does.
  FindInFilesSlot& slot = *state.find_in_files;
  if (!slot.progress_shown && (!message || std::holds_alternative<TextRequest>(*message)) && !worker.disconnected() &&
      std::chrono::steady_clock::now() - slot.started >= kFindProgressWindowDelay) {
    slot.progress_shown = true;
    open_progress_window(state, es(state) ? "Buscar todo" : "Find All");
  }
  // Every request waiting is answered in this turn, so that a search over
  // many open documents is not held to one document per tick.
  while (message && std::holds_alternative<TextRequest>(*message)) {
    TextRequest& request = std::get<TextRequest>(*message);
    request.reply->answer(answer_text_request(state, request.target));
    message = worker.try_receive();
  }
  if (!message) {
    if (!worker.disconnected()) {
      if (!slot.progress_shown) return;
      const ProgressSnapshot p = read_find_progress(worker.progress());
      if (p.files_total != 0) {
        const std::string counts = std::to_string(p.files_done) + " / " + std::to_string(p.files_total) +
                                   "  \u00B7  " + std::to_string(p.hits) + (es(state) ? " coincidencias" : " hits");
        set_progress_lines(counts, p.current);
      }
      return;
    }
    end_search(state);
    show_find_message(state, "Se interrumpi\u00F3 la b\u00FAsqueda de archivos.");
    if (!files_scope) show_find_dialog_again(state);
    return;
  }
  ScanOutcome outcome = std::get<ScanOutcome>(std::move(*message));
  end_search(state);
  switch (outcome.kind) {
    case ScanOutcome::Kind::Failed:
      show_find_message(state, outcome.error.pick(es(state)));
      if (!files_scope) show_find_dialog_again(state);
      break;
    case ScanOutcome::Kind::Cancelled:
      show_find_message(state, es(state) ? "B\u00FAsqueda cancelada." : "Search cancelled.");
      if (!files_scope) show_find_dialog_again(state);
      break;
    case ScanOutcome::Kind::Finished:
      take_group(state, std::move(outcome.group), files_scope);
      break;
  }
  state.stale.status = true;
}

void cancel_find_in_files(AppState& state) {
  end_search(state);
  close_progress_window();
  show_find_message(state, es(state) ? "B\u00FAsqueda cancelada." : "Search cancelled.");
}

void cancel_find_in_files_quietly(AppState& state) { end_search(state); }

void register_find_progress_events() {
  // The progress dialog's one button stops the search.
  register_dialog_events(kFindProgressDialogKind, [](AppState& state, int32_t) { cancel_background_search(state); });
}

Result<std::vector<std::string>> project_files(const AppState& state, std::string_view filter_text, size_t limit) {
  auto filters = parse_file_filters(filter_text);
  if (!filters) return filters.error();
  std::vector<std::string> files;
  std::set<std::string> seen;
  for (size_t i = 0; i < 3; ++i) {
    if (!state.settings.find.projects[i]) continue;
    for (std::string& path : visit_workspace_tree(state.settings.projects[i], *filters)) {
      if (files.size() >= limit) return files;
      if (seen.insert(path).second) files.push_back(std::move(path));
    }
  }
  return files;
}

std::vector<std::string> project_search_files(const AppState& state, std::string_view filter_text) {
  auto files = project_files(state, filter_text, SIZE_MAX);
  return files ? std::move(*files) : std::vector<std::string>{};  // the search reports the filter's own error
}

}  // namespace pellucor

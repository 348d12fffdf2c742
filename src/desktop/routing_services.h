// The calls of the dispatch that go through the documents' service table
// (documents_services.h). Every other handler is called directly by the
// dispatch code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/encodings.h"
#include "src/result.h"

namespace pellucor {
struct AppState;
struct Settings;
}  // namespace pellucor

namespace pellucor::services {

// ---- tabs and panes ----
void activate_pane(AppState& state, uint32_t pane, size_t tab);
void close_tab(AppState& state, bool forced);
// Closing (or otherwise changing) many tabs as one batch, as OpeningBatch
// does: the frame, the lists and the status are refreshed once at its end.
class TabBatch {
 public:
  explicit TabBatch(AppState& state);
  ~TabBatch();
  TabBatch(const TabBatch&) = delete;
  TabBatch& operator=(const TabBatch&) = delete;

 private:
  AppState& state_;
};
void move_tab(AppState& state, size_t from, size_t to);
void switch_tab(AppState& state, uint32_t pane, int32_t step);
void reorder_tabs(AppState& state);  // flips the active tab's pinned flag
void set_document_language(AppState& state, const std::string& language);

// ---- documents and files ----
void open_paths(AppState& state, const std::string& path);
// Opens the paths in order as one batch (one layout of the tab bars).
void open_path_list(AppState& state, const std::vector<std::string>& paths);
void open_with_dialog(AppState& state);
void open_files(AppState& state);  // every recent file
void free_recent_entries(AppState& state);
std::optional<std::string> recent_file_path(AppState& state, uint32_t number);
bool save_document(AppState& state);  // false when refused or cancelled

// ---- editor views ----
bool reveal_hidden_block(AppState& state, uint32_t pane, size_t line);  // true when a block was shown
void toggle_bookmark(AppState& state, uint32_t pane, size_t line);
void highlight_at_position(AppState& state, uint32_t pane, intptr_t position);

}  // namespace pellucor::services

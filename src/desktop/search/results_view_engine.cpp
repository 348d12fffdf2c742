// View 4 as the results panel fills and reads it, over the editor views.
#include "engine/src/output.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/search/results_panel.h"

namespace pellucor {
namespace {

ViewId results_view() { return check_view_index(document_views(), kResultsView); }

}  // namespace

void setup_results_panel(AppState& state) { setup_results_view(state, results_view(), state.settings.finder.wrap); }

void load_results_view(const SearchResults& results) {
  const std::vector<uint8_t> styles(results.styles.begin(), results.styles.end());
  load_styled_output(results_view(), results.text, styles, results.fold_levels, results.folded_lines);
}

std::vector<size_t> results_view_folded_lines() { return collect_folded_lines(results_view()); }

}  // namespace pellucor

// View 4 as the results panel fills and reads it, over the editor views.
#include "engine/src/output.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/search/results_panel.h"

namespace pellucor {
namespace {

ViewId results_view() { return check_view_index(document_views(), kResultsView); }

void setup(AppState& state, bool wrap) { setup_results_view(state, results_view(), wrap); }

void load(const SearchResults& results) {
  const std::vector<uint8_t> styles(results.styles.begin(), results.styles.end());
  load_styled_output(results_view(), results.text, styles, results.fold_levels, results.folded_lines);
}

std::vector<size_t> folded_lines() { return collect_folded_lines(results_view()); }

}  // namespace

void install_results_view() { results_view_ops() = ResultsViewOps{&setup, &load, &folded_lines}; }

}  // namespace pellucor

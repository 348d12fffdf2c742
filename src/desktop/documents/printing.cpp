// The print commands on the active document: the pages to print, the header and footer
// texts, and the print job handed to the window layer.
#include "src/desktop/documents/printing.h"

#include <ctime>
#include <iostream>
#include <string>

#include "engine/src/config.h"
#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "engine/src/output.h"
#include "engine/src/visibility.h"
#include "host/host.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/lookups.h"
#include "src/text.h"

namespace pellucor {

namespace {

constexpr uint32_t kSciGetEndStyled = 2028;
constexpr uint32_t kSciStartStyling = 2032;
constexpr uint32_t kSciSetStylingEx = 2073;
constexpr uint32_t kSciSetMarginWidthN = 2242;
constexpr uint32_t kSciGetMarginWidthN = 2243;
constexpr uint32_t kSciGetDocPointer = 2357;
constexpr uint32_t kSciSetDocPointer = 2358;
constexpr uint32_t kSciAddRefDocument = 2376;
constexpr uint32_t kSciReleaseDocument = 2377;
constexpr uint32_t kPrintView = 5;
constexpr uint32_t kSelectionPrintView = 3;

const Text kPrintFailed{"No se pudo imprimir el documento. Comprueba la impresora, el papel y los márgenes.",
                        "Printing failed. Check the printer, paper and margins."};

void report_failure(const AppState& state, bool show_dialog) {
  const std::string& text = kPrintFailed.pick(state.settings.spanish);
  if (show_dialog)
    show_message(text);
  else
    std::cerr << text << "\n";
}

// The line-number margin of a view lent to a job; its width comes back
// afterwards.
class KeptMargin {
 public:
  explicit KeptMargin(ViewId view) : view_(view), width_(send_raw_message(view, kSciGetMarginWidthN, 0, 0)) {}
  ~KeptMargin() { send_raw_message(view_, kSciSetMarginWidthN, 0, width_); }
  KeptMargin(const KeptMargin&) = delete;
  KeptMargin& operator=(const KeptMargin&) = delete;

 private:
  ViewId view_;
  intptr_t width_;
};

// A spare view lent to a print copy: the document it showed, its layout
// direction and its line-number margin come back when the job is over, and
// the copy goes with its last reference.
class LentView {
 public:
  explicit LentView(ViewId view)
      : view_(view), document_(send_raw_message(view, kSciGetDocPointer, 0, 0)), rtl_(get_rtl_layout(view)),
        margin_(view) {
    if (document_) send_raw_message(view, kSciAddRefDocument, 0, document_);
  }
  ~LentView() {
    if (document_) {
      send_raw_message(view_, kSciSetDocPointer, 0, document_);
      send_raw_message(view_, kSciReleaseDocument, 0, document_);
    }
    set_rtl_layout(view_, rtl_);
  }
  LentView(const LentView&) = delete;
  LentView& operator=(const LentView&) = delete;

 private:
  ViewId view_;
  intptr_t document_;
  bool rtl_;
  KeptMargin margin_;
};

// The band texts and faces of a job as C strings, kept alive for the job.
struct BandStrings {
  explicit BandStrings(const PrintBands& bands) {
    for (size_t i = 0; i < 6; ++i) {
      before[i] = to_c_string(bands.before[i]);
      if (bands.after[i]) after[i] = to_c_string(*bands.after[i]);
    }
    for (size_t b = 0; b < 2; ++b) faces[b] = to_c_string(bands.faces[b]);
  }
  std::array<std::string, 6> before;
  std::array<std::optional<std::string>, 6> after;
  std::array<std::string, 2> faces;
};

}  // namespace

std::optional<PrintContent> build_print_content(AppState& state, ViewId view,
                                                const std::vector<std::pair<uint64_t, uint64_t>>& ranges) {
  // The colours of the copy are the styles of the text; a text not yet styled
  // to its end is styled first.
  if (static_cast<Position>(send_raw_message(view, kSciGetEndStyled, 0, 0)) < get_length(view)) colourise(view);
  std::string text;
  std::vector<uint8_t> styles;
  for (const auto& [start, end] : ranges) {
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
      text += '\n';
      styles.push_back(0);
    }
    auto styled = get_styled_text(view, static_cast<Position>(start), static_cast<Position>(end));
    if (!styled) return std::nullopt;
    text += styled->text;
    styles.insert(styles.end(), styled->styles.begin(), styled->styles.end());
  }
  return split_pages_at_form_feeds(text, styles, state.settings.print.form_feed);
}

std::vector<uint64_t> load_print_view(AppState& state, ViewId view, PrintContent content) {
  load_styled_document(view, content.text, content.styles);
  Tab* tab = active_tab(state);
  if (!tab) internal_fault("active tab");
  // The language gives the style numbers their looks (and the lexer its
  // sub-styles); the copy keeps its own style bytes, not the lexer's.
  apply_language_to_view(state, view, document_by_id(state, tab->document));
  send_raw_message(view, kSciStartStyling, 0, 0);
  send_raw_message(view, kSciSetStylingEx, content.styles.size(), reinterpret_cast<intptr_t>(content.styles.data()));
  update_line_number_margin(view, state.settings.edit.print_numbers && state.settings.numbers, false);
  set_rtl_layout(view, tab->rtl);
  return std::move(content.breaks);
}

void print_active_document(AppState& state, bool show_dialog) {
  if (!active_tab(state)) return;
  // 1. The active document in its own view.
  show_active_document(state);
  const Document& document = active_document(state);
  const ViewId view = pane_view(state.active_pane);
  const PrintSettings& print = state.settings.print;

  // 2. With the dialog, the selections may be printed alone.
  std::vector<std::pair<uint64_t, uint64_t>> selections;
  if (show_dialog) {
    for (auto [anchor, caret] : collect_selections(view))
      selections.emplace_back(static_cast<uint64_t>(anchor), static_cast<uint64_t>(caret));
    selections = merge_ranges(std::move(selections));
  }

  // 3. Styled copies in the spare views; the whole document without form
  // feeds prints from its own view as one segment.
  const uint64_t length = get_length(view);
  std::optional<LentView> whole_copy, selection_copy;
  host::PrintRangeSet document_range{static_cast<int32_t>(view.index()), nullptr, 0};
  std::vector<uint64_t> document_ends{length};
  if (print.form_feed && contains_form_feed(view)) {
    auto content = build_print_content(state, view, {{0, length}});
    if (!content) return report_failure(state, show_dialog);
    ViewId spare = check_view_index(document_views(), kPrintView);
    whole_copy.emplace(spare);
    document_ends = load_print_view(state, spare, std::move(*content));
    document_range.view = static_cast<int32_t>(spare.index());
  } else {
    document_range.users_view = 1;
    document_range.hide_numbers = state.settings.edit.print_numbers ? 0 : 1;
  }
  document_range.ends = document_ends.data();
  document_range.count = document_ends.size();

  host::PrintRangeSet selection_range{static_cast<int32_t>(kSelectionPrintView), nullptr, 0};
  std::vector<uint64_t> selection_ends;
  if (!selections.empty()) {
    auto content = build_print_content(state, view, selections);
    if (!content) return report_failure(state, show_dialog);
    ViewId spare = check_view_index(document_views(), kSelectionPrintView);
    selection_copy.emplace(spare);
    selection_ends = load_print_view(state, spare, std::move(*content));
    selection_range.ends = selection_ends.data();
    selection_range.count = selection_ends.size();
  }

  // 4-6. Variables, band texts and fonts.
  const PrintVariables values = document_print_variables(
      document.name, document.disk ? std::optional<std::string>(document.disk->path) : std::nullopt, std::time(nullptr));
  const std::string title = to_c_string(values.full_path);
  const PrintBands bands = print_bands(print, values);
  const BandStrings strings(bands);
  host::PrintJob job;
  job.document_name = title.c_str();
  for (size_t i = 0; i < 6; ++i)
    job.parts[i] = {strings.before[i].c_str(), strings.after[i] ? strings.after[i]->c_str() : nullptr};
  for (size_t b = 0; b < 2; ++b) {
    job.faces[b] = strings.faces[b].c_str();
    job.sizes[b] = bands.points[b];
    job.styles[b] = bands.styles[b];
    job.band_enabled[b] = bands.present[b] ? 1 : 0;
  }
  job.margins = pack_print_margins(print.margin);
  job.document = document_range;
  job.selection = selection_range;

  // 8. The job; the views get their own documents and margins back first.
  const int32_t printed = host::print_document(job, show_dialog);
  selection_copy.reset();
  whole_copy.reset();
  // 9.
  if (printed < 0) report_failure(state, show_dialog);
}

}  // namespace pellucor

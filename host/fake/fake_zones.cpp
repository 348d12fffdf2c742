/*
 * Keeps what the logic sends to the docking zones, page strips, list panels, Document List, note
 * window and tab preview in one FakeZones static, where a test can read it back. Setters copy the
 * strings and arrays they are given, so the caller's memory may go away after the call. The row
 * queries answer from that same state, which a test may also change directly to play the user's
 * selection. The count of progress raises lives apart in an atomic, as it may be raised from other
 * threads.
 */
#include "host/fake/fake_zones.h"

#include "host/fake_host.h"
#include "host/host.h"

namespace pellucor::host {

FakeZones& fake_zones() {
  static FakeZones zones;
  return zones;
}

void set_zone_content(uint32_t area, const char* title, const char* items, int32_t selected) {
  if (area > 2) return;
  fake_zones().zones[area] = {title ? title : "", items ? items : "", selected};
}

void set_page_strip(uint32_t strip, const uint32_t* ids, uint32_t count, uint32_t selected, uint32_t title_length) {
  // An out-of-range strip or more than five ids drops the whole call, and the strip keeps its
  // previous content.
  if (strip > 1 || count > 5) return;
  fake_zones().strips[strip] = {std::vector<uint32_t>(ids, ids + count), selected, title_length};
}

void set_left_panel_rows(const uint8_t* rows, uint32_t count) {
  // A row takes three bytes, so a count of 4 copies 12. The cast makes the product a size_t, so it
  // is not computed in 32 bits where size_t is wider.
  fake_zones().tree_rows[0].assign(rows, rows + 3 * static_cast<size_t>(count));
}

void set_function_list_rows(const uint8_t* rows, uint32_t count, const char* search, bool value) {
  FakeZones& z = fake_zones();
  z.tree_rows[1].assign(rows, rows + 3 * static_cast<size_t>(count));
  z.search = search ? search : "";
  z.value = value;
}

void set_left_panel_texts(const char* a, const char* b) {
  fake_zones().text_a = a ? a : "";
  fake_zones().text_b = b ? b : "";
}

void begin_inline_rename(int32_t row, const char* text) { fake_zones().renames.push_back({row, text ? text : ""}); }

void focus_panel(uint32_t area) { fake_zones().focused.push_back(area); }

int32_t zone_list_selection() { return fake_zones().list_selection; }

void watch_find_progress(bool running) { fake_zones().find_progress = running; }

std::atomic<int>& fake_progress_raised() {
  static std::atomic<int> raised{0};
  return raised;
}

void raise_find_progress_now() { fake_progress_raised().fetch_add(1); }

bool create_list_panel(int32_t kind, const char* title, int32_t, int32_t, int32_t, int32_t, const char* const* names,
                       const int32_t* widths, uint32_t columns, const char* const* cells, const uint8_t* selected,
                       uint32_t rows) {
  FakeZones::ListPanel panel;
  panel.title = title ? title : "";
  for (uint32_t c = 0; c < columns; ++c) {
    panel.names.emplace_back(names[c]);
    panel.widths.push_back(widths[c]);
  }
  // Cells arrive as one flat array: 2 rows of 3 columns read 6 entries. Unlike the title, the
  // names and cells are not checked for null, so they must be valid strings.
  for (uint32_t i = 0; i < rows * columns; ++i) panel.cells.emplace_back(cells[i]);
  panel.selected.assign(selected, selected + rows);
  // A second panel of the same kind replaces the first entirely, including its selection.
  fake_zones().list_panels[kind] = std::move(panel);
  return true;
}

bool dialog_list_row_selected(int32_t kind, int32_t row) {
  auto found = fake_zones().list_panels.find(kind);
  // The negative test must come before the cast, which would turn -1 into a huge index. An unknown
  // kind or row counts as not selected.
  if (found == fake_zones().list_panels.end() || row < 0 ||
      static_cast<size_t>(row) >= found->second.selected.size())
    return false;
  return found->second.selected[static_cast<size_t>(row)] != 0;
}

void show_document_list(const char* caption, const char* columns, const DocumentListItem* rows, uint32_t count,
                        int32_t width2, int32_t width3, const char* groups, int32_t sort) {
  FakeZones::DocumentList& list = fake_zones().document_list;
  list.caption = caption ? caption : "";
  list.columns = columns ? columns : "";
  list.rows.clear();
  // The selection is rebuilt together with the rows, so index i means the same row in both
  // vectors; a selection left from an earlier fill would point at other documents.
  fake_zones().document_list_selected.clear();
  for (uint32_t i = 0; i < count; ++i) {
    list.rows.push_back({rows[i].name, rows[i].extension, rows[i].path, rows[i].tip, rows[i].image, rows[i].group});
    fake_zones().document_list_selected.push_back(rows[i].selected);
  }
  list.width2 = width2;
  list.width3 = width3;
  list.groups = groups ? groups : "";
  list.sort = sort;
  ++list.fills;
}

void select_document_list_rows(const uint8_t* selected, uint32_t count) {
  // Only the selection changes here, not the rows or the fill count. If count is smaller than the
  // number of rows, document_list_row_selected answers false for the rest.
  fake_zones().document_list_selected.assign(selected, selected + count);
}

void show_note_window(const char* const* texts, const uint8_t* states, int32_t count, int32_t selected) {
  FakeZones::Note& note = fake_zones().note;
  note = {};
  for (int32_t i = 0; i < count; ++i) {
    note.rows.emplace_back(texts[i]);
    note.states.push_back(states[i]);
  }
  // Without rows the given selection is ignored and -1 is stored, since there is nothing to
  // select.
  note.selected = count > 0 ? selected : -1;
}

void show_tab_preview(int32_t pane, int32_t tab, int32_t height) {
  FakeZones::Preview& preview = fake_zones().preview;
  // A negative tab hides the preview and is not counted as a show, but pane, tab and height are
  // still overwritten.
  if (tab >= 0) ++preview.shows;
  preview.pane = pane;
  preview.tab = tab;
  preview.height = height;
}

bool document_list_row_selected(int32_t row) {
  const auto& selected = fake_zones().document_list_selected;
  return row >= 0 && static_cast<size_t>(row) < selected.size() && selected[static_cast<size_t>(row)] != 0;
}

void set_list_box_selection(int32_t kind, int32_t id, int32_t index) {
  // The index is recorded as given, even if no such dialog or control exists; the steps below
  // change only a list control that was created.
  fake_zones().list_box_selections[{kind, id}] = index;
  // The list box's value is its selected row, as the window layer gives it.
  auto dialog = fake_dialogs().dialogs.find(kind);
  if (dialog == fake_dialogs().dialogs.end()) return;
  auto control = dialog->second.controls.find(id);
  if (control == dialog->second.controls.end() || control->second.kind != 6) return;
  // With 3 items, index 2 gives the value "2", while 3 or -5 gives "-1", the value for no
  // selection.
  const bool within = index >= 0 && static_cast<size_t>(index) < control->second.items.size();
  control->second.value = std::to_string(within ? index : -1);
}

}  // namespace pellucor::host

// What the recording fake keeps of the docking zones and the dialog list views.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pellucor::host {

struct FakeZones {
  struct Zone {
    std::string title, items;
    int32_t selected = -1;
  };
  std::array<Zone, 3> zones;
  struct Strip {
    std::vector<uint32_t> ids;
    uint32_t selected = 0;
    uint32_t title_length = 0;
  };
  std::array<Strip, 2> strips;
  // Tree rows of the left (0) and right (1) lists, three bytes per row, and
  // the Function List's search text and value.
  std::array<std::vector<uint8_t>, 2> tree_rows;
  std::string search;
  bool value = false;
  // The left zone's second header row, and the in-place edits begun.
  std::string text_a, text_b;
  std::vector<std::pair<int32_t, std::string>> renames;
  std::vector<uint32_t> focused;  // focus_panel calls
  int32_t list_selection = -1;    // answer of zone_list_selection
  bool find_progress = false;
  struct ListPanel {
    std::string title;
    std::vector<std::string> names, cells;
    std::vector<int32_t> widths;
    std::vector<uint8_t> selected;
  };
  std::map<int32_t, ListPanel> list_panels;
  // The Document List as last shown (an empty caption: not shown), and the
  // rows the user has selected in it (the answers of
  // document_list_row_selected; a fill sets them from its rows).
  struct DocumentList {
    std::string caption, columns;
    struct Row {
      std::string name, extension, path, tip;
      uint8_t image = 0;
      int32_t group = 0;
      bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows;
    int32_t width2 = 0, width3 = 0;
    std::string groups;  // the groups' titles; empty: not grouped
    int32_t sort = 0;
    int fills = 0;
  } document_list;
  std::vector<uint8_t> document_list_selected;
  // The switcher's popup as last shown (no rows: hidden).
  struct Note {
    std::vector<std::string> rows;
    std::vector<uint8_t> states;
    int32_t selected = -1;
  } note;
  // The tab preview as last asked for (tab -1: hidden).
  struct Preview {
    int32_t pane = 0, tab = -1, height = 0;
    int shows = 0;
  } preview;
  std::map<std::pair<int32_t, int32_t>, int32_t> list_box_selections;
};

FakeZones& fake_zones();
// The calls of raise_find_progress_now so far, from any thread.
std::atomic<int>& fake_progress_raised();

}  // namespace pellucor::host

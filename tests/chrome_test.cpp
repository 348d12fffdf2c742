#include "src/chrome.h"

#include <gtest/gtest.h>

namespace pellucor {
namespace {

std::vector<int32_t> rows_of(const std::vector<TabSlot>& s) {
  std::vector<int32_t> r;
  for (const auto& t : s) r.push_back(t.row);
  return r;
}

TEST(TabRows, OneRowKeepsNaturalLengths) {
  std::vector<TabSlot> out;
  EXPECT_EQ(pack_tab_rows({30, 40, 50}, 500, false, true, 0, out), 24);
  EXPECT_EQ(out, (std::vector<TabSlot>{{2, 30, 0}, {33, 40, 0}, {74, 50, 0}}));
  EXPECT_EQ(pack_tab_rows({30}, 500, false, false, 0, out), 27);
}

TEST(TabRows, TwoRowsStretchTheLastRow) {
  std::vector<TabSlot> out;
  EXPECT_EQ(pack_tab_rows({10, 10, 10}, 25, false, true, 2, out), 46);
  EXPECT_EQ(out, (std::vector<TabSlot>{{2, 10, 0}, {13, 10, 0}, {2, 21, 1}}));
}

TEST(TabRows, ALongTabIsCutAndSitsAlone) {
  std::vector<TabSlot> out;
  pack_tab_rows({10, 500, 10}, 104, false, true, 0, out);
  EXPECT_EQ(out[1].width, 100);
  EXPECT_NE(out[1].row, out[0].row);
  EXPECT_NE(out[1].row, out[2].row);
}

TEST(TabRows, BalancingRoundsUpHorizontallyAndDownVertically) {
  std::vector<TabSlot> out;
  // Five tabs of 10 on a bar that holds two per row: three rows.
  pack_tab_rows({10, 10, 10, 10, 10}, 25, false, true, 4, out);
  EXPECT_EQ(rows_of(out), (std::vector<int32_t>{0, 0, 1, 1, 2}));
  pack_tab_rows({10, 10, 10, 10, 10}, 25, true, true, 4, out);
  EXPECT_EQ(rows_of(out), (std::vector<int32_t>{0, 1, 1, 2, 2}));
}

TEST(TabRows, TheActiveRowMovesNextToTheDocument) {
  std::vector<TabSlot> out;
  int32_t t = pack_tab_rows({10, 10, 10, 10, 10}, 25, false, false, 0, out);
  EXPECT_EQ(t, (25 + 3) * 3 - 4);
  EXPECT_EQ(rows_of(out), (std::vector<int32_t>{2, 2, 0, 0, 1}));
}

TEST(TabRows, EntryRefusesEmptyAndNullInput) {
  int32_t lengths[] = {10};
  TabSlot out[1] = {{7, 7, 7}};
  EXPECT_EQ(host_int_array_callback(lengths, 0, 100, false, true, 0, out), 24);
  EXPECT_EQ(host_int_array_callback(nullptr, 1, 100, false, false, 0, out), 27);
  EXPECT_EQ(host_int_array_callback(lengths, 1, 100, false, false, 0, nullptr), 27);
  EXPECT_EQ(out[0], (TabSlot{7, 7, 7}));
  EXPECT_EQ(host_int_array_callback(lengths, 1, 2, false, true, -5, out), 24);  // tiny bar: W = 1
  EXPECT_EQ(out[0], (TabSlot{2, 1, 0}));
}

}  // namespace
}  // namespace pellucor

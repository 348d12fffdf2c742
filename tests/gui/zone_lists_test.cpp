// The zone lists' tree rows on the real frame: indent, expander and icon
// drawn by depth, and a click on an expander that leaves the selection alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QTest>

#include <cstdint>
#include <vector>

#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "tests/gui/support/main_window_env.h"

namespace pellucor {
namespace {

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

// The leftmost column of the row's band that is not the row's background.
int first_painted_column(const QImage& image, int top) {
  const QRgb background = image.pixel(image.width() - 2, top + 9);
  for (int x = 0; x < image.width(); ++x)
    for (int y = top + 2; y < top + 16; ++y)
      if (image.pixel(x, y) != background) return x;
  return -1;
}

TEST(ZoneLists, TreeRowsAreIndentedByDepthAndAnExpanderClickKeepsTheSelection) {
  host::HostState& hs = host::host_state();
  hs.main->resize(900, 600);
  hs.main->show();
  host::set_zone_content(0, "Tree", "root\nfolder\nfile", 0);
  const std::vector<uint8_t> rows = {0, 0, 2, 1, 3, 1, 2, 5, 0};
  host::set_left_panel_rows(rows.data(), 3);
  QApplication::processEvents();
  QListWidget* list = hs.main->frame()->zone_list(0);
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), 3);
  const QImage image = list->viewport()->grab().toImage();
  const int row_height = list->visualItemRect(list->item(0)).height();
  EXPECT_EQ(row_height, 18);
  // Row 0 starts with its expander at the left edge; row 1 one indent in;
  // row 2 has no expander, its icon after two indents and the expander box.
  const int root = first_painted_column(image, 0);
  const int folder = first_painted_column(image, row_height);
  const int file = first_painted_column(image, 2 * row_height);
  EXPECT_GE(root, 0);
  EXPECT_LT(root, 19);
  EXPECT_GE(folder, 19);
  EXPECT_LT(folder, 38);
  EXPECT_GE(file, 2 * 19 + 17);

  // A press on row 1's expander is the expander's, not a selection.
  const QRect second = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(19 + 8, second.center().y()));
  EXPECT_EQ(list->currentRow(), 0);
  // A press on its text selects it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(19 + 40, second.center().y()));
  EXPECT_EQ(list->currentRow(), 1);

  host::set_left_panel_rows(nullptr, 0);
  host::set_zone_content(0, "", "", -1);
}

}  // namespace
}  // namespace pellucor

#include "src/shared_ops.h"

#include <gtest/gtest.h>

namespace pellucor {
namespace {

TEST(DefaultExtension, OnlyNamesWithoutAnyDot) {
  EXPECT_EQ(with_default_extension("txt", "notes"), "notes.txt");
  EXPECT_EQ(with_default_extension("txt", "notes.md"), "notes.md");
  EXPECT_EQ(with_default_extension("txt", ".profile"), ".profile");
  EXPECT_EQ(with_default_extension("txt", "my.dir/notes"), "my.dir/notes");
  EXPECT_EQ(with_default_extension("", "notes"), "notes");
  EXPECT_EQ(with_default_extension("txt", ""), "");
}

TEST(ResolveLocalPath, RefusesNetworkAndUrlLikeText) {
  EXPECT_EQ(resolve_local_path("/proj", "sub/x.txt"), "/proj/sub/x.txt");
  EXPECT_EQ(resolve_local_path("/proj", "/data/x.txt"), "/data/x.txt");
  for (std::string_view bad : {"", "   ", "//server/share", "\\\\server\\share", "http://x/y", "a\nb", "a\rb"})
    EXPECT_FALSE(resolve_local_path("/proj", bad)) << bad;
  EXPECT_FALSE(resolve_local_path("/proj", std::string_view("a\0b", 3)));
}

TEST(DockPanel, ZonesAndActivePanels) {
  DockZones z;
  dock_panel(z, 44070);
  dock_panel(z, 44084);
  dock_panel(z, 44081);
  dock_panel(z, 44070);
  dock_panel(z, 42052);
  EXPECT_EQ(z.panels[0], (std::vector<uint32_t>{44070, 44081}));
  EXPECT_EQ(z.panels[1], (std::vector<uint32_t>{44084, 42052}));
  EXPECT_EQ(z.active[0], 44070u);
  EXPECT_EQ(z.active[1], 42052u);
  for (uint32_t n : {44071u, 44080u, 44084u, 12345u}) EXPECT_EQ(panel_zone(n), 1) << n;
  for (uint32_t n : {44070u, 44081u, 44082u, 44083u, 44085u}) EXPECT_EQ(panel_zone(n), 0) << n;
}

TEST(ExtensionFilter, EachExtensionThenABlank) {
  EXPECT_EQ(extension_filter({"c", "h"}), "*.c *.h ");
  EXPECT_EQ(extension_filter({}), "");
}

TEST(ColumnNumbers, EveryBaseAndAbsentNumbers) {
  std::array<std::optional<uint32_t>, 3> n{255u, std::nullopt, 8u};
  EXPECT_EQ(column_number_texts(n, NumberBase::Decimal), (std::array<std::string, 3>{"255", "", "8"}));
  EXPECT_EQ(column_number_texts(n, NumberBase::Hex), (std::array<std::string, 3>{"ff", "", "8"}));
  EXPECT_EQ(column_number_texts(n, NumberBase::HexUpper), (std::array<std::string, 3>{"FF", "", "8"}));
  EXPECT_EQ(column_number_texts(n, NumberBase::Octal), (std::array<std::string, 3>{"377", "", "10"}));
  EXPECT_EQ(column_number_texts(n, NumberBase::Binary), (std::array<std::string, 3>{"11111111", "", "1000"}));
}

TEST(MigrationDate, EachFieldParsesOnItsOwn) {
  struct Case {
    const char *text, *mode, *days, *next;
    Schedule expected;
  } cases[] = {
      {"yes", "", "", "", {0, 15, 20080426}},
      {"no", "", "", "", {1, 15, 20080426}},
      {"", "7", "", "", {2, 15, 20080426}},
      {"", "-3", "", "", {0, 15, 20080426}},
      {"", "x", "+30", "", {1, 30, 20080426}},
      {"", "", "-2", "20240229", {1, -2, 20240229}},
      {"", "", "", "20230229", {1, 15, 20080426}},  // not a real day
      {"", "", "", "+20230230", {1, 15, 20080426}},
      {"", "", "", "+20231231", {1, 15, 20231231}},
      {"", "", "", "99991232", {1, 15, 20080426}},
      {"", "", "", "20231301", {1, 15, 20080426}},
  };
  for (const auto& c : cases) {
    Schedule s;
    parse_migration_date(s, c.text, c.mode, c.days, c.next);
    EXPECT_EQ(s.mode, c.expected.mode) << c.text << c.mode << c.days << c.next;
    EXPECT_EQ(s.days, c.expected.days) << c.days;
    EXPECT_EQ(s.next, c.expected.next) << c.next;
  }
}

}  // namespace
}  // namespace pellucor

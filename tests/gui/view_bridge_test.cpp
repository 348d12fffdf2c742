// The editor-view bridge on real editor widgets: the six views, messages,
// lexers by name, right-to-left layout and charset detection.
#include "host/view_bridge.h"

#include <set>
#include <string>

#include <QWidget>
#include <gtest/gtest.h>

#include "Scintilla.h"

namespace pellucor::host {
namespace {

// The function-local static runs create_views() once per process, on the first call; later calls
// only check the stored result. The tests therefore share the same views, and text, lexer or
// layout set by one test is still there for the next. It returns void because gtest's ASSERT
// macros need that.
void ensure_views() {
  static const bool created = create_views();
  ASSERT_TRUE(created);
}

// The message takes a pointer to the buffer as its last argument and fills it with the name. The
// buffer starts zeroed, so it reads as an empty string if nothing is written.
std::string lexer_language(uint32_t view) {
  char name[64] = {};
  send_view_message(view, SCI_GETLEXERLANGUAGE, 0, reinterpret_cast<intptr_t>(name));
  return name;
}

TEST(ViewBridge, SixViewsUnderOneHiddenParent) {
  ensure_views();
  std::set<QWidget*> widgets;
  QWidget* parent = view_widget(0)->parentWidget();
  ASSERT_NE(parent, nullptr);
  EXPECT_FALSE(parent->isVisible());
  EXPECT_EQ(parent->size(), QSize(800, 600));
  for (uint32_t i = 0; i < view_count; ++i) {
    QWidget* w = view_widget(i);
    ASSERT_NE(w, nullptr);
    widgets.insert(w);
    EXPECT_EQ(w->parentWidget(), parent);
    EXPECT_EQ(w->property("control_id").toInt(), static_cast<int>(100 + i));
    EXPECT_EQ(w->size(), QSize(600, 400));
  }
  // The set drops duplicates, so this holds only if each index gave a different widget.
  EXPECT_EQ(widgets.size(), view_count);
}

TEST(ViewBridge, MessagesReachTheirOwnView) {
  ensure_views();
  send_view_message(2, SCI_SETTEXT, 0, reinterpret_cast<intptr_t>("abc"));
  send_view_message(3, SCI_SETTEXT, 0, reinterpret_cast<intptr_t>("hello"));
  // The two lengths differ on purpose: had both texts gone to one view, the second would have
  // replaced the first and 3 and 5 could not both come back.
  EXPECT_EQ(send_view_message(2, SCI_GETLENGTH, 0, 0), 3);
  EXPECT_EQ(send_view_message(3, SCI_GETLENGTH, 0, 0), 5);
}

TEST(ViewBridge, LexerNamesMatchExactly) {
  ensure_views();
  ASSERT_TRUE(set_view_lexer(1, "cpp"));
  EXPECT_EQ(lexer_language(1), "cpp");
  // Near misses by case or a trailing space are refused like unknown names, and a refused name
  // must leave the earlier lexer in place.
  for (const char* name : {"CPP", "Cpp", "", "no-such-lexer", "cpp "}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(set_view_lexer(1, name));
    EXPECT_EQ(lexer_language(1), "cpp");  // unchanged
  }
  EXPECT_TRUE(set_view_lexer(1, "python"));
  EXPECT_EQ(lexer_language(1), "python");
  // Our own lexers are found by name as well.
  for (const char* own : {"objc", "user"}) {
    EXPECT_TRUE(set_view_lexer(1, own)) << own;
    EXPECT_EQ(lexer_language(1), own);
  }
  EXPECT_FALSE(set_view_lexer(1, "User"));
}

TEST(ViewBridge, RightToLeftLayoutQueryAndSwitch) {
  ensure_views();
  // An argument of -1 only asks, while 1 and 0 switch; each call returns the state that holds
  // afterwards.
  EXPECT_FALSE(set_view_rtl_layout(4, -1));
  EXPECT_TRUE(set_view_rtl_layout(4, 1));
  EXPECT_TRUE(set_view_rtl_layout(4, -1));
  // Recorded only: a mirrored widget would hide the start of each line.
  EXPECT_EQ(view_widget(4)->layoutDirection(), Qt::LeftToRight);
  EXPECT_TRUE(set_view_rtl_layout(4, 1));   // same value again
  EXPECT_FALSE(set_view_rtl_layout(5, -1));  // other views untouched
  EXPECT_FALSE(set_view_rtl_layout(4, 0));
  EXPECT_FALSE(set_view_rtl_layout(4, -1));
}

TEST(ViewBridge, ClientWidthIsPositive) {
  ensure_views();
  EXPECT_GT(view_client_width(0), 0u);
  EXPECT_LE(view_client_width(0), 600u);
}

TEST(ViewBridge, DetectCharsetHonoursCapacity) {
  const std::string latin =
      "El ni\xf1o comi\xf3 un pastel de manzana y la se\xf1ora bebi\xf3 caf\xe9 en la terraza del "
      "pr\xf3ximo edificio, mientras el cami\xf3n pasaba por la calle principal de la ciudad.";
  const auto* bytes = reinterpret_cast<const uint8_t*>(latin.data());
  char out[64];
  const size_t n = detect_charset(bytes, latin.size(), out, sizeof out);
  // More than four bytes, so that the four-byte buffer below is surely too small.
  ASSERT_GT(n, 4u);
  const std::string name(out, n);

  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(detect_charset(bytes, latin.size(), small, sizeof small), 0u);
  EXPECT_EQ(std::string(small, 4), "xxxx");  // nothing written

  std::string exact(n, '\0');
  // The returned length excludes any terminator, so a capacity of n is enough.
  EXPECT_EQ(detect_charset(bytes, latin.size(), exact.data(), n), n);  // exactly fits, no NUL needed
  EXPECT_EQ(exact, name);

  EXPECT_EQ(detect_charset(bytes, 0, out, sizeof out), 0u);
}

}  // namespace
}  // namespace pellucor::host

// The view registry and editor documents on real editor widgets.
#include "engine/src/lib.h"

#include <gtest/gtest.h>

#include "Scintilla.h"
#include "tests/gui/support/engine_views.h"

namespace pellucor {
namespace {

using testing::test_registry;
using testing::test_view;

// The first call makes sure the registry exists, so both later starts are repeats. Trying twice
// shows that a refused start does not clear the way for the next one.
TEST(ViewRegistry, SecondStartIsRefused) {
  test_registry();
  for (int i = 0; i < 2; ++i) {
    Result<ViewRegistry> again = start_views();
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.text(), spanish_only("Motor ya iniciado"));
  }
}

TEST(ViewRegistry, EveryViewReadsUtf8AndRestoresSelectionsOnUndo) {
  for (uint32_t i = 0; i < view_count; ++i) {
    ViewId v = test_view(i);
    EXPECT_EQ(v.index(), i);
    EXPECT_EQ(send_message(v, SCI_GETCODEPAGE), SC_CP_UTF8);
    EXPECT_EQ(send_message(v, SCI_GETUNDOSELECTIONHISTORY), SC_UNDO_SELECTION_HISTORY_ENABLED);
  }
}

TEST(ViewRegistryDeathTest, IndexSixStops) {
  // In this style the test program is run again for the death check, instead of the check
  // continuing in a fork of a process that already has threads and widgets.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(check_view_index(test_registry(), 6), "assertion failed: index < 6");
}

TEST(DocumentHandle, SharedDocumentLivesWhileAViewShowsIt) {
  ViewId a = test_view(0), b = test_view(1);
  // Both spare documents are made before the shared one and outlive it. Their addresses therefore
  // cannot be equal to its address, which the inequality check at the end relies on.
  DocumentHandle other_a = create_document(a, false), other_b = create_document(b, false);
  uintptr_t doc = 0;
  {
    DocumentHandle h = create_document(test_view(3), false);
    // Kept as a number for comparison only, since the document may be gone by the time of the last
    // checks.
    doc = h.document();
    attach_document(a, h);
    attach_document(b, h);
    send_message(a, SCI_SETTEXT, 0, reinterpret_cast<intptr_t>("shared"));
    EXPECT_EQ(send_message(b, SCI_GETLENGTH), 6);
  }
  // The handle is gone; both views still show the text.
  EXPECT_EQ(send_message(a, SCI_GETDOCPOINTER), static_cast<intptr_t>(doc));
  EXPECT_EQ(send_message(b, SCI_GETLENGTH), 6);
  // Giving both views other documents drops the last references.
  attach_document(a, other_a);
  attach_document(b, other_b);
  EXPECT_NE(send_message(a, SCI_GETDOCPOINTER), static_cast<intptr_t>(doc));
  EXPECT_EQ(send_message(b, SCI_GETLENGTH), 0);
}

TEST(DocumentHandle, UnstyledOptionAndCodePageOnEveryAttach) {
  ViewId v = test_view(2);
  DocumentHandle plain = create_document(v, false);
  DocumentHandle unstyled = create_document(v, true);
  attach_document(v, unstyled);
  EXPECT_TRUE(send_message(v, SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_STYLES_NONE);
  // Changes the code page while the unstyled document is shown, so the UTF-8 check further down
  // would catch an attach that did not leave the view on UTF-8.
  send_message(v, SCI_SETCODEPAGE, 0);
  attach_document(v, plain);
  EXPECT_FALSE(send_message(v, SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_STYLES_NONE);
  EXPECT_EQ(send_message(v, SCI_GETCODEPAGE), SC_CP_UTF8);
  DocumentHandle moved = std::move(plain);
  EXPECT_EQ(moved.view(), v);
}

}  // namespace
}  // namespace pellucor

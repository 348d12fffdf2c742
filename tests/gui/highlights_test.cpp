// The marks that follow the caret, in the real window: links underlined as
// they are typed and opened by a double click, the tag pair around the caret
// in HTML, and the other occurrences of a selected word.
#include "src/desktop/editing/highlights.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QObject>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "engine/src/tags.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"

namespace pellucor {

// Stands in for the desktop's browser: the addresses the window asked it to open.
class BrowserStandIn : public QObject {
  Q_OBJECT
 public:
  std::vector<std::string> opened;
 public slots:
  void open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

namespace {

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

constexpr uint32_t kSciIndicatorValueAt = 2507, kSciIndicatorEnd = 2509;
constexpr uint32_t kSciPointXFromPosition = 2164, kSciPointYFromPosition = 2165, kSciTextHeight = 2279;
constexpr int kLinkIndicator = 8, kSmartIndicator = 29, kTagAttributeIndicator = 26, kTagIndicator = 27;

constexpr int kGesturePause = 200;  // ms

using Runs = std::vector<std::pair<intptr_t, intptr_t>>;

// The runs of an indicator over the text of view 0.
Runs indicator_runs(int indicator) {
  Runs runs;
  const intptr_t length = host::send_view_message(0, 2006 /* SCI_GETLENGTH */, 0, 0);
  intptr_t at = 0;
  while (at < length) {
    intptr_t end = host::send_view_message(0, kSciIndicatorEnd, indicator, at);
    if (end <= at) end = length;
    if (host::send_view_message(0, kSciIndicatorValueAt, indicator, at) != 0) runs.emplace_back(at, end);
    at = end;
  }
  return runs;
}

QPoint point_of(intptr_t position) {
  return {static_cast<int>(host::send_view_message(0, kSciPointXFromPosition, 0, position)),
          static_cast<int>(host::send_view_message(0, kSciPointYFromPosition, 0, position))};
}

class Highlights : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setDoubleClickInterval(kGesturePause - 50);
    view0 = testing_support::show_window_with_new_document();
    state().settings.spanish = false;
    // No opener of the desktop on PATH: the links go to the desktop services,
    // where the stand-in takes them.
    char folder[] = "/tmp/pellucor-links-XXXXXX";
    programs = mkdtemp(folder);
    saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", programs.c_str(), 1);
    QDesktopServices::setUrlHandler("http", &browser, "open");
    QDesktopServices::setUrlHandler("https", &browser, "open");
  }
  void TearDown() override {
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
    setenv("PATH", saved_path.c_str(), 1);
    take_app_state().reset();
    host::host_state().main->hide();
    std::filesystem::remove_all(programs);
  }

  AppState& state() { return *state_cell_access()->state; }
  QWidget* viewport() { return host::view_widget(0)->findChild<QWidget*>("qt_scrollarea_viewport"); }

  void settle() { testing_support::settle(); }
  void type(const char* text) {
    QTest::keyClicks(view0, text);
    settle();
  }
  // Each gesture comes after the double-click time, so that the editor never
  // takes it for the next click of the one before.
  void double_click(intptr_t position) {
    QTest::qWait(kGesturePause);
    // As the window system delivers one: press, release, double click, release.
    const QPoint at = point_of(position) + QPoint(2, 3);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
  }
  void click(intptr_t position) {
    QTest::qWait(kGesturePause);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, point_of(position) + QPoint(1, 3));
    settle();
  }

  QWidget* view0 = nullptr;
  BrowserStandIn browser;
  std::filesystem::path programs;  // the one folder on PATH
  std::string saved_path;
};

// True when a row of the view's pixels under the text from `start` to `end`
// is drawn all in the link colour.
bool underlined(const QImage& image, intptr_t start, intptr_t end) {
  const QPoint from = point_of(start), to = point_of(end);
  if (to.x() <= from.x() + 2) return false;
  const int height = static_cast<int>(host::send_view_message(0, kSciTextHeight, 0, 0));
  auto near_link_colour = [](QRgb c) {  // 0x565656, give or take the smoothing
    return std::abs(qRed(c) - 0x56) < 0x28 && std::abs(qGreen(c) - 0x56) < 0x28 && std::abs(qBlue(c) - 0x56) < 0x28;
  };
  for (int y = from.y(); y < from.y() + height; ++y) {
    bool all = true;
    for (int x = from.x() + 1; x < to.x() - 1 && all; ++x) all = near_link_colour(image.pixel(x, y));
    if (all) return true;
  }
  return false;
}

TEST_F(Highlights, ATypedAddressIsUnderlinedAndADoubleClickOpensIt) {
  type("see https://example.org/a?b=1, then more");
  const intptr_t start = 4, end = 4 + static_cast<intptr_t>(std::string("https://example.org/a?b=1").size());
  EXPECT_EQ(indicator_runs(kLinkIndicator), (Runs{{start, end}}));
  const QImage shown = viewport()->grab().toImage();
  EXPECT_TRUE(underlined(shown, start, end));
  EXPECT_FALSE(underlined(shown, end + 2, end + 11));  // "then more"

  double_click(start + 10);
  EXPECT_EQ(browser.opened, std::vector<std::string>{"https://example.org/a?b=1"});
  // The caret is where the click was, with nothing selected.
  EXPECT_EQ(host::send_view_message(0, 2008 /* SCI_GETCURRENTPOS */, 0, 0), start + 10);
  EXPECT_EQ(host::send_view_message(0, 2009 /* SCI_GETANCHOR */, 0, 0), start + 10);

  // Links switched off: the marks go at the next refresh.
  state().settings.edit.link_style = 0;
  type("!");
  EXPECT_TRUE(indicator_runs(kLinkIndicator).empty());
  double_click(start + 10);
  EXPECT_EQ(browser.opened.size(), 1u);
}

TEST_F(Highlights, OnlyPlainWebAddressesOpen) {
  for (const char* text : {"mailto:me@example.org", "ssh://example.org", "http://user@example.org/", "http:// x"}) {
    host::send_view_message(0, 2004 /* SCI_CLEARALL */, 0, 0);
    type(text);
    ASSERT_FALSE(indicator_runs(kLinkIndicator).empty()) << text;
    double_click(3);
    EXPECT_TRUE(browser.opened.empty()) << text;
  }
  // The note stays while the caret does, then the language comes back.
  host::send_view_message(0, 2004 /* SCI_CLEARALL */, 0, 0);
  type("mailto:me@example.org");
  double_click(3);
  EXPECT_EQ(host::host_state().status[0].toStdString(), "Use Copy Link for this scheme.");
  type("x");
  EXPECT_NE(host::host_state().status[0].toStdString(), "Use Copy Link for this scheme.");
}

TEST_F(Highlights, TheCaretInATagMarksItsPairInHtml) {
  char folder[] = "/tmp/pellucor-tags-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::filesystem::path page = std::filesystem::path(folder) / "page.html";
  const std::string text = "<p><a href='x'>link</a>\n</p>";
  std::ofstream(page) << text;
  event(12, 0, 0, page.c_str());  // opened as from the command line of a second instance
  settle();
  ASSERT_EQ(testing_support::view_text(0), text);

  click(4);  // on the name of <a
  EXPECT_EQ(indicator_runs(kTagIndicator), (Runs{{3, 5}, {14, 15}, {19, 23}}));
  EXPECT_EQ(indicator_runs(kTagAttributeIndicator), (Runs{{6, 14}}));
  click(20);  // in </a>: the same pair
  EXPECT_EQ(indicator_runs(kTagIndicator), (Runs{{3, 5}, {14, 15}, {19, 23}}));
  click(1);  // <p> and </p> on another line
  EXPECT_EQ(indicator_runs(kTagIndicator), (Runs{{0, 3}, {24, 28}}));
  EXPECT_TRUE(indicator_runs(kTagAttributeIndicator).empty());
  click(16);  // in the text between the tags
  EXPECT_TRUE(indicator_runs(kTagIndicator).empty());

  state().settings.edit.tags = false;
  click(4);
  EXPECT_TRUE(indicator_runs(kTagIndicator).empty());
  std::filesystem::remove_all(folder);
}

// The marks a scan of the whole text gives with the caret at `caret`.
std::pair<Runs, Runs> marks_of_whole_scan(const std::string& text, const std::string& language, size_t caret) {
  const TagHighlight found = find_tag_highlight(scan_tags(text, language), caret);
  const auto runs = [](const std::vector<ByteRange>& ranges) {
    Runs out;
    for (const auto& [s, e] : ranges) {
      if (!out.empty() && out.back().second == static_cast<intptr_t>(s)) out.back().second = static_cast<intptr_t>(e);
      else out.emplace_back(static_cast<intptr_t>(s), static_cast<intptr_t>(e));
    }
    return out;
  };
  return {runs(found.ranges), runs(found.attributes)};
}

// While a markup file is edited key by key, the pair marked at every caret
// position is the one a scan of the whole text finds: edits that open and
// close comments, quotes and processing instructions, tags added and taken
// away before others, tags across lines. Then in files where something the
// scan skips or stands in is left open to the end (a comment, CDATA, a
// processing instruction, a server block, a declaration, a quote of either
// kind, a tag without its ">", a name), kept with a checkpoint every 8 bytes
// (at 8, 16, 24, ... as opened): edits before it, inside it near its start
// and far after it, on and next to the checkpoints, that close it and open
// it again.
TEST_F(Highlights, TheTagPairFollowsEditsAsAWholeScanFindsIt) {
  struct Edit {
    size_t at, deleted;
    const char* typed;
  };
  struct Case {
    const char* file;
    const char* language;
    const char* text;
    std::vector<Edit> edits;
    size_t spacing = tag_checkpoint_spacing;
  };
  const Case cases[] = {
      {"nested.xml", "xml",
       "<?xml v='1'?>\n<a x=\"1\" y='2'>\n <b/>\n <!-- <c> -->\n <![CDATA[<d>]]>\n <e\n  z='>'>t</e>\n <a>in</a>\n</a>\n",
       {{31, 0, "<!--"},  // a comment opened before <b/>, closed by the one after it
        {31, 4, ""},      // and taken away
        {14, 0, "<q>"},   // a tag before all the others
        {14, 3, ""},
        {72, 0, "\""},    // a quote left open inside <e
        {72, 1, ""},
        {91, 0, "</a>"},  // one closing tag more
        {0, 14, ""}}},    // the declaration gone
      {"page.html", "html", "<DIV class=x><p>one<br/>two</P>\n<p>three</div><img src='a>b'>",
       {{13, 3, ""}, {13, 0, "<p id=1>"}, {30, 0, "<!-- "}, {70, 0, " -->"}}},
      {"page.php", "php", "<?php echo '<b>'; ?><b>x</b><i\n>y</i>", {{18, 2, ""}, {18, 0, "?>"}, {0, 0, "<i>"}}},
      {"page.asp", "asp", "<% s = \"<i>\" %><i>y</i><![CDATA[</i>]]>", {{13, 2, ""}, {13, 0, "%>"}, {15, 0, "<i/>"}}},
      // The ends of a comment, a server block, a processing instruction and
      // CDATA each across a checkpoint (16, 24, 32, 48).
      {"across.asp", "asp", "<a>1</a><!-- c --><b><%%><i><?p?><c><![CDATA[xx]]></c></i></b>\n",
       {{4, 0, "x"}, {20, 0, "<e/>"}, {56, 0, "<f/>"}},
       8},
      // Tags longer than the spacing, changed inside before a checkpoint in them.
      {"long.xml", "xml",
       "<r><item one=\"1\" two=\"2\" three=\"3\">x</item                    ><img a=\"1\" b=\"2\" c=\"3\" "
       "d=\"4\"/><averyveryverylongname>y</averyveryverylongname></r>\n",
       {{10, 0, "0"}, {10, 1, ""}, {16, 0, " q='>'"}, {16, 6, ""}, {44, 0, "x"}, {44, 1, ""}, {67, 0, " e='5'"},
        {67, 6, ""}, {97, 1, ""}, {97, 0, "r"}},
       8},
      {"comment.xml", "xml", "<a><b>x</b>\n<!-- left open <c>\n<d e=\"1\">t</d>\n<f/>\n<g>y</g>\n</a>\n",
       {{3, 0, "<i/>"},   // before the comment
        {3, 4, ""},
        {24, 0, "z"},     // inside it, on a checkpoint
        {24, 1, ""},
        {33, 0, "<!"},    // just past one
        {33, 2, ""},
        {31, 0, "x"},     // just before one
        {31, 1, ""},
        {60, 0, "<h>"},   // far after its start
        {60, 3, ""},
        {40, 0, "-->"},   // closed: the tags after it come back
        {41, 1, ""},      // open again
        {12, 4, ""},      // its start gone
        {12, 0, "<!--"}},
       8},
      {"cdata.xml", "xml", "<r><s>1</s>\n<![CDATA[ <t>2</t>\n<u v='w'>3</u>\n<x/>\n</r>\n",
       {{16, 0, "x"},   // inside its start: a declaration then
        {16, 1, ""},
        {24, 0, "]]"},  // closed, on a checkpoint
        {24, 2, ""},
        {47, 0, "<y>"}},
       8},
      {"script.php", "php", "<b>a</b>\n<?php echo '<i>'; <p>x</p>\n<q r=\"s\">y</q>\n<br/>\n",
       {{9, 0, "<p>"}, {9, 3, ""}, {17, 0, "?>"}, {17, 2, ""}, {32, 0, "x"}, {56, 0, "<?"}},
       8},
      {"server.asp", "asp", "<i>a</i>\n<% s = \"<b>\" <b>y</b>\n<c d='e'>z</c>\n<hr/>\n",
       {{10, 1, ""}, {10, 0, "%"}, {16, 0, "%>"}, {16, 2, ""}, {40, 0, "q"}},
       8},
      {"doctype.html", "html", "<p>a</p><q>b</q>\n<!DOCTYPE x [ <a <b <c d='e' f=\"g\"\n<h/ \n",
       {{25, 0, ">"}, {25, 1, ""}, {16, 0, "<i>"}, {16, 3, ""}, {48, 0, "x"}},
       8},
      {"double.xml", "xml", "<a><b x=\"1\">t</b>\n<c y=\"open <d>u</d>\n<e/> <f g='h'>v</f>\n</a>\n",
       {{24, 0, "\""},  // closed, on a checkpoint
        {24, 1, ""},
        {23, 1, ""},    // the quote that opens it gone
        {23, 0, "\""},
        {40, 0, "'"},   // the other quote inside it
        {18, 0, "<z>"},  // a tag before the one it is in
        {23, 0, " w=1"},  // and a change inside that one, which then ends far on
        {60, 0, "\"></c>"}},
       8},
      {"single.xml", "xml", "<a><b x='1'>t</b>\n<c y='open <d>u</d>\n<e/> <f g=\"h\">v</f>\n</a>\n",
       {{32, 0, "'"}, {32, 1, ""}, {8, 1, ""}, {8, 0, "'"}},
       8},
      {"unfinished.xml", "xml", "<a><b>t</b>\n<c z=1 w\nno end in sight\nnor here\n",
       {{20, 0, ">"}, {20, 1, ""}, {40, 0, "<"}, {40, 1, ""}, {13, 0, "/"}},
       8},
      {"name.xml", "xml", "<a>x</a>\n<b>y</b>\n<nameleftopentotheend",
       {{39, 0, " "}, {40, 0, ">"}, {40, 1, ""}, {39, 1, ""}, {24, 0, ">"}, {24, 1, ""}, {9, 0, "<k>"}, {36, 0, "></nameleftopen>"}},
       8},
  };
  state().settings.edit.auto_tags = false;
  state().settings.edit.pairs = {false, false, false, false, false};
  char folder[] = "/tmp/pellucor-tag-edits-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  for (const Case& c : cases) {
    const std::filesystem::path path = std::filesystem::path(folder) / c.file;
    std::ofstream(path) << c.text;
    state().tag_cache.checkpoint_spacing = c.spacing;
    event(12, 0, 0, path.c_str());
    settle();
    ASSERT_EQ(testing_support::view_text(0), c.text) << c.file;
    const auto check_every_position = [&](const std::string& step) {
      const std::string text = testing_support::view_text(0);
      for (size_t caret = 0; caret <= text.size(); ++caret) {
        host::send_view_message(0, 2025 /* SCI_GOTOPOS */, caret, 0);
        settle();
        const auto [tags, attributes] = marks_of_whole_scan(text, c.language, caret);
        ASSERT_EQ(indicator_runs(kTagIndicator), tags) << c.file << " " << step << " caret " << caret;
        ASSERT_EQ(indicator_runs(kTagAttributeIndicator), attributes) << c.file << " " << step << " caret " << caret;
      }
    };
    check_every_position("as opened");
    for (const Edit& e : c.edits) {
      host::send_view_message(0, 2025 /* SCI_GOTOPOS */, e.at, 0);
      for (size_t i = 0; i < e.deleted; ++i) QTest::keyClick(view0, Qt::Key_Delete);
      QTest::keyClicks(view0, e.typed);
      settle();
      check_every_position(std::to_string(e.at) + "-" + std::to_string(e.deleted) + "+" + e.typed);
    }
  }
  std::filesystem::remove_all(folder);
}

TEST_F(Highlights, ASelectedWordMarksItsOtherOccurrences) {
  type("foo bar Foo foobar foo_x foo");
  struct Case {
    bool match_case, whole_word;
    Runs marked;
  };
  const Case cases[] = {
      {false, true, {{8, 11}, {25, 28}}},
      {true, true, {{25, 28}}},
      {false, false, {{8, 11}, {12, 15}, {19, 22}, {25, 28}}},
      {true, false, {{12, 15}, {19, 22}, {25, 28}}},
  };
  for (const Case& c : cases) {
    state().settings.edit.smart_case = c.match_case;
    state().settings.edit.smart_word = c.whole_word;
    double_click(1);  // selects the first "foo"
    ASSERT_EQ(host::send_view_message(0, 2143 /* SCI_GETSELECTIONSTART */, 0, 0), 0);
    ASSERT_EQ(host::send_view_message(0, 2145 /* SCI_GETSELECTIONEND */, 0, 0), 3);
    EXPECT_EQ(indicator_runs(kSmartIndicator), c.marked) << c.match_case << c.whole_word;
  }
  // The Find dialog's options instead of the highlight's own.
  state().settings.edit.smart_find = true;
  state().settings.search.match_case = true;
  state().settings.search.whole = true;
  double_click(1);
  EXPECT_EQ(indicator_runs(kSmartIndicator), (Runs{{25, 28}}));
  // Switched off: the marks go.
  state().settings.highlight_words = false;
  double_click(1);
  EXPECT_TRUE(indicator_runs(kSmartIndicator).empty());
  state().settings.highlight_words = true;
  click(5);  // no selection: nothing marked
  EXPECT_TRUE(indicator_runs(kSmartIndicator).empty());
}

TEST_F(Highlights, OnlyTheTextAroundWhatIsShownIsLookedAt) {
  // One line longer than the scanned window: only the link near the caret.
  const std::string first = "http://first.example/", last = "http://last.example/";
  const std::string line = first + " " + std::string(300000, 'x') + " " + last;
  host::send_view_message(0, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>(line.c_str()));
  host::send_view_message(0, 2025 /* SCI_GOTOPOS */, line.size(), 0);
  settle();
  const auto last_start = static_cast<intptr_t>(line.size() - last.size());
  EXPECT_EQ(indicator_runs(kLinkIndicator), (Runs{{last_start, static_cast<intptr_t>(line.size())}}));

  // Many lines: marks stay where they were while another part is shown.
  std::string text = "http://top.example/ foo\n";
  for (int i = 0; i < 3000; ++i) text += "foo bar\n";
  text += "http://bottom.example/\n";
  host::send_view_message(0, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>(text.c_str()));
  host::send_view_message(0, 2025 /* SCI_GOTOPOS */, 0, 0);
  settle();
  EXPECT_EQ(indicator_runs(kLinkIndicator), (Runs{{0, 19}}));
  testing_support::press_key(view0, Qt::Key_End, Qt::ControlModifier);
  settle();
  const auto bottom = static_cast<intptr_t>(text.size() - 23);
  EXPECT_EQ(indicator_runs(kLinkIndicator), (Runs{{0, 19}, {bottom, bottom + 22}}));

  // The smart highlight marks the visible lines only.
  testing_support::press_key(view0, Qt::Key_Home, Qt::ControlModifier);
  settle();
  double_click(21);
  const Runs marked = indicator_runs(kSmartIndicator);
  ASSERT_FALSE(marked.empty());
  EXPECT_EQ(marked.front(), (Runs::value_type{24, 27}));
  EXPECT_LT(marked.back().first, host::send_view_message(0, 2167 /* SCI_POSITIONFROMLINE */, 402, 0));
}

TEST_F(Highlights, TheShownPartOfALongLineIsMarked) {
  // One line of 60 KB: links at its start, in the middle and at its end, and
  // "foo" every eight bytes.
  const std::string link = "http://mid.example/path";
  std::string filler;
  while (filler.size() < 30000) filler += "foo bar ";
  const std::string line = "http://start.example/ " + filler + link + " " + filler + "http://end.example/";
  const auto middle = static_cast<intptr_t>(line.find(link));
  const auto middle_end = middle + static_cast<intptr_t>(link.size());
  struct Case {
    bool wrap;
    int scroll;  // pixels the view is scrolled right of where the link is brought into view
  };
  for (const Case c : {Case{false, 0}, Case{false, 37}, Case{true, 0}}) {
    SCOPED_TRACE(c.wrap ? "wrapped" : "scrolled " + std::to_string(c.scroll));
    host::send_view_message(0, 2268 /* SCI_SETWRAPMODE */, c.wrap ? 1 : 0, 0);
    host::send_view_message(0, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>(line.c_str()));
    host::send_view_message(0, 2025 /* SCI_GOTOPOS */, static_cast<uintptr_t>(middle), 0);
    settle();
    viewport()->repaint();  // lays the line out (and wraps it)
    host::send_view_message(0, 2169 /* SCI_SCROLLCARET */, 0, 0);
    if (!c.wrap) {  // the link a third of the way across, and further left by `scroll`
      const intptr_t x = host::send_view_message(0, 2398 /* SCI_GETXOFFSET */, 0, 0);
      const intptr_t shift = point_of(middle).x() - viewport()->width() / 3 + c.scroll;
      host::send_view_message(0, 2397 /* SCI_SETXOFFSET */, static_cast<uintptr_t>(x + shift), 0);
    }
    settle();
    viewport()->repaint();
    settle();
    // The link in view is marked and drawn so; the one at the end, never
    // shown, is not read.
    const Runs links = indicator_runs(kLinkIndicator);
    ASSERT_FALSE(links.empty());
    EXPECT_EQ(links.back(), (Runs::value_type{middle, middle_end}));
    EXPECT_TRUE(underlined(viewport()->grab().toImage(), middle, middle_end));

    // Each "foo" in the shown columns, those cut by the edges too, is marked.
    double_click(middle - 8);
    ASSERT_EQ(host::send_view_message(0, 2143 /* SCI_GETSELECTIONSTART */, 0, 0), middle - 8);
    const Runs marked = indicator_runs(kSmartIndicator);
    const int height = viewport()->height(), width = viewport()->width();
    const auto position_at = [](int x, int y) {
      return host::send_view_message(0, 2022 /* SCI_POSITIONFROMPOINT */, static_cast<uintptr_t>(x), y);
    };
    const intptr_t first_shown = position_at(0, 2), last_shown = position_at(width, c.wrap ? height - 2 : 2);
    Runs expected;
    for (size_t at = line.find("foo"); at != std::string::npos; at = line.find("foo", at + 1)) {
      const auto start = static_cast<intptr_t>(at);
      if (start + 3 > first_shown && start < last_shown && start != middle - 8) expected.emplace_back(start, start + 3);
    }
    ASSERT_GT(expected.size(), 5u);
    for (const auto& run : expected)
      EXPECT_NE(std::find(marked.begin(), marked.end(), run), marked.end()) << run.first;
    ASSERT_FALSE(marked.empty());
    EXPECT_LT(marked.size(), 3000u);  // not the whole line
    EXPECT_GT(marked.front().first, 1000);
  }
  host::send_view_message(0, 2268 /* SCI_SETWRAPMODE */, 0, 0);
}

TEST_F(Highlights, LargeDocumentsAreMarkedOnlyWhenTheSettingsAllowIt) {
  state().settings.edit.large_mb = 0;  // from 1 MiB on
  std::string text = "http://top.example/ foo\n";
  while (text.size() < (1u << 20)) text += "foo bar\n";
  host::send_view_message(0, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>(text.c_str()));
  host::send_view_message(0, 2025 /* SCI_GOTOPOS */, 0, 0);
  settle();
  EXPECT_TRUE(indicator_runs(kLinkIndicator).empty());
  double_click(21);
  EXPECT_TRUE(indicator_runs(kSmartIndicator).empty());

  state().settings.edit.large_links = true;
  state().settings.edit.large_smart = true;
  click(2);
  EXPECT_EQ(indicator_runs(kLinkIndicator), (Runs{{0, 19}}));
  double_click(21);
  EXPECT_FALSE(indicator_runs(kSmartIndicator).empty());
}

// Links and web searches on a desktop where no program opens web links: the
// desktop's opener says so (xdg-open ends with status 3 when no browser is
// installed), or there is no opener at all; the status bar tells it, in the
// interface's language. An opener that opens the address says nothing.
TEST_F(Highlights, ALinkNoProgramCanOpenIsToldInTheStatusBar) {
  QDesktopServices::unsetUrlHandler("http");
  QDesktopServices::unsetUrlHandler("https");
  const std::string browser_variable = std::getenv("BROWSER") ? std::getenv("BROWSER") : "";
  unsetenv("BROWSER");
  const std::filesystem::path log = programs / "opened.log";
  // The desktop's opener, as the test writes it: it notes the address and ends with the status.
  const auto opener = [&](int status) {
    const std::filesystem::path script = programs / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\nexit " << status << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  };
  const auto logged = [&] {
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  struct Way {
    const char* name;
    std::function<void()> open;
  };
  const auto choose = [](const char* command) {
    const char* wrong = testing_support::choose_menu_command(command);
    EXPECT_EQ(wrong, nullptr) << command << ": " << (wrong ? wrong : "");
  };
  const Way ways[] = {
      {"a double-clicked link", [&] { double_click(14); }},
      {"the user-defined languages' collection", [&] { choose("IDM_LANG_UDLCOLLECTION_PROJECT_SITE"); }},
      {"the online help", [&] { choose("IDM_ONLINEDOCUMENT"); }},
      {"a web search", [&] { choose("IDM_EDIT_SEARCHONINTERNET"); }},
  };
  struct Desktop {
    const char* name;
    int opener_status;  // -1: no opener on PATH
    bool told;
  };
  const Desktop desktops[] = {{"xdg-open without a browser", 3, true}, {"no opener at all", -1, true},
                              {"a browser", 0, false}};
  type("see https://example.org/a?b=1 more");
  for (const bool es : {false, true}) {
    state().settings.spanish = es;
    refresh_menus(state());
    const std::string told = es ? "No hay ningún navegador web." : "No web browser is available.";
    for (const Desktop& desktop : desktops) {
      std::filesystem::remove(programs / "xdg-open");
      if (desktop.opener_status >= 0) opener(desktop.opener_status);
      for (const Way& way : ways) {
        SCOPED_TRACE(std::string(es ? "es, " : "en, ") + desktop.name + ", " + way.name);
        std::filesystem::remove(log);
        state().status_hint.reset();
        host::host_state().status[0].clear();
        way.open();
        if (desktop.opener_status >= 0) {
          ASSERT_TRUE(QTest::qWaitFor([&] { return !logged().empty(); }, 3000));
          EXPECT_EQ(logged().rfind("https://", 0), 0u) << logged();
        }
        // The opener's end comes back a moment after it wrote its note.
        const auto shown = [&] { return host::host_state().status[0].toStdString() == told; };
        if (desktop.told) EXPECT_TRUE(QTest::qWaitFor(shown, 3000)) << host::host_state().status[0].toStdString();
        else EXPECT_FALSE(QTest::qWaitFor(shown, 500)) << host::host_state().status[0].toStdString();
      }
    }
  }
  if (!browser_variable.empty()) setenv("BROWSER", browser_variable.c_str(), 1);
}

// A note the status bar shows while the caret stays put follows the
// language chosen meanwhile, as Preferences applies it.
TEST_F(Highlights, AStatusBarNoteFollowsTheLanguageChosenWhileItIsShown) {
  QDesktopServices::unsetUrlHandler("http");
  QDesktopServices::unsetUrlHandler("https");
  const std::string browser_variable = std::getenv("BROWSER") ? std::getenv("BROWSER") : "";
  unsetenv("BROWSER");
  std::filesystem::remove(programs / "xdg-open");  // no opener at all
  type("see https://example.org/a?b=1 more");
  state().settings.spanish = false;
  refresh_menus(state());
  double_click(14);
  const auto shown = [](const char* text) {
    return QTest::qWaitFor([&] { return host::host_state().status[0].toStdString() == text; }, 3000);
  };
  EXPECT_TRUE(shown("No web browser is available.")) << host::host_state().status[0].toStdString();
  for (const bool es : {true, false}) {
    state().settings.spanish = es;
    apply_preferences(state());
    QApplication::processEvents();
    EXPECT_TRUE(shown(es ? "No hay ning\u00FAn navegador web." : "No web browser is available."))
        << host::host_state().status[0].toStdString();
  }
  if (!browser_variable.empty()) setenv("BROWSER", browser_variable.c_str(), 1);
}

}  // namespace
}  // namespace pellucor

#include "highlights_test.moc"

// Dark mode in the real window, switched on and off from the Preferences
// dialog's dark-mode page as a person does: the frame (menu bar, toolbar,
// tab bars, status bar, zone captions, the panels' lists and search box)
// and every dialog's background, edits, lists and buttons take the dark
// colours, and the light look comes back when dark mode goes off.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/chrome_palette.h"
#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/app_state.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/state_cell.h"
#include "src/desktop/window/ui_state.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/every_surface.h"
#include "tests/gui/support/main_window_env.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/modal_helper.h"

namespace pellucor {
namespace {

using testing_support::control_of;
using testing_support::dialog_of;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

constexpr int kDefaultWidth = 1166, kDefaultHeight = 756;

void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void command(const char* name) {
  const char* wrong = testing_support::choose_menu_command(name);
  ASSERT_EQ(wrong, nullptr) << name << ": " << wrong;
  settle();
}

void click(int32_t kind, int32_t id) {
  auto* button = control_of<QAbstractButton>(kind, id);
  ASSERT_NE(button, nullptr) << kind << "/" << id;
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  settle();
}

void escape(int32_t kind) {
  if (QDialog* d = dialog_of(kind)) QTest::keyClick(d, Qt::Key_Escape);
  settle();
  if (host::is_dialog_open(kind)) host::close_dialog(kind);
  settle();
}

// The colour most of a rectangle of the image shows.
QColor dominant(const QImage& image, const QRect& area) {
  std::map<QRgb, int> counts;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  QRgb best = 0;
  int most = -1;
  for (const auto& [colour, n] : counts)
    if (n > most) {
      best = colour;
      most = n;
    }
  return QColor(best);
}

bool looks_dark(const QColor& c) { return c.lightness() < 110; }

// The colour most of each shown control of a window shows, and the
// window's own, by class, control id and place; the editor views (coloured
// by the styles) and colour buttons (the user's colours) left out. For the
// main window, the frame's own regions: toolbar band, tab bars, status bar
// and zone captions.
using Look = std::map<std::string, QColor>;

Look look_of(QWidget* window) {
  Look look;
  const QImage shot = window->grab().toImage();
  std::vector<QWidget*> widgets{window};
  for (QWidget* w : window->findChildren<QWidget*>()) widgets.push_back(w);
  for (QWidget* w : widgets) {
    if (!w->isVisibleTo(window) || w->width() < 6 || w->height() < 6) continue;
    bool skip = !w->property("pellucorColour").toString().isEmpty() || qobject_cast<host::FrameWidget*>(w) ||
                w == host::host_state().main.data();
    for (QWidget* up = w; up && up != window; up = up->parentWidget()) skip = skip || up->inherits("ScintillaEditBase");
    if (skip) continue;
    const QRect area(w->mapTo(window, QPoint(0, 0)), w->size());
    const std::string key = std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() +
                            "' id " + std::to_string(w->property("pellucorControlId").toInt()) + " at " +
                            std::to_string(area.x()) + "," + std::to_string(area.y());
    look[key] = dominant(shot, area);
  }
  if (window != host::host_state().main.data()) return look;
  host::FrameWidget* frame = host::host_state().main->frame();
  const QImage framed = frame->grab().toImage();
  const FrameLayout& l = frame->layout();
  std::vector<std::pair<std::string, Rect>> regions{{"toolbar", Rect{0, 0, frame->width(), l.top_band}},
                                                   {"tab bar 0", l.tab_bars[0].bar},
                                                   {"status bar", l.status_parts[0]}};
  for (int z = 0; z < 3; ++z) regions.push_back({"caption " + std::to_string(z), frame->caption_band(z)});
  for (const auto& [name, r] : regions)
    if (!r.empty()) look["frame " + name] = dominant(framed, QRect(r.left, r.top, r.width(), r.height()));
  return look;
}

// Dark mode on (7132) or off (7131) on the Preferences dialog's dark-mode
// page; the dialog closed again unless `stay_open`.
void choose_mode(bool dark, bool stay_open = false) {
  command("IDM_SETTING_PREFERENCE");
  auto* pages = control_of<QListWidget>(2, 1);
  ASSERT_NE(pages, nullptr);
  pages->setCurrentRow(5);
  settle();
  click(2, dark ? 7132 : 7131);
  if (!stay_open) escape(2);
}

// The incremental search bar's edit after a search for a word the text
// lacks: its not-found background.
QColor not_found_mark() {
  command("IDM_SEARCH_FINDINCREMENT");
  auto* edit = control_of<QLineEdit>(15, 1682);
  if (!edit) {
    ADD_FAILURE() << "no search bar edit";
    return {};
  }
  QTest::keyClicks(edit, "zzqq");
  settle();
  const QColor c = dominant(edit->grab().toImage(), edit->rect().adjusted(3, 3, -3, -3));
  escape(15);
  return c;
}

class DarkMode : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<AppState>();
    owned->settings.spanish = true;
    state = owned.get();
    testing_support::show_window_with_new_document(std::move(owned));
    host::host_state().main->resize(kDefaultWidth, kDefaultHeight);
    refresh_menus(*state);
    push_ui_state(*state);
    refresh_status_bar(*state);
    settle();
  }
  void TearDown() override {
    if (state->settings.dark) choose_mode(false);
    take_app_state().reset();
    settle();
  }
  // The main window and its first menu, then every dialog and panel opened
  // as a person opens it, looked at and closed.
  std::map<std::string, Look> looks() {
    std::map<std::string, Look> out;
    QWidget* main = host::host_state().main.data();
    out["main window"] = look_of(main);
    if (QWidget* bar = host::host_state().main->menuWidget(); bar && !bar->actions().isEmpty() && bar->actions().front()->menu()) {
      QMenu* menu = bar->actions().front()->menu();
      menu->popup(main->mapToGlobal(QPoint(10, 20)));
      settle();
      out["first menu"]["the menu"] = dominant(menu->grab().toImage(), menu->rect().adjusted(2, 2, -2, -2));
      menu->hide();
      settle();
    }
    const char* folder = std::getenv("PELLUCOR_SCREENSHOTS");
    for (const testing_support::Surface& surface : testing_support::every_surface()) {
      EXPECT_TRUE(surface.open()) << surface.name;
      if (QWidget* shown = surface.widget(); shown && shown->isVisible()) {
        out[surface.name] = look_of(shown);
        // With PELLUCOR_SCREENSHOTS=<folder>, each one is saved there for a look by eye.
        if (folder)
          shown->grab().save(QString("%1/%2-%3.png").arg(folder, QString::fromStdString(surface.name),
                                                         host::dark_mode() ? "dark" : "light"));
      }
      surface.close();
    }
    return out;
  }
  AppState* state = nullptr;
};

TEST_F(DarkMode, TheFrameAndEveryDialogGoDarkAndComeBackLight) {
  command("IDM_VIEW_FUNC_LIST");
  command("IDM_VIEW_DOCLIST");
  const std::map<std::string, Look> light = looks();
  EXPECT_EQ(not_found_mark().name().toStdString(), "#ffb6bd");
  choose_mode(true);
  ASSERT_TRUE(state->settings.dark);
  ASSERT_TRUE(host::dark_mode());
  // The error background of the dark colours.
  EXPECT_EQ(not_found_mark().name().toStdString(), "#b00000");
  for (const auto& [surface, look] : looks()) {
    EXPECT_FALSE(look.empty()) << surface;
    for (const auto& [place, colour] : look)
      EXPECT_TRUE(looks_dark(colour)) << surface << ": light " << place << " " << colour.name().toStdString();
  }
  // Back to the light look, as it was before (within the small change of a
  // button that the surfaces themselves enabled or greyed meanwhile).
  choose_mode(false);
  ASSERT_FALSE(host::dark_mode());
  EXPECT_EQ(not_found_mark().name().toStdString(), "#ffb6bd");
  const std::map<std::string, Look> again = looks();
  for (const auto& [surface, look] : light) {
    ASSERT_TRUE(again.count(surface)) << surface;
    for (const auto& [place, colour] : look) {
      auto found = again.at(surface).find(place);
      if (found == again.at(surface).end()) continue;  // a control placed anew
      const QColor now = found->second;
      const int change = std::max({std::abs(now.red() - colour.red()), std::abs(now.green() - colour.green()),
                                   std::abs(now.blue() - colour.blue())});
      EXPECT_LE(change, 32) << surface << ": " << place << " " << now.name().toStdString() << " was "
                            << colour.name().toStdString();
    }
  }
}

intptr_t sci(uint32_t view, uint32_t message, uintptr_t w = 0, intptr_t l = 0) {
  return host::send_view_message(view, message, w, l);
}

// The results view (view 4) after a Find All in the document, in dark mode:
// the file line, the hit lines and their found words stand on the dark
// background, the header band keeps its own light green with dark text, and
// every line's text stands out from what is behind it, the line with the
// caret as well.
TEST_F(DarkMode, TheSearchResultsViewShowsEachLineReadablyOnTheDarkColours) {
  choose_mode(true);
  ASSERT_TRUE(host::dark_mode());
  host::send_view_message(state->active_pane, 2181 /* SCI_SETTEXT */, 0,
                          reinterpret_cast<intptr_t>("alpha beta\nalpha\n"));
  event(6, 0, 0, nullptr);
  command("IDM_SEARCH_FIND");
  click(1, 100);
  auto* what = control_of<QComboBox>(1, 1);
  ASSERT_NE(what, nullptr);
  what->setEditText("alpha");
  click(1, 15);  // Find All
  escape(1);
  QWidget* view = host::view_widget(4);
  ASSERT_TRUE(view && view->isVisible());
  ASSERT_GE(sci(4, 2154 /* SCI_GETLINECOUNT */), 4);
  // The caret on the header line, as the results come; then on a hit line.
  for (const intptr_t caret_line : {0, 2}) {
    sci(4, 2024 /* SCI_GOTOLINE */, static_cast<uintptr_t>(caret_line));
    settle();
    const QImage shot = view->grab().toImage();
    const int height = static_cast<int>(sci(4, 2279 /* SCI_TEXTHEIGHT */, 0));
    for (intptr_t line = 0; line < 4; ++line) {
      const int y = static_cast<int>(sci(4, 2165 /* SCI_POINTYFROMPOSITION */, 0, sci(4, 2167, static_cast<uintptr_t>(line))));
      // Right of the fold margin, over the line's text.
      const QRect band(24, y, 300, height);
      const QColor back = dominant(shot, band);
      int contrast = 0;
      for (int py = band.top(); py <= band.bottom(); ++py)
        for (int px = band.left(); px <= band.right(); ++px)
          contrast = std::max(contrast, std::abs(QColor(shot.pixel(px, py)).lightness() - back.lightness()));
      const std::string where = "line " + std::to_string(line) + ", caret on line " + std::to_string(caret_line);
      EXPECT_GE(contrast, 80) << where << ": text hardly shows on " << back.name().toStdString();
      if (line == 0 && caret_line != 0)
        EXPECT_EQ(back.name().toStdString(), "#8faf9f") << where << ": the header band";
      else if (line != 0)
        EXPECT_TRUE(looks_dark(back)) << where << ": light " << back.name().toStdString();
    }
    // The found word of the first hit line, in its own colour on the dark background.
    const intptr_t hit = sci(4, 2167 /* SCI_POSITIONFROMLINE */, 2);
    std::string text(static_cast<size_t>(sci(4, 2350 /* SCI_LINELENGTH */, 2)) + 1, '\0');
    sci(4, 2153 /* SCI_GETLINE */, 2, reinterpret_cast<intptr_t>(text.data()));
    const size_t word = text.find("alpha");
    ASSERT_NE(word, std::string::npos) << text;
    const intptr_t at = hit + static_cast<intptr_t>(word);
    EXPECT_EQ(sci(4, 2010 /* SCI_GETSTYLEAT */, static_cast<uintptr_t>(at)), 4);
    EXPECT_EQ(sci(4, 2482 /* SCI_STYLEGETBACK */, 4), 0x3F3F3F);
    EXPECT_EQ(sci(4, 2481 /* SCI_STYLEGETFORE */, 4), 0x8CE0CC);  // 0xCCE08C as red, green, blue
  }
  if (const char* folder = std::getenv("PELLUCOR_SCREENSHOTS"))
    view->grab().save(QString("%1/results-view-dark.png").arg(folder));
  host::set_zone_content(1, "", "", -1);
  settle();
}

// The parameter hint typed in a C++ text: in dark mode it stands on a dark
// background with readable text, as the text behind it does; back in light
// mode it is the light box again.
TEST_F(DarkMode, AParameterHintStandsOnTheColoursOfTheText) {
  state->settings.call_tip = true;
  command("IDM_LANG_CPP");
  auto hint_look = [&](bool dark) -> std::pair<QColor, int> {
    choose_mode(dark);
    EXPECT_EQ(host::dark_mode(), dark);
    host::send_view_message(state->active_pane, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>("int x = "));
    host::send_view_message(state->active_pane, 2025 /* SCI_GOTOPOS */, 8, 0);
    event(6, 0, 0, nullptr);
    QWidget* view = host::view_widget(state->active_pane);
    view->setFocus();
    QTest::keyClicks(view, "max(");
    settle();
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && (w->windowFlags() & Qt::ToolTip) == Qt::ToolTip) tip = w;
    if (!tip) {
      ADD_FAILURE() << "no parameter hint shown, dark " << dark;
      return {};
    }
    const QImage shot = tip->grab().toImage();
    const QColor back = dominant(shot, shot.rect().adjusted(2, 2, -2, -2));
    int contrast = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        contrast = std::max(contrast, std::abs(QColor(shot.pixel(x, y)).lightness() - back.lightness()));
    if (const char* folder = std::getenv("PELLUCOR_SCREENSHOTS"))
      shot.save(QString("%1/parameter-hint-%2.png").arg(folder, dark ? "dark" : "light"));
    host::send_view_message(state->active_pane, 2201 /* SCI_CALLTIPCANCEL */, 0, 0);
    settle();
    return {back, contrast};
  };
  const auto [dark_back, dark_contrast] = hint_look(true);
  EXPECT_TRUE(looks_dark(dark_back)) << "a light hint: " << dark_back.name().toStdString();
  EXPECT_GE(dark_contrast, 80) << "its text hardly shows";
  const auto [light_back, light_contrast] = hint_look(false);
  EXPECT_EQ(light_back.name().toStdString(), "#ffffff");
  EXPECT_GE(light_contrast, 80);
}

// The editor's vertical scroll bar over a long text seen from its top: the
// lightness of its handle (just below the upper arrow) and of its groove
// (just above the lower arrow), in the middle of the bar.
std::pair<int, int> handle_and_groove_lightness() {
  auto* area = qobject_cast<QAbstractScrollArea*>(host::view_widget(state_cell_access()->state->active_pane));
  if (!area) return {0, 0};
  QScrollBar* bar = area->verticalScrollBar();
  const QImage shot = bar->grab().toImage();
  const int x = shot.width() / 2, arrow = bar->width();
  return {QColor(shot.pixel(x, arrow + 8)).lightness(), QColor(shot.pixel(x, shot.height() - arrow - 8)).lightness()};
}

TEST_F(DarkMode, AScrollBarsHandleStandsOutFromItsGroove) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + "\n";
  host::send_view_message(state->active_pane, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>(text.c_str()));
  event(6, 0, 0, nullptr);
  settle();
  choose_mode(true);
  ASSERT_TRUE(host::dark_mode());
  settle();
  const auto [handle, groove] = handle_and_groove_lightness();
  EXPECT_LT(groove, 110) << "a light groove";
  EXPECT_GE(handle - groove, 40) << "handle and groove: lightness " << handle << " and " << groove;
}

// The WCAG contrast ratio of two colours (0xRRGGBB or QColor).
double contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](int v) {
      const double x = v / 255.0;
      return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A view's colour as the view holds it (blue in the high byte), as a QColor.
QColor view_colour(intptr_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// How each byte of a view's text shows: its style's foreground, background,
// bold and italic, as the view holds them once the text is styled.
using TextLook = std::vector<std::array<intptr_t, 4>>;
TextLook text_look(uint32_t view) {
  sci(view, 4003 /* SCI_COLOURISE */, 0, -1);
  TextLook look;
  const intptr_t length = sci(view, 2006 /* SCI_GETLENGTH */);
  for (intptr_t at = 0; at < length; ++at) {
    const auto style = static_cast<uintptr_t>(sci(view, 2010 /* SCI_GETSTYLEAT */, static_cast<uintptr_t>(at)));
    look.push_back({sci(view, 2481 /* SCI_STYLEGETFORE */, style), sci(view, 2482 /* SCI_STYLEGETBACK */, style),
                    sci(view, 2483 /* SCI_STYLEGETBOLD */, style), sci(view, 2484 /* SCI_STYLEGETITALIC */, style)});
  }
  return look;
}

// A Markdown file with a heading, bold text, a code block and a comment.
constexpr const char* kMarkdown = "# Notes\n\nSome **bold** words and `code`.\n\n```\nblock\n```\n\n<!-- a remark -->\n";

class DarkModeFiles : public DarkMode {
 protected:
  void SetUp() override {
    DarkMode::SetUp();
    char name[] = "/tmp/pellucor-dark-XXXXXX";
    folder = ::mkdtemp(name);
  }
  void TearDown() override {
    DarkMode::TearDown();
    std::filesystem::remove_all(folder);
  }
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = (folder / name).string();
    std::ofstream(path) << text;
    return path;
  }
  void open(const std::string& path) {
    ASSERT_TRUE(open_paths(*state, path)) << path;
    settle();
  }
  Document& document_named(const std::string& name) {
    for (auto& [id, d] : state->documents)
      if (d.name == name) return d;
    ADD_FAILURE() << "no document " << name;
    static Document none;
    return none;
  }
  std::filesystem::path folder;
};

constexpr const char* kLightMarkdown = "udl:Markdown (preinstalled)";
constexpr const char* kDarkMarkdown = "udl:Markdown (preinstalled dark mode)";

// Dark mode switched on in Preferences while a Markdown file opened by its
// name and the Document Map are shown: the file takes the dark Markdown
// language and looks in its view and in the map as the same file opened
// afresh in dark mode does; a Markdown file whose language the user picked
// from the menu keeps it, as does one given C++. Started again in light mode
// and then in dark mode from the session, which keeps each file's language
// but not who chose it: C++ stays, and a Markdown language, which the name
// gives in one of the modes, is the one the name gives in the mode of that
// start.
TEST_F(DarkModeFiles, OnWhileRunningTheFilesLanguageAndTheDocumentMapFollowTheMode) {
  for (const bool spanish : {true, false}) {
    const std::string where = spanish ? "Spanish" : "English";
    state->settings.spanish = spanish;
    open(file("picked.md", kMarkdown));
    command("IDM_LANG_MARKDOWN");
    open(file("chosen.md", kMarkdown));
    command("IDM_LANG_CPP");
    open(file("notes.md", kMarkdown));
    ASSERT_EQ(document_named("notes.md").language, kLightMarkdown);
    if (!state->document_map_shown) command("IDM_VIEW_DOC_MAP");
    ASSERT_TRUE(state->document_map_shown);
    const QColor light_map = dominant(host::view_widget(2)->grab().toImage(), host::view_widget(2)->rect());

    // The views change while Preferences is still open.
    choose_mode(true, true);
    ASSERT_TRUE(host::dark_mode()) << where;
    EXPECT_EQ(document_named("notes.md").language, kDarkMarkdown) << where;
    EXPECT_EQ(document_named("picked.md").language, kLightMarkdown) << where;
    EXPECT_EQ(document_named("chosen.md").language, "cpp") << where;
    const TextLook switched = text_look(state->active_pane), map = text_look(2);
    const QImage map_shot = host::view_widget(2)->grab().toImage();
    escape(2);
    open(file("fresh.md", kMarkdown));
    EXPECT_EQ(document_named("fresh.md").language, kDarkMarkdown) << where;
    const TextLook fresh = text_look(state->active_pane);
    EXPECT_EQ(switched, fresh) << where << ": the switched file and the one opened in dark mode";
    EXPECT_EQ(map, fresh) << where << ": the Document Map";
    const QColor dark_map = dominant(map_shot, map_shot.rect());
    EXPECT_TRUE(looks_dark(dark_map)) << where << ": the map stays " << dark_map.name().toStdString() << ", was "
                                      << light_map.name().toStdString();

    // Quit and start again from the session, in light mode, then in dark mode.
    const std::string session_file = (folder / "session.json").string();
    for (const bool dark : {false, true}) {
      ASSERT_TRUE(save_session(*state, session_file)) << where;
      if (state->settings.dark) choose_mode(false);
      take_app_state().reset();
      settle();
      auto owned = std::make_unique<AppState>();
      owned->settings.spanish = spanish;
      owned->settings.dark = dark;
      state = owned.get();
      testing_support::show_window_with_new_document(std::move(owned));
      host::host_state().main->resize(kDefaultWidth, kDefaultHeight);
      push_ui_state(*state);
      ASSERT_TRUE(load_session(*state, session_file)) << where;
      settle();
      const std::string mode = where + (dark ? ", started in dark mode" : ", started in light mode");
      EXPECT_EQ(document_named("notes.md").language, dark ? kDarkMarkdown : kLightMarkdown) << mode;
      EXPECT_EQ(document_named("fresh.md").language, dark ? kDarkMarkdown : kLightMarkdown) << mode;
      EXPECT_EQ(document_named("picked.md").language, dark ? kDarkMarkdown : kLightMarkdown) << mode;
      EXPECT_EQ(document_named("chosen.md").language, "cpp") << mode;
      // Switched while running, each keeps what it has now.
      choose_mode(!dark, true);
      EXPECT_EQ(document_named("notes.md").language, dark ? kLightMarkdown : kDarkMarkdown) << mode;
      EXPECT_EQ(document_named("picked.md").language, dark ? kLightMarkdown : kDarkMarkdown) << mode;
      EXPECT_EQ(document_named("chosen.md").language, "cpp") << mode;
      escape(2);
      choose_mode(dark);
    }
    choose_mode(false);
    take_app_state().reset();
    settle();
    auto owned = std::make_unique<AppState>();
    state = owned.get();
    testing_support::show_window_with_new_document(std::move(owned));
    std::filesystem::remove(session_file);
  }
}

// In dark mode each text of a C++ and of a Markdown file, comments above
// all, stands out from what is behind it by the contrast ratio body text
// needs (4.5 to 1): the style of each character as the view holds it, and
// the comment line as the view paints it.
TEST_F(DarkModeFiles, EveryTextOfACppAndAMarkdownFileIsReadableOnItsBackground) {
  choose_mode(true);
  ASSERT_TRUE(host::dark_mode());
  struct Case {
    const char* name;
    std::string text;
    std::string comment;  // the line that holds only a comment
  };
  for (const bool spanish : {true, false}) {
    state->settings.spanish = spanish;
    const Case cases[] = {{"main.cpp", "// the sum\nint main() { return 1 + 2; /* done */ }\n", "// the sum"},
                          {"notes.md", kMarkdown, "<!-- a remark -->"}};
    for (const Case& c : cases) {
      open(file(c.name, c.text));
      const uint32_t view = state->active_pane;
      const TextLook look = text_look(view);
      std::map<std::string, std::string> faint;  // colours on background -> the text shown so
      for (size_t at = 0; at < look.size(); ++at) {
        if (c.text[at] == ' ' || c.text[at] == '\n') continue;
        const QColor fore = view_colour(look[at][0]), back = view_colour(look[at][1]);
        const double ratio = contrast(fore, back);
        if (ratio < 4.5)
          faint[fore.name().toStdString() + " on " + back.name().toStdString() + " (" + std::to_string(ratio) + ")"] +=
              c.text[at];
      }
      EXPECT_EQ(faint, (std::map<std::string, std::string>{})) << c.name;
      // The comment's line as painted: its text against the line's background.
      const size_t start = c.text.find(c.comment);
      const intptr_t line = sci(view, 2166 /* SCI_LINEFROMPOSITION */, start);
      sci(view, 2024 /* SCI_GOTOLINE */, static_cast<uintptr_t>(line + 1));
      settle();
      const QImage shot = host::view_widget(view)->grab().toImage();
      const int y = static_cast<int>(sci(view, 2165 /* SCI_POINTYFROMPOSITION */, 0, static_cast<intptr_t>(start)));
      const int x = static_cast<int>(sci(view, 2164 /* SCI_POINTXFROMPOSITION */, 0, static_cast<intptr_t>(start)));
      const int height = static_cast<int>(sci(view, 2279 /* SCI_TEXTHEIGHT */, 0));
      const QRect band(x, y, 8 * static_cast<int>(c.comment.size()), height);
      const QColor back = dominant(shot, band);
      double most = 0;
      for (int py = band.top(); py <= band.bottom(); ++py)
        for (int px = band.left(); px <= band.right(); ++px) most = std::max(most, contrast(shot.pixel(px, py), back));
      EXPECT_GE(most, 4.5) << c.name << ": the comment's line on " << back.name().toStdString();
    }
  }
}

// In dark mode a greyed item of a menu shows its text once, in the disabled
// text colour, not blurred by a lighter copy of it drawn a pixel away.
TEST_F(DarkMode, AGreyedMenuItemShowsItsTextOnceInTheDisabledColour) {
  choose_mode(true);
  ASSERT_TRUE(host::dark_mode());
  for (const bool spanish : {true, false}) {
    state->settings.spanish = spanish;
    refresh_menus(*state);
    QMenuBar* bar = qobject_cast<QMenuBar*>(host::host_state().main->menuWidget());
    ASSERT_NE(bar, nullptr);
    QMenu* edit = bar->actions()[1]->menu();
    ASSERT_NE(edit, nullptr);
    edit->popup(bar->mapToGlobal(bar->actionGeometry(bar->actions()[1]).bottomLeft()));
    settle();
    QAction* undo = testing_support::find_menu_item(edit, 42003 /* IDM_EDIT_UNDO */);
    ASSERT_TRUE(undo && !undo->isEnabled());
    const QImage shot = edit->grab().toImage();
    const QRect item = edit->actionGeometry(undo);
    const QColor back = dominant(shot, item);
    const QColor greyed = host::chrome_colour(host::kChromeDisabledText);
    int lighter = 0;
    for (int y = item.top(); y <= item.bottom(); ++y)
      for (int x = item.left(); x <= item.right(); ++x)
        if (QColor(shot.pixel(x, y)).lightness() > greyed.lightness() + 12) ++lighter;
    EXPECT_EQ(lighter, 0) << undo->text().toStdString() << ": pixels lighter than the greyed text "
                          << greyed.name().toStdString() << " on " << back.name().toStdString();
    edit->hide();
    settle();
  }
}

// In dark mode the Open dialog's list and detail view buttons show their
// drawings on the dark background, not as light squares.
TEST_F(DarkMode, TheFileDialogsViewButtonsShowTheirDrawingsOnTheDarkBackground) {
  choose_mode(true);
  ASSERT_TRUE(host::dark_mode());
  for (const bool spanish : {true, false}) {
    state->settings.spanish = spanish;
    struct Seen {
      QColor back;
      int drawn = 0, light = 0, area = 0;  // pixels of the icon's place
    };
    std::map<std::string, Seen> seen;
    testing_support::on_next_modal<QFileDialog>([&](QFileDialog& dialog) {
      for (const char* name : {"listModeButton", "detailModeButton"}) {
        auto* button = dialog.findChild<QToolButton*>(name);
        if (!button || !button->isVisible()) continue;
        const QImage shot = button->grab().toImage();
        if (const char* folder = std::getenv("PELLUCOR_SCREENSHOTS")) {
          shot.save(QString("%1/%2.png").arg(folder, name));
          dialog.grab().save(QString("%1/file-dialog.png").arg(folder));
        }
        Seen& look = seen[name];
        look.back = dominant(shot, shot.rect());
        const QSize icon = button->iconSize();
        const QRect place(QPoint((shot.width() - icon.width()) / 2, (shot.height() - icon.height()) / 2), icon);
        look.area = place.width() * place.height();
        for (int y = place.top(); y <= place.bottom(); ++y)
          for (int x = place.left(); x <= place.right(); ++x) {
            const int lightness = QColor(shot.pixel(x, y)).lightness();
            if (std::abs(lightness - look.back.lightness()) >= 80) ++look.drawn;
            if (lightness >= 128) ++look.light;
          }
      }
      dialog.reject();
    });
    command("IDM_FILE_OPEN");
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& [name, look] : seen) {
      EXPECT_TRUE(looks_dark(look.back)) << name << ": " << look.back.name().toStdString();
      EXPECT_GE(look.drawn, 12) << name << ": its drawing hardly shows";
      EXPECT_LT(look.light, look.area / 2) << name << ": a light square";
    }
  }
}

// "Según el sistema" asks the desktop, whose palette stays light while the
// dark palette of the window is in force: dark mode goes off.
TEST_F(DarkMode, FollowingTheSystemReadsTheDesktopsPaletteNotTheWindowsOwn) {
  // The test session has no desktop portal: the desktop palette answers.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  host::system_prefers_dark();  // the first call may still wait for the bus
  settle();
  ASSERT_FALSE(host::system_prefers_dark());
  choose_mode(true);
  ASSERT_TRUE(host::dark_mode());
  EXPECT_FALSE(host::system_prefers_dark());
  command("IDM_SETTING_PREFERENCE");
  auto* pages = control_of<QListWidget>(2, 1);
  ASSERT_NE(pages, nullptr);
  pages->setCurrentRow(5);
  settle();
  click(2, 7133);
  escape(2);
  EXPECT_TRUE(state->settings.palette.follow);
  EXPECT_FALSE(state->settings.dark);
  EXPECT_FALSE(host::dark_mode());
  EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 128);
}

}  // namespace
}  // namespace pellucor

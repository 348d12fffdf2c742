// Every command of the commands table, run in the real window on a small
// fixture: none crashes, and each one either changes what a person can see
// or keep (the documents, their views, the settings, the window, the
// clipboard, a dialog or a box that comes up, a link handed to the desktop),
// or is reported unavailable (greyed in the menus, its key left to the
// editor). A command that is available and changes nothing is a fault: an
// enabled item that does nothing.
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/commands.h"
#include "engine/src/messages.h"
#include "src/desktop/app_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/search/find.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/run_command.h"
#include "src/desktop/window/selection_marks.h"
#include "src/desktop/state_cell.h"
#include "src/settings_json.h"
#include "tests/gui/support/main_window_env.h"
#include "tests/gui/support/main_window_views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

intptr_t send(uint32_t view, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return host::send_view_message(view, message, wparam, lparam);
}

// Links and files handed to the desktop, caught before they reach a browser.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<std::string> urls;
 public slots:
  void open(const QUrl& url) { urls.push_back(url.toString().toStdString()); }
};

// Closes every modal window that comes up (boxes, file and print dialogs,
// prompts) as Escape would, and counts them.
class ModalCloser {
 public:
  ModalCloser() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      ++count;
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      else modal->close();
    });
    timer_.start();
  }
  int count = 0;

 private:
  QTimer timer_;
};

// Whether the program was asked to end (the loop's quit): a nested loop then
// ends at once. The request is taken back so that the sweep goes on.
bool take_back_quit() {
  QEventLoop probe;
  QTimer::singleShot(0, &probe, [&probe] { probe.exit(7); });
  if (probe.exec() == 7) return false;
  // Running the application's own loop clears the request.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  return true;
}

// What a person can see or keep, as one text.
std::string fingerprint(const AppState& state) {
  std::ostringstream out;
  out << "pane " << state.active_pane << "\n";
  for (uint32_t p = 0; p < 2; ++p) {
    out << "tabs" << p << " active " << state.panes[p].active << ":";
    for (const Tab& tab : state.panes[p].tabs)
      out << " " << tab.document << (tab.pinned ? "p" : "") << "c" << int(tab.color) << (tab.rtl ? "r" : "");
    out << "\n";
  }
  for (const auto& [id, d] : state.documents)
    out << "doc " << id << " " << d.name << " " << d.path << " " << d.language << " " << int(d.encoding.kind) << "." << d.encoding.code_page
        << " ro" << d.read_only_request << d.file_read_only << d.monitoring << " fd" << d.format_dirty << "\n";
  for (uint32_t view = 0; view < 2; ++view) {
    out << "view " << view << " [" << testing_support::view_text(view) << "]";
    const intptr_t selections = send(view, 2570 /* SCI_GETSELECTIONS */);
    for (intptr_t i = 0; i < selections; ++i)
      out << " " << send(view, 2579 /* SCI_GETSELECTIONNANCHOR */, i) << "-"
          << send(view, 2577 /* SCI_GETSELECTIONNCARET */, i);
    out << " rect" << send(view, 2372 /* SCI_SELECTIONISRECTANGLE */) << " zoom" << send(view, 2374 /* SCI_GETZOOM */)
        << " wrap" << send(view, 2269 /* SCI_GETWRAPMODE */) << " ws" << send(view, 2020 /* SCI_GETVIEWWS */)
        << " eol" << send(view, 2355 /* SCI_GETVIEWEOL */) << " guides" << send(view, 2133 /* SCI_GETINDENTATIONGUIDES */)
        << " ro" << send(view, 2140 /* SCI_GETREADONLY */) << " over" << send(view, 2187 /* SCI_GETOVERTYPE */)
        << " first" << send(view, 2152 /* SCI_GETFIRSTVISIBLELINE */) << " x" << send(view, 2398 /* SCI_GETXOFFSET */)
        << " eolmode" << send(view, 2030 /* SCI_GETEOLMODE */) << " wrapvis"
        << send(view, 2461 /* SCI_GETWRAPVISUALFLAGS */) << " list" << send(view, 2102 /* SCI_AUTOCACTIVE */);
    // A call tip shown, and which signature of which call it shows.
    if (send(view, 2202 /* SCI_CALLTIPACTIVE */))
      out << " tip " << state.typing.call_tip.document << "@" << state.typing.call_tip.anchor << "#"
          << state.typing.call_tip.index;
    const intptr_t lines = send(view, 2154 /* SCI_GETLINECOUNT */);
    for (intptr_t line = 0; line < lines; ++line)
      out << " L" << line << ":" << send(view, 2046 /* SCI_MARKERGET */, line) << "/"
          << send(view, 2228 /* SCI_GETLINEVISIBLE */, line) << send(view, 2230 /* SCI_GETFOLDEXPANDED */, line);
    const intptr_t length = send(view, 2006 /* SCI_GETLENGTH */);
    for (intptr_t pos = 0; pos < length; ++pos)
      if (intptr_t on = send(view, 2506 /* SCI_INDICATORALLONFOR */, pos)) out << " i" << pos << ":" << on;
    out << "\n";
  }
  auto settings = write_settings_text(state.settings);
  out << "settings " << (settings ? *settings : std::string("?")) << "\n";
  out << "macro " << state.macro.recording << " " << state.macro.steps.size() << "\n";
  out << "recent " << state.recent_files.size() << " docks " << state.docks[0].selected << " "
      << state.docks[1].selected << " modes " << state.distraction_free << state.full_screen << state.post_it << "\n";
  const host::HostState& hs = host::host_state();
  const QRect g = hs.main->geometry();
  out << "window " << g.x() << "," << g.y() << "," << g.width() << "," << g.height() << " state "
      << int(hs.main->windowState()) << " flags " << int(hs.main->windowFlags()) << " visible "
      << hs.main->isVisible() << " ui " << hs.ui_flags << " title " << hs.main->windowTitle().toStdString() << "\n";
  for (int i = 0; i < 6; ++i) out << "status" << i << " " << hs.status[i].toStdString() << "\n";
  for (int32_t kind = 0; kind < 64; ++kind)
    if (host::is_dialog_open(kind)) out << "dialog " << kind << "\n";
  // The document switcher's popup over the window.
  const QWidget* switcher = hs.main->findChild<QWidget*>("documentSwitcher");
  out << "switcher " << (switcher && switcher->isVisible()) << "\n";
  // The menu items' enabled and checked marks as last sent to the menus.
  for (const auto& [number, item] : state.menu_states) out << "item " << number << " " << item << "\n";
  const QWidget* focus = QApplication::focusWidget();
  out << "focus " << (focus == host::view_widget(0) ? "view0" : focus == host::view_widget(1) ? "view1" : "other")
      << "\n";
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  out << "clipboard " << QGuiApplication::clipboard()->text().toStdString();
  if (mime)
    for (const QString& format : mime->formats()) out << " " << format.toStdString();
  out << "\n";
  return out.str();
}

// The files under a folder with their sizes and contents (small ones only).
std::string files_under(const fs::path& folder) {
  std::ostringstream out;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_regular_file()) continue;
    out << it->path().lexically_relative(folder).string() << " " << it->file_size();
    if (it->file_size() < 65536) {
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      out << " " << std::hash<std::string>{}(bytes.str());
    }
    out << "\n";
  }
  return out.str();
}

class CommandSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-sweep-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root / "profile");
    fs::create_directories(root / "empty-path");
    // No program is found on PATH: terminals and browsers report that they
    // are missing instead of starting.
    saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (root / "empty-path").c_str(), 1);
    setenv("PELLUCOR_PRINT_TO_FILE", (root / "print.pdf").c_str(), 1);
    // A new instance of the program is this test executable: it only notes
    // its start (tests/gui/support/gui_main.cpp).
    setenv("PELLUCOR_TEST_STARTS", (root / "starts.log").c_str(), 1);
    for (const char* scheme : {"http", "https", "file"}) QDesktopServices::setUrlHandler(scheme, &urls, "open");
  }
  void TearDown() override {
    for (const char* scheme : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(scheme);
    setenv("PATH", saved_path.c_str(), 1);
    unsetenv("PELLUCOR_PRINT_TO_FILE");
    unsetenv("PELLUCOR_TEST_STARTS");
    take_app_state().reset();
    host::host_state().main->hide();
    fs::remove_all(root);
  }

  // Three files in pane 0 (the first one active and edited, lines 1 to 7
  // selected, bookmarks on lines 0 and 8), a new document in pane 1, text on
  // the clipboard, a closed file in the recent list.
  AppState& install_fixture() {
    take_app_state().reset();
    for (uint32_t pane = 0; pane < 2; ++pane) selection_mark(pane).reset();
    for (const auto& entry : fs::directory_iterator(root))
      if (entry.is_regular_file()) fs::remove(entry.path());
    fs::remove_all(root / "profile");
    fs::create_directories(root / "profile");
    std::string text = "alpha beta\nGamma alpha\nGamma alpha\n\n  \n\tindented  line  \n    four spaces\nf(x) 10\nlast 2\n";
    for (int line = 0; line < 150; ++line) text += "filler " + std::to_string(line) + "\n";
    std::ofstream(root / "a.txt") << text;
    std::string html;
    for (int depth = 0; depth < 9; ++depth) html += std::string(depth, ' ') + "<div>\n";
    html += "<a href=\"x\">link</a>\n";
    for (int depth = 8; depth >= 0; --depth) html += std::string(depth, ' ') + "</div>\n";
    std::ofstream(root / "b.html") << html;
    std::ofstream(root / "c.cpp") << "int x;\n";
    std::ofstream(root / "d.txt") << "closed\n";
    // Modification times: b.html oldest, a.txt, then c.cpp newest.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(root / "b.html", now - std::chrono::hours(3));
    fs::last_write_time(root / "a.txt", now - std::chrono::hours(2));
    fs::last_write_time(root / "c.cpp", now - std::chrono::hours(1));
    auto owned = std::make_unique<AppState>();
    owned->instance.folder = (root / "profile").string();
    owned->settings.spanish = false;
    owned->settings_lookup = build_settings_lookup(Profile::Windows, {});
    AppState& state = *owned;
    open_paths(state, (root / "d.txt").string());
    close_tab(state, true);  // into the recent files
    for (const char* name : {"a.txt", "c.cpp", "b.html"}) open_paths(state, (root / name).string());
    state.active_pane = 1;
    new_document(state);
    send(1, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>("one\ntwo\nthree\n"));
    state.active_pane = 0;
    activate_pane(state, 0, 0);
    install_app_state(std::move(owned));
    host::host_state().main->show();
    QApplication::processEvents();
    send(0, 2025 /* SCI_GOTOPOS */, 0);
    send(0, 2001 /* SCI_ADDTEXT */, 5, reinterpret_cast<intptr_t>("zeta "));  // something to undo
    const intptr_t from = send(0, 2167 /* SCI_POSITIONFROMLINE */, 1);
    const intptr_t to = send(0, 2136 /* SCI_GETLINEENDPOSITION */, 7);
    send(0, 2160 /* SCI_SETSEL */, from, to);
    for (intptr_t line : {0, 8}) send(0, 2043 /* SCI_MARKERADD */, line, 0 /* bookmark */);
    QGuiApplication::clipboard()->setText("clip text");
    QApplication::processEvents();
    return *state_cell_access()->state;
  }

  // What the programs started so far noted (they may still be starting).
  std::string started() {
    std::ifstream in(root / "starts.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root;
  std::string saved_path;
  UrlCatcher urls;
  ModalCloser closer;  // for the whole test: preparations may ask too
};

// Commands whose effect needs more than the fixture: a state prepared first.
std::map<std::string, std::function<void(AppState&)>> preparations() {
  auto select = [](intptr_t from, intptr_t to) {
    return [from, to](AppState&) { send(0, 2160 /* SCI_SETSEL */, from, to); };
  };
  auto caret_on_brace = [](AppState&) {
    const intptr_t line = send(0, 2167 /* SCI_POSITIONFROMLINE */, 7);
    send(0, 2160 /* SCI_SETSEL */, line + 1, line + 1);
  };
  auto run_first = [](std::vector<std::string> names) {
    return [names](AppState& s) {
      for (const std::string& name : names) run_command(s, name);
    };
  };
  auto on_html = [](AppState& s) {
    activate_pane(s, 0, 2);
    send(0, 2160 /* SCI_SETSEL */, 30, 30);
  };
  auto folded = [on_html](AppState& s) {
    on_html(s);
    run_command(s, "IDM_VIEW_FOLDALL");
  };
  auto marked = [](uint32_t style, bool caret_at_end) {
    return [style, caret_at_end](AppState& s) {
      send(0, 2160 /* SCI_SETSEL */, 0, 5);  // "zeta " ... "alpha" is marked from the word at 5
      send(0, 2160 /* SCI_SETSEL */, 5, 10);
      run_command(s, "IDM_SEARCH_MARKALLEXT" + std::to_string(style));
      const intptr_t at = caret_at_end ? send(0, 2006 /* SCI_GETLENGTH */) : 0;
      send(0, 2160 /* SCI_SETSEL */, at, at);
    };
  };
  auto find_marked = [](bool caret_at_end) {
    return [caret_at_end](AppState&) {
      const int indicator = *indicator_for_kind(0);
      send(0, 2500 /* SCI_SETINDICATORCURRENT */, indicator);
      send(0, 2504 /* SCI_INDICATORFILLRANGE */, 5, 5);
      const intptr_t at = caret_at_end ? send(0, 2006 /* SCI_GETLENGTH */) : 0;
      send(0, 2160 /* SCI_SETSEL */, at, at);
    };
  };
  auto recorded = [](AppState& s) {
    run_command(s, "IDM_MACRO_STARTRECORDINGMACRO");
    run_command(s, "IDM_EDIT_UPPERCASE");
    run_command(s, "IDM_MACRO_STOPRECORDINGMACRO");
    send(0, 2160 /* SCI_SETSEL */, 0, 20);
  };
  auto two_selections = [](AppState&) {
    send(0, 2160 /* SCI_SETSEL */, 0, 4);
    send(0, 2573 /* SCI_ADDSELECTION */, 20, 16);
  };
  auto scrolled_down = [](AppState&) {
    send(0, 2024 /* SCI_GOTOLINE */, 0);
    send(0, 2613 /* SCI_SETFIRSTVISIBLELINE */, 100);
  };
  auto on_clipboard = [](const char* type, const char* contents) {
    return [type, contents](AppState&) {
      auto* data = new QMimeData();
      data->setText("plain");
      data->setData(type, contents);
      QGuiApplication::clipboard()->setMimeData(data);
    };
  };
  auto on_link = [](AppState&) {
    send(0, 2003 /* SCI_INSERTTEXT */, 0, reinterpret_cast<intptr_t>("https://example.org/ "));
    send(0, 2160 /* SCI_SETSEL */, 3, 3);
  };
  // A line wider than the view, selected.
  auto long_line = [](AppState&) {
    std::string words;
    for (int i = 0; i < 200; ++i) words += "word ";
    send(0, 2160 /* SCI_SETSEL */, 0, 0);
    send(0, 2003 /* SCI_INSERTTEXT */, 0, reinterpret_cast<intptr_t>((words + "\n").c_str()));
    send(0, 2160 /* SCI_SETSEL */, 0, static_cast<intptr_t>(words.size()));
  };
  // A text of its own at the start of the document, selected.
  auto selected_text = [](const char* text) {
    return [text](AppState&) {
      send(0, 2003 /* SCI_INSERTTEXT */, 0, reinterpret_cast<intptr_t>(text));
      send(0, 2160 /* SCI_SETSEL */, 0, static_cast<intptr_t>(std::strlen(text)));
    };
  };
  // The caret after text typed on the empty line 3 of a C++ document.
  auto typed_in_cpp = [](const char* typed, std::vector<std::string> then) {
    return [typed, then](AppState& s) {
      run_command(s, "IDM_LANG_CPP");
      const intptr_t line = send(0, 2167 /* SCI_POSITIONFROMLINE */, 3);
      send(0, 2160 /* SCI_SETSEL */, line, line);
      send(0, 2001 /* SCI_ADDTEXT */, std::strlen(typed), reinterpret_cast<intptr_t>(typed));
      for (const std::string& name : then) run_command(s, name);
    };
  };
  auto away_from_the_view = [](AppState&) { QApplication::focusWidget() ? QApplication::focusWidget()->clearFocus() : void(); };
  // A Find All in the active document, so that the results hold hits.
  auto found = [](AppState& s) {
    run_command(s, "IDM_SEARCH_FIND");
    host::set_control_value(1, 1, "alpha");
    run_find_dialog_action(s, 15);
    host::close_dialog(1);
  };
  std::map<std::string, std::function<void(AppState&)>> table = {
      {"IDM_SEARCH_GOTONEXTFOUND", found},
      {"IDM_SEARCH_GOTOPREVFOUND", found},
      {"IDM_FOCUS_ON_FOUND_RESULTS", found},
      {"IDM_EDIT_REDO", [](AppState&) { send(0, 2176 /* SCI_UNDO */); }},
      // The desktop opens the active file with another program by default.
      {"IDM_FILE_OPEN_DEFAULT_VIEWER",
       [](AppState& s) {
         const Pane& pane = s.panes[s.active_pane];
         s.default_viewer = std::make_pair(s.documents.at(pane.tabs[pane.active].document).path, true);
       }},
      {"SCI_REDO", [](AppState&) { send(0, 2176 /* SCI_UNDO */); }},
      {"IDM_EDIT_LTR", run_first({"IDM_EDIT_RTL"})},
      {"IDM_VIEW_ZOOMRESTORE", [](AppState&) { send(0, 2373 /* SCI_SETZOOM */, 3); }},
      {"SCI_SETZOOM", [](AppState&) { send(0, 2373 /* SCI_SETZOOM */, 3); }},
      {"IDM_SEARCH_FINDNEXT", [](AppState& s) { s.find.last_query = "alpha"; }},
      {"IDM_SEARCH_FINDPREV", [](AppState& s) { s.find.last_query = "alpha"; }},
      {"IDM_SEARCH_SETANDFINDNEXT", select(5, 10)},
      {"IDM_SEARCH_SETANDFINDPREV", select(5, 10)},
      {"IDM_SEARCH_VOLATILE_FINDNEXT", select(5, 10)},
      {"IDM_SEARCH_VOLATILE_FINDPREV", select(5, 10)},
      {"SCI_LINEENDEXTEND", select(0, 0)},
      {"SCI_LINEENDDISPLAYEXTEND", select(0, 0)},
      {"SCI_LINEENDWRAPEXTEND", select(0, 0)},
      {"IDM_WINDOW_MRU_FIRST", [](AppState& s) { activate_pane(s, 0, 1); }},
      {"IDM_MACRO_STOPRECORDINGMACRO", run_first({"IDM_MACRO_STARTRECORDINGMACRO"})},
      {"IDM_MACRO_PLAYBACKRECORDEDMACRO", recorded},
      {"IDM_MACRO_SAVECURRENTMACRO", recorded},
      {"IDM_EDIT_MULTISELECTUNDO", two_selections},
      {"IDM_EDIT_MULTISELECTSSKIP", select(5, 10)},
      {"IDM_EDIT_PASTE_AS_HTML", on_clipboard("text/html", "<b>x</b>")},
      {"IDM_EDIT_PASTE_AS_RTF", on_clipboard("text/rtf", "{\\rtf1 x}")},
      {"IDM_EDIT_COPY_LINK", on_link},
      {"IDM_EDIT_SPLIT_LINES", long_line},
      {"IDM_EDIT_CLEARREADONLYFORALLDOCS", run_first({"IDM_EDIT_SETREADONLYFORALLDOCS"})},
      {"IDM_EDIT_BLOCK_COMMENT", run_first({"IDM_LANG_CPP"})},
      {"IDM_EDIT_BLOCK_COMMENT_SET", run_first({"IDM_LANG_CPP"})},
      {"IDM_EDIT_STREAM_COMMENT", run_first({"IDM_LANG_CPP"})},
      {"IDM_EDIT_BLOCK_UNCOMMENT", run_first({"IDM_LANG_CPP", "IDM_EDIT_BLOCK_COMMENT"})},
      {"IDM_EDIT_STREAM_UNCOMMENT", run_first({"IDM_LANG_CPP", "IDM_EDIT_STREAM_COMMENT"})},
      {"IDM_FORMAT_TOUNIX", run_first({"IDM_FORMAT_TODOS"})},
      {"IDM_SEARCH_GOTOMATCHINGBRACE", caret_on_brace},
      {"IDM_SEARCH_SELECTMATCHINGBRACES", caret_on_brace},
      {"IDM_SEARCH_CLEARALLMARKS", marked(1, false)},
      {"IDM_SEARCH_ALLSTYLESTOCLIP", marked(2, false)},
      {"IDM_SEARCH_MARKEDTOCLIP", find_marked(false)},
      {"IDM_SEARCH_GONEXTMARKER_DEF", find_marked(false)},
      {"IDM_SEARCH_GOPREVMARKER_DEF", find_marked(true)},
      {"IDM_FILE_CLOSEALL_TOLEFT", [](AppState& s) { activate_pane(s, 0, 1); }},
      {"IDM_VIEW_TAB_START", [](AppState& s) { activate_pane(s, 0, 1); }},
      {"IDM_VIEW_TAB_PREV", [](AppState& s) { activate_pane(s, 0, 1); }},
      {"IDM_VIEW_TAB1", [](AppState& s) { activate_pane(s, 0, 1); }},
      {"IDM_VIEW_GOTO_START", [](AppState& s) { activate_pane(s, 0, 1); }},
      {"IDM_VIEW_TAB_MOVEBACKWARD", [](AppState& s) { activate_pane(s, 0, 1); }},
      {"IDM_VIEW_TAB_COLOUR_NONE", run_first({"IDM_VIEW_TAB_COLOUR_1"})},
      {"IDM_FORMAT_AS_UTF_8", [](AppState& s) { s.documents.at(s.panes[0].tabs[0].document).encoding = Encoding::ansi(); }},
      {"IDM_FORMAT_CONV2_AS_UTF_8", run_first({"IDM_FORMAT_CONV2_ANSI"})},
      {"IDM_LANG_TEXT", run_first({"IDM_LANG_CPP"})},
      {"IDM_SYSTRAYPOPUP_ACTIVATE", away_from_the_view},
      {"SCI_SCROLLCARET", scrolled_down},
      {"SCI_MOVECARETINSIDEVIEW", scrolled_down},
      {"SCI_LINESCROLLUP", scrolled_down},
      {"SCI_CANCEL", two_selections},
      {"SCI_ROTATESELECTION", two_selections},
      {"SCI_LINESJOIN", [](AppState&) { send(0, 2287 /* SCI_TARGETFROMSELECTION */); }},
      {"PLUGIN_CMD_QUOTED", selected_text("a=b")},
      {"PLUGIN_CMD_UNQUOTED", selected_text("a=3Db")},
      {"PLUGIN_CMD_URL_DECODE", selected_text("a%41")},
      {"IDM_EDIT_AUTOCOMPLETE", typed_in_cpp("f", {})},
      {"IDM_EDIT_AUTOCOMPLETE_CURRENTFILE", typed_in_cpp("fil", {})},
      {"IDM_EDIT_AUTOCOMPLETE_PATH", typed_in_cpp("b.", {})},
      {"IDM_EDIT_FUNCCALLTIP", typed_in_cpp("max(", {})},
      {"IDM_EDIT_FUNCCALLTIP_NEXT", typed_in_cpp("max(", {"IDM_EDIT_FUNCCALLTIP"})},
      {"IDM_EDIT_FUNCCALLTIP_PREVIOUS", typed_in_cpp("max(", {"IDM_EDIT_FUNCCALLTIP"})},
  };
  // The Document List's commands act on its selected rows: the list shown,
  // its first two rows selected.
  auto listed = [](AppState& s) {
    run_command(s, "IDM_VIEW_DOCLIST");
    QApplication::processEvents();
    QTreeWidget* list = host::host_state().main->frame()->document_list();
    int selected = 0;
    for (QTreeWidgetItemIterator it(list); *it && selected < 2; ++it)
      if ((*it)->flags() & Qt::ItemIsSelectable) {
        (*it)->setSelected(true);
        ++selected;
      }
  };
  for (const char* name : {"IDM_DOCLIST_FILESCLOSE", "IDM_DOCLIST_FILESCLOSEOTHERS", "IDM_DOCLIST_COPYNAMES",
                           "IDM_DOCLIST_COPYPATHS"})
    table[name] = listed;
  for (uint32_t style = 1; style <= 5; ++style) {
    const std::string n = std::to_string(style);
    table["IDM_SEARCH_UNMARKALLEXT" + n] = marked(style, false);
    table["IDM_SEARCH_GONEXTMARKER" + n] = marked(style, false);
    table["IDM_SEARCH_GOPREVMARKER" + n] = marked(style, true);
    table["IDM_SEARCH_STYLE" + n + "TOCLIP"] = marked(style, false);
  }
  for (const Command& command : commands_catalogue().commands) {
    const std::string& id = command.id;
    if (id.starts_with("IDM_EDIT_MULTISELECTALL") || id.starts_with("IDM_EDIT_MULTISELECTNEXT")) table[id] = select(3, 3);
    if (id.starts_with("IDM_VIEW_FOLD")) table[id] = on_html;
    if (id.starts_with("IDM_VIEW_UNFOLD")) table[id] = folded;
  }
  return table;
}

// Runs the command as a menu item or toolbar button does, on the state that
// is installed; whether anything a person sees or keeps changed.
bool run_and_compare(AppState& state, const Command& command, UrlCatcher& urls, ModalCloser& closer,
                     const std::function<std::string()>& started, const fs::path& root) {
  // Whatever a refresh shows without any command is the baseline.
  event(6 /* a view's update */, 0, 0, nullptr);
  QApplication::processEvents();
  const std::string before = fingerprint(state) + files_under(root);
  const size_t urls_before = urls.urls.size();
  const std::string starts_before = started();
  const int closed_before = closer.count;
  intptr_t r = event(1, command.num, 0, nullptr);
  if (std::getenv("PELLUCOR_SWEEP_TRACE")) fprintf(stderr, "%s result %ld\n", command.id.c_str(), static_cast<long>(r));
  QApplication::processEvents();
  AppState* after = state_cell_access()->state.get();
  if (!after) return true;  // the state went away: the caller reports it
  const std::string after_print = fingerprint(*after) + files_under(root);
  if (const char* dump = std::getenv("PELLUCOR_SWEEP_DUMP")) {
    std::ofstream(std::string(dump) + ".before") << before;
    std::ofstream(std::string(dump) + ".after") << after_print;
  }
  const bool changed = take_back_quit() || after_print != before || closer.count > closed_before ||
                       urls.urls.size() > urls_before || started() != starts_before;
  for (int32_t kind = 0; kind < 64; ++kind)
    if (host::is_dialog_open(kind)) host::close_dialog(kind);
  host::show_note_window(nullptr, nullptr, 0, -1);
  return changed;
}

// The sweep itself catches a handler that does nothing.
TEST_F(CommandSweep, AHandlerThatDoesNothingIsCaught) {
  const Command* unbuilt = nullptr;
  for (const Command& command : commands_catalogue().commands)
    if (!command_has_handler(command.id) && !command.id.starts_with("PLUGIN_")) {
      unbuilt = &command;
      break;
    }
  if (!unbuilt) GTEST_SKIP() << "every command of the table has a handler";
  register_commands([](AppState&, std::string_view) {}, {unbuilt->id});
  AppState& state = install_fixture();
  ASSERT_TRUE(command_available(state, unbuilt->id)) << unbuilt->id;
  EXPECT_FALSE(run_and_compare(state, *unbuilt, urls, closer, [this] { return started(); }, root)) << unbuilt->id;
  unregister_command(unbuilt->id);
}

TEST_F(CommandSweep, EveryAvailableCommandChangesSomethingAPersonSees) {
  const auto prepare = preparations();
  std::vector<std::string> idle;
  int available = 0;
  for (const Command& command : commands_catalogue().commands) {
    if (const char* only = std::getenv("PELLUCOR_SWEEP_ONLY"); only && command.id != only) continue;
    AppState& state = install_fixture();
    if (!command_available(state, command.id)) {
      EXPECT_EQ(menu_item_state(state, command.id) & kItemEnabled, 0u) << command.id << " unavailable but enabled";
      continue;
    }
    ++available;
    if (auto it = prepare.find(command.id); it != prepare.end()) it->second(state);
    QApplication::processEvents();
    const bool changed = run_and_compare(state, command, urls, closer, [this] { return started(); }, root);
    ASSERT_NE(state_cell_access()->state.get(), nullptr) << command.id << " took the state away";
    if (!changed) idle.push_back(command.id);
  }
  EXPECT_GT(available, 0);
  std::string list;
  for (const std::string& name : idle) list += " " + name;
  EXPECT_TRUE(idle.empty()) << idle.size() << " available commands changed nothing:" << list;
}

}  // namespace
}  // namespace pellucor

#include "command_sweep_test.moc"

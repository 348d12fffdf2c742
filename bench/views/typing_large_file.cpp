// Typing into a large C++ file (50 MB, or PELLUCOR_BENCH_TYPING_MB of them)
// and into XML files of the same size (the matching-tag highlight follows
// each key; in one file a comment near the top is left open) in the real window, one key press per
// iteration, with the typing assistance on (completion lists, call tips,
// partners, brace indentation) and, for comparison, off. Each key goes
// through the window's key filter, the editor and the typed-character
// handler, and the refresh that follows it.
//
// Links like the window tests (engine, window layer, Qt) and makes its own
// QApplication on the offscreen platform.
#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/support/window_main.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/state_cell.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSciGotoPos = 2025, kSciGetLength = 2006, kSciPositionFromLine = 2167, kSciLineCount = 2154;

size_t file_size() {
  const char* mb = std::getenv("PELLUCOR_BENCH_TYPING_MB");
  const size_t n = mb ? std::strtoul(mb, nullptr, 10) : 0;
  return (n > 0 ? n : 50) * 1000 * 1000;
}

// Functions up to the size, and at the end an opened block followed by 4 MB
// without braces (a "}" typed there finds no "{" nearby).
const fs::path& big_file() {
  static const fs::path path = [] {
    fs::path p = fs::temp_directory_path() / "pellucor-bench-typing.cpp";
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    size_t written = 0;
    for (int n = 0; written < file_size(); ++n) {
      const std::string function = "int function_" + std::to_string(n) +
                                   "(int value) {\n  if (value > 0) {\n    return max(value, 1) + count_" +
                                   std::to_string(n % 97) + ";\n  }\n  return 0;\n}\n\n";
      out << function;
      written += function.size();
    }
    out << "void last() {\n";
    for (size_t tail = 0; tail < (4u << 20); tail += 24) out << "  filler text line here\n";
    return p;
  }();
  return path;
}

// The open comment comes before this record, on the line after the record
// before it (two lines of head, five lines a record).
constexpr int kOpenCommentRecord = 1200;
constexpr uintptr_t kOpenCommentLine = 2 + 5 * kOpenCommentRecord;

// Records of a few tags each inside one root element; with `open_comment`, a
// comment opened at kOpenCommentLine and never closed (every tag after it is
// inside the comment, up to the end of the file; the records carry no comment
// of their own then, whose end would close it).
fs::path write_xml_file(const char* name, bool open_comment) {
  fs::path p = fs::temp_directory_path() / name;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << "<?xml version=\"1.0\"?>\n<catalogue>\n";
  size_t written = 0;
  for (int n = 0; written < file_size(); ++n) {
    if (open_comment && n == kOpenCommentRecord) out << "  <!-- left open\n";
    const std::string record = "  <item id=\"" + std::to_string(n) + "\" kind='k" + std::to_string(n % 13) +
                               "'>\n    <name>item " + std::to_string(n) +
                               "</name>\n    <price unit=\"eur\">12.50</price>\n    " +
                               (open_comment ? "<remark/>" : "<!-- note -->") + "\n  </item>\n";
    out << record;
    written += record.size();
  }
  out << "</catalogue>\n";
  return p;
}

const fs::path& big_xml_file() {
  static const fs::path path = write_xml_file("pellucor-bench-typing.xml", false);
  return path;
}

const fs::path& open_comment_xml_file() {
  static const fs::path path = write_xml_file("pellucor-bench-typing-open-comment.xml", true);
  return path;
}

intptr_t send(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return pellucor::host::send_view_message(0, message, wparam, lparam);
}

// The window with the file open in pane 0, its state in the state cell.
pellucor::AppState& open_window() {
  static bool opened = false;
  if (!opened) {
    auto state = std::make_unique<pellucor::AppState>();
    state->instance.folder = (fs::temp_directory_path() / "pellucor-bench-profile").string();
    fs::create_directories(state->instance.folder);
    state->settings_lookup = pellucor::build_settings_lookup(pellucor::Profile::Windows, {});
    if (!pellucor::open_paths(*state, big_file().string())) std::abort();
    pellucor::install_app_state(std::move(state));
    pellucor::host::host_state().main->show();
    QApplication::processEvents();
    opened = true;
  }
  return *pellucor::state_cell_access()->state;
}

void assistance(pellucor::AppState& state, bool on) {
  state.settings.completion = on;
  state.settings.completion_min = 1;
  state.settings.call_tip = on;
  state.settings.edit.pairs = {on, on, on, on, on};
  state.settings.auto_indent.mode = on ? 1 : 0;
}

void press_key(QWidget* view, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(view, &down);
  QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(view, &up);
  QApplication::processEvents();
  pellucor::host::HostState& hs = pellucor::host::host_state();
  if (hs.ui_dirty) {  // the refresh of the window's fast timer
    hs.ui_dirty = false;
    pellucor::event(6, 0, 0, nullptr);
  }
}

void press(QWidget* view, QChar c) {
  const int key = c == QChar(0x0A) ? static_cast<int>(Qt::Key_Return) : static_cast<int>(c.unicode());
  press_key(view, key, Qt::NoModifier, c == '\n' ? QString("\r") : QString(c));
}

// Types a line of code, key by key, in the middle of the file.
void type_code(benchmark::State& bench, bool on) {
  pellucor::AppState& state = open_window();
  assistance(state, on);
  QWidget* view = pellucor::host::view_widget(0);
  const intptr_t middle = send(kSciPositionFromLine, static_cast<uintptr_t>(send(kSciLineCount) / 2));
  send(kSciGotoPos, static_cast<uintptr_t>(middle));
  const QString line = "  total = max(value, count_1) + (other[index] * 2);\n";
  int at = 0;
  for (auto _ : bench) {
    press(view, line[at]);
    at = (at + 1) % line.size();
  }
  send(2101 /* SCI_AUTOCCANCEL */);
  bench.counters["document_MB"] = static_cast<double>(send(kSciGetLength)) / (1 << 20);
}

// "}" typed at the end, where the nearest unclosed "{" is 4 MB back.
void type_closing_brace(benchmark::State& bench, bool on) {
  pellucor::AppState& state = open_window();
  assistance(state, on);
  QWidget* view = pellucor::host::view_widget(0);
  send(kSciGotoPos, static_cast<uintptr_t>(send(kSciGetLength)));
  for (auto _ : bench) press(view, '}');
}

// Shift+Right and Shift+Left in turn at the end of a selection that starts
// at the top of the file: the status bar counts the selected characters.
void BM_ExtendSelectionFromTheTop(benchmark::State& bench) {
  open_window();
  QWidget* view = pellucor::host::view_widget(0);
  const intptr_t middle = send(kSciPositionFromLine, static_cast<uintptr_t>(send(kSciLineCount) / 2));
  send(2160 /* SCI_SETSELECTION */, static_cast<uintptr_t>(middle), 0);
  bool right = true;
  for (auto _ : bench) {
    press_key(view, right ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier, {});
    right = !right;
  }
  send(kSciGotoPos, static_cast<uintptr_t>(middle));
}

// The caret moving along a line in the middle of the file.
void BM_CaretMove(benchmark::State& bench) {
  open_window();
  QWidget* view = pellucor::host::view_widget(0);
  send(kSciGotoPos, static_cast<uintptr_t>(send(kSciPositionFromLine, static_cast<uintptr_t>(send(kSciLineCount) / 2))));
  bool right = true;
  for (auto _ : bench) {
    press_key(view, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier, {});
    right = !right;
  }
}

// An XML file in its own tab, the active one (opened again it is only
// brought to the front).
void show_xml(const fs::path& file = big_xml_file()) {
  pellucor::AppState& state = open_window();
  pellucor::event(12, 0, 0, file.c_str());  // as from a second instance's command line
  QApplication::processEvents();
  state.settings.edit.auto_tags = false;
  assistance(state, false);
}

// An element typed key by key, at the given line of the XML file.
void type_xml_at(benchmark::State& bench, uintptr_t line) {
  QWidget* view = pellucor::host::view_widget(0);
  send(kSciGotoPos, static_cast<uintptr_t>(send(kSciPositionFromLine, line)));
  const QString typed = "    <note kind=\"typed\">some text</note>\n";
  int at = 0;
  for (auto _ : bench) {
    press(view, typed[at]);
    at = (at + 1) % typed.size();
  }
  bench.counters["document_MB"] = static_cast<double>(send(kSciGetLength)) / (1 << 20);
}

// At the given fraction of the XML file's lines (near the top every change
// lies among the tags the highlight keeps).
void type_xml(benchmark::State& bench, double fraction) {
  show_xml();
  type_xml_at(bench, static_cast<uintptr_t>(static_cast<double>(send(kSciLineCount)) * fraction));
}

// In the file whose comment is left open near the top: just inside the
// comment, and in the middle of the file (also inside it, far after the
// opening). No tag follows either change.
void BM_TypeXmlInsideAnOpenComment(benchmark::State& bench) {
  show_xml(open_comment_xml_file());
  type_xml_at(bench, kOpenCommentLine + 1);
}
void BM_TypeXmlFarAfterAnOpenComment(benchmark::State& bench) {
  show_xml(open_comment_xml_file());
  type_xml_at(bench, static_cast<uintptr_t>(send(kSciLineCount) / 2));
}

// The caret going in and out of a tag near the top: the pair is looked up.
void BM_CaretInAndOutOfATagXml(benchmark::State& bench) {
  show_xml();
  QWidget* view = pellucor::host::view_widget(0);
  send(kSciGotoPos, static_cast<uintptr_t>(send(kSciPositionFromLine, 1001) + 4));  // just before "<name>"
  bool right = true;
  for (auto _ : bench) {
    press_key(view, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier, {});
    right = !right;
  }
}

void BM_TypeXmlNearTheTop(benchmark::State& bench) { type_xml(bench, 0.001); }
void BM_TypeXmlInTheMiddle(benchmark::State& bench) { type_xml(bench, 0.5); }

void BM_TypeCodeAssisted(benchmark::State& bench) { type_code(bench, true); }
void BM_TypeCodePlain(benchmark::State& bench) { type_code(bench, false); }
void BM_ClosingBraceFarFromItsOpeningAssisted(benchmark::State& bench) { type_closing_brace(bench, true); }
void BM_ClosingBraceFarFromItsOpeningPlain(benchmark::State& bench) { type_closing_brace(bench, false); }

BENCHMARK(BM_CaretMove)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_ExtendSelectionFromTheTop)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_TypeCodeAssisted)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_TypeCodePlain)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_ClosingBraceFarFromItsOpeningAssisted)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_ClosingBraceFarFromItsOpeningPlain)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_CaretInAndOutOfATagXml)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_TypeXmlNearTheTop)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_TypeXmlInTheMiddle)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_TypeXmlInsideAnOpenComment)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_TypeXmlFarAfterAnOpenComment)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace

int main(int argc, char** argv) {
  return pellucor::bench::run_window_benchmarks(argc, argv, [] {
    pellucor::take_app_state().reset();
    fs::remove(big_file());
    fs::remove(big_xml_file());
    fs::remove(open_comment_xml_file());
  });
}

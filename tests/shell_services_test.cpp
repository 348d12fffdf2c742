#include "src/desktop/window/shell_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/fake_host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/run_command.h"

namespace pellucor {
namespace {

TEST(ShellServices, WebAddressesHandedToTheBrowser) {
  struct Case {
    const char* url;
    bool accepted;
  } cases[] = {
      {"https://example.org/", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"http://example.org/a?b#c", true},
      {"ftp://example.org/", false},
      {"https://user@example.org/", false},  // user information before the host
      {"https://example.org/@here", true},    // "@" in the path is fine
      {"https:///path", false},                // no host
      {"https://exa mple.org/", false},
      {"https://example.org/\\x", false},
      {"https://example.org/\x01", false},
      {"https://example.org/\xC2\x85", false},  // U+0085, a C1 control
      {"https://ex\xE2\x80\x83" "ample.org/", false},  // an em space in the host
      {"javascript:alert(1)", false},
      {"example.org", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_http_url(c.url), c.accepted) << c.url;
}

TEST(ShellServices, ToolProgramsStartWithoutAShell) {
  EXPECT_EQ(spawn_tool_thread("true", {"a b", ";"}, std::nullopt), std::nullopt);
  auto error = spawn_tool_thread("/nonexistent/tool", {}, std::string("/"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->rfind("/nonexistent/tool\n", 0), 0u);
}

TEST(ShellServices, FilesTheDefaultApplicationMightRun) {
  struct Case {
    const char* path;
    bool asks;
  } cases[] = {
      {"/tmp/notes.txt", false}, {"/tmp/page.HTML", false}, {"/tmp/a.b/readme.md", false},
      {"/tmp/run.sh", true},     {"/tmp/tool", true},       {"/tmp/archive.tar.gz", true},
      {"/tmp/trailing.", true},
  };
  for (const Case& c : cases) EXPECT_EQ(could_default_app_execute(c.path), c.asks) << c.path;
}

class SelectedPath : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_views() = {};
    host::fake_opened_urls().clear();
    folder = std::filesystem::temp_directory_path() / ("pellucor-shell-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "other.txt") << "x";
    uint64_t id = state.next_document_id++;
    state.documents[id].id = id;
    state.documents[id].path = (folder / "doc.txt").string();
    state.panes[0].tabs.push_back(Tab{.document = id});
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // The active view holds `text` with `selected` selected.
  void view_holds(const std::string& text, size_t start, size_t end) {
    buffer = text;
    auto& answers = host::fake_views().answers;
    answers[{0, 2650}] = start == end ? 1 : 0;  // SCI_GETSELECTIONEMPTY
    answers[{0, 2143}] = static_cast<intptr_t>(start);
    answers[{0, 2145}] = static_cast<intptr_t>(end);
    answers[{0, 2520}] = reinterpret_cast<intptr_t>(buffer.c_str());  // SCI_GETCHARACTERPOINTER
  }

  AppState state;
  std::filesystem::path folder;
  std::string buffer;
};

TEST_F(SelectedPath, ResolvedAgainstTheDocumentsFolder) {
  view_holds("see other.txt\nnext", 4, 18);  // the selection runs past the line end
  auto path = open_selected_path(state);
  ASSERT_TRUE(path) << path.text().pick(true);
  EXPECT_EQ(*path, std::filesystem::canonical(folder / "other.txt").string());
  view_holds("  missing.txt  ", 0, 15);
  auto missing = open_selected_path(state);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.text(), spanish_only("No se encuentra el archivo\n" + (folder / "missing.txt").string()));
}

// With nothing selected and no word at the caret, Run Selected says so and
// starts nothing (no new program with an empty path).
TEST_F(SelectedPath, NothingUnderTheCaretStartsNothing) {
  view_holds("   ", 1, 1);
  auto path = open_selected_path(state);
  ASSERT_FALSE(path);
  EXPECT_EQ(path.text().pick(true), "Seleccione una ruta de archivo.");
  run_command(state, "RUN_SELECTED");
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_EQ(host::fake_host().boxes[0].text, "Seleccione una ruta de archivo.");
}

TEST_F(SelectedPath, WebSearchesQuoteTheWordAtTheCaret) {
  view_holds("a b&c d", 2, 5);
  run_command(state, "RUN_WIKI");
  ASSERT_EQ(host::fake_opened_urls().size(), 1u);
  EXPECT_EQ(host::fake_opened_urls()[0], "https://en.wikipedia.org/wiki/Special:Search?search=b%26c");
}

// Opening a file that could run asks first; Escape opens nothing.
TEST_F(SelectedPath, DefaultApplicationAsksBeforeAFileThatCouldRun) {
  host::fake_opened_with_default_application().clear();
  const std::string tool = (folder / "tool.sh").string();
  EXPECT_EQ(open_with_default_app(tool, 0, false), std::nullopt);
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_EQ(host::fake_host().boxes[0].choices, "Cancel\nOpen");
  EXPECT_EQ(host::fake_host().boxes[0].escape_choice, 0u);
  EXPECT_TRUE(host::fake_opened_with_default_application().empty());
  host::fake_host().box_answers.push_back(1);
  EXPECT_EQ(open_with_default_app(tool, 0, false), std::nullopt);
  EXPECT_EQ(host::fake_opened_with_default_application(), std::vector<std::string>{tool});
  // A text file opens without a question; a failure gives the message.
  host::fake_default_application_works() = false;
  EXPECT_EQ(open_with_default_app((folder / "other.txt").string(), 0, false),
            "The requested app was not found or could not open the path.");
  host::fake_default_application_works() = true;
  EXPECT_EQ(host::fake_host().boxes.size(), 2u);
  EXPECT_EQ(open_with_default_app("/x", 6, true), "No se encontró la aplicación solicitada o la ruta no se pudo abrir.");
}

}  // namespace
}  // namespace pellucor

// Records of config.json read as `pellucor-probe record` reads them: the
// Folder as Workspace state and the project trees, from the text and from a
// parsed tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/settings_json.h"
#include "tests/records_test_cases.h"

using namespace pellucor;
using record_tests::Case;

namespace {

std::string folders(const std::string& roots, const std::string& expanded, const std::string& selected = "null") {
  return "OK {\"roots\":[" + roots + "],\"expanded\":[" + expanded + "],\"selected\":" + selected + "}";
}

// A project tree read from the older list form: one "Project" item whose
// children are the files, each named as given.
std::string project_of(const std::vector<std::pair<std::string, std::string>>& children) {
  std::string items;
  for (const auto& [name, file] : children)
    items += (items.empty() ? "" : ",") + std::string(R"({"name":")") + name + R"(","file":")" + file +
             R"(","unresolved":false,"children":[],"collapsed":false})";
  return R"(OK {"items":[{"name":"Project","file":null,"unresolved":false,"children":[)" + items +
         R"(],"collapsed":false}],"origin":null,"stamp":null,"dirty":false})";
}

}  // namespace

TEST(SettingsRecords, AProjectListNamesEachFileByItsLastComponent) {
  const std::vector<Case> cases = {
      {R"(["/a/x.txt","/b/"])", project_of({{"x.txt", "/a/x.txt"}, {"b", "/b/"}})},
      {R"(["/b//","/b/.","/b/./","c/","/c/d.txt"])",
       project_of({{"b", "/b//"}, {"b", "/b/."}, {"b", "/b/./"}, {"c", "c/"}, {"d.txt", "/c/d.txt"}})},
      // No last component: no name.
      {R"(["/","/b/..","."])", project_of({{"", "/"}, {"", "/b/.."}, {"", "."}})},
      {"[]", R"(OK {"items":[],"origin":null,"stamp":null,"dirty":false})"},
  };
  record_tests::text_cases<WorkspaceState>(cases);
  record_tests::tree_cases<WorkspaceState>(cases);
  record_tests::tree_cases<WorkspaceState>({
      {R"(["/a",5])", "ERR data did not match any variant of untagged enum Stored"},
  });
}

TEST(SettingsRecords, FoldersHoldEachExpandedFolderOnce) {
  const std::vector<Case> cases = {
      {"{}", folders("", "")},
      {"[]", folders("", "")},
      {R"([["/r"]])", folders(R"("/r")", "")},
      {R"({"selected":null})", folders("", "")},
      {R"({"selected":"/r/a"})", folders("", "", R"("/r/a")")},
      // A folder with and without its last separator, or with the other
      // separator, is one folder: the first form met stays.
      {R"({"expanded":["/a/b","/a/b/"]})", folders("", R"("/a/b")")},
      {R"({"expanded":["/a/b/","/a/b"]})", folders("", R"("/a/b/")")},
      {R"({"expanded":["C:\\a\\b","C:/a/b","C:\\a\\b\\","C:\\b"]})", folders("", R"("C:\\a\\b","C:\\b")")},
      {R"({"expanded":["/b","/a//x/","/a/./x","/a","a"]})", folders("", R"("/a","/a//x/","/b","a")")},
      // Letter case and the root tell folders apart.
      {R"({"expanded":["/A","/a","a/"]})", folders("", R"("/A","/a","a/")")},
      // The roots keep their order and their repeats.
      {R"({"roots":["/b","/a","/b/","/b"]})", folders(R"("/b","/a","/b/","/b")", "")},
  };
  record_tests::text_cases<Folders>(cases);
  record_tests::tree_cases<Folders>(cases);
  record_tests::text_cases<Folders>({
      {R"({"selected":5})", "ERR invalid type: integer `5`, expected path string at line 1 column 13"},
      {R"({"roots":"/a"})", "ERR invalid type: string \"/a\", expected a sequence at line 1 column 13"},
      {R"({"expanded":["/a",1]})", "ERR invalid type: integer `1`, expected path string at line 1 column 19"},
      {R"([[],[],null,1])", "ERR trailing characters at line 1 column 13"},
  });
}

TEST(SettingsRecords, APathIsItsStringOrTheBytesOfOneThatIsNotUtf8) {
  auto roots = [](const std::string& written) { return folders(written, ""); };
  const std::vector<Case> cases = {
      // A string is the path as it stands, whatever it begins with: the form
      // of an older build (U+0000, then % escapes) names no file.
      {R"({"roots":["\u0000a"]})", roots(R"("\u0000a")")},
      {R"({"roots":["\u0000/tmp/b%FF.txt"]})", roots(R"("\u0000/tmp/b%FF.txt")")},
      {R"({"roots":["/tmp/100%"]})", roots(R"("/tmp/100%")")},
      // A path that is not UTF-8: its bytes, % escaped.
      {R"({"roots":[{"bytes":"/tmp/b%FF.txt"}]})", roots(R"({"bytes":"/tmp/b%FF.txt"})")},
      {R"({"roots":[ { "bytes" : "/tmp/b%ff%25.txt" } ]})", roots(R"({"bytes":"/tmp/b%FF%25.txt"})")},
      {R"({"roots":[{"bytes":"/tmp/ok%25"}]})", roots(R"("/tmp/ok%")")},
      {R"({"selected":{"bytes":"/r/%C3"}})", folders("", "", R"({"bytes":"/r/%C3"})")},
  };
  record_tests::text_cases<Folders>(cases);
  record_tests::tree_cases<Folders>(cases);
  // Any other object is no path.
  for (const char* value : {R"({"bytes":"/a%G1"})", R"({"bytes":"/a%F"})", R"({"bytes":"/a","x":1})",
                            R"({"path":"/a"})", R"({"bytes":5})", R"({})", R"({"bytes":"/a",})"}) {
    const std::string input = std::string(R"({"roots":[)") + value + "]}";
    EXPECT_EQ(probe::probe_record<Folders>(input, false),
              "ERR invalid type: map, expected path string at line 1 column 10")
        << value;
    if (std::string_view(value).find(",}") == std::string_view::npos)
      EXPECT_EQ(probe::probe_record<Folders>(input, true), "ERR invalid type: map, expected path string") << value;
  }
}

// The search engine's record holds the provider and the user's own address,
// nothing else: any other key is skipped whatever its value, and an array
// gives at most those two, in that order.
TEST(SettingsRecords, TheSearchEngineHoldsItsProviderAndAddressOnly) {
  const std::string google = R"(OK {"provider":"Google","custom":""})";
  const std::vector<Case> cases = {
      {"{}", google},
      {"[]", google},
      {R"({"plugin_list":5})", google},
      {R"({"plugin_list":"https://plugins.example.org/list/","custom":"k"})",
       R"(OK {"provider":"Google","custom":"k"})"},
      {R"({"provider":"Yahoo","other":[null,{}]})", R"(OK {"provider":"Yahoo","custom":""})"},
      {R"x(["Custom","https://s.example.org/?q=$(CURRENT_WORD)"])x",
       R"x(OK {"provider":"Custom","custom":"https://s.example.org/?q=$(CURRENT_WORD)"})x"},
  };
  record_tests::text_cases<Engine>(cases);
  record_tests::tree_cases<Engine>(cases);
  record_tests::tree_cases<Engine>({
      {R"(["Google","x","y"])", "ERR invalid length 3, expected fewer elements in array"},
      {R"({"custom":5})", "ERR invalid type: integer `5`, expected a string"},
  });
  record_tests::text_cases<Engine>({
      {R"(["Google","x","y"])", "ERR trailing characters at line 1 column 15"},
      {R"({"custom":5})", "ERR invalid type: integer `5`, expected a string at line 1 column 11"},
  });
}

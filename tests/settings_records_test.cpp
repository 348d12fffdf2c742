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

}  // namespace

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

/*
 * Exports function lists for small source files in a scratch folder and compares the JSON left
 * beside each input character for character. A test writes a source, builds the arguments with
 * args_for, runs export_function_list and reads back the input path with ".result.json" appended.
 * The refusal test puts obstacles at that same path one after another, so its steps depend on
 * their order. The last test calls function_list_json directly on a hand-made tree, without files.
 */
#include "src/export_mode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// The folder name joins the process id and the test name, so tests running in parallel processes
// do not meet in one folder.
class ExportMode : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pellucor-export-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed run with the same process id may have left results here, which would upset the
    // check that no result exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text) {
    auto p = dir_ / name;
    // The stream is a temporary: it is flushed and closed when this statement ends, so the bytes
    // are on disk before the path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static Args args_for(std::vector<std::string> paths) {
    Args a;
    a.export_function_list = true;
    a.paths = std::move(paths);
    return a;
  }

  fs::path dir_;
};

TEST_F(ExportMode, WritesClassesAndFunctions) {
  std::string src = write("x.cpp",
                          "class A {\n  void one() {}\n  int two(int v) { return v; }\n};\n"
                          "int main() {\n  return 0;\n}\n");
  ASSERT_TRUE(export_function_list(args_for({src})));
  // Methods become leaves of their class's node, while main, outside any class, goes to the
  // top-level leaves. The root is the file name without its folder.
  EXPECT_EQ(read(src + ".result.json"),
            R"({"leaves":["main"],"nodes":[{"leaves":["one","two"],"name":"A"}],"root":"x.cpp"})");
  // again over the unchanged input: the old result is replaced
  ASSERT_TRUE(export_function_list(args_for({src})));
  // the result file itself as input
  ASSERT_TRUE(export_function_list(args_for({src + ".result.json"})));
  // The suffix is added to the whole name, and empty leaves and nodes are left out.
  EXPECT_EQ(read(src + ".result.json.result.json"), R"({"root":"x.cpp.result.json"})");
}

TEST_F(ExportMode, OnlyTheLastFileAndOnlyWhatIsFound) {
  std::string first = write("a.py", "def a():\n    pass\n");
  std::string second = write("b.py", "x = 1\n");
  ASSERT_TRUE(export_function_list(args_for({first, second})));
  EXPECT_FALSE(fs::exists(first + ".result.json"));
  EXPECT_EQ(read(second + ".result.json"), R"({"root":"b.py"})");
  std::string plain = write("c.py", "def f():\n    pass\n\ndef g():\n    pass\n");
  ASSERT_TRUE(export_function_list(args_for({plain})));
  EXPECT_EQ(read(plain + ".result.json"), R"({"leaves":["f","g"],"root":"c.py"})");
  // -l with a name that no language has: plain text, which has no rule
  Args unknown = args_for({plain});
  unknown.lang = "nothing";
  ASSERT_TRUE(export_function_list(unknown));
  EXPECT_EQ(read(plain + ".result.json"), R"({"root":"c.py"})");
  Args forced = args_for({write("d.txt", "def h():\n    pass\n")});
  // The .txt extension alone would not bring out h; the language given in the arguments decides.
  forced.lang = "python";
  ASSERT_TRUE(export_function_list(forced));
  EXPECT_EQ(read((dir_ / "d.txt.result.json").string()), R"({"leaves":["h"],"root":"d.txt"})");
}

TEST_F(ExportMode, Refusals) {
  std::string src = write("x.c", "int f(void) {\n  return 0;\n}\n");
  struct Case {
    Args args;
    std::string message;
  };
  Args saving_forbidden = args_for({src});
  saving_forbidden.full_read_only = 2;
  Args session = args_for({src});
  session.open_session = true;
  Args folders = args_for({src});
  folders.open_folders_as_workspace = true;
  const Case cases[] = {
      {saving_forbidden, "No se puede exportar en este modo."},
      {session, "No se puede exportar en este modo."},
      {folders, "No se puede exportar en este modo."},
      {args_for({}), "Falta el archivo para exportar."},
      {args_for({(dir_ / "missing.c").string()}), "Archivo no válido: " + (dir_ / "missing.c").string()},
  };
  for (const auto& c : cases) {
    auto r = export_function_list(c.args);
    ASSERT_FALSE(r) << c.message;
    // the same wording under both language settings
    EXPECT_EQ(r.text(), spanish_only(c.message));
  }
  // a result path that is a folder, or a link to the input
  fs::create_directory(src + ".result.json");
  auto folder = export_function_list(args_for({src}));
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.text(), spanish_only("El destino de exportación no es independiente de la entrada."));
  // The folder has to go first, since create_symlink throws when the path is taken.
  fs::remove(src + ".result.json");
  fs::create_symlink(src, src + ".result.json");
  auto link = export_function_list(args_for({src}));
  ASSERT_FALSE(link);
  EXPECT_EQ(link.text(), spanish_only("El destino de exportación no es independiente de la entrada."));
  // Writing through the link would have overwritten the source, so its text is checked too.
  EXPECT_EQ(read(src), "int f(void) {\n  return 0;\n}\n");
  fs::remove(src + ".result.json");
  // a result that holds the input's bytes
  write("x.c.result.json", read(src));
  // This result is an ordinary separate file, so it gets past the independence check and is
  // refused for its content.
  auto same = export_function_list(args_for({src}));
  ASSERT_FALSE(same);
  EXPECT_EQ(same.text(), spanish_only("La entrada y la salida son idénticas."));
}

TEST(FunctionListJson, Shape) {
  // Entries without a first value become nodes, the others leaves. The last value is the depth: m
  // at 2 goes under K, while free at 1 returns to the top level although it follows m. A node
  // without children keeps its empty leaves list, unlike the root.
  FunctionTree tree = {{std::nullopt, "K", 1}, {3, "m", 2}, {9, "free", 1}, {std::nullopt, "Empty\"", 1}};
  EXPECT_EQ(function_list_json("r", tree),
            R"({"leaves":["free"],"nodes":[{"leaves":["m"],"name":"K"},{"leaves":[],"name":"Empty\""}],"root":"r"})");
  EXPECT_EQ(function_list_json("", {}), R"({"root":""})");
}

}  // namespace
}  // namespace pellucor

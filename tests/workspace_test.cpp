/*
 * Checks how a workspace tree is read from XML, written back, validated, edited, filled from a
 * folder and listed for searches. The fixture gives every case its own directory, and several
 * cases write XML text there and read it back, so files on disk are the route between input and
 * result. Refusals are mostly told apart by the Spanish text of the returned error, which makes
 * that wording part of what is tested. Where the layout matters, the written bytes are compared
 * exactly, CRLF line ends included. Positions in the tree are index paths such as {0, 1}, the
 * second child of the first project.
 */
#include "src/workspace.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "src/file_io.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CRLF as stored, which the byte comparisons rely on. A file that cannot be
// opened gives an empty string, just as an empty file does.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates missing parent folders and replaces an existing file. The stream is a temporary, so it
// is flushed and closed at the end of its statement and the bytes can be read back as soon as this
// returns.
void write_bytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Ends each line with CRLF, the last one included, as the written workspace file does.
std::string lines(std::initializer_list<const char*> list) {
  std::string out;
  for (const char* line : list) out += std::string(line) + "\r\n";
  return out;
}

class WorkspaceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/pellucor-workspace-XXXXXX";
    root = mkdtemp(tmpl);
    // With links resolved, paths built from root can be compared with resolved ones such as a
    // workspace's origin, even where /tmp is itself a link.
    root = fs::canonical(root);
  }
  // Removes symbolic links themselves and does not follow them, so the links some cases create are
  // cleared without touching what they point to twice.
  void TearDown() override { fs::remove_all(root); }

  // Writes the text as a workspace file and reads it back.
  Result<Workspace> read_text(const std::string& text, const std::string& name = "w.xml") {
    write_bytes(root / name, text);
    return read_workspace_file((root / name).string());
  }
  // Folds success into the marker "(read)", so one string comparison covers both accepted and
  // refused input.
  std::string message(const std::string& text) {
    auto read = read_text(text);
    return read ? std::string("(read)") : read.text().es;
  }

  fs::path root;
};

const fs::path kGolden = fs::path(PELLUCOR_SOURCE_DIR) / "tests/fixtures/workspace/golden.xml";

// Reads the fixture, renders it for its own path and expects identical bytes, then repeats the
// round trip through a save in another folder and through a single rename.
TEST_F(WorkspaceFiles, GoldenFileReadsAndWritesBackByteForByte) {
  const std::string golden = read_bytes(kGolden);
  auto read = read_workspace_file(kGolden.string());
  ASSERT_TRUE(read) << read.text().es;
  // Relative entries are resolved against the folder holding the workspace file, so the expected
  // paths start from here. Path comparison is lexical: the ".." in the shared notes entry has to
  // survive unnormalized.
  const fs::path folder = fs::canonical(kGolden).parent_path();
  ASSERT_EQ(read->items.size(), 2u);
  const Item& main = read->items[0];
  EXPECT_EQ(main.name, "Main & Tools");
  EXPECT_EQ(read->items[1].name, "\"Empty\" 'one'");
  ASSERT_EQ(main.children.size(), 6u);
  EXPECT_EQ(main.children[0].children[0].file, folder / "src/main.cpp");
  EXPECT_EQ(main.children[0].children[1].name, "text <v2>.h");
  EXPECT_EQ(main.children[2].file, folder / "../shared/notes.txt");
  // A web address stays in the tree under its full text, marked unresolved, so that writing the
  // workspace back does not lose it.
  EXPECT_TRUE(main.children[3].unresolved);
  EXPECT_EQ(main.children[3].name, "https://example.org/spec.html");
  EXPECT_TRUE(main.children[4].unresolved);
  EXPECT_EQ(main.children[5].file, fs::path("/usr/share/common-licenses/GPL-3"));
  EXPECT_FALSE(read->dirty);
  EXPECT_EQ(read->origin, fs::canonical(kGolden));
  // The stamp is the digest of the bytes that were read.
  EXPECT_EQ(read->stamp, sha256_of_bytes(golden));

  auto text = render_workspace_xml(*read, fs::canonical(kGolden).string());
  ASSERT_TRUE(text) << text.text().es;
  EXPECT_EQ(*text, golden);

  // Saved as the same file in another folder, the relative entries follow
  // that folder and the rest is the same; saved over itself nothing moves.
  const fs::path copy = root / "project" / "golden.xml";
  fs::create_directories(copy.parent_path());
  fs::create_directories(root / "project/src/util");
  Workspace there = *read;
  // Moves each entry of the first folder to the same place below the new location:
  // folder/src/main.cpp becomes src/main.cpp and then project/src/main.cpp. Without this the
  // entries would still point into the fixture folder and their relative form would no longer
  // match the golden text.
  for (Item& item : there.items[0].children[0].children)
    item.file = copy.parent_path() / fs::relative(*item.file, folder);
  there.items[0].children[2].file = copy.parent_path() / "../shared/notes.txt";
  ASSERT_TRUE(save_workspace_to(there, copy.string(), false));
  EXPECT_EQ(read_bytes(copy), golden);
  // Saving with the last argument false makes the target the workspace's own file, so origin moves
  // to it.
  EXPECT_EQ(there.origin, copy);
  auto again = read_workspace_file(copy.string());
  ASSERT_TRUE(again);
  // Here the workspace was just read from the file it is saved over, so its stamp matches and the
  // save goes through.
  ASSERT_TRUE(save_workspace_to(*again, copy.string(), false));
  EXPECT_EQ(read_bytes(copy), golden);

  // One rename changes that one line only.
  ASSERT_TRUE(rename_workspace_group(*again, {0, 1}, "manuals"));
  ASSERT_TRUE(save_workspace_to(*again, copy.string(), false));
  std::string expected = golden;
  // 22 is the length of the replaced element, <Folder name="docs" />, so only that text changes
  // and the rest of the golden bytes must stay equal.
  expected.replace(expected.find("<Folder name=\"docs\" />"), 22, "<Folder name=\"manuals\" />");
  EXPECT_EQ(read_bytes(copy), expected);
}

TEST_F(WorkspaceFiles, TheLayoutOfTheWrittenFile) {
  // The example of the format: a project with a folder holding one file and
  // an empty folder.
  Workspace w;
  // An Item given only a name is a group; its place in the tree decides the element, Project at
  // the top and Folder below.
  Item project{"Main"}, src{"src"}, docs{"docs"};
  src.children.push_back(file_item_from_path((root / "src/a.txt").string()));
  project.children = {src, docs};
  w.items = {project};
  auto text = render_workspace_xml(w, (root / "W.xml").string());
  ASSERT_TRUE(text);
  // Each level is indented by four spaces, a group without children closes itself, and the file
  // below the target's folder is written relative to it with a backslash: root/src/a.txt becomes
  // src\a.txt.
  EXPECT_EQ(*text, lines({"<ZavuzevPlus>", "    <Project name=\"Main\">", "        <Folder name=\"src\">",
                          "            <File name=\"src\\a.txt\" />", "        </Folder>",
                          "        <Folder name=\"docs\" />", "    </Project>", "</ZavuzevPlus>"}));
  // No project: one line, which reads back as an empty workspace.
  auto empty = render_workspace_xml(Workspace{}, (root / "W.xml").string());
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "<ZavuzevPlus />\r\n");
  auto read = read_text(*empty);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->items.empty());
  // An entry outside the folder is written whole; a target without a folder is refused.
  w.items[0].children[0].children[0] = file_item_from_path("/elsewhere/b.txt");
  EXPECT_NE(render_workspace_xml(w, (root / "W.xml").string())->find("<File name=\"/elsewhere/b.txt\" />"),
            std::string::npos);
  // A bare file name gives no folder to make the entries relative to.
  EXPECT_EQ(render_workspace_xml(w, "W.xml").text().es, "Ruta no válida.");
  // A path that is not UTF-8 cannot be written.
  w.items[0].children[0].children[0] = file_item_from_path((root / "bad\xff.txt").string());
  EXPECT_EQ(render_workspace_xml(w, (root / "W.xml").string()).text().es, "El nombre de archivo requiere UTF-8.");
}

TEST_F(WorkspaceFiles, ReadingRefusesWhatTheFormatDoesNotAllow) {
  const std::string bad_element = "Elemento de proyecto no válido · ";
  // The rows cover nesting first: only projects directly under the root, no project inside
  // another, nothing inside a file, no unknown element. Then come names that are absent, blank or
  // contain a control character (a tab by reference, U+0085 written directly), then stray text and
  // a wrong root. The last row is the accepted one.
  struct Case {
    std::string text, message;
  } cases[] = {
      {"<ZavuzevPlus><Folder name=\"f\"/></ZavuzevPlus>", bad_element + "Folder"},
      {"<ZavuzevPlus><File name=\"f\"/></ZavuzevPlus>", bad_element + "File"},
      {"<ZavuzevPlus><Project name=\"p\"><Project name=\"q\"/></Project></ZavuzevPlus>", bad_element + "Project"},
      {"<ZavuzevPlus><Project name=\"p\"><File name=\"f\"><File name=\"g\"/></File></Project></ZavuzevPlus>",
       bad_element + "File"},
      {"<ZavuzevPlus><Project name=\"p\"><Other name=\"x\"/></Project></ZavuzevPlus>", bad_element + "Other"},
      {"<ZavuzevPlus><Project/></ZavuzevPlus>", "Nombre de proyecto, grupo o archivo no válido."},
      {"<ZavuzevPlus><Project name=\"   \"/></ZavuzevPlus>", "Nombre de proyecto, grupo o archivo no válido."},
      {"<ZavuzevPlus><Project name=\"a&#9;b\"/></ZavuzevPlus>", "Nombre de proyecto, grupo o archivo no válido."},
      {"<ZavuzevPlus><Project name=\"a\u0085b\"/></ZavuzevPlus>", "Nombre de proyecto, grupo o archivo no válido."},
      {"<ZavuzevPlus><Project name=\"p\">text</Project></ZavuzevPlus>", "Estructura de proyecto no válida."},
      {"<Workspace><Project name=\"p\"/></Workspace>", "Falta la raíz ZavuzevPlus."},
      {"<ZavuzevPlus>x<Project name=\"p\"/></ZavuzevPlus>", "Falta la raíz ZavuzevPlus."},
      {"<ZavuzevPlus><Project name=\" p \"/></ZavuzevPlus>", "(read)"},
  };
  for (const Case& c : cases) EXPECT_EQ(message(c.text), c.message) << c.text;
  auto spaced = read_text("<ZavuzevPlus><Project name=\" p \"/></ZavuzevPlus>");
  // Surrounding spaces are kept as part of the name, although a name of spaces alone is refused.
  EXPECT_EQ(spaced->items[0].name, " p ");
  EXPECT_FALSE(read_workspace_file((root / "missing.xml").string()));
}

TEST_F(WorkspaceFiles, DepthAndItemLimits) {
  // The project counts as the first level and the loops start at one, so nested(32) is a project
  // with 31 folders inside one another.
  auto nested = [](int levels) {
    std::string text = "<ZavuzevPlus><Project name=\"p\">";
    for (int i = 1; i < levels; ++i) text += "<Folder name=\"f\">";
    for (int i = 1; i < levels; ++i) text += "</Folder>";
    return text + "</Project></ZavuzevPlus>";
  };
  EXPECT_EQ(message(nested(32)), "(read)");
  // The elements are only 34 deep here counting the root, within the 64 the XML reader accepts, so
  // this refusal comes from the workspace's own limit.
  EXPECT_EQ(message(nested(33)), "Estructura de proyecto no válida.");

  std::vector<Item> items(1, Item{"p"});
  // The project itself is counted too: 1 + 39,999 children makes exactly 40,000, the largest tree
  // accepted.
  items[0].children.assign(39999, file_item_from_path("/x/a.txt"));
  size_t counter = 0;
  EXPECT_TRUE(validate_workspace_items(items, 1, counter));
  EXPECT_EQ(counter, 40000u);
  items[0].children.push_back(file_item_from_path("/x/b.txt"));
  // The counter is passed in and added to, so it has to start from zero again or the previous
  // 40,000 would be counted along with this tree.
  counter = 0;
  EXPECT_EQ(validate_workspace_items(items, 1, counter).text().es, "Demasiados niveles o elementos en el proyecto.");
  // A file entry cannot stand at the first level, whatever the count.
  std::vector<Item> top = {file_item_from_path("/x/a.txt")};
  counter = 0;
  EXPECT_EQ(validate_workspace_items(top, 1, counter).text().es, "Añada primero un proyecto.");
}

// Walks one workspace through its saves; the order matters, as the edit made early on must still
// be unsaved when the later saves are tried.
TEST_F(WorkspaceFiles, SavesGuardTheFileAndTheCopy) {
  const fs::path file = root / "w.xml";
  auto read = read_text("<ZavuzevPlus><Project name=\"p\"/></ZavuzevPlus>");
  ASSERT_TRUE(read);
  Workspace w = *read;
  // A copy may not go to the file the workspace was read from.
  EXPECT_EQ(save_workspace_to(w, file.string(), true).text().es, "Elija otro nombre para la copia.");
  // A copy elsewhere leaves the panel's file, digest and mark.
  ASSERT_TRUE(add_workspace_items(w, {}, {Item{"q"}}));
  // Taken after the edit, while the workspace is marked dirty, so the comparison below also shows
  // that saving a copy does not clear the mark.
  const Workspace before = w;
  ASSERT_TRUE(save_workspace_to(w, (root / "copy.xml").string(), true));
  EXPECT_EQ(w, before);
  EXPECT_NE(read_bytes(root / "copy.xml").find("<Project name=\"q\" />"), std::string::npos);
  // Another program changed the file: the save is refused and the edits stay.
  write_bytes(file, "<ZavuzevPlus />\r\n");
  // The file's bytes no longer match the digest in stamp, so the save is refused, and neither the
  // file nor the edits are lost.
  EXPECT_FALSE(save_workspace_to(w, file.string(), false));
  EXPECT_TRUE(w.dirty);
  EXPECT_EQ(read_bytes(file), "<ZavuzevPlus />\r\n");
  // A new file in an existing folder; a folder that does not exist fails.
  ASSERT_TRUE(save_workspace_to(w, (root / "new.xml").string(), false));
  // A successful save as the workspace's own file clears the mark and takes over both the path and
  // the digest of the new bytes, which later saves are checked against.
  EXPECT_FALSE(w.dirty);
  EXPECT_EQ(w.origin, root / "new.xml");
  EXPECT_EQ(w.stamp, sha256_of_bytes(read_bytes(root / "new.xml")));
  // Saving does not create missing folders.
  EXPECT_FALSE(save_workspace_to(w, (root / "no/such/w.xml").string(), false));
  EXPECT_EQ(save_workspace_to(w, "", false).text(),
            spanish_only("No se puede hacer absoluta una ruta vacía."));
}

TEST_F(WorkspaceFiles, TreeEdits) {
  Workspace w;
  // An empty path means the top level, where only projects may go. The refusal leaves the tree and
  // the dirty mark as they were.
  EXPECT_EQ(add_workspace_items(w, {}, {file_item_from_path("/x/a.txt")}).text().es, "Añada primero un proyecto.");
  EXPECT_TRUE(w.items.empty());
  EXPECT_FALSE(w.dirty);
  EXPECT_EQ(add_workspace_items(w, {}, {}).text().es, "No se añadieron archivos.");
  Item project{"p"};
  // Collapsed on purpose: adding entries inside the project has to open it again.
  project.collapsed = true;
  ASSERT_EQ(*add_workspace_items(w, {}, {project}), 0u);
  EXPECT_TRUE(w.dirty);
  ASSERT_EQ(*add_workspace_items(w, {0}, {file_item_from_path("/x/a.txt"), Item{"f"}}), 0u);
  EXPECT_FALSE(w.items[0].collapsed);
  // A path to a file entry and a path out of range get the same answer, as neither names a group
  // that can take children.
  EXPECT_EQ(add_workspace_items(w, {0, 0}, {Item{"g"}}).text().es, "Seleccione una carpeta o un proyecto.");
  EXPECT_EQ(add_workspace_items(w, {7}, {Item{"g"}}).text().es, "Seleccione una carpeta o un proyecto.");

  EXPECT_EQ(rename_workspace_group(w, {0, 0}, "x").text().es, "Elija un grupo.");
  EXPECT_EQ(rename_workspace_group(w, {}, "x").text().es, "Elija un grupo.");
  EXPECT_EQ(rename_workspace_group(w, {0, 1}, " ").text().es, "Nombre de proyecto, grupo o archivo no válido.");
  EXPECT_TRUE(rename_workspace_group(w, {0, 1}, "folder"));
  EXPECT_EQ(w.items[0].children[1].name, "folder");

  EXPECT_EQ(replace_file_entry_path(w, {0, 1}, "/y/b.txt").text().es, "Elija un archivo.");
  // The root directory has no last component to take the entry's name from, so the name check
  // refuses it.
  EXPECT_EQ(replace_file_entry_path(w, {0, 0}, "/").text().es, "Nombre de proyecto, grupo o archivo no válido.");
  EXPECT_TRUE(replace_file_entry_path(w, {0, 0}, "/y/b.txt"));
  EXPECT_EQ(w.items[0].children[0].name, "b.txt");

  // Cleared so that the check after the toggles shows that collapsing a group does not count as a
  // change to save.
  w.dirty = false;
  toggle_workspace_group(w.items, {0, 1});
  EXPECT_TRUE(w.items[0].children[1].collapsed);
  toggle_workspace_group(w.items, {0, 0});  // a file entry: nothing
  EXPECT_FALSE(w.dirty);
  auto rows = visible_workspace_rows(w);
  // The rows are the project, its file and its folder in tree order, each carrying its index path.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].path, (ItemIndexPath{0, 1}));

  EXPECT_EQ(remove_workspace_item(w, {}).text().es, "Seleccione una entrada.");
  EXPECT_EQ(remove_workspace_item(w, {0, 5}).text().es, "Entrada no válida.");
  EXPECT_TRUE(remove_workspace_item(w, {0, 0}));
  // Entry {0, 0} is gone, so the folder has moved up from {0, 1} to {0, 0}; index paths kept from
  // before a removal no longer fit.
  EXPECT_EQ(w.items[0].children.size(), 1u);
  EXPECT_TRUE(w.dirty);
}

// Builds a small tree with a hidden file, a .git folder and a link to a folder, then checks which
// entries come back and in what order.
TEST_F(WorkspaceFiles, FolderImport) {
  const fs::path folder = root / "tree";
  write_bytes(folder / "b.txt", "");
  write_bytes(folder / "A.txt", "");
  write_bytes(folder / ".hidden", "");
  write_bytes(folder / "Sub/c.txt", "");
  write_bytes(folder / "sub2/deep/d.txt", "");
  write_bytes(folder / ".git/config", "");
  // The link leads to a folder that is imported anyway; it must not appear as a second entry.
  fs::create_symlink(folder / "Sub", folder / "link");
  auto items = import_folder_contents(folder.string());
  ASSERT_TRUE(items) << items.text().es;
  std::vector<std::string> names;
  for (const Item& item : *items) names.push_back(item.name);
  // Folders come before files, and each set is sorted without regard to case, so A.txt precedes
  // b.txt. The hidden file is kept, while .git and the link are left out.
  EXPECT_EQ(names, (std::vector<std::string>{"Sub", "sub2", ".hidden", "A.txt", "b.txt"}));
  EXPECT_TRUE((*items)[0].collapsed);   // holds files only
  EXPECT_FALSE((*items)[1].collapsed);  // holds a folder
  EXPECT_EQ((*items)[3].file, folder / "A.txt");
  // The root directory has no name of its own to import under.
  EXPECT_EQ(import_folder_contents("/").text().es, "Nombre de carpeta no válido.");

  // The counter starts at one: 39,999 entries fit, 40,000 do not.
  const fs::path many = root / "many";
  fs::create_directories(many);
  // Opening and dropping the stream is enough to create each empty file.
  for (int i = 0; i < 39999; ++i) std::ofstream(many / std::to_string(i));
  EXPECT_TRUE(import_folder_contents(many.string()));
  std::ofstream(many / "one more");
  EXPECT_EQ(import_folder_contents(many.string()).text().es, "Demasiadas entradas para este espacio de trabajo.");
}

TEST_F(WorkspaceFiles, FindInProjectsAndMovedFiles) {
  write_bytes(root / "a.cpp", "");
  write_bytes(root / "b.h", "");
  fs::create_symlink(root / "a.cpp", root / "link.cpp");
  Workspace w;
  Item project{"p"}, folder{"f"};
  // Collapsing only affects the panel's rows; the search below must still find the files inside.
  folder.collapsed = true;
  folder.children = {file_item_from_path((root / "b.h").string()), file_item_from_path((root / "a.cpp").string())};
  project.children = {file_item_from_path((root / "a.cpp").string()), folder,
                      file_item_from_path((root / "link.cpp").string()),
                      file_item_from_path((root / "gone.cpp").string())};
  w.items = {project};
  auto all = visit_workspace_tree(w, FileFilters{});
  // a.cpp is reached three times, directly, inside the folder and through link.cpp, yet is listed
  // once under its real path. The entry for gone.cpp, which does not exist, is dropped.
  EXPECT_EQ(all, (std::vector<std::string>{(root / "a.cpp").string(), (root / "b.h").string()}));
  auto headers = parse_file_filters("*.h");
  ASSERT_TRUE(headers);
  EXPECT_EQ(visit_workspace_tree(w, *headers), (std::vector<std::string>{(root / "b.h").string()}));

  // Every entry holding the old path is changed, at the top of the project and inside the folder
  // alike, and its name follows. The result tells whether any entry matched.
  EXPECT_TRUE(retarget_file_entries(w.items, (root / "a.cpp").string(), (root / "c.cpp").string()));
  EXPECT_EQ(w.items[0].children[0].name, "c.cpp");
  EXPECT_EQ(w.items[0].children[1].children[1].file, root / "c.cpp");
  EXPECT_FALSE(retarget_file_entries(w.items, (root / "none").string(), (root / "d.cpp").string()));
}

}  // namespace
}  // namespace pellucor

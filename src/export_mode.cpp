/*
 * Exports the functions of one source file as JSON, to the input's path plus ".result.json", and
 * turns the outcome into an exit code. The destination is checked and hashed before the input is
 * loaded; the language then picks a parser, whose tree is serialized and written atomically. That
 * early hash travels with the write as the state expected on disk. When no parser exists for the
 * language, the JSON still gets written, with just its root.
 */
#include "src/export_mode.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "src/file_io.h"
#include "src/json.h"
#include "src/languages.h"
#include "src/storage.h"

namespace pellucor {

namespace {

std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void write_names(JsonWriter& w, const std::vector<std::string>& names) {
  w.begin_array();
  for (const auto& n : names) {
    w.element();
    w.string(n);
  }
  w.end_array();
}

}  // namespace

std::string function_list_json(std::string_view root, const FunctionTree& tree) {
  std::vector<std::string> leaves;
  std::vector<std::pair<std::string, std::vector<std::string>>> nodes;
  for (const auto& row : tree) {
    // A row without a position opens a group, and depth 2 rows join the latest group, even past a
    // depth 1 row in between. Rows Foo (no position), bar (depth 2), main (depth 1) give leaves
    // [main] and a node Foo with leaves [bar]. A depth 2 row before the first group becomes a
    // top-level leaf.
    if (!row.position) nodes.push_back({row.name, {}});
    else if (row.depth == 2 && !nodes.empty()) nodes.back().second.push_back(row.name);
    else leaves.push_back(row.name);
  }
  JsonWriter w;
  w.begin_object();
  if (!leaves.empty()) {
    w.key("leaves");
    write_names(w, leaves);
  }
  if (!nodes.empty()) {
    w.key("nodes");
    w.begin_array();
    for (const auto& [name, members] : nodes) {
      w.element();
      w.begin_object();
      w.key("leaves");
      write_names(w, members);
      w.key("name");
      w.string(name);
      w.end_object();
    }
    w.end_array();
  }
  w.key("root");
  w.string(root);
  w.end_object();
  return std::move(w.text());
}

Status export_function_list(const Args& args) {
  if (args.full_read_only == 2 || args.open_session || args.open_folders_as_workspace)
    return failure_es("No se puede exportar en este modo.");
  auto paths = expand_command_line_paths(args);
  if (!paths) return paths.error();
  if (paths->empty()) return failure_es("Falta el archivo para exportar.");
  // Only the last path is exported; the others still count below, where the destination must not
  // be one of them.
  const std::string& input = paths->back();
  struct stat st {};
  if (::stat(input.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return failure_es("Archivo no válido: " + input);

  std::error_code ec;
  std::filesystem::path target = std::filesystem::absolute(input + ".result.json", ec);
  if (ec) return system_failure(ec.value(), input);
  const std::string out = target.string();
  struct stat ost {};
  // lstat does not follow links, so even a dangling symlink is seen here and refused.
  if (::lstat(out.c_str(), &ost) == 0) {
    const Failure dependent = failure_es("El destino de exportación no es independiente de la entrada.");
    if (S_ISDIR(ost.st_mode) || S_ISLNK(ost.st_mode)) return dependent;
    auto canonical_out = canonical_path(out);
    if (canonical_out)
      for (const auto& p : *paths) {
        auto c = canonical_path(p);
        if (c && *c == *canonical_out) return dependent;
      }
  }
  auto out_digest = hash_file_sha256(out);
  if (!out_digest) return out_digest.error();

  // The input's digest is the one taken as it was read.
  auto loaded = load_document_file(input, std::nullopt, true, true);
  if (!loaded) return loaded.error();
  // An empty inner digest means there is no destination file yet, so there is nothing to compare.
  if (*out_digest && loaded->disk.sha256 == **out_digest)
    return failure_es("La entrada y la salida son idénticas.");
  const LanguageName lang =
      args.lang ? builtin_language_name(*args.lang) : language_name_for_file_name(file_name_of(input));
  // an entry that stands for a user-defined language is looked up by that
  // language's own name
  std::string key = args.udl ? *args.udl : lang.name;
  // Drops the four characters of the prefix: "udl:Foo" is looked up as "Foo".
  if (!args.udl && lang.language_id == kUserLanguageId && key.rfind("udl:", 0) == 0) key.erase(0, 4);
  FunctionTree tree;
  // No parser at all leaves the tree empty; a parser that failed to load ends the export.
  if (auto parser = builtin_function_parser(key)) {
    if (!*parser) return parser->error();
    auto run = run_function_parser(parser->value(), loaded->text);
    if (!run) return run.error();
    tree = std::move(run).value();
  }
  std::string json = function_list_json(file_name_of(input), tree);
  return write_file_atomically(out, json, *out_digest ? ExpectedDisk::matching(**out_digest) : ExpectedDisk::absent());
}

int run_function_list_export(const Args& args, bool spanish) {
  Status done = export_function_list(args);
  if (done) return 0;
  std::string text = done.text().pick(spanish);
  // Keeps the message on one line of stderr.
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::cerr << "Pellucor \u00b7 " << text << "\n";
  return 1;
}

}  // namespace pellucor

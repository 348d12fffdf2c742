// The file and folder dialogs through the window layer: the documents' Open, Save As and
// Save a Copy As dialog with its file types, and the other choices of a path.
#include "src/desktop/window/file_dialogs.h"

#include "host/host.h"
#include "src/desktop/window/host_calls.h"
#include "src/text.h"

namespace pellucor {

namespace {

// The C strings of the types, kept alive with the specs that point into them.
struct FileTypeSpecs {
  std::vector<std::string> texts;
  std::vector<host::FileTypeSpec> specs;
};

// The first type, every file, is named in the interface language, as the
// other file dialogs name it; the languages' types keep their own names.
const Text kAllTypes{"Todos los archivos (*.*)", "All types (*.*)"};

FileTypeSpecs build_file_type_specs(const FileTypes& types) {
  FileTypeSpecs out;
  out.texts.reserve(types.types.size() * 3);
  for (const FileType& type : types.types) {
    out.texts.push_back(to_c_string(out.texts.empty() ? kAllTypes.pick(types.spanish) : file_type_label(type)));
    out.texts.push_back(to_c_string(type.pattern));
    out.texts.push_back(to_c_string(type.extension));
  }
  for (size_t i = 0; i < out.texts.size(); i += 3)
    out.specs.push_back({out.texts[i].c_str(), out.texts[i + 1].c_str(), out.texts[i + 2].c_str()});
  return out;
}

}  // namespace

SaveDialogResult ask_save_path(std::string_view title, std::string_view folder, const std::optional<std::string>& name,
                               bool shift_hint, const FileTypes& types) {
  FileTypeSpecs specs = build_file_type_specs(types);
  host::FileDialogOptions options;
  options.types = specs.specs.data();
  options.count = static_cast<int32_t>(specs.specs.size());
  options.restore_index = static_cast<int32_t>(types.default_index);
  options.show_shift_hint = shift_hint;
  options.spanish = types.spanish;
  std::optional<std::string> suggested;
  if (name) {
    size_t start = types.no_append ? 0 : types.default_index;
    options.type_index = static_cast<int32_t>(start);
    options.append_extension = !types.no_append;
    // The name as it stands: the type's extension is added when the dialog
    // is accepted with a name that has none (name_with_filter_extension).
    suggested = to_c_string(*name);
  }
  auto chosen = from_host_text(host::show_save_dialog(to_c_string(title).c_str(), to_c_string(folder).c_str(),
                                                      suggested ? suggested->c_str() : nullptr, options));
  SaveDialogResult result;
  if (chosen) {
    if (name)
      result.paths.push_back(*chosen);
    else
      result.paths = split_path_list(*chosen);
  }
  if (options.type_index >= 0 && options.type_index < options.count)
    result.type_index = static_cast<size_t>(options.type_index);
  result.extension = types.types[result.type_index].extension;
  result.append_extension = options.append_extension;
  result.open_copy = options.open_copy;
  return result;
}

std::optional<std::string> ask_open_path(int32_t mode, std::string_view title, std::string_view start, bool spanish) {
  return from_host_text(host::show_open_dialog(mode, to_c_string(title).c_str(), to_c_string(start).c_str(), spanish));
}

std::vector<std::string> ask_open_path_in_folder(std::string_view title, std::string_view start, bool spanish) {
  auto chosen = ask_open_path(kOpenFiles, title, start, spanish);
  return chosen ? split_path_list(*chosen) : std::vector<std::string>{};
}

std::vector<std::string> split_path_list(std::string_view text) {
  std::vector<std::string> paths;
  for (size_t start = 0;;) {
    size_t end = text.find('\x1F', start);
    paths.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return paths;
    start = end + 1;
  }
}

}  // namespace pellucor

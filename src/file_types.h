// The file types offered by the Open, Save As and Save a Copy As dialogs:
// "All types" first, then one type per language that has a usable extension,
// with the active document's language preselected; and the rules that give a
// typed file name the extension of the chosen type.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/settings.h"
#include "src/udl_profile.h"

namespace pellucor {

struct FileType {
  std::string label;            // the language's description ("C++ source file")
  std::string pattern;          // "*.cpp;*.cxx;..."
  std::string extension;        // the first accepted one, without "*."; empty for "All types"
  std::string display_pattern;  // the pattern, or its start and "; *.*.*." for a long list
  bool operator==(const FileType&) const = default;
};

struct FileTypes {
  std::vector<FileType> types;  // never empty: "All types" comes first
  size_t default_index = 0;     // the active document's language, or 0
  bool spanish = true;
  bool no_append = false;  // the settings' save_all_types: start on "All types", box cleared
};

// At most this many extensions make one type.
inline constexpr size_t kMaxTypeExtensions = 256;

// The types for a dialog opened on a document in `language` (its key).
// Languages come in the order of the indentation table's rows, then the
// table's own user-lexer languages, then the profile's user-defined ones;
// those whose label is in `excluded` are left out. A language's extensions
// are its own followed by the user's list for it (`styles.extensions`).
FileTypes file_dialog_filters(const Settings& settings, std::string_view language,
                              const std::vector<ProfileUserLanguage>& user_languages);

// The text of a type in the dialog's list: the label when it ends with ")",
// else "label (display pattern)".
std::string file_type_label(const FileType& type);

// The name typed in the Save dialog after the type with `extension` was
// chosen: the file name's own extension (after its last dot, unless that dot
// is the name's first character) is replaced by it. Unchanged when the
// extension or the name is empty, or when the name ends with a separator.
std::string name_with_type_extension(std::string_view name, std::string_view extension);

// A path chosen in the Save dialog whose file name has no "." at all, with
// "." and the chosen type's extension; none when nothing is added.
std::optional<std::string> name_with_filter_extension(std::string_view path, std::string_view extension);

}  // namespace pellucor

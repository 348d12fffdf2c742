/*
 * Adds, replaces, renames, removes and imports the user languages of a profile, keeping the files
 * and the list in UserLanguageState in step. Each operation changes the file first and the list
 * only once that has succeeded, so a failed write leaves the entry as it was. Import goes through
 * save_user_language for every definition. Languages are addressed by their index in the list, and
 * a removal shifts the later ones.
 */
#include "src/udl_store.h"

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "src/file_io.h"
#include "src/storage.h"
#include "src/udl_language.h"

namespace pellucor {

namespace fs = std::filesystem;

namespace {

// lstat looks at the link itself, so a link pointing nowhere still counts as taken.
bool path_taken(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Only A to Z are folded; accented letters in UTF-8 have to match byte for byte.
char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b, bool ignore_case) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ignore_case ? lower_ascii(a[i]) != lower_ascii(b[i]) : a[i] != b[i]) return false;
  return true;
}

std::string language_folder(const std::string& profile_folder) {
  return (fs::path(profile_folder) / "userDefineLangs").string();
}

// The path with its last extension replaced by "removed-<n>".
std::string backup_candidate(const std::string& path, unsigned n) {
  // "x-0.udl.xml" with n = 0 becomes "x-0.udl.removed-0", which no longer ends in ".udl.xml", so
  // the loader skips it. A dot before the last slash belongs to a folder: "/p.d/file" becomes
  // "/p.d/file.removed-0".
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path + "."
                                                                                             : path.substr(0, dot + 1);
  return stem + "removed-" + std::to_string(n);
}

}  // namespace

// Exact comparison, first match in list order. The index holds only until an entry is removed.
std::optional<size_t> find_profile_language(const UserLanguageState& state, std::string_view name) {
  for (size_t i = 0; i < state.languages.size(); ++i)
    if (state.languages[i].definition.name == name) return i;
  return std::nullopt;
}

bool is_builtin_language_name(std::string_view name, bool ignore_case) {
  for (const Language& language : languages_table())
    if (same_name(language.name, name, ignore_case) || same_name(language.label, name, ignore_case)) return true;
  return false;
}

// Creates nothing: it only tells whether the name is free at this moment, and the caller has to
// cope with a file appearing afterwards. The name is built from the digest, so no character of the
// language's name reaches the path.
std::optional<std::string> reserve_language_file_name(const std::string& folder, std::string_view digest_hex,
                                                      unsigned n) {
  std::string path = (fs::path(folder) / ("pellucor-" + std::string(digest_hex.substr(0, 20)) + "-" +
                                          std::to_string(n) + ".udl.xml"))
                         .string();
  if (path_taken(path)) return std::nullopt;
  return path;
}

Result<size_t> save_user_language(UserLanguageState& state, const std::string& profile_folder,
                                  const UserLanguage& definition, bool replace) {
  if (Status valid = validate_user_language(definition); !valid) return valid.error();
  const std::string command = profile_language_command(definition.name);
  // A built-in name is allowed only when replacing and only for the preinstalled Markdown names,
  // whose profile copy answers to the same command.
  if (!(replace && !command.empty()) && is_builtin_language_name(definition.name, false))
    return failure_es("El nombre ya se usa en un lenguaje de fábrica.");
  const std::string text = write_user_language(definition);
  // With replace set and no such entry, the code goes on and creates a new file.
  if (auto found = find_profile_language(state, definition.name)) {
    if (!replace) return failure_es("El lenguaje ya existe.");
    ProfileUserLanguage& entry = state.languages[*found];
    if (Status saved = save_text_file(entry.disk, text, false); !saved) return saved.error();
    entry.language = user_language_to_language(definition, command);
    entry.definition = definition;
    return *found;
  }
  if (state.languages.size() >= kMaxProfileUserLanguages)
    return failure_es("Se alcanzó el máximo de definiciones.");
  const std::string folder = language_folder(profile_folder);
  if (Status made = make_private_folders(folder); !made) return made.error();
  const std::string digest = sha256_hex(sha256_of_bytes(definition.name));
  // The number is needed because a renamed language keeps its file: after A is renamed to B, the
  // digest of A with 0 is still in use, and a new A gets 1.
  for (unsigned n = 0; n <= 256; ++n) {
    auto path = reserve_language_file_name(folder, digest, n);
    if (!path) continue;
    // Written only where no file is: one that appears meanwhile is kept and
    // the next name is tried.
    Result<DiskState> written = save_document_file(*path, text, Encoding::utf8(), ExpectedDisk::absent());
    if (!written) {
      // A path that is taken now means another file got there first, so the next number is tried.
      // Any other failure would repeat and is returned.
      if (path_taken(*path)) continue;
      return written.error();
    }
    ProfileUserLanguage entry;
    entry.language = user_language_to_language(definition, command);
    entry.definition = definition;
    entry.disk = std::move(written.value());
    state.languages.push_back(std::move(entry));
    // New entries go at the end; the next start sorts by path, so the index may differ then.
    return state.languages.size() - 1;
  }
  return failure_es("No se pudo reservar el nombre del lenguaje.");
}

Status rename_profile_language(UserLanguageState& state, size_t index, const std::string& new_name) {
  if (index >= state.languages.size()) return failure_es("Lenguaje desconocido.");
  ProfileUserLanguage& entry = state.languages[index];
  UserLanguage renamed = entry.definition;
  renamed.name = new_name;
  if (Status valid = validate_user_language(renamed); !valid) return valid;
  // Saved through a copy, so that a failure leaves the entry's own disk state untouched.
  DiskState disk = entry.disk;
  if (Status saved = save_text_file(disk, write_user_language(renamed), false); !saved) return saved;
  entry.disk = std::move(disk);
  // The empty command detaches the entry from any preinstalled Markdown command it had under its
  // old name.
  entry.language = user_language_to_language(renamed, "");
  entry.definition = std::move(renamed);
  return {};
}

// The file is renamed to a backup, not deleted. If all 1024 backup names are taken, nothing
// changes.
Result<ProfileUserLanguage> remove_profile_language(UserLanguageState& state, size_t index) {
  if (index >= state.languages.size()) return failure_es("Lenguaje desconocido.");
  ProfileUserLanguage& entry = state.languages[index];
  std::optional<std::string> backup;
  for (unsigned n = 0; n < 1024 && !backup; ++n)
    if (std::string candidate = backup_candidate(entry.disk.path, n); !path_taken(candidate)) backup = candidate;
  if (!backup) return failure_es("No se pudo crear la copia de respaldo.");
  // rename_file never replaces a file that took the name meanwhile.
  if (Status moved = rename_file(entry.disk, *backup); !moved) return moved.error();
  // Moved out before the erase, which invalidates the reference.
  ProfileUserLanguage removed = std::move(entry);
  state.languages.erase(state.languages.begin() + static_cast<std::ptrdiff_t>(index));
  return removed;
}

Result<size_t> import_user_languages(UserLanguageState& state, const std::string& profile_folder,
                                     const std::string& path) {
  Result<std::string> bytes = read_config_file(path);
  if (!bytes) return bytes.error();
  Result<std::vector<UserLanguage>> read = parse_user_languages(*bytes);
  if (!read) return read.error();
  const std::vector<UserLanguage>& languages = read.value();
  // The count, and below it the names, are checked for the whole file before anything is written:
  // with 250 languages present, a file of 7 is refused entirely.
  if (state.languages.size() + languages.size() > kMaxProfileUserLanguages)
    return failure_es("Se admiten hasta 256 lenguajes adicionales.");
  std::set<std::string> seen;
  for (const UserLanguage& lang : languages) {
    bool in_profile = false;
    for (const ProfileUserLanguage& entry : state.languages) in_profile = in_profile || entry.language.label == lang.name;
    // The insert fails for a name that appears twice within the imported file itself.
    if (!seen.insert(lang.name).second || in_profile)
      return failure_es("Ya existe el lenguaje «" + lang.name + "».");
  }
  size_t stored = 0;
  for (const UserLanguage& lang : languages) {
    Result<size_t> saved = save_user_language(state, profile_folder, lang, false);
    // Built-in names are refused only here, by the save. An error stops the import, and the
    // languages saved before it stay.
    if (!saved) return saved.error();
    ++stored;
  }
  return stored;
}

}  // namespace pellucor

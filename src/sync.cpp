/*
 * Shares part of the settings through a document in a folder the user picks. The load reads the
 * folder's name from the profile, lays the shared document over the local settings and records in
 * SyncState what it found. The later write relies on that record: it skips unchanged text and
 * passes on the state of the disk it expects. An error recorded by the load blocks writes until
 * set_sync_folder clears it.
 */
#include "src/sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "src/preferences_document.h"
#include "src/paths.h"
#include "src/settings_json.h"

namespace pellucor {

namespace fs = std::filesystem;

namespace {

const Text kNotRegularOrTooLarge =
    spanish_only("El archivo de configuración no es regular o supera el tamaño admitido.");
const Text kGrewWhileRead = spanish_only("El archivo de configuración creció durante la lectura.");
const Text kFolderUnavailable = spanish_only("La carpeta de sincronización no está disponible.");
const Text kLocalSettingsInvalid = spanish_only("Configuración local no válida.");

// Closes the descriptor on every return path of the reader. Copying is barred because two copies
// would close the same number twice.
struct Fd {
  int fd;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

std::string join(const std::string& folder, const char* name) { return (fs::path(folder) / name).string(); }

// The shared document's failures name a system failure's error number
// after its message: "… (os error 2)".
Failure with_os_error(Failure f) {
  if (f.os_error != 0) {
    const std::string code = " (os error " + std::to_string(f.os_error) + ")";
    f.text.es += code;
    f.text.en += code;
    // Cleared so that a failure passing through here twice gets its number only once.
    f.os_error = 0;
  }
  return f;
}

Status with_os_error(Status status) { return status ? status : Status(with_os_error(status.error())); }

}  // namespace

bool same_sync_folder(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Compares the files themselves, so a link and its target count as one folder. When that cannot
  // be answered, as when neither exists, the paths are compared instead.
  const bool same = fs::equivalent(a, b, ec);
  if (!ec) return same;
  return same_path(a, b);
}

BoundedRead read_bounded_config(const std::string& path, size_t limit) {
  struct stat st;
  // lstat does not follow a link, so a link at this name is refused as not regular. Only absence
  // at this first look is NoFile; a file that vanishes before the open is a failure.
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return NoFile{};
    return system_failure(errno, path);
  }
  if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > limit) return failure(kNotRegularOrTooLarge);
  // Without following a link that took the file's place, and without waiting
  // on a FIFO that did; the descriptor is checked again.
  Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (f.fd < 0) {
    if (errno == ELOOP) return failure(kNotRegularOrTooLarge);
    return system_failure(errno, path);
  }
  if (::fstat(f.fd, &st) != 0) return system_failure(errno, path);
  if (!S_ISREG(st.st_mode)) return failure(kNotRegularOrTooLarge);
  // One byte over the limit makes growth visible. With a limit of 10 the buffer holds 11: a file
  // of 10 bytes ends with have at 10 and passes, a longer one reaches 11 and is refused.
  std::string out(limit + 1, '\0');
  size_t have = 0;
  while (have < out.size()) {
    ssize_t got = ::read(f.fd, out.data() + have, out.size() - have);
    if (got < 0) {
      // An interrupted read is tried again, and short reads add up in have until the end of the
      // file or a full buffer.
      if (errno == EINTR) continue;
      return system_failure(errno, path);
    }
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  if (have > limit) return failure(kGrewWhileRead);
  out.resize(have);
  return out;
}

Result<std::string> write_preferences_document(const Settings& settings) {
  auto value = write_settings(settings);
  if (!value) return value.error();
  if (!value->is_object()) return failure_es("Formato de preferencias no válido.");
  JsonObject& members = value->as_object();
  // Only shared keys stay, so settings that belong to this machine do not reach the document.
  std::erase_if(members, [](const auto& member) { return !is_shared_settings_key(member.first); });
  return build_shared_document_text(*value);
}

SharedRead read_shared_preferences(const std::string& sync_folder, const Settings& local) {
  std::error_code ec;
  if (sync_folder.empty() || !fs::path(sync_folder).is_absolute() || !fs::is_directory(sync_folder, ec))
    return failure(kFolderUnavailable);
  std::string text;
  std::optional<Sha256> digest;
  std::string_view product = "Pellucor";
  BoundedRead current = read_bounded_config(join(sync_folder, kPreferencesDocument), kSharedDocumentLimit);
  if (auto* f = std::get_if<Failure>(&current)) return with_os_error(*f);
  if (auto* bytes = std::get_if<std::string>(&current)) {
    text = std::move(*bytes);
    digest = sha256_of_bytes(text);
  } else {
    // The older document is tried only when the current one is absent; an unreadable current one
    // fails instead. digest stays empty here, so a later write expects no current document yet.
    BoundedRead older = read_bounded_config(join(sync_folder, kOlderPreferencesDocument), kSharedDocumentLimit);
    if (auto* f = std::get_if<Failure>(&older)) return with_os_error(*f);
    if (std::holds_alternative<NoFile>(older)) return NoFile{};
    text = std::move(std::get<std::string>(older));
    product = "Ostrelin";
  }
  JsonRead<Shared> shared = read_shared_envelope_of_shared_keys(text);
  if (!shared.ok()) return failure(shared.error().text());
  if (Status fits = check_shared_envelope(shared.value(), product); !fits) return fits.error();

  // The merge is done on JSON: local values first, shared ones over them by key, then all read
  // back as Settings. A key the document lacks keeps its local value, and a key that is not shared
  // is ignored. local itself is not changed.
  auto merged = write_settings(local);
  if (!merged) return merged.error();
  if (!merged->is_object()) return failure(kLocalSettingsInvalid);
  JsonObject& members = merged->as_object();
  for (auto& [key, value] : shared.value().settings)
    if (is_shared_settings_key(key)) members.insert_or_assign(key, std::move(value));
  JsonRead<Settings> read = read_settings_value(std::move(*merged));
  if (!read.ok()) return failure(read.error().text());
  return SharedMerge{std::move(read.value()), digest};
}

SyncState load_sync_folder_preferences(const std::string& profile_folder, Settings& settings) {
  SyncState state;
  BoundedRead file = read_bounded_config(join(profile_folder, kSyncFolderFile), kSyncFolderFileLimit);
  if (std::holds_alternative<NoFile>(file)) return state;
  if (auto* f = std::get_if<Failure>(&file)) {
    state.recorded_error = with_os_error(*f).text;
    return state;
  }
  JsonRead<std::optional<SettingsPath>> named = read_json_text<std::optional<SettingsPath>>(std::get<std::string>(file));
  if (!named.ok()) {
    state.recorded_error = named.error().text();
    return state;
  }
  if (!named.value()) return state;
  const std::string folder = named.value()->string();
  // Set before the document is read, so that after a failure the folder is still known and the
  // write returns the recorded error.
  state.loaded_folder = folder;
  state.sync_folder = folder;
  SharedRead read = read_shared_preferences(folder, settings);
  if (auto* f = std::get_if<Failure>(&read)) {
    state.recorded_error = f->text;
    return state;
  }
  if (std::holds_alternative<NoFile>(read)) return state;
  SharedMerge& merge = std::get<SharedMerge>(read);
  // Normalized before it is turned into text, so that last_document can be compared with what a
  // later write builds from the same settings.
  normalize_settings(merge.settings);
  auto text = write_preferences_document(merge.settings);
  if (!text) {
    state.recorded_error = text.text();
    return state;
  }
  state.last_document = std::move(*text);
  state.expected_document = merge.expected_document;
  // Replaced only once every step has succeeded; each earlier return leaves the caller's settings
  // as they were.
  settings = std::move(merge.settings);
  return state;
}

Status write_shared_preferences(const SyncState& sync, const Settings& settings) {
  if (!sync.sync_folder) return {};
  if (sync.recorded_error) return Failure{*sync.recorded_error};
  const std::string& folder = *sync.sync_folder;
  const std::string target = join(folder, kPreferencesDocument);
  const bool same = sync.loaded_folder && same_sync_folder(*sync.loaded_folder, folder);
  ExpectedDisk expected = ExpectedDisk::absent();
  if (!same) {
    // A folder chosen during this run: its document is taken at the next start.
    for (const char* name : {kPreferencesDocument, kOlderPreferencesDocument}) {
      std::error_code ec;
      // symlink_status does not follow links, so even a link to nothing counts as a document and
      // keeps the write away.
      bool there = fs::exists(fs::symlink_status(join(folder, name), ec));
      if (ec && ec != std::errc::no_such_file_or_directory)
        return with_os_error(system_failure(ec.value(), join(folder, name)));
      if (there) return {};
    }
  }
  auto text = write_preferences_document(settings);
  if (!text) return text.error();
  if (same) {
    // Equal text returns before the disk is touched, even if the document has changed there since
    // the load.
    if (sync.last_document && *sync.last_document == *text) return {};
    // Without a digest, because the load found no current document, expected stays absent.
    if (sync.expected_document) expected = ExpectedDisk::matching(*sync.expected_document);
  }
  return with_os_error(write_file_atomically(target, *text, expected, kPrivateFileMode));
}

Status set_sync_folder(const std::string& profile_folder, SyncState& sync, const std::optional<std::string>& folder,
                       const Settings& settings) {
  if (folder) {
    // Checked before anything is recorded, so a folder with an unreadable document is refused and
    // the old choice stands. A folder without a document passes. The merged settings are dropped
    // here.
    SharedRead check = read_shared_preferences(*folder, settings);
    if (auto* f = std::get_if<Failure>(&check)) return *f;
  }
  std::optional<SettingsPath> named;
  if (folder) named = SettingsPath(*folder);
  auto content = write_json_text(named);
  if (!content) return content.error();
  if (Status written = write_file_atomically(join(profile_folder, kSyncFolderFile), *content, ExpectedDisk::unchecked());
      !written)
    return with_os_error(written);
  // The state follows only after the file is written, so a failed write leaves both the folder and
  // the error as they were.
  sync.sync_folder = folder;
  // Choosing the loaded folder again keeps its error, since its document was not merged in this
  // run. Another folder, or none, clears it.
  if (!(folder && sync.loaded_folder && same_sync_folder(*folder, *sync.loaded_folder))) sync.recorded_error.reset();
  return {};
}

std::optional<Text> sync_startup_warning(const SyncState& sync) {
  if (!sync.recorded_error) return std::nullopt;
  return Text{"Se usará el perfil local. La carpeta de sincronización queda sin cambios.\n" + sync.recorded_error->es,
              "Using local preferences. No changes will be made to the sync folder.\n" + sync.recorded_error->en};
}

}  // namespace pellucor

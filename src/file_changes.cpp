/*
 * Replaces text in many files in two steps that can be cancelled. The first reads each file,
 * decodes it, applies the replacement and keeps the new bytes in memory with a digest of the old
 * ones, writing nothing. The second takes that list, checks every digest again, backs up every
 * file and only then writes. The digest ties the two together, since any time may pass between
 * them. Files that are open are not changed here but reported by document id.
 */
#include "src/file_changes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "src/file_filters.h"
#include "src/scanner.h"
#include "src/search.h"
#include "src/utf8.h"

namespace pellucor {
namespace {

// Closes its descriptor on every way out of a function; a failed open leaves -1, which is not
// closed. A copy would close the same descriptor twice.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

Failure about(const std::string& path, const Failure& error) {
  return failure(display_path(path) + " \u00B7 " + error.text.es, display_path(path) + " \u00B7 " + error.text.en);
}

Failure cancelled() { return failure_es("Sustituci\u00F3n cancelada."); }

bool same_file(const OpenFileIdentity& open, const std::string& canonical, const struct stat& st) {
  // The inode recognizes an open file under another name, such as a hard link. The canonical path
  // serves where there is no inode to compare or where a save put a new file, with a new inode,
  // under the same name.
  if (open.has_inode && open.device == st.st_dev && open.inode == st.st_ino) return true;
  return !open.canonical.empty() && open.canonical == canonical;
}

// The refusal of a file that the write would refuse, judged as the write
// judges it, so that no file passes the listing to be refused halfway
// through the writes.
Status writable_for_replace(const std::string& path) {
  switch (judge_write_target(path)) {
    case WriteTarget::Writable:
      return {};
    case WriteTarget::ReadOnly:
      return failure_es("Archivo de solo lectura \u00B7 " + display_path(path));
    case WriteTarget::Absent:
    case WriteTarget::NotRegular:
      break;
  }
  // Reached for a missing target and for one that is no regular file; both share the general
  // refusal.
  return not_writable_failure(path);
}

Status fsync_folder_of(const std::string& path) {
  const std::string folder = folder_of_path(path);
  // Syncing a file does not make its name in the folder lasting; that takes a sync of the folder.
  // A path without a folder part means the current one.
  Fd dir{open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0) return system_failure(errno, folder);
  if (fsync(dir.fd) != 0) return system_failure(errno, folder);
  return {};
}

}  // namespace

OpenFileIdentity identify_open_file(uint64_t document, const std::string& path) {
  OpenFileIdentity id;
  id.document = document;
  auto canonical = canonical_path(path);
  // A path that cannot be resolved, such as that of a file not yet saved, stands for itself.
  id.canonical = canonical ? *canonical : path;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.has_inode = true;
  }
  return id;
}

Result<std::string> read_file_capped(const std::string& path, uint64_t limit) {
  // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps the open of a
  // FIFO from waiting for a writer. The type is then asked of the descriptor, so the file judged
  // is the file read.
  Fd f{open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (f.fd < 0) return system_failure(errno, path);
  struct stat st {};
  if (fstat(f.fd, &st) != 0) return system_failure(errno, path);
  if (!S_ISREG(st.st_mode))
    return failure_es("No es un archivo normal: " + display_path(path));
  const Failure too_large = failure_es(display_path(path) + " \u00B7 El archivo supera 256 MiB.");
  // Tested before the reserve below, so an oversized file costs no memory.
  if (static_cast<uint64_t>(st.st_size) > limit) return too_large;
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char block[65536];
  for (;;) {
    const ssize_t n = read(f.fd, block, sizeof block);
    if (n < 0) {
      if (errno == EINTR) continue;
      return system_failure(errno, path);
    }
    if (n == 0) break;
    // Tested again while reading, because the file can grow after fstat and some file systems
    // report a size of 0.
    if (bytes.size() + static_cast<size_t>(n) > limit) return too_large;
    bytes.append(block, static_cast<size_t>(n));
  }
  return bytes;
}

Result<RoundTrip> decode_reversibly(const std::string& path, std::string_view bytes, bool detect, bool ansi_as_utf8) {
  RoundTrip out;
  // Valid UTF-8 without a mark stays UTF-8, as the search read it.
  out.encoding = !bytes.starts_with("\xEF\xBB\xBF") && is_valid_utf8(bytes) ? Encoding::utf8()
                                                                            : detect_encoding(bytes, detect, ansi_as_utf8);
  auto text = decode_text(out.encoding, bytes);
  if (!text) return about(path, text.error());
  // Encoding the untouched text and comparing every byte shows that the parts a replacement does
  // not touch will come out as they were.
  auto again = encode_text(out.encoding, *text);
  // Detection answers ANSI for a text the detector takes for a double-byte
  // code page that would not give its bytes back: rewritten as ANSI, a
  // replacement could still cut one of its characters.
  const bool lost_code_page = detect && out.encoding.kind == EncodingKind::Ansi && detected_code_page_loses_bytes(bytes);
  if (!again || *again != bytes || lost_code_page)
    return failure_es(display_path(path) + " \u00B7 no se puede reescribir sin p\u00E9rdida: su codificaci\u00F3n no "
                                           "conserva todos sus bytes.");
  out.text = std::move(*text);
  return out;
}

Result<CollectedChanges> collect_file_changes(const ReplaceJob& job, const WorkerControl& control) {
  // Cancel stops a long match attempt too.
  const SearchCancelScope cancellable(control.cancel.get());
  auto matcher = compile_search_query(job.query, job.flags);
  if (!matcher) return matcher.error();
  std::vector<std::string> files = job.files;
  if (job.folder) {
    auto filters = parse_file_filters(job.filters);
    if (!filters) return filters.error();
    struct stat st {};
    // lstat does not follow links, so a link to a folder is refused as a starting point.
    if (lstat(job.folder->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return failure_es("Seleccione un directorio v\u00E1lido.");
    files = walk_folder_filtered({*job.folder}, *filters, job.subfolders, job.hidden, kReplaceFileListLimit,
                                 control.cancel.get());
    if (control.cancelled()) return cancelled();
  }
  // A list as long as the limit handed to the walk may have been cut there, so reaching it is
  // refused too.
  if (files.size() >= kReplaceFileListLimit)
    return failure_es("Acote los filtros a un m\u00E1ximo de 10 000 archivos.");
  CollectedChanges out;
  out.files_listed = files.size();
  uint64_t total_bytes = 0;
  std::set<uint64_t> open_seen;
  for (const std::string& path : files) {
    if (control.cancelled()) return cancelled();
    // Counts files looked at, including those skipped below.
    control.progress->fetch_add(1);
    auto canonical = canonical_path(path);
    struct stat st {};
    // A file that cannot be examined matches no open document and goes on to the read, which
    // reports the error.
    const bool stated = stat(path.c_str(), &st) == 0;
    const OpenFileIdentity* open = nullptr;
    for (const OpenFileIdentity& o : job.open_files)
      if (stated && same_file(o, canonical ? *canonical : path, st)) open = &o;
    if (open) {
      // Two paths can lead to one document, for example through hard links; it is reported once.
      if (open_seen.insert(open->document).second) out.open_documents.push_back(open->document);
      continue;
    }
    auto bytes = read_file_capped(path, kReplaceFileSizeLimit);
    if (!bytes) return bytes.error();
    auto decoded = decode_reversibly(path, *bytes, job.detect_encoding, job.open_ansi_as_utf8);
    if (!decoded) {
      // A text that could never be searched (binary, not decodable) has
      // nothing to replace; one that decodes but not back is refused.
      if (!decode_text(detect_encoding(*bytes, job.detect_encoding, job.open_ansi_as_utf8), *bytes)) continue;
      return decoded.error();
    }
    // Looks at the decoded text and not at the bytes, since UTF-16 puts zero bytes into ordinary
    // text.
    if (std::memchr(decoded->text.data(), 0, decoded->text.size())) continue;  // binary: never changed
    auto replaced = replace_all_in_text(*matcher, decoded->text, job.replacement);
    // A cancel during a long match comes back as a failure of the replacement, so the flag decides
    // which message is given.
    if (!replaced) return control.cancelled() ? cancelled() : replaced.error();
    // Matches alone are not a change: replacing "a" with "a" counts some but leaves the text
    // equal, and the file needs no backup or write.
    if (replaced->count == 0 || replaced->text == decoded->text) continue;
    // Asked only of files that would change, so a read-only file without matches does not stop the
    // run.
    if (Status writable = writable_for_replace(path); !writable) return writable.error();
    auto encoded = encode_text(decoded->encoding, replaced->text);
    if (!encoded) return about(path, encoded.error());
    // A running sum over all changed files, as their new contents are held in memory together
    // until the commit.
    total_bytes += replaced->text.size();
    if (total_bytes > kReplaceTotalLimit)
      return failure_es("Los cambios superan 256 MiB. Limite el conjunto de archivos.");
    FileChange change;
    change.path = path;
    // Taken from the bytes as read, not from the new ones: commit_file_changes compares it with
    // the disk.
    change.digest = sha256_of_bytes(*bytes);
    change.encoding = decoded->encoding;
    change.new_bytes = std::move(*encoded);
    change.count = replaced->count;
    out.total += change.count;
    out.changes.push_back(std::move(change));
  }
  return out;
}

Result<std::string> write_backup(const std::string& path, std::string_view bytes) {
  struct stat original {};
  // The backup is no more open than the original, and execute bits are dropped: 0755 gives 0644,
  // less what the umask takes away. With the mode unknown, only the owner gets access.
  const mode_t mode = stat(path.c_str(), &original) == 0 ? (original.st_mode & 0666) : 0600;
  for (uint32_t n = 0;; ++n) {
    const std::string name = path + ".bak" + (n == 0 ? std::string() : "." + std::to_string(n));
    // O_EXCL makes the creation itself the test for a free name, so an older backup is not
    // overwritten; ".bak", ".bak.1", ".bak.2" are tried in turn.
    Fd f{open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode)};
    if (f.fd < 0) {
      if (errno == EEXIST || errno == ELOOP) continue;
      return about(name, system_failure(errno, ""));
    }
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t w = write(f.fd, bytes.data() + done, bytes.size() - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        // Kept aside because unlink can set errno itself.
        const int error = errno;
        unlink(name.c_str());
        return about(name, system_failure(error, ""));
      }
      done += static_cast<size_t>(w);
    }
    // The backup has to be on disk before its original is replaced, or a power cut could lose
    // both.
    if (fsync(f.fd) != 0) {
      const int error = errno;
      unlink(name.c_str());
      return about(name, system_failure(error, ""));
    }
    if (Status synced = fsync_folder_of(name); !synced) return about(name, synced.error());
    return name;
  }
}

Result<std::vector<std::string>> commit_file_changes(const std::vector<FileChange>& changes,
                                                     const WorkerControl& control) {
  // 1. Nothing is written while any file differs from what was read, or
  // while any would be refused by its write.
  for (const FileChange& c : changes) {
    if (control.cancelled()) return cancelled();
    auto digest = hash_file_sha256(c.path);
    if (!digest) return digest.error();
    // A digest that is absent counts as a change, just like one that differs.
    if (!*digest || **digest != c.digest)
      return failure_es("El archivo cambi\u00F3 durante la confirmaci\u00F3n \u00B7 " + display_path(c.path));
    if (Status writable = writable_for_replace(c.path); !writable) return writable.error();
  }
  // 2. The backups: the original bytes, read again and checked once more.
  // A run that stops here changes no file and keeps none of its backups.
  std::vector<std::string> backups;
  // backups[i] belongs to changes[i], as both follow the same order. `from` is the number of files
  // already replaced, whose backups must stay.
  auto unchanged = [&backups](size_t from, Failure refused) {
    for (size_t i = from; i < backups.size(); ++i) unlink(backups[i].c_str());
    return refused;
  };
  const Text kNothingChanged = spanish_only("\nNo se cambi\u00F3 ning\u00FAn archivo.");
  for (const FileChange& c : changes) {
    if (control.cancelled()) return unchanged(0, cancelled());
    // These very bytes are checked and then saved, so the backup holds what the replacement was
    // worked out from even if the file changed after the first pass.
    auto bytes = read_file_capped(c.path, kReplaceFileSizeLimit);
    if (!bytes) return unchanged(0, failure(concat(bytes.error().text, kNothingChanged)));
    if (sha256_of_bytes(*bytes) != c.digest)
      return unchanged(
          0, failure_es("El archivo cambi\u00F3 en el disco \u00B7 " + display_path(c.path) + kNothingChanged.es));
    FileWriteScope writing;
    auto backup = write_backup(c.path, *bytes);
    if (!backup) return unchanged(0, failure(concat(backup.error().text, kNothingChanged)));
    backups.push_back(std::move(*backup));
  }
  // 3. The files, each replaced only while it still holds its original bytes.
  // A file left as it was keeps no backup.
  size_t written = 0;
  for (const FileChange& c : changes) {
    Status saved;
    // A cancel takes the same way out as a failed write, so its message also says how many files
    // were already updated. Those are not put back.
    if (control.cancelled()) {
      saved = cancelled();
    } else {
      FileWriteScope writing;
      saved = write_file_atomically(c.path, c.new_bytes, ExpectedDisk::matching(c.digest));
    }
    if (!saved) {
      const std::string n = std::to_string(written);
      const Text done = written == 0 ? kNothingChanged
                                     : spanish_only("\nYa se actualizaron " + n + " archivos. Se guardaron copias .bak.");
      const Text file = spanish_only(display_path(c.path) + " \u00B7 ");
      // With three files and a failure at the second, written is 1: the first keeps its backup,
      // the other two backups are deleted.
      return unchanged(written, failure(concat(file, concat(saved.error().text, done))));
    }
    ++written;
    control.progress->fetch_add(1);
  }
  return backups;
}

}  // namespace pellucor

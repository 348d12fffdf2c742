// Replace in files, the part that touches closed files: making the list of
// files, computing every replacement without changing anything, and then
// writing them with a backup of each original. Runs on a worker thread: it
// gets copies of everything it needs and reports through its control.
//
// What keeps the originals safe:
// - every file is opened without following links or blocking, must be a
//   regular file and is refused above 256 MiB before a byte is read;
// - a file whose decoding and encoding again does not give back its own bytes
//   is refused (it would change outside the replaced text);
// - a file that the write would refuse (not a regular file, read-only even
//   for the superuser) is refused when listed and again before the first
//   write, with the test the write itself makes;
// - the digest of each file is checked twice more before the commit writes;
// - the backup holds the original bytes themselves (the ones whose digest was
//   just checked), in a file created new (never over an existing name or
//   through a link) and flushed to disk before the file is replaced;
// - the file itself is replaced atomically, and only when it still holds
//   those bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "src/encodings.h"
#include "src/file_io.h"
#include "src/result.h"
#include "src/workers.h"

namespace pellucor {

// Limits of a replace in files.
inline constexpr size_t kReplaceFileListLimit = 10001;  // 10,001 files listed fail
inline constexpr uint64_t kReplaceTotalLimit = 268435456;  // new texts of the closed files
inline constexpr uint64_t kReplaceFileSizeLimit = 0x10000000;  // per file

// A file open in a tab, as the worker recognises it: by canonical path or by
// device and inode, so a tab opened through a link is still found.
struct OpenFileIdentity {
  uint64_t document = 0;
  std::string canonical;
  dev_t device = 0;
  ino_t inode = 0;
  bool has_inode = false;
};
OpenFileIdentity identify_open_file(uint64_t document, const std::string& path);

// One closed file to rewrite.
struct FileChange {
  std::string path;
  Sha256 digest{};      // of the bytes as read
  Encoding encoding;    // the file's own, kept by the rewrite
  std::string new_bytes;  // encoded, ready to write
  uint64_t count = 0;
};

struct ReplaceJob {
  std::string query;
  uint32_t flags = 0;
  std::string replacement;
  // The files: a folder walked with the filters, or a list.
  std::optional<std::string> folder;
  std::string filters;
  bool subfolders = true, hidden = false;
  std::vector<std::string> files;
  std::vector<OpenFileIdentity> open_files;
  bool detect_encoding = true, open_ansi_as_utf8 = false;
};

struct CollectedChanges {
  std::vector<uint64_t> open_documents;  // listed files open in tabs, in list order
  std::vector<FileChange> changes;       // in list order
  uint64_t total = 0;                    // replacements in `changes`
  uint64_t files_listed = 0;
};

// The listing and the replacements of the closed files. `control.progress`
// counts the files done; a raised cancel flag ends with "Cancelado.".
Result<CollectedChanges> collect_file_changes(const ReplaceJob& job, const WorkerControl& control);

// Checks every digest and that the write would take every file (the test
// the listing made and the write makes), then writes every backup, then
// every file, in order: a file that a write refuses stops the run before
// any file is changed. Returns the backup paths.
Result<std::vector<std::string>> commit_file_changes(const std::vector<FileChange>& changes,
                                                     const WorkerControl& control);

// Reads a whole regular file of at most `limit` bytes without following a
// link or blocking on a FIFO.
Result<std::string> read_file_capped(const std::string& path, uint64_t limit);

// Creates the first free name of path.bak, path.bak.1, path.bak.2 ... with
// the bytes (never replacing a file or following a link) and flushes it to
// disk. Returns the name.
Result<std::string> write_backup(const std::string& path, std::string_view bytes);

// The text of the bytes in the encoding they are read with, when encoding
// that text again gives back exactly the same bytes; the error otherwise.
struct RoundTrip {
  Encoding encoding;
  std::string text;
};
Result<RoundTrip> decode_reversibly(const std::string& path, std::string_view bytes, bool detect, bool ansi_as_utf8);

}  // namespace pellucor

// The Folder as Workspace reader: the tree of the panel's root folders is
// read on a worker thread ("ostrel-folders") from a copy of the panel's
// state. The worker shares only a cancel flag and a channel with the UI
// thread, which polls the channel on its 55 ms timer and never waits; about
// once a second it starts a cheap re-check that reads the tree again only
// when a folder listed last time changed on disk.
//
// The tree holds at most 100,000 rows and 64 levels; a limit that cuts it
// short marks it partial. Messages are Spanish only.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "src/result.h"
#include "src/settings.h"
#include "src/workers.h"

namespace pellucor {

inline constexpr size_t kFolderTreeMaxRows = 100000;
inline constexpr uint64_t kFolderTreeMaxDepth = 64;
inline constexpr const char* kFolderReadInterrupted = "Se interrumpió la lectura de carpetas.";

// One row of the tree.
struct FolderNode {
  std::filesystem::path path;  // as listed (a root as stored)
  uint64_t depth = 0;          // 0 for a root
  bool is_dir = false;
  bool expanded = false;    // its entries follow it
  bool unreadable = false;  // expanded in the settings but its listing failed
  bool operator==(const FolderNode&) const = default;
};

// A folder whose listing went into the tree, with the last-write time and
// size of its metadata (none when they could not be read).
struct FolderStamp {
  int64_t write_time = 0;  // nanoseconds
  uint64_t size = 0;
  bool operator==(const FolderStamp&) const = default;
};
struct WatchedFolder {
  std::filesystem::path path;
  std::optional<FolderStamp> stamp;
};

struct FolderTree {
  std::vector<FolderNode> nodes;  // pre-order
  std::vector<WatchedFolder> watched;
  bool partial = false;
};

// The worker's input: copies of the panel's roots and expanded folders, and
// for a re-check the folders watched by the last tree.
struct FolderReadRequest {
  std::vector<std::filesystem::path> roots;
  PathSet expanded;
  std::optional<std::vector<WatchedFolder>> watched;
  bool follow_links = false;
  bool expand_all = false;
};

// What the worker sends, once: nothing changed, a failure, or a tree.
struct FolderUnchanged {};
using FolderMessage = std::variant<FolderUnchanged, Failure, FolderTree>;

// The reader as the UI thread keeps it.
struct FolderReader {
  struct Running {
    Channel<FolderMessage>::Receiver receiver;
    std::shared_ptr<std::atomic<bool>> cancel;
    bool expand_all = false;
  };
  std::optional<Running> running;
  FolderTree result;                         // the last tree accepted
  std::optional<FolderReadRequest> pending;  // waits for the running worker to end

  FolderReader() = default;
  FolderReader(FolderReader&& other) noexcept;
  FolderReader& operator=(FolderReader&& other) noexcept;
  ~FolderReader();  // cancels a running worker
};

// The label of a row: its last component as text (the display form of the
// path when it has none), CR and LF as spaces.
std::string folder_entry_label(const std::filesystem::path& path);
// Decomposed (NFD), without combining marks, lower-cased.
std::string fold_label(std::string_view text);

// The reading itself, as the worker runs it.
Result<FolderTree> read_folder_tree(const std::vector<std::filesystem::path>& roots,
                                    const PathSet& expanded, bool follow_links,
                                    bool expand_all, const std::atomic<bool>& cancel);
// The worker's body: a re-check of the watched folders first, when given.
FolderMessage run_folder_reader(const FolderReadRequest& request, const std::atomic<bool>& cancel);

// Starts a worker for the request; a worker still running is cancelled and
// dropped once the new one exists. A failure leaves the reader as it was.
Status start_folder_reader(FolderReader& reader, FolderReadRequest request);
// A read of the current state: started at once, or parked until the running
// worker (cancelled now) ends.
Status submit_folder_read(FolderReader& reader, const Folders& folders, bool follow_links, bool expand_all);

// Takes the worker's message when it is there (never waits). `changed` when
// the accepted tree differs from the stored one; after Expand All the
// expanded folders become exactly those read.
struct FolderPoll {
  std::optional<Failure> failure;
  bool changed = false;
};
FolderPoll poll_folder_read(FolderReader& reader, Folders& folders);

// The once-a-second re-check: only with no worker running and a last tree
// that watched a folder.
Status resubmit_folder_read(FolderReader& reader, const Folders& folders, bool follow_links);

// The panel stopped showing the tree: cancel, forget the request and the tree.
void drop_folder_reader(FolderReader& reader);

}  // namespace pellucor

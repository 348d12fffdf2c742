// The one file a start opens from its command line, read into the editor on a
// thread of its own while the window is made (the Qt application, the views,
// the main window), so that the open finds it read: for a file of some
// megabytes most of the time before the first paint is that reading.
//
// The open takes the reading only when it asks for the same file read the
// same way (path, encoding, detection, limit, styles) and the file is still
// the one that was read, unchanged (device, inode, size, modification and
// status-change times before the reading, after it and at the open); else the
// reading is let go and the open reads the file itself. (A file written over
// to the same size within one tick of the file system's clock is not told
// apart; a save then finds its digest changed on disk, as for any other
// change that leaves the time as it was.) Window thread only; the reading's
// own thread touches nothing but the file and its document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/src/lib.h"
#include "src/command_line.h"
#include "src/encodings.h"
#include "src/settings.h"
#include "src/storage.h"

namespace pellucor {

// Files of this size or more open only once the person says so.
inline constexpr uint64_t kOpenAsksFromSize = 2147483648ull;

// How a file is read into the editor: what create_file_document_tab reads it with.
struct FileReading {
  std::string path;  // canonical
  std::optional<Encoding> encoding;
  bool use_detector = true;
  bool ascii_as_utf8 = false;
  std::optional<uint64_t> limit;
  bool without_styles = false;
  bool operator==(const FileReading&) const = default;
};

// Whether a file with no encoding of its own that is all ASCII opens as UTF-8.
bool ascii_opens_as_utf8(const Settings& settings);

// The reading of the start, from its beginning until it is taken or the
// start is over (then it is let go, its thread left to end on its own).
class ReadAhead {
 public:
  // Begins the reading when the command line names one file that the start
  // opens in a tab as it is (no session, workspace or folder to open), a
  // regular file below the size an open asks about first.
  ReadAhead(const Settings& settings, const Args& args);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
};

// What the reading gave: the text, not shown by any view yet, and the file.
struct FileReadAhead {
  LoadedText text;
  StreamedFile file;
};

// The reading for `reading`, waited for, when one was begun for it and the
// file is the one read; none otherwise (and the reading is let go).
std::optional<FileReadAhead> take_read_ahead(const FileReading& reading);

}  // namespace pellucor

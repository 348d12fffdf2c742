// The session kept in session.json: the two panes with their tabs and the
// view state of each, and every open document with its metadata and, where
// the session keeps it, its text. Written compact, keys in declaration
// order, documents in ascending id order.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/encodings.h"
#include "src/persisted_enums.h"
#include "src/records.h"
#include "src/result.h"

namespace pellucor::session {

inline constexpr uint32_t kVersion = 1;

// The file a document was read from or saved to.
struct Record {
  std::filesystem::path path;
  Encoding encoding;
  std::array<uint8_t, 32> stamp{};  // SHA-256 of the file's bytes
  bool operator==(const Record&) const = default;
};

struct Meta {
  std::string name;
  std::optional<Record> file;  // none for a document without a file
  Encoding encoding;
  std::string lang;  // the name of the document's language
  bool read_only = false;
  bool format_dirty = false;
  bool operator==(const Meta&) const = default;
};

// One open document (`Saved` in the error texts), with its text held as
// `Text`: owned (Saved), borrowed from an editor view to be written
// (SavedText), or left in the text of session.json to be restored
// (SavedInPlace).
template <class Text>
struct SavedWith {
  Meta meta;
  std::optional<Text> contents;     // none when the session keeps no text
  uint64_t eol = 0;                 // end-of-line mode number
  std::vector<uint64_t> bookmarks;  // bookmarked lines
  bool operator==(const SavedWith&) const = default;
};

struct Tab {
  uint32_t id = 0;  // the key of its document in `documents`
  uint64_t anchor = 0;
  uint64_t caret = 0;
  uint64_t first = 0;  // first visible line
  uint64_t x = 0;      // horizontal scroll offset
  bool pinned = false;
  uint8_t color = 0;
  bool rtl = false;
  bool rectangular = false;
  std::vector<std::pair<uint64_t, uint64_t>> selections;  // anchor and caret
  uint64_t main = 0;                                      // index in `selections`
  std::vector<uint64_t> folds;                            // contracted fold header lines
  bool operator==(const Tab&) const = default;
};

struct Pane {
  std::vector<Tab> tabs;
  uint64_t current = 0;  // index in `tabs`
  bool operator==(const Pane&) const = default;
};

template <class Text>
struct SnapshotWith {
  uint32_t version = kVersion;
  uint64_t active = 0;  // the active pane
  std::array<Pane, 2> panes;
  std::map<uint32_t, SavedWith<Text>> documents;  // by document id
  bool operator==(const SnapshotWith&) const = default;
};

using Saved = SavedWith<std::string>;
using Snapshot = SnapshotWith<std::string>;
// Each stored text borrowed from where it lies (an editor view) instead of copied.
using SavedText = SavedWith<TextPieces>;
using SnapshotText = SnapshotWith<TextPieces>;
// Each stored text left in the text of session.json, to be decoded into its
// editor document block by block.
using SavedInPlace = SavedWith<JsonStringSpan>;
using SnapshotInPlace = SnapshotWith<JsonStringSpan>;

// One form from the other; the borrowed form lives no longer than what it borrows.
SnapshotText borrowed(const Snapshot& snapshot);
Snapshot owned(const SnapshotText& snapshot);

// Reads the whole text of session.json.
JsonRead<Snapshot> read_session(std::string_view text);
// The same reading (the same checks and errors) with each stored text left
// in `text`, which must outlive the result.
JsonRead<SnapshotInPlace> read_session_in_place(std::string_view text);

// The compact text of a snapshot. Paths that are not UTF-8 are written in
// the lossless form of the record engine; a document whose texts are not
// UTF-8 is left out (DroppedEntries), never the whole snapshot.
Result<std::string> write_session(const Snapshot& snapshot);
// The same text, handed to the sink in blocks as it is written.
Status write_session_to(JsonSink& sink, const SnapshotText& snapshot);

// Holds the indexes read from a session inside what they index: the active
// pane (0 or 1), each pane's current tab, each tab's main selection and
// document id (a tab whose document is missing is dropped). Positions and
// lines are clamped by the views that use them against the text's length.
void clamp_snapshot(Snapshot& snapshot);
void clamp_snapshot(SnapshotInPlace& snapshot);

// Moves an unreadable session.json aside, in the same folder, as
// "session.json.unreadable-<stamp>" (then "-2", "-3" … when that name is
// taken; never over an existing file), so that the next snapshot cannot
// overwrite the texts it holds. Returns the new path.
Result<std::filesystem::path> keep_unreadable_session(const std::filesystem::path& session_file,
                                                      std::string_view stamp);

}  // namespace pellucor::session

namespace pellucor {

template <>
struct RecordTraits<session::Record> {
  using R = session::Record;
  static constexpr auto table = record<R>("Record", required("path", &R::path), required("encoding", &R::encoding),
                                          required("stamp", &R::stamp));
};

template <>
struct RecordTraits<session::Meta> {
  using R = session::Meta;
  static constexpr auto table =
      record<R>("Meta", required("name", &R::name), optional("file", &R::file), required("encoding", &R::encoding),
                required("lang", &R::lang), required("read_only", &R::read_only),
                defaulted("format_dirty", &R::format_dirty));
};

template <class Text>
struct RecordTraits<session::SavedWith<Text>> {
  using R = session::SavedWith<Text>;
  static constexpr auto table = record<R>("Saved", required("meta", &R::meta), optional("contents", &R::contents),
                                          required("eol", &R::eol), required("bookmarks", &R::bookmarks));
};

template <>
struct RecordTraits<session::Tab> {
  using R = session::Tab;
  static constexpr auto table = record<R>(
      "Tab", defaulted("id", &R::id), defaulted("anchor", &R::anchor), defaulted("caret", &R::caret),
      defaulted("first", &R::first), defaulted("x", &R::x), defaulted("pinned", &R::pinned),
      defaulted("color", &R::color), defaulted("rtl", &R::rtl), defaulted("rectangular", &R::rectangular),
      defaulted("selections", &R::selections), defaulted("main", &R::main), defaulted("folds", &R::folds));
};

template <>
struct RecordTraits<session::Pane> {
  using R = session::Pane;
  static constexpr auto table = record<R>("Pane", defaulted("tabs", &R::tabs), defaulted("current", &R::current));
};

template <class Text>
struct RecordTraits<session::SnapshotWith<Text>> {
  using R = session::SnapshotWith<Text>;
  static constexpr auto table = record<R>("Snapshot", required("version", &R::version), required("active", &R::active),
                                          required("panes", &R::panes), required("documents", &R::documents));
};

}  // namespace pellucor

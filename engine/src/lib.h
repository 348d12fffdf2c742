// The editor-views layer: six editor views (index 0 to 5) started once per
// process, the checked view index, and owning references to editor documents.
// Every other part of the system reaches text, selections, styles and folding
// only through this layer (engine/src/*.h). UI thread only, but for
// load_unviewed_text.
//
// View roles (assigned by the callers; the layer treats all six alike):
//   0, 1  the panes' active documents     3  hidden view for documents no pane shows
//   2     the document map                4  the search-results panel
//   5     the document peek
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "src/result.h"

namespace Scintilla {
class ILoader;
}

namespace pellucor {

inline constexpr uint32_t view_count = 6;

class ViewRegistry;

// A view index below 6. Only check_view_index makes one, and only with a
// registry, so no view operation can run before the views exist.
class ViewId {
 public:
  uint32_t index() const { return index_; }
  bool operator==(const ViewId&) const = default;

 private:
  explicit ViewId(uint32_t index) : index_(index) {}
  uint32_t index_;
  friend ViewId check_view_index(const ViewRegistry&, uint32_t);
};

// Proof that the six views exist. Made only by a successful start_views.
class ViewRegistry {
 public:
  ViewRegistry(ViewRegistry&&) = default;
  ViewRegistry& operator=(ViewRegistry&&) = default;
  ViewRegistry(const ViewRegistry&) = delete;
  ViewRegistry& operator=(const ViewRegistry&) = delete;

 private:
  ViewRegistry() = default;
  friend Result<ViewRegistry> start_views();
};

// Creates the six views, once per process. Errors (Spanish only): "Motor ya
// iniciado" for every call after the first (also after a failed first call),
// "No se pudo iniciar Scintilla" when the views cannot be created. On success
// every view reads documents as UTF-8 and restores selections on undo.
Result<ViewRegistry> start_views();

// A view index as a ViewId; 6 or more stops the program with
// "assertion failed: index < 6".
ViewId check_view_index(const ViewRegistry& registry, uint32_t index);

// Stops the program after printing `text` on standard error: a broken
// invariant of the layer, never a user error.
[[noreturn]] void internal_fault(std::string_view text);

// Sends one editor message to the view (the whole layer goes through here).
intptr_t send_message(ViewId view, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);

struct DocumentLoad;

// An owning reference to an editor document. Dropping it releases the
// reference through the view it was created by; views showing the document
// keep it alive.
class DocumentHandle {
 public:
  DocumentHandle(DocumentHandle&& other) noexcept;
  DocumentHandle& operator=(DocumentHandle&& other) noexcept;
  DocumentHandle(const DocumentHandle&) = delete;
  DocumentHandle& operator=(const DocumentHandle&) = delete;
  ~DocumentHandle();

  uintptr_t document() const { return document_; }
  ViewId view() const { return view_; }

 private:
  DocumentHandle(uintptr_t document, ViewId view) : document_(document), view_(view) {}
  void release();
  uintptr_t document_;
  ViewId view_;
  friend DocumentHandle create_document(ViewId, bool);
  friend class LoadedText;
};

// Hands a text's blocks to the function it gets, which returns false when the
// editor could not take one; false when it gave up.
using BlockFill = std::function<bool(const std::function<bool(std::string_view)>&)>;

// What load_document made: the document, or none; `out_of_memory` when it
// is none because the editor found no room for the text.
struct DocumentLoad {
  std::optional<DocumentHandle> document;
  bool out_of_memory = false;
};

// A new document made through `view`; `without_styles` for files too large to
// style (the document then keeps no style bytes).
DocumentHandle create_document(ViewId view, bool without_styles);


// What the editor takes to show a text: it lays out each line it shows whole,
// some ten bytes for each byte of the line (its characters, their styles and
// their positions), and keeps the layouts of the lines a view shows at once;
// a window shows no more than kLinesShownAtOnce lines. LongestLines follows
// the text as it comes in blocks and keeps the lengths of its longest lines.
inline constexpr size_t kLayoutBytesPerTextByte = 10;
inline constexpr size_t kLinesShownAtOnce = 128;
class LongestLines {
 public:
  void add(std::string_view block);
  // The bytes of the kLinesShownAtOnce longest lines (fewer when the text
  // has fewer), the line the text ends in included.
  size_t bytes() const;

 private:
  void end_line();
  size_t current_ = 0;           // the line still open at the end of the text so far
  std::vector<size_t> longest_;  // a heap with the shortest kept line on top
};
// Whether the editor has room to lay out those lines at once.
bool room_to_show(const LongestLines& lines);

// A text put into a document of the editor's that no view has had yet. Unlike
// the rest of this layer it is made on any thread (load_unviewed_text): a file can be
// read in while the window is made. A view takes it as a document on the
// window thread (document()); dropped before, it is let go.
struct TextLoad;
class LoadedText {
 public:
  LoadedText(LoadedText&& other) noexcept : loader_(std::exchange(other.loader_, nullptr)) {}
  LoadedText& operator=(LoadedText&& other) noexcept;
  LoadedText(const LoadedText&) = delete;
  LoadedText& operator=(const LoadedText&) = delete;
  ~LoadedText();

  // The document, its reference released through `view` (window thread).
  DocumentHandle document(ViewId view) &&;

 private:
  explicit LoadedText(Scintilla::ILoader* loader) : loader_(loader) {}
  Scintilla::ILoader* loader_;
  friend TextLoad load_unviewed_text(bool, size_t, const BlockFill&);
};

// What load_unviewed_text made: the text, or none; `out_of_memory` when it is none
// because the editor found no room for the text.
struct TextLoad {
  std::optional<LoadedText> text;
  bool out_of_memory = false;
};

// A new document as create_document makes it, without a view and on any
// thread, filled through the editor's loader with the blocks `fill` hands to
// the function it gets; `size` bytes are reserved at once. None, and nothing
// kept, when the editor has no room for the text or to show it
// (room_to_show), took a block badly or `fill` gave up.
TextLoad load_unviewed_text(bool without_styles, size_t size, const BlockFill& fill);

// load_unviewed_text's document, its reference released through `view` (window
// thread). Neither the view's document nor its state changes.
DocumentLoad load_document(ViewId view, bool without_styles, size_t size, const BlockFill& fill);

// Whether `bytes` of memory can be had now: asked of the system and given
// back at once. The editor component cannot be trusted to stay whole when an
// allocation fails inside it, so a large change asks first.
bool memory_available(size_t bytes);

// Shows the document in the view (the view's previous document loses this
// view's reference) and sets UTF-8 again.
void attach_document(ViewId view, const DocumentHandle& document);

}  // namespace pellucor

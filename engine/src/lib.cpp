#include "engine/src/lib.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <forward_list>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ILexer.h"
#include "ILoader.h"
#include "Scintilla.h"
// The editor's own document, made without a view (load_unviewed_text).
#include "ScintillaTypes.h"
#include "Debugging.h"
#include "CharacterType.h"
#include "CharacterCategoryMap.h"
#include "Position.h"
#include "SplitVector.h"
#include "Partitioning.h"
#include "RunStyles.h"
#include "CellBuffer.h"
#include "CharClassify.h"
#include "Decoration.h"
#include "CaseFolder.h"
#include "Document.h"
#include "host/view_bridge.h"

namespace pellucor {

namespace {

std::atomic<bool> started{false};

// Every view shows UTF-8. Undo and redo restore the selection; this Scintilla
// has no separate "scroll to it" flag, so the enabled value is sent alone.
constexpr uintptr_t undo_selection_history = SC_UNDO_SELECTION_HISTORY_ENABLED;

}  // namespace

Result<ViewRegistry> start_views() {
  if (started.exchange(true)) return failure_es("Motor ya iniciado");
  if (!host::create_views()) return failure_es("No se pudo iniciar Scintilla");
  for (uint32_t i = 0; i < view_count; ++i) {
    host::send_view_message(i, SCI_SETCODEPAGE, SC_CP_UTF8, 0);
    host::send_view_message(i, SCI_SETUNDOSELECTIONHISTORY, undo_selection_history, 0);
  }
  return ViewRegistry{};
}

ViewId check_view_index(const ViewRegistry&, uint32_t index) {
  if (index >= view_count) internal_fault("assertion failed: index < 6");
  return ViewId(index);
}

void internal_fault(std::string_view text) {
  std::fprintf(stderr, "Pellucor · %.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
  std::abort();
}

intptr_t send_message(ViewId view, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  return host::send_view_message(view.index(), message, wparam, lparam);
}

DocumentHandle::DocumentHandle(DocumentHandle&& other) noexcept : document_(other.document_), view_(other.view_) {
  other.document_ = 0;
}

DocumentHandle& DocumentHandle::operator=(DocumentHandle&& other) noexcept {
  if (this != &other) {
    release();
    document_ = other.document_;
    view_ = other.view_;
    other.document_ = 0;
  }
  return *this;
}

DocumentHandle::~DocumentHandle() { release(); }

void DocumentHandle::release() {
  if (document_ != 0) send_message(view_, SCI_RELEASEDOCUMENT, 0, static_cast<intptr_t>(document_));
  document_ = 0;
}

DocumentHandle create_document(ViewId view, bool without_styles) {
  const intptr_t options = SC_DOCUMENTOPTION_TEXT_LARGE | (without_styles ? SC_DOCUMENTOPTION_STYLES_NONE : 0);
  const intptr_t doc = send_message(view, SCI_CREATEDOCUMENT, 0, options);
  if (doc == 0) internal_fault("assertion failed: the editor could not create a document");
  return DocumentHandle(static_cast<uintptr_t>(doc), view);
}

bool memory_available(size_t bytes) {
  if (bytes == 0) return true;
  // A mapping of its own, as the allocator makes one for a block this large:
  // refused by the address-space limit and the system's overcommit rule alike.
  void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return false;
  ::munmap(room, bytes);
  return true;
}

size_t LongestLines::bytes() const {
  size_t total = 0;
  for (size_t n : longest_) total += n;
  if (longest_.size() < kLinesShownAtOnce) return total + current_;
  return total + std::max(current_, longest_.front()) - longest_.front();
}

void LongestLines::add(std::string_view block) {
  const char* p = block.data();
  const char* const end = p + block.size();
  auto next = [end](const char* from, char c) {
    const void* found = std::memchr(from, c, static_cast<size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
  };
  // CR, LF and CR LF end a line; the empty line between a CR and its LF
  // weighs nothing.
  const char* cr = next(p, '\r');
  const char* lf = next(p, '\n');
  for (;;) {
    const char* stop = std::min(cr, lf);
    current_ += static_cast<size_t>(stop - p);
    if (stop == end) return;
    end_line();
    p = stop + 1;
    if (stop == cr) cr = next(p, '\r');
    else lf = next(p, '\n');
  }
}

void LongestLines::end_line() {
  const size_t n = std::exchange(current_, 0);
  auto greater = std::greater<size_t>();
  if (longest_.size() < kLinesShownAtOnce) {
    longest_.push_back(n);
    std::push_heap(longest_.begin(), longest_.end(), greater);
  } else if (n > longest_.front()) {
    std::pop_heap(longest_.begin(), longest_.end(), greater);
    longest_.back() = n;
    std::push_heap(longest_.begin(), longest_.end(), greater);
  }
}

bool room_to_show(const LongestLines& lines) {
  size_t room = 0;
  if (__builtin_mul_overflow(lines.bytes(), kLayoutBytesPerTextByte, &room)) return false;
  return memory_available(room);
}

namespace {

// Whether the editor has room to lay out the longest lines of the text a
// document holds, `length` bytes. No line is longer than the whole text, so
// room to lay out all of it is room for any of its lines, and most texts are
// told at once; only when there is not does the text have to be looked at,
// read back from the document a part at a time.
bool room_to_show_loaded(const Scintilla::Internal::Document& document, size_t length) {
  size_t whole = 0;
  if (!__builtin_mul_overflow(length, kLayoutBytesPerTextByte, &whole) && memory_available(whole)) return true;
  LongestLines lines;
  char part[16 << 10];
  for (size_t at = 0; at < length;) {
    const size_t n = std::min(sizeof part, length - at);
    document.GetCharRange(part, static_cast<Sci_Position>(at), static_cast<Sci_Position>(n));
    lines.add(std::string_view(part, n));
    at += n;
  }
  return room_to_show(lines);
}

// A document of the editor's with `reserved` bytes of room, made as a view
// makes one for its loader (SCI_CREATELOADER) but without the view, whose
// folds that message resets: none when there is no room for it.
Scintilla::Internal::Document* new_loader(size_t reserved, bool without_styles) {
  const auto options = static_cast<Scintilla::DocumentOption>(
      SC_DOCUMENTOPTION_TEXT_LARGE | (without_styles ? SC_DOCUMENTOPTION_STYLES_NONE : 0));
  Scintilla::Internal::Document* document = nullptr;
  try {
    document = new Scintilla::Internal::Document(options);
    document->AddRef();
    document->Allocate(static_cast<Sci::Position>(reserved));
    document->SetUndoCollection(false);
  } catch (...) {
    if (document) document->Release();
    return nullptr;
  }
  return document;
}

}  // namespace

LoadedText& LoadedText::operator=(LoadedText&& other) noexcept {
  if (this != &other) {
    if (loader_) loader_->Release();
    loader_ = std::exchange(other.loader_, nullptr);
  }
  return *this;
}

LoadedText::~LoadedText() {
  if (loader_) loader_->Release();
}

DocumentHandle LoadedText::document(ViewId view) && {
  Scintilla::ILoader* loader = std::exchange(loader_, nullptr);
  return DocumentHandle(reinterpret_cast<uintptr_t>(loader->ConvertToDocument()), view);
}

TextLoad load_unviewed_text(bool without_styles, size_t size, const BlockFill& fill) {
  // The loader reserves the text (and its styles) at once, and a document
  // whose reservation failed halfway would never be freed.
  const size_t reserved = size + 1;
  if (!memory_available(without_styles ? reserved : 2 * reserved)) return {std::nullopt, true};
  Scintilla::Internal::Document* loader = new_loader(reserved, without_styles);
  if (loader == nullptr) return {std::nullopt, true};  // it fails only for want of memory
  LoadedText text(loader);
  int status = SC_STATUS_OK;
  size_t length = 0;
  const bool filled = fill([&](std::string_view block) {
    if (status == SC_STATUS_OK) status = loader->AddData(block.data(), static_cast<Sci_Position>(block.size()));
    if (status == SC_STATUS_OK) length += block.size();
    return status == SC_STATUS_OK;
  });
  if (!filled || status != SC_STATUS_OK) return {std::nullopt, status == SC_STATUS_BADALLOC};
  // A text whose lines cannot be laid out would end the program at its
  // first painting: it is not kept.
  if (!room_to_show_loaded(*loader, length)) return {std::nullopt, true};
  return {std::move(text), false};
}

DocumentLoad load_document(ViewId view, bool without_styles, size_t size, const BlockFill& fill) {
  TextLoad loaded = load_unviewed_text(without_styles, size, fill);
  if (!loaded.text) return {std::nullopt, loaded.out_of_memory};
  return {std::move(*loaded.text).document(view), false};
}

void attach_document(ViewId view, const DocumentHandle& document) {
  send_message(view, SCI_SETDOCPOINTER, 0, static_cast<intptr_t>(document.document()));
  send_message(view, SCI_SETCODEPAGE, SC_CP_UTF8, 0);
}

}  // namespace pellucor

// Whether each editor document's text is valid UTF-8, followed through its
// changes, so that a search need not read the whole text after the caret to
// know it (PCRE2 is given valid text only). A document is checked whole once;
// after that each insertion or deletion checks only the bytes around it. A
// UTF-8 sequence has at most four bytes and begins with a byte that is not a
// continuation byte, and every such byte begins one, so a change can only
// make the sequences from the last such byte before it to the first such
// byte after it invalid. A document is forgotten when it is released or a
// view lets it go, so that another document made at the same address starts
// unknown; so is one whose change is too large to check on the spot.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

#include "Scintilla.h"
#include "host/view_bridge.h"
#include "src/search_utf8.h"

namespace pellucor::host {
namespace {

constexpr size_t kLargestChecked = 1u << 16;

std::unordered_set<uintptr_t> known_valid;

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

uintptr_t document_of(uint32_t view) {
  return static_cast<uintptr_t>(send_view_message(view, SCI_GETDOCPOINTER, 0, 0));
}

std::string bytes_of(uint32_t view, size_t start, size_t end) {
  const auto length = static_cast<size_t>(send_view_message(view, SCI_GETLENGTH, 0, 0));
  end = std::min(end, length);
  if (start >= end) return {};
  std::string bytes(end - start + 1, '\0');
  Sci_TextRangeFull range{{static_cast<Sci_Position>(start), static_cast<Sci_Position>(end)}, bytes.data()};
  send_view_message(view, SCI_GETTEXTRANGEFULL, 0, reinterpret_cast<intptr_t>(&range));
  bytes.resize(end - start);
  return bytes;
}

// Where the bytes before a place begin to matter to it: the last of them
// (at most three back) that is not a continuation byte, else the place.
size_t lead_in(std::string_view before) {
  for (size_t i = before.size(); i > 0; --i)
    if (!continuation(before[i - 1])) return i - 1;
  return before.size();
}

// How many of the bytes after a place (at most three) still belong to the
// sequences around it: those up to the first that is not a continuation byte.
size_t lead_out(std::string_view after) {
  size_t i = 0;
  while (i < after.size() && continuation(after[i])) ++i;
  return i;
}

// The whole text, read in place in its two pieces around the editor's gap
// (which does not move): each piece checked, and the few bytes where they
// meet checked together.
bool whole_text_valid(uint32_t view) {
  const auto length = static_cast<size_t>(send_view_message(view, SCI_GETLENGTH, 0, 0));
  const auto gap = std::min(length, static_cast<size_t>(send_view_message(view, SCI_GETGAPPOSITION, 0, 0)));
  const auto piece = [&](size_t start, size_t size) {
    if (size == 0) return std::string_view();
    const auto* p = reinterpret_cast<const char*>(send_view_message(view, SCI_GETRANGEPOINTER, start, size));
    return p ? std::string_view(p, size) : std::string_view();
  };
  const std::string_view first = piece(0, gap), second = piece(gap, length - gap);
  if (first.size() != gap || second.size() != length - gap) return false;
  const size_t cut = first.size() - std::min<size_t>(3, first.size());
  const size_t head = cut + lead_in(first.substr(cut));
  const size_t tail = lead_out(second.substr(0, std::min<size_t>(3, second.size())));
  const std::string joint = std::string(first.substr(head)) + std::string(second.substr(0, tail));
  return utf8_is_valid(first.substr(0, head)) && utf8_is_valid(joint) && utf8_is_valid(second.substr(tail));
}

}  // namespace

void follow_text_validity(uint32_t view, int modification, size_t position, size_t length, const char* text) {
  if (!(modification & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) return;
  const uintptr_t document = document_of(view);
  const auto it = known_valid.find(document);
  if (it == known_valid.end()) return;
  const bool inserted = (modification & SC_MOD_INSERTTEXT) != 0;
  if (inserted && length > kLargestChecked) {
    known_valid.erase(it);
    return;
  }
  const size_t from = position >= 3 ? position - 3 : 0, after = inserted ? position + length : position;
  const std::string before = bytes_of(view, from, position), rest = bytes_of(view, after, after + 3);
  std::string around = before.substr(lead_in(before));
  if (inserted) around += text ? std::string(text, length) : bytes_of(view, position, after);
  around += rest.substr(0, lead_out(rest));
  if (!utf8_is_valid(around)) known_valid.erase(it);
}

void forget_text_validity(uintptr_t document) { known_valid.erase(document); }

bool text_is_valid_utf8(uint32_t view) {
  if (view >= view_count) return false;
  const uintptr_t document = document_of(view);
  if (document == 0) return false;
  if (known_valid.contains(document)) return true;
  if (!whole_text_valid(view)) return false;
  known_valid.insert(document);
  return true;
}

}  // namespace pellucor::host

// The bridge between the editor-views layer (engine/) and the six editor
// widgets. Plain functions with C types only; the typed layer in engine/src
// checks every view index before it calls in, so these functions do not.
// UI thread only, except detect_charset, which touches no widget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class QWidget;

namespace pellucor::host {

inline constexpr uint32_t view_count = 6;

// Creates the hidden parent and the six editor views under it (view i has the
// control id 100 + i). Returns false when there is no application object to own
// widgets or a view cannot be made; views made before the failure stay. Call it
// once per process (start_views guards this).
bool create_views();

// Sends an editor message to view `view` and returns its answer.
intptr_t send_view_message(uint32_t view, uint32_t message, uintptr_t wparam, intptr_t lparam);

// What is known of the documents' UTF-8 validity (host/utf8_validity.cpp):
// each insertion or deletion a view reports (SCN_MODIFIED), and a document
// released or let go by a view, after which it is unknown.
void follow_text_validity(uint32_t view, int modification, size_t position, size_t length, const char* text);
void forget_text_validity(uintptr_t document);
// Whether the text of the view's document is valid UTF-8, without reading
// it all each time: a document is checked whole once, and then only around
// each change made to it. False when it is not, or for a view without a
// document.
bool text_is_valid_utf8(uint32_t view);

// The text of the call tip the view was last asked to show (SCI_CALLTIPSHOW).
const std::string& last_call_tip_text(uint32_t view);

// Installs the lexer whose registered name is exactly `name` (case included).
// Returns false and leaves the view unchanged when no lexer has that name.
bool set_view_lexer(uint32_t view, const char* name);

// mode -1 only asks; 0 records left to right, 1 right to left. Returns the
// direction recorded for the view (right to left: true). The view itself keeps
// laying its text out left to right: the editor widget cannot mirror it.
bool set_view_rtl_layout(uint32_t view, int32_t mode);

// Width of the view's text area in pixels.
uint64_t view_client_width(uint32_t view);

// Names the character set of `data` with uchardet. Writes the name, without a
// terminating NUL, into `out` and returns its length; returns 0 and writes
// nothing when nothing was detected or the name does not fit `capacity`.
size_t detect_charset(const uint8_t* data, size_t length, char* out, size_t capacity) noexcept;

// The widget of view `view` (null before create_views). The window layer
// re-parents views 0 and 1 into the panes and view 5 into the tab preview.
QWidget* view_widget(uint32_t view);

}  // namespace pellucor::host

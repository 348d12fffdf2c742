// The marks that follow the caret and the scroll position, redrawn by every
// refresh of the window: links in the visible text of both panes, the tag
// pair around the caret in markup, and the other occurrences of the selected
// word. Each looks at a bounded part of the text and does nothing while what
// it last marked is unchanged.
//
// They read the editor views: the status refresh calls them, and the
// dispatcher calls open_clicked_link on a double click.
#pragma once

#include <cstdint>

#include "src/desktop/app_state.h"

namespace pellucor {

// Marks the links (indicator 8) in the visible lines of each pane's active
// document, by the link settings; clears them when detection is off.
void detect_links(AppState& state);

// A double click at `position` of pane 0 or 1: a web link there opens in the
// browser; another link gets a status-bar note (shown by the next refresh)
// that Copy Link serves it.
void open_clicked_link(AppState& state, uint32_t pane, intptr_t position);

// The matching tags around the caret of an html, xml, php, asp or jsp
// document (and their attributes), with the indentation guide between them.
void highlight_matching_tags(AppState& state);

// The other occurrences of the selected word in the visible lines of the
// active view (and of the other pane's view when the settings ask for it).
void smart_highlight(AppState& state);

}  // namespace pellucor

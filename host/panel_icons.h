// The small pictures of the side panels, drawn here (our own drawings): the
// eleven tree icons of the zone lists and the tool buttons of the zones'
// headers, each in a 16 x 16 box, for the light and the dark look.
#pragma once

class QPainter;
class QRect;

namespace pellucor::host {

// Tree icons, by the number the logic gives a tree row.
enum TreeIcon : int {
  kIconWorkspace = 0,
  kIconWorkspaceDirty = 1,
  kIconProject = 2,
  kIconFolderOpen = 3,
  kIconFolderClosed = 4,
  kIconFile = 5,
  kIconFileMissing = 6,
  kIconClass = 7,
  kIconFunction = 8,
  kIconRootOpen = 9,
  kIconRootClosed = 10,
  kTreeIconCount = 11,
};

// Draws tree icon `icon` (0 to 10; any other number draws nothing) in `box`.
void paint_tree_icon(QPainter& p, const QRect& box, int icon, bool dark);

// The state of a document: 0 saved, 1 unsaved changes, 2 read-only.
void paint_state_icon(QPainter& p, const QRect& box, int state, bool dark);

// The tool buttons: the Function List's 0 Sort, 1 Reload, 2 Options; Folder
// as Workspace's 3 Locate Current File, 4 Collapse All, 5 Expand All.
void paint_tool_icon(QPainter& p, const QRect& box, int tool, bool dark);

}  // namespace pellucor::host

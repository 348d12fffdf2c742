// The desktop's trash, as the freedesktop.org trash specification lays it
// out: a file on the file system of the home trash ($XDG_DATA_HOME/Trash)
// goes there; a file on another file system goes to that file system's own
// trash ($topdir/.Trash/$uid when the administrator made a sticky .Trash,
// else $topdir/.Trash-$uid). Each trashed file gets a .trashinfo file (its
// original path and the deletion time) under a name that no other trashed
// file has.
#pragma once

#include <ctime>
#include <string>

#include "src/result.h"

namespace pellucor {

// Moves the file (or link; not a folder) at the absolute path into the trash
// of its file system, making the trash's folders (0700) where they are
// missing. Nothing is replaced: a name taken in the trash gets a number. A
// file the trash cannot take is refused and stays where it was: a relative
// path, no trash for its file system, a trash that is not this user's, or a
// move that fails. `now` is the deletion time written (local time).
Status move_file_to_trash(const std::string& path, std::time_t now);

}  // namespace pellucor

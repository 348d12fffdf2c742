// File associations with the desktop, the freedesktop way: the program puts
// itself into the desktop's "Open with" choices for chosen file name
// extensions, for the current user only, and lists what it so registered. It
// never takes the user's default choice: [Default Applications] of
// mimeapps.list is only written to follow the entry's rename (below).
//
// What a registration writes, under the user's folders:
// - $XDG_DATA_HOME/applications/io.github.pellucor.Pellucor.desktop: the desktop entry that the
//   ProgID "Pellucor.Text" names. Exec is this program's path, then "--", then
//   the files; MimeType holds the text types of the installed entry and the
//   types of the registered extensions; X-Pellucor-Associations records each
//   registered extension with its type (".c=text/x-csrc;").
// - $XDG_CONFIG_HOME/mimeapps.list: that entry among the
//   [Added Associations] of each registered type.
// - $XDG_DATA_HOME/mime/packages/pellucor.xml: a type of our own
//   ("text/x-pellucor-<ext>", a kind of text/plain) for an extension that the
//   shared MIME database does not know.
// An entry that an earlier version wrote as pellucor.desktop is found by the
// reading, and moved by the next registration or unregistration: the entry is
// written under the new name with its record, the old file is removed, and
// every mimeapps.list line that named pellucor.desktop names the new entry
// instead (a default the user chose among them included).
// Afterwards the desktop's caches are brought up to date with
// update-desktop-database and update-mime-database where they are installed,
// run with an argument vector, never through a shell.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

inline constexpr std::string_view kAssociationProgId = "Pellucor.Text";
// The program's component id, in reverse-DNS form: the name of its desktop
// entry, its AppStream metainfo and its icon, and the application id of its
// windows under Wayland.
inline constexpr std::string_view kApplicationId = "io.github.pellucor.Pellucor";
inline constexpr std::string_view kDesktopEntryName = "io.github.pellucor.Pellucor.desktop";
// The entry's earlier name. A registration finds one written under it, moves
// it to the new name and renames it in mimeapps.list.
inline constexpr std::string_view kFormerDesktopEntryName = "pellucor.desktop";

// A dot followed by the lower-case extension, or none when the text is no
// valid extension: one leading dot dropped, then 1 to 16 characters, parts
// between dots not empty, each beginning with a letter or digit and going on
// with letters, digits, '+', '-' or '_'.
std::optional<std::string> normalize_extension(std::string_view text);

// The embedded extension groups: a name and its extensions; the last group,
// "customize", has none (the user types one).
struct AssociationGroup {
  std::string name;
  std::vector<std::string> extensions;
};
const std::vector<AssociationGroup>& association_groups();
std::vector<std::string> association_group_names();

// The extension when it is valid and not among `registered`.
std::optional<std::string> selectable_extension(const std::vector<std::string>& registered, std::string_view text);
// The group's extensions that can still be registered, in group order.
std::vector<std::string> group_extensions(size_t group, const std::vector<std::string>& registered);

// The user's folders of the freedesktop specifications.
struct XdgFolders {
  std::string data_home;    // $XDG_DATA_HOME, else ~/.local/share
  std::string config_home;  // $XDG_CONFIG_HOME, else ~/.config
};
XdgFolders xdg_folders();

// The extensions this program registered, sorted, without repeats.
Result<std::vector<std::string>> read_file_associations(const XdgFolders& folders);

// The type the shared MIME database gives an extension (".c" gives
// "text/x-csrc"), empty when it knows none.
using MimeLookup = std::function<std::string(const std::string& extension)>;

// Registers (or unregisters) the extension for the program at `program`.
// Fails with "Extensión no válida." for an extension or a program path that
// cannot be written, and with "Otra copia de Pellucor administra estas
// extensiones." when the entry was written for a program at another path.
Status write_file_association(const XdgFolders& folders, std::string_view extension, bool register_it,
                              const std::string& program, const MimeLookup& mime_of);

// Brings the desktop's caches of entries and types up to date.
void notify_association_change(const XdgFolders& folders);

// The desktop entry the desktop opens a file with by default ("io.github.pellucor.Pellucor.desktop"),
// asked of xdg-mime; empty when xdg-mime is not installed or names none.
std::string default_application_for_file(const std::string& path);
// The same for a file of the media type `mime` ("text/plain").
std::string default_application_for_type(const std::string& mime);

}  // namespace pellucor

// The unsaved texts of a window that a termination signal ends while its
// profile folder refuses them (a full disk, a folder made read-only, a file
// system remounted read-only): they go to a place of this user outside the
// profile that a logout leaves alone, $XDG_STATE_HOME (by default
// ~/.local/state) and else $XDG_CACHE_HOME (by default ~/.cache), in
// `Pellucor/ended-by-signal/<time>-<random>/`: a session.json of the texts
// and a file `profile` that names the profile they belong to, written last,
// so that only the next start of that profile finds them. Every folder is
// this user's alone (0700, its files 0600); a base folder that others may
// write, or a folder of another user or a link on the way, is refused.
#pragma once

#include <string>
#include <vector>

#include "src/result.h"

namespace pellucor {

// The folders that may hold such texts, in the order they are tried:
// `Pellucor/ended-by-signal` under $XDG_STATE_HOME and under $XDG_CACHE_HOME
// (a variable unset or not absolute counts as its default under $HOME);
// none without a home folder.
std::vector<std::string> outside_texts_bases();

// A new folder (0700) for one window's texts, named by the local time
// `stamp` and a random part, in the first base that takes it. The errors of
// every base when none does.
Result<std::string> new_outside_texts_folder(const std::string& stamp);

// Names the profile in the folder (its file `profile`, 0600): written once
// the texts are in the folder.
Status name_profile_of_outside_texts(const std::string& folder, const std::string& profile_folder);

// The folders of every base whose file `profile` names this profile, each
// base's in name order; folders of another profile, or not yet named, are
// left alone.
std::vector<std::string> outside_texts_folders(const std::string& profile_folder);

}  // namespace pellucor

// One window per profile: ownership of the profile, the instance marker, open
// requests between a second process and the running window, extra instances on
// temporary profile copies, and session profiles.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "src/command_line.h"
#include "src/profile.h"
#include "src/records.h"
#include "src/result.h"
#include "src/settings.h"

namespace pellucor {

// Texts of the protocol (one wording, whatever the language setting).
inline constexpr const char* kInvalidRequest = "Solicitud de apertura no válida.";
inline constexpr const char* kNoAnswer =
    "La ventana del perfil no respondió. Vuelva a intentarlo o utilice -multiInst.";

inline constexpr size_t kRequestMaxBytes = 1048576;
inline constexpr size_t kRequestMaxPaths = 4096;
inline constexpr size_t kAcceptedPerTick = 16;
// A refused request file older than this (seconds) is removed.
inline constexpr long kRefusedRequestSeconds = 60;
inline constexpr const char* kInstancePrefix = "pellucor-open-";
inline constexpr const char* kExtraPrefix = "pellucor-extra-";

// The open request of a second process.
struct Request {
  std::optional<std::string> plugin_message;
  std::vector<std::filesystem::path> paths;
  bool readonly = false;
  bool monitor = false;
  bool workspace = false;
  bool session = false;
  std::optional<std::string> lang;
  std::optional<std::string> udl;
  std::optional<uint64_t> line;
  std::optional<uint64_t> column;
  std::optional<uint64_t> position;
  bool operator==(const Request&) const = default;
};

template <>
struct RecordTraits<Request> {
  static constexpr auto table = strict_record<Request>(
      "Request", defaulted("plugin_message", &Request::plugin_message), required("paths", &Request::paths),
      required("readonly", &Request::readonly), required("monitor", &Request::monitor),
      required("workspace", &Request::workspace), required("session", &Request::session),
      optional("lang", &Request::lang), optional("udl", &Request::udl), optional("line", &Request::line),
      optional("column", &Request::column), optional("position", &Request::position));
};

// The limits every request meets before it is written and after it is read.
Status validate_request(const Request& request);

// The running window's marker in its profile and the folder of its requests.
struct InstanceMarker {
  std::string path;    // `.pellucor-instance` in the profile folder
  std::string id;      // "pellucor-open-" + 32 letters or digits
  std::string folder;  // the instance folder, in the per-user runtime folder
  bool notifications_ready = false;
  // Held on `instance.lock` in the folder while this instance runs: a
  // folder whose lock is free is one a killed window left, which the next
  // owner of a profile removes.
  ProfileLock folder_lock;
};

// The profile this process works on, and what it must give back at the end:
// closing it releases the marker (only while it still names this instance),
// removes the instance folder, closes the lock and removes a temporary
// profile folder.
class ProfileInstance {
 public:
  ProfileInstance() = default;
  ProfileInstance(ProfileInstance&& other) noexcept { *this = std::move(other); }
  ProfileInstance& operator=(ProfileInstance&& other) noexcept;
  ProfileInstance(const ProfileInstance&) = delete;
  ProfileInstance& operator=(const ProfileInstance&) = delete;
  ~ProfileInstance() { close(); }
  void close();

  Settings loaded;
  std::string folder;        // the folder in use
  ProfileLock lock;
  std::string profile_path;  // the source profile (for copies and session profiles)
  std::optional<InstanceMarker> marker;
  std::optional<std::string> temp_folder;
  ProfileLock temp_folder_lock;  // as InstanceMarker::folder_lock, for the temporary folder
  bool session_profile = false;
  // An extra window's own folder in the source profile, locked while the
  // window runs (keep_extra_window_texts): its snapshot of the unsaved texts
  // lies there, so that they outlive a signal, a crash or a logout. Closing
  // removes the folder unless a snapshot is left in it.
  std::optional<std::string> window_folder;
  ProfileLock window_lock;
};

// The folder in a profile that holds one folder per extra window.
inline constexpr const char* kExtraWindowsFolder = "extra-windows";

// Gives an extra instance its folder `extra-windows/<name of its temporary
// folder>` in the source profile (0700) and takes its lock (`window.lock`).
Status keep_extra_window_texts(ProfileInstance& instance);
// The folders of `extra-windows` in the profile whose window no longer runs
// (their lock is free), in name order; each one's lock is taken and let go,
// so none is reported while its window still runs.
std::vector<std::string> ended_extra_windows(const std::string& profile_folder);

// The folder in a profile that holds one folder per window that a
// termination signal ended while it kept no session (the session off,
// -nosession, or a session.json it could not use): its unsaved texts, in a
// session.json of that folder, for the next start to bring back.
inline constexpr const char* kSignalTextsFolder = "ended-by-signal";

// A new folder (0700) in `kSignalTextsFolder` of the profile, named by the
// local time and a random part, so that the names sort as they were made.
Result<std::string> new_signal_texts_folder(const std::string& profile_folder, const std::string& stamp);
// The folders of `kSignalTextsFolder` in the profile, in name order.
std::vector<std::string> signal_texts_folders(const std::string& profile_folder);

struct HandedOff {};
// The request for the running window could not be handed over (refused, or
// no answer): the sender says why on standard error and ends, with no window.
struct NotHandedOff {
  Failure failure;
};
using Settlement = std::variant<ProfileInstance, HandedOff, Failure, NotHandedOff>;

// The per-user folder that holds instance folders and temporary profiles:
// $XDG_RUNTIME_DIR, else a 0700 folder of this user under the temporary
// folder. A folder of another user, or one others can write, is refused.
// Each of those folders holds `instance.lock`, locked by its process while
// it runs.
Result<std::string> runtime_folder();

// Which profile this process works on, and whether it owns it, hands its
// request over, or runs as an extra instance. May turn `no_session` on.
Settlement settle_profile_instance(Args& args);

// Makes the instance folder and publishes the marker; then removes the
// instance and temporary profile folders whose process has ended.
Result<InstanceMarker> claim_instance(const std::string& profile_folder);
void release_instance_marker(const InstanceMarker& marker);

// The whole file when it is a regular file of at most `limit` bytes; links,
// folders and other kinds are refused with the request text.
Result<std::string> read_bounded_file(const std::string& path, size_t limit);

// The client: writes the request and waits for the owner's answer.
Status send_open_request(const std::string& profile_folder, const Args& args);

// The server, from the one-second tick: at most 16 valid requests, each
// answered by renaming it to `<id>.accepted`; bad ones are passed over.
std::vector<Args> take_open_requests(ProfileInstance& instance);

Status mark_plugin_notifications_ready(ProfileInstance& instance);

Result<ProfileInstance> start_extra_instance(const std::string& source_profile, const Settings& settings);
Settlement start_session_profile(const std::string& profile_folder, const Settings& settings, Args& args);
Status copy_profile_xml_folders(const std::string& source, const std::string& target);
Status copy_profile_tree(const std::string& source, const std::string& target);

// Starts another process of this program with the arguments (without the
// program name), straight from its executable: no shell sees them.
Status start_own_program(const std::vector<std::string>& arguments);

// Letters and digits from the system's random source.
std::string random_alphanumeric(size_t count);
// 128 random bits as 32 lowercase hexadecimal digits.
std::string random_request_id();

}  // namespace pellucor

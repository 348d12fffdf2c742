#include "src/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "src/startup_services.h"

namespace pellucor {

const char* const kProfileBusyText = "El perfil ya se usa en otra instancia de Pellucor.";

namespace fs = std::filesystem;

ProfileLock& ProfileLock::operator=(ProfileLock&& o) noexcept {
  if (this != &o) {
    release();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

void ProfileLock::release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the descriptor drops the flock
    fd_ = -1;
  }
}

namespace {

Text os_error_text(const std::string& what, int err) {
  std::string detail = std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")";
  return Text{what + ": " + detail, what + ": " + detail};
}

}  // namespace

Result<std::string> resolve_profile_folder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) {
    fs::path flag = exe.parent_path() / "portable.flag";
    if (fs::is_regular_file(flag, ec)) return (exe.parent_path() / "profile").string();
  }
  fs::path base;
  if (const char* appdata = std::getenv("APPDATA"); appdata && *appdata) {
    base = appdata;
  } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = fs::path(home) / ".config";
  } else {
    return failure(Text{"No se encuentra la carpeta de configuración del usuario.",
                        "The user's configuration folder cannot be found."});
  }
  return (base / "Pellucor").string();
}

OpenProfileResult open_locked_profile(const std::string& folder) {
  OpenProfileResult out;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    out.error.text = os_error_text(folder, ec.value());
    return out;
  }
  std::string lock_path = (fs::path(folder) / "profile.lock").string();
  int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    out.error.text = os_error_text(lock_path, errno);
    return out;
  }
  ProfileLock lock(fd);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (err == EWOULDBLOCK) {
      out.error.kind = ProfileErrorKind::Busy;
      out.error.text = spanish_only(kProfileBusyText);
    } else {
      out.error.text = os_error_text(lock_path, err);
    }
    return out;
  }
  auto settings = seams::load_settings(folder);
  if (!settings) {
    out.error.text = settings.text();
    return out;  // the lock goes with `lock`
  }
  out.profile = LockedProfile{std::move(*settings), folder, std::move(lock)};
  return out;
}

}  // namespace pellucor

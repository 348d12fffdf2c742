// The records of the update check, all strict (unlisted keys are refused):
// the proxy of update-proxy.json, the catalogue location of updates.json,
// and the update catalogue with its packages; with the checks their loaders
// make on the values read.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/records.h"
#include "src/result.h"

namespace pellucor {

struct Proxy {
  std::string host;  // without credentials
  uint16_t port = 0;
  bool operator==(const Proxy&) const = default;
};

struct Location {
  std::string source;  // an https:// address or the path of a local .json file
  bool operator==(const Location&) const = default;
};

// One downloadable package (`Entry` in the error texts).
struct PackageEntry {
  std::string file;
  uint64_t bytes = 0;
  std::string sha256;  // 64 hexadecimal digits
  bool operator==(const PackageEntry&) const = default;
};

struct Manifest {
  std::string product;
  std::string version;  // three numbers separated by dots
  std::vector<PackageEntry> packages;
  bool operator==(const Manifest&) const = default;
};

template <>
struct RecordTraits<Proxy> {
  static constexpr auto table =
      strict_record<Proxy>("Proxy", required("host", &Proxy::host), required("port", &Proxy::port));
};
template <>
struct RecordTraits<Location> {
  static constexpr auto table = strict_record<Location>("Location", required("source", &Location::source));
};
template <>
struct RecordTraits<PackageEntry> {
  static constexpr auto table =
      strict_record<PackageEntry>("Entry", required("file", &PackageEntry::file),
                                  required<U64Kind>("bytes", &PackageEntry::bytes),
                                  required("sha256", &PackageEntry::sha256));
};
template <>
struct RecordTraits<Manifest> {
  static constexpr auto table =
      strict_record<Manifest>("Manifest", required("product", &Manifest::product),
                              required("version", &Manifest::version), required("packages", &Manifest::packages));
};

inline constexpr size_t kCatalogueMaxBytes = 65536;
inline constexpr uint64_t kPackageMaxBytes = 536870912;  // 512 MiB

// A host name (at most 253 characters of dot-separated labels of 1 to 63
// letters, digits and hyphens, none beginning or ending with a hyphen) or an
// IPv6 address between square brackets.
bool valid_update_host(std::string_view host);

// An empty host with port 0 (no proxy) passes; otherwise a valid host and a
// port from 1 ("Indica el servidor sin credenciales y un puerto de 1 a 65535.").
Status check_update_proxy(const Proxy& proxy);

// update-proxy.json of the profile: a regular local file ("Se esperaba un
// archivo local normal."), read as a Proxy (a reading error gives its
// display text) and checked.
Result<Proxy> load_update_proxy(const std::filesystem::path& file);

// The text the Proxy Settings dialog writes: the checked record, indented.
Result<std::string> proxy_settings_text(const Proxy& proxy);

// The two boxes of the Proxy Settings dialog, trimmed: both empty give no
// proxy; the port is decimal digits after an optional "+" up to 65535 ("Puerto
// de proxy no válido."), empty meaning 0; the pair is then checked as
// check_update_proxy does.
Result<Proxy> parse_proxy_fields(std::string_view host, std::string_view port);

// Checks the proxy and writes update-proxy.json of the profile atomically
// (created or replaced). An existing one that is a link or a folder ("Se
// esperaba un archivo local normal.") or that cannot be read is left alone.
Status save_proxy_settings(const Proxy& proxy, const std::filesystem::path& profile);

// Where the catalogue is: an https:// address with a valid host and a path of
// segments of letters, digits and - . _ ~ (no . or .. segment), or a path
// without :// whose name ends in .json in any letter case.
struct UpdateSource {
  bool remote = false;
  std::string source;
};
Result<UpdateSource> check_update_source(const Location& location);

// The update state of a profile: switched off by a marker file
// (disableZidAutoUpdate.xml, disablePellucorUpdates.xml or
// disableOstrelinUpdates.xml) or when updates.json does not exist; otherwise
// the checked source of updates.json (a local path taken inside the profile
// when relative) and the proxy of update-proxy.json (none when that file does
// not exist). Both files are regular files (no link) of at most 64 KiB.
struct UpdateState {
  bool disabled = false;
  UpdateSource source;
  std::optional<Proxy> proxy;
};
// A failure's text begins with the name of the file it comes from
// ("updates.json · …", "update-proxy.json · …").
Result<UpdateState> load_update_source(const std::filesystem::path& profile);

// Puts a checked proxy into the state; a refused one leaves the old proxy.
Status apply_proxy_settings(UpdateState& state, const Proxy& proxy);

// The package a newer catalogue offers to this copy.
struct UpdateOffer {
  std::string version;
  std::string file;
  uint64_t bytes = 0;
  std::string sha256;  // lower-case hexadecimal
  bool operator==(const UpdateOffer&) const = default;
};

// The package of this machine that a catalogue offers: the Linux tarball of
// the architecture the program was built for, never a Windows installer.
#if defined(__aarch64__)
inline constexpr const char* kUpdatePlatform = "linux-aarch64.tar.gz";
#else
inline constexpr const char* kUpdatePlatform = "linux-x86_64.tar.gz";
#endif
// "Pellucor-<version>-<platform>".
std::string update_package_name(std::string_view version);

// The version of the running program, the build's own.
extern const char* const kOwnVersion;

// Checks a catalogue text for the running copy (its version "a.b.c"): none
// when the catalogue's version is not greater.
Result<std::optional<UpdateOffer>> verify_update_catalogue(std::string_view text, std::string_view running_version);

}  // namespace pellucor

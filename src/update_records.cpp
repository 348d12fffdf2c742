/*
 * Reads and checks the records that steer updates: where the catalogue lies, which proxy to use,
 * and what the catalogue offers. load_update_source builds an UpdateState from the profile folder,
 * passing each JSON file through a size-capped reader and then its own check. The proxy functions
 * share check_update_proxy, so fields typed in, a loaded file and a saved file obey one rule.
 * verify_update_catalogue is separate from the profile: it takes the catalogue text and the
 * running version and returns an offer, nothing, or a failure.
 */
#include "src/update_records.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cctype>
#include <charconv>
#include <system_error>

#include "src/file_io.h"

namespace pellucor {

namespace {

const Text kNotLocalFile = spanish_only("Se esperaba un archivo local normal.");
const Text kBadProxy = spanish_only("Indica el servidor sin credenciales y un puerto de 1 a 65535.");
const Text kTooLarge = spanish_only("El archivo de actualización excede 64 KiB.");
const Text kBadSource =
    spanish_only("Indica una dirección HTTPS sin credenciales ni parámetros, o una ruta JSON local.");

// ASCII only and independent of the locale, unlike std::isalnum.
bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool is_regular_local_file(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::regular;
}

// Reads a small JSON file of the profile: a regular file (a link or a folder
// is refused) of at most 64 KiB.
Result<std::string> read_capped_update_file(const std::filesystem::path& file) {
  // One byte over the limit is allowed in, so that a file of exactly the limit can be told from a
  // larger one.
  auto bytes = read_local_regular_file(file.string(), kCatalogueMaxBytes + 1, failure(kNotLocalFile));
  if (bytes.ok() && bytes.value().size() > kCatalogueMaxBytes) return failure(kTooLarge);
  return bytes;
}

template <class T>
Result<T> read_local_record(const std::filesystem::path& file) {
  auto text = read_capped_update_file(file);
  if (!text.ok()) return text.error();
  return read_json_text<T>(text.value()).to_result();
}

// "a.b.c": three unsigned 32-bit decimal numbers, each written as its
// number is written (no sign, no leading zero, no space).
std::optional<std::array<uint32_t, 3>> parse_version(std::string_view v) {
  std::array<uint32_t, 3> out{};
  for (size_t i = 0; i < 3; ++i) {
    size_t dot = i < 2 ? v.find('.') : v.size();
    if (dot == std::string_view::npos) return std::nullopt;
    std::string_view part = v.substr(0, dot);
    if (part.empty() || (part.size() > 1 && part[0] == '0')) return std::nullopt;
    for (char c : part)
      if (c < '0' || c > '9') return std::nullopt;
    // The digits are already checked, so an error here means a number above 4294967295.
    auto r = std::from_chars(part.data(), part.data() + part.size(), out[i]);
    if (r.ec != std::errc()) return std::nullopt;
    v.remove_prefix(i < 2 ? dot + 1 : dot);
  }
  return out;
}

// Whether a path names nothing (checked without following a link).
bool missing_file(const std::filesystem::path& file) {
  struct stat st;
  return ::lstat(file.c_str(), &st) != 0 && errno == ENOENT;
}

bool is_hex64(std::string_view s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

bool ends_with_json(std::string_view s) {
  if (s.size() < 5) return false;
  std::string_view tail = s.substr(s.size() - 5);
  const char* want = ".json";
  // The cast matters: std::tolower is undefined for a negative char, which a UTF-8 byte can be.
  for (size_t i = 0; i < 5; ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != want[i]) return false;
  return true;
}

}  // namespace

// Accepts an IPv6 address in brackets, or dot-separated labels of letters, digits and hyphens; an
// IPv4 address passes as four such labels. Since '@' and ':' are refused in labels, neither
// credentials nor a port can hide in the host.
bool valid_update_host(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    // inet_pton needs a terminated string, which a view does not promise.
    std::string inner(host.substr(1, host.size() - 2));
    in6_addr addr;
    return inet_pton(AF_INET6, inner.c_str(), &addr) == 1;
  }
  if (host.empty() || host.size() > 253) return false;
  size_t start = 0;
  for (;;) {
    size_t dot = host.find('.', start);
    std::string_view label = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // An empty label also covers a leading, doubled or trailing dot: "a.b." ends with an empty
    // third label and is refused.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!is_alnum(c) && c != '-') return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// No host together with port 0 means no proxy and is valid; either one without the other is
// refused.
Status check_update_proxy(const Proxy& proxy) {
  if (proxy.host.empty() && proxy.port == 0) return {};
  if (!valid_update_host(proxy.host) || proxy.port == 0) return failure(kBadProxy);
  return {};
}

// A missing file is a failure here; load_update_source is the one that reads it as no proxy.
Result<Proxy> load_update_proxy(const std::filesystem::path& file) {
  auto proxy = read_local_record<Proxy>(file);
  if (!proxy.ok()) return proxy;
  if (Status st = check_update_proxy(proxy.value()); !st.ok()) return st.error();
  return proxy;
}

Result<std::string> proxy_settings_text(const Proxy& proxy) {
  // Checked before writing, so the text does not hold a proxy that load_update_proxy would refuse.
  if (Status st = check_update_proxy(proxy); !st.ok()) return st.error();
  return write_json_text(proxy, /*pretty=*/true);
}

// Turns two typed fields into a proxy. Both blank means none; a host without a port leaves value
// at 0 and fails in check_update_proxy.
Result<Proxy> parse_proxy_fields(std::string_view host, std::string_view port) {
  auto trim = [](std::string_view t) {
    const char* blanks = " \t\r\n\f\v";
    size_t start = t.find_first_not_of(blanks);
    if (start == std::string_view::npos) return std::string_view();
    return t.substr(start, t.find_last_not_of(blanks) - start + 1);
  };
  host = trim(host);
  port = trim(port);
  if (host.empty() && port.empty()) return Proxy{};
  // One leading plus sign is accepted: "+8080" gives 8080, while "+" alone leaves no digits and
  // fails.
  std::string_view digits = !port.empty() && port[0] == '+' ? port.substr(1) : port;
  uint32_t value = 0;
  if (!port.empty()) {
    bool ok = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Leading zeros are digits like any other; only the value is bounded.
    for (char c : digits) {
      if (!ok) break;
      value = value * 10 + static_cast<uint32_t>(c - '0');
      // Stopping at the first excess also prevents overflow: value is at most 65535 before a step,
      // so at most 655359 after it.
      if (value > 65535) ok = false;
    }
    if (!ok) return failure_es("Puerto de proxy no válido.");
  }
  Proxy proxy{std::string(host), static_cast<uint16_t>(value)};
  if (Status st = check_update_proxy(proxy); !st.ok()) return st.error();
  return proxy;
}

// Writes the file only; apply_proxy_settings changes the state in memory, and neither calls the
// other. An empty proxy is written as a record too, not by removing the file.
Status save_proxy_settings(const Proxy& proxy, const std::filesystem::path& profile) {
  auto text = proxy_settings_text(proxy);
  if (!text.ok()) return text.error();
  const std::filesystem::path file = profile / "update-proxy.json";
  struct stat st;
  if (::lstat(file.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return failure(kNotLocalFile);
    // A file that cannot be read is not written over either.
    OwnedFd f(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!f) return errno == ELOOP ? Failure(failure(kNotLocalFile)) : system_failure(errno, file.string());
  } else if (errno != ENOENT) {
    return system_failure(errno, file.string());
  }
  return write_file_atomically(file.string(), text.value(), ExpectedDisk::unchecked(), kPrivateFileMode);
}

Status apply_proxy_settings(UpdateState& state, const Proxy& proxy) {
  // On failure the state keeps its former proxy.
  if (Status st = check_update_proxy(proxy); !st.ok()) return st;
  state.proxy = proxy;
  return {};
}

// Decides between a remote and a local catalogue by the text alone, without touching disk or
// network. The source is returned as written; load_update_source joins a local one to the profile.
Result<UpdateSource> check_update_source(const Location& location) {
  std::string_view s = location.source;
  constexpr std::string_view https = "https://";
  if (s.substr(0, https.size()) == https) {
    std::string_view rest = s.substr(https.size());
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return failure(kBadSource);
    std::string_view authority = rest.substr(0, slash);
    std::string_view host = authority;
    // A port after the host; a bracketed IPv6 address holds colons of its own.
    size_t colon = authority.rfind(':');
    // In "[::1]:8443" no bracket follows the last colon, so 8443 is the port; in "[::1]" one does,
    // so the colon belongs to the address.
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
      host = authority.substr(0, colon);
      std::string_view port = authority.substr(colon + 1);
      unsigned value = 0;
      // At most five digits, so the value cannot exceed 99999 and from_chars cannot overflow.
      bool digits = !port.empty() && port.size() <= 5 &&
                    std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (digits) std::from_chars(port.data(), port.data() + port.size(), value);
      if (!digits || value < 1 || value > 65535) return failure(kBadSource);
    }
    if (!valid_update_host(host)) return failure(kBadSource);
    std::string_view path = rest.substr(slash + 1);
    size_t start = 0;
    for (;;) {
      size_t next = path.find('/', start);
      std::string_view seg = path.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
      // An empty segment covers a doubled slash, a trailing slash and an address with no path. Dot
      // segments are refused, so the path stays as written.
      if (seg.empty() || seg == "." || seg == "..") return failure(kBadSource);
      // With only these characters allowed, a query, a fragment or a percent escape is refused
      // too.
      for (char c : seg)
        if (!is_alnum(c) && c != '-' && c != '.' && c != '_' && c != '~') return failure(kBadSource);
      if (next == std::string_view::npos) break;
      start = next + 1;
    }
    return UpdateSource{true, location.source};
  }
  bool control = false;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f) control = true;
    // U+0080 to U+009F in UTF-8: C2 80 to C2 9F.
    if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(s[i + 1]) <= 0x9f)
      control = true;
  }
  // A leading double slash or double backslash, the form of a network share, is refused.
  if (s.find("://") == std::string_view::npos && s.substr(0, 2) != "//" && s.substr(0, 2) != "\\\\" && !control &&
      ends_with_json(s))
    return UpdateSource{false, location.source};
  return failure(kBadSource);
}

Result<UpdateState> load_update_source(const std::filesystem::path& profile) {
  UpdateState state;
  // Stays true until the end, so the early returns of the state all mean that updates are off.
  state.disabled = true;
  for (const char* marker : {"disableZidAutoUpdate.xml", "disablePellucorUpdates.xml", "disableOstrelinUpdates.xml"}) {
    struct stat st;
    // The mere presence of a marker turns updates off; its content is not read, and lstat lets
    // even a dangling link count.
    if (::lstat((profile / marker).c_str(), &st) == 0) return state;
    if (errno != ENOENT) return system_failure(errno, (profile / marker).string());
  }
  // A failure names the file it comes from.
  auto in_file = [](const char* name, const Text& text) { return failure(concat(spanish_only(name), " \u00b7 ", text)); };
  auto location = read_local_record<Location>(profile / "updates.json");
  if (!location.ok()) {
    // No updates.json means updates are off, not an error. Any other trouble with the file is
    // reported.
    if (missing_file(profile / "updates.json")) return state;
    return in_file("updates.json", location.text());
  }
  auto source = check_update_source(location.value());
  if (!source.ok()) return in_file("updates.json", source.text());
  // Joining to the profile below leaves an absolute path unchanged, since the path operator
  // replaces the left side with it.
  state.source = std::move(source.value());
  // A relative local catalogue lies in the profile folder.
  if (!state.source.remote) state.source.source = (profile / state.source.source).string();
  std::filesystem::path proxy_file = profile / "update-proxy.json";
  auto proxy = load_update_proxy(proxy_file);
  if (proxy.ok())
    state.proxy = std::move(proxy.value());
  else if (!missing_file(proxy_file))
    return in_file("update-proxy.json", proxy.text());
  state.disabled = false;
  return state;
}

const char* const kOwnVersion = PELLUCOR_VERSION;

// The name must match a catalogue entry character for character, version and platform included.
std::string update_package_name(std::string_view version) {
  return "Pellucor-" + std::string(version) + "-" + kUpdatePlatform;
}

// Returns an empty optional when the offered version is not newer. That comparison comes last, so
// a faulty catalogue is an error even when it offers nothing new.
Result<std::optional<UpdateOffer>> verify_update_catalogue(std::string_view text, std::string_view running_version) {
  if (text.size() > kCatalogueMaxBytes) return failure(kTooLarge);
  auto read = read_json_text<Manifest>(text);
  if (!read.ok()) return failure(read.error().text());
  const Manifest& m = read.value();
  if (m.product != "Pellucor")
    return failure_es("El catálogo pertenece a otro producto.");
  const Text kBadVersion = spanish_only("La versión debe tener tres números separados por puntos.");
  // Checked before the package name is built, so the version adds only digits and dots to it,
  // never a slash.
  auto offered = parse_version(m.version);
  if (!offered) return failure(kBadVersion);
  std::string wanted = update_package_name(m.version);
  const PackageEntry* found = nullptr;
  bool bad = false;
  for (const PackageEntry& e : m.packages) {
    // Entries with other names are skipped unchecked; a bad size or digest there does not spoil
    // this offer.
    if (e.file != wanted) continue;
    // A second entry of the same name makes the choice ambiguous, so the catalogue is refused
    // instead of one being picked.
    if (found) bad = true;
    found = &e;
  }
  if (!found) return failure_es("Falta el paquete de esta plataforma.");
  if (bad || found->bytes < 1 || found->bytes > kPackageMaxBytes || !is_hex64(found->sha256))
    return failure_es("Paquete duplicado, tamaño o SHA-256 no válido.");
  auto running = parse_version(running_version);
  if (!running) return failure(kBadVersion);
  // Arrays compare number by number from the left: 1.10.0 is newer than 1.9.9, which a comparison
  // of text would get wrong.
  if (*offered <= *running) return std::optional<UpdateOffer>();
  std::string digest = found->sha256;
  // is_hex64 admits both cases, while download_update compares digests as text, so one form is
  // fixed here.
  for (char& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::optional<UpdateOffer>(UpdateOffer{m.version, found->file, found->bytes, digest});
}

}  // namespace pellucor

/*
 * Streams update bytes from an https address or a local file into a ByteSink, and builds both the
 * catalogue check and the package download on that one path. fetch_over_https drives libcurl
 * through function pointers loaded at run time, and its callbacks report back through a Transfer
 * on the stack, where a sink failure or a cancel takes precedence over libcurl's own code.
 * check_for_update gathers the text in memory under a cap, while download_update counts, hashes
 * and writes each piece and publishes the file only after size and digest match.
 */
#include "src/update_download.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <type_traits>

#include "src/file_io.h"

namespace pellucor {

namespace {

const Text kCancelled = spanish_only("Descarga cancelada.");
const Text kNotLocalFile = spanish_only("Se esperaba un archivo local normal.");
constexpr size_t kChunk = 32768;

// libcurl, loaded the first time a download runs: a program that never
// downloads does not load it, nor the two dozen libraries it brings (TLS,
// Kerberos, LDAP, IDN...), at every start.
struct Curl {
  // The types come from libcurl's header. curl_easy_setopt is variadic, so nothing converts its
  // last argument: numbers must already be long, hence 0L, 1L and the cast in fetch_over_https.
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
};

// The library set up once (curl_global_init), or null when it cannot be
// loaded.
const Curl* curl_library() {
  // A local static is initialised once even when two threads arrive together. A failed load is
  // remembered too: later calls get null without another attempt.
  static const std::optional<Curl> library = []() -> std::optional<Curl> {
    void* handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return std::nullopt;
    Curl c;
    bool found = true;
    const auto take = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(handle, name));
      found = found && fn;
    };
    take(c.global_init, "curl_global_init");
    take(c.easy_init, "curl_easy_init");
    take(c.easy_cleanup, "curl_easy_cleanup");
    take(c.easy_setopt, "curl_easy_setopt");
    take(c.easy_perform, "curl_easy_perform");
    take(c.easy_getinfo, "curl_easy_getinfo");
    if (!found) {
      ::dlclose(handle);
      return std::nullopt;
    }
    // The handle stays open on this path, because the pointers in c are valid only while the
    // library is loaded.
    c.global_init(CURL_GLOBAL_DEFAULT);
    return c;
  }();
  return library ? &*library : nullptr;
}

// What both callbacks receive as their user pointer. It must outlive easy_perform; failure holds
// the reason a callback stopped the transfer.
struct Transfer {
  const Curl* lib = nullptr;
  CURL* curl = nullptr;
  const ByteSink* sink = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  std::optional<Failure> failure;
};

// A null flag means the caller offers no cancelling. Relaxed order is enough, since the flag
// guards no other data.
bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Returning CURL_WRITEFUNC_ERROR makes libcurl abort; the reason waits in failure for
// fetch_over_https.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  // The status is known before the first body byte, so the body of an error page or a redirect
  // never reaches the sink.
  long status = 0;
  t->lib->easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) {
    t->failure = failure_es("Respuesta HTTP inesperada.");
    return CURL_WRITEFUNC_ERROR;
  }
  if (cancelled(t->cancel)) {
    t->failure = failure(kCancelled);
    return CURL_WRITEFUNC_ERROR;
  }
  Status st = (*t->sink)(std::string_view(data, size * count));
  if (!st.ok()) {
    t->failure = st.error();
    return CURL_WRITEFUNC_ERROR;
  }
  return size * count;
}

// libcurl also calls this while no data arrives, so a cancel works against a silent server, when
// on_body is not called.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (!cancelled(t->cancel)) return 0;
  t->failure = failure(kCancelled);
  return 1;
}

// A failed transfer in our words, by libcurl's code (its own texts are
// English only): what went wrong, with the time allowed for a time-out.
Failure transfer_failure(CURLcode code, long allowed_ms) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: {
      // Rounded up to whole seconds: 12000 ms gives 12, 12500 ms gives 13.
      const std::string seconds = std::to_string((allowed_ms + 999) / 1000);
      return failure_es("El servidor no respondió a tiempo (" + seconds + " s).");
    }
    case CURLE_COULDNT_RESOLVE_HOST: return failure_es("No se encontró el servidor.");
    case CURLE_COULDNT_RESOLVE_PROXY: return failure_es("No se encontró el proxy.");
    case CURLE_COULDNT_CONNECT:
      return failure_es("No se pudo conectar con el servidor.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      return failure_es("El certificado del servidor no es de confianza.");
    case CURLE_SSL_CONNECT_ERROR:
      return failure_es("No se pudo establecer una conexión segura con el servidor.");
    case CURLE_UNSUPPORTED_PROTOCOL:
      return failure_es("Solo se admiten direcciones https.");
    case CURLE_URL_MALFORMAT: return failure_es("La dirección no es válida.");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return failure_es("La conexión con el servidor se cortó.");
    case CURLE_OUT_OF_MEMORY: return failure_es("No hay memoria suficiente.");
    default: {
      const std::string number = std::to_string(static_cast<int>(code));
      return failure_es("La transferencia falló (código " + number + " de libcurl).");
    }
  }
}

// Makes one GET request. On failure the sink may already have received part of the body, so
// callers must discard what they gathered.
Status fetch_over_https(const UpdateState& state, const std::string& address, bool catalogue,
                        const UpdateTransport& transport, const ByteSink& sink, const std::atomic<bool>* cancel) {
  const Curl* lib = curl_library();
  if (!lib)
    return failure_es("No se pudo cargar libcurl, que las descargas necesitan.");
  std::unique_ptr<CURL, void (*)(CURL*)> curl(lib->easy_init(), lib->easy_cleanup);
  if (!curl) return transfer_failure(CURLE_FAILED_INIT, 0);
  CURL* c = curl.get();
  Transfer t{lib, c, &sink, cancel, std::nullopt};
  const HttpsLimits& limits = catalogue ? transport.catalogue : transport.package;
  std::string proxy;
  // Port 0 stands for no proxy. Joining with a colon also fits an IPv6 host, which
  // valid_update_host admits only in brackets.
  if (state.proxy && state.proxy->port != 0)
    proxy = "http://" + state.proxy->host + ":" + std::to_string(state.proxy->port);
  lib->easy_setopt(c, CURLOPT_URL, address.c_str());
  lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  lib->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  // A redirect therefore keeps its 3xx status and fails the check for 200.
  lib->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // An empty proxy text also keeps the environment's proxy variables out.
  lib->easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
  lib->easy_setopt(c, CURLOPT_HTTPGET, 1L);
  lib->easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.total_ms);
  lib->easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_ms);
  // Keeps libcurl from using signals for time-outs, which do not suit a program with several
  // threads.
  lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!transport.ca_file.empty()) lib->easy_setopt(c, CURLOPT_CAINFO, transport.ca_file.c_str());
  lib->easy_setopt(c, CURLOPT_BUFFERSIZE, static_cast<long>(kChunk));
  lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  lib->easy_setopt(c, CURLOPT_WRITEDATA, &t);
  // The progress function is called only with this switched on; without it a cancel would have to
  // wait for body data.
  lib->easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  lib->easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  lib->easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  CURLcode code = lib->easy_perform(c);
  // Looked at first: a stop by a callback also yields a libcurl error code, which would hide the
  // real reason.
  if (t.failure) return *t.failure;
  if (code != CURLE_OK) return transfer_failure(code, limits.total_ms);
  long status = 0;
  lib->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // on_body does not run for an empty body, so the status is tested here as well.
  if (status != 200) return failure_es("Respuesta HTTP inesperada.");
  return {};
}

// An empty file succeeds without a call to the sink.
Status stream_local_file(const std::string& path, const ByteSink& sink, const std::atomic<bool>* cancel) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return system_failure(errno, path);
  if (!S_ISREG(st.st_mode)) return failure(kNotLocalFile);
  // The path may have changed since lstat. O_NOFOLLOW refuses a link put there meanwhile,
  // O_NONBLOCK keeps the open from hanging on a FIFO, and fstat then judges the file really
  // opened.
  OwnedFd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (!f) return errno == ELOOP ? Failure(failure(kNotLocalFile)) : system_failure(errno, path);
  if (::fstat(f.fd, &st) != 0) return system_failure(errno, path);
  if (!S_ISREG(st.st_mode)) return failure(kNotLocalFile);
  std::string buffer(kChunk, '\0');
  for (;;) {
    if (cancelled(cancel)) return failure(kCancelled);
    ssize_t n = ::read(f.fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_failure(errno, path);
    if (n == 0) return {};
    if (Status st2 = sink(std::string_view(buffer.data(), static_cast<size_t>(n))); !st2.ok()) return st2;
  }
}

// The package beside the catalogue: its last path component replaced.
std::optional<std::string> beside(const std::string& catalogue, const std::string& name) {
  // The slash itself is kept: "/srv/up/list.json" with "pkg" gives "/srv/up/pkg".
  size_t slash = catalogue.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  return catalogue.substr(0, slash + 1) + name;
}

}  // namespace

Status stream_update_source(const UpdateState& state, const std::optional<std::string>& name,
                            const UpdateTransport& transport, const ByteSink& sink, const std::atomic<bool>* cancel) {
  std::string where = state.source.source;
  if (name) {
    auto package = beside(where, *name);
    if (!package) return failure_es("URL no válida.");
    where = std::move(*package);
  }
  if (state.source.remote) return fetch_over_https(state, where, !name, transport, sink, cancel);
  return stream_local_file(where, sink, cancel);
}

Result<std::optional<UpdateOffer>> check_for_update(const UpdateState& state, std::string_view own_version,
                                                    const UpdateTransport& transport) {
  std::string text;
  Status st = stream_update_source(state, std::nullopt, transport, [&](std::string_view bytes) -> Status {
    // text is never over the cap on entry, because exceeding it ends the transfer, so the
    // subtraction cannot wrap. One byte past the cap is kept, just enough to notice the excess.
    text.append(bytes.substr(0, kCatalogueMaxBytes + 1 - text.size()));
    if (text.size() > kCatalogueMaxBytes)
      return failure_es("El archivo de actualización excede 64 KiB.");
    return {};
  });
  if (!st.ok()) return st.error();
  return verify_update_catalogue(text, own_version);
}

Status check_download_destination(const std::string& destination) {
  struct stat st;
  // lstat does not follow links, so even a dangling link counts as an existing name.
  if (::lstat(destination.c_str(), &st) == 0)
    return failure_es("Elige un nombre de archivo nuevo.");
  // A missing folder also gives ENOENT and passes here; it shows when download_update creates its
  // temporary file.
  if (errno != ENOENT) return system_failure(errno, destination);
  if (folder_of_path(destination).empty() || file_name_of_path(destination).empty())
    return failure_es("Carpeta de destino no válida.");
  return {};
}

Status download_update(const UpdateState& state, const UpdateOffer& offer, const std::string& destination,
                       std::atomic<uint64_t>& progress, const std::atomic<bool>& cancel,
                       const UpdateTransport& transport) {
  if (Status usable = check_download_destination(destination); !usable) return usable;
  const std::string folder = folder_of_path(destination);
  auto temp = create_exclusive_temp(folder, ".tmp", destination);
  if (!temp.ok()) return temp.error();
  Sha256Stream digest;
  uint64_t received = 0;
  Status streamed = stream_update_source(
      state, offer.file, transport,
      [&](std::string_view bytes) -> Status {
        if (cancel.load(std::memory_order_relaxed)) return failure(kCancelled);
        received += bytes.size();
        // Tested before hashing and writing, so no more than the offered bytes go to the temporary
        // file.
        if (received > offer.bytes)
          return failure_es("El paquete recibido excede el tamaño esperado.");
        digest.update(bytes);
        if (Status written = append_to_exclusive_temp(temp.value(), bytes); !written) return written;
        // What is on disk counts at once, not only when the next piece comes.
        progress.store(received, std::memory_order_relaxed);
        return {};
      },
      &cancel);
  if (!streamed.ok()) return streamed;
  // Too many bytes already failed in the sink, so the size test here catches a short package. The
  // digests are compared as text, case included; verify_update_catalogue supplies lower case.
  if (received != offer.bytes || sha256_hex(finish_sha256(digest)) != offer.sha256)
    return failure_es("El paquete recibido no coincide con el catálogo.");
  progress.store(offer.bytes, std::memory_order_relaxed);
  // The last point where a cancel counts; publishing does not look at the flag.
  if (cancel.load(std::memory_order_relaxed)) return failure(kCancelled);
  return publish_exclusive_temp(temp.value(), destination);
}

}  // namespace pellucor

// The update check and the download of a package: the catalogue and the
// package come over HTTPS (libcurl: https only, no redirect followed, the
// proxy of the update state or none, never one from the environment) or from
// a local folder; the package is streamed through SHA-256 into a private
// temporary file beside the destination and kept only when its size and
// digest match the catalogue.
//
// Both run on a worker thread: they share with the window only the progress
// counter (written here) and the cancel flag (read here).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "src/result.h"
#include "src/update_records.h"

namespace pellucor {

struct HttpsLimits {
  long total_ms = 0;    // the whole request, body included
  long connect_ms = 0;  // the connection
};

// How requests are made: the time limits of a catalogue and of a package
// request, and the certificates trusted (the system's when empty).
struct UpdateTransport {
  HttpsLimits catalogue{12000, 7000};
  HttpsLimits package{180000, 7000};
  std::string ca_file;
};

// Receives the body piece by piece; a failure ends the transfer with it.
using ByteSink = std::function<Status(std::string_view)>;

// Streams the catalogue (no name) or the package of that name beside it.
// A raised cancel flag ends the transfer with "Descarga cancelada.".
Status stream_update_source(const UpdateState& state, const std::optional<std::string>& name,
                            const UpdateTransport& transport, const ByteSink& sink,
                            const std::atomic<bool>* cancel = nullptr);

// Fetches the catalogue and checks it against the running version: none when
// it offers nothing newer.
Result<std::optional<UpdateOffer>> check_for_update(const UpdateState& state, std::string_view own_version,
                                                    const UpdateTransport& transport = {});

// Whether `destination` can receive a download: it must not exist yet and must
// name a file in a folder.
Status check_download_destination(const std::string& destination);

// Downloads the offered package to `destination`, which must not exist yet.
// On success the verified package is there; on any failure nothing is left
// there and the temporary file is gone.
Status download_update(const UpdateState& state, const UpdateOffer& offer, const std::string& destination,
                       std::atomic<uint64_t>& progress, const std::atomic<bool>& cancel,
                       const UpdateTransport& transport = {});

}  // namespace pellucor

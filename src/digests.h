// Message digests under the four algorithm names "MD5", "SHA1", "SHA256" and
// "SHA512" (exactly these, case-sensitive), written as lower-case hexadecimal
// with no separator. Computed with OpenSSL's EVP, fed through one 64 KiB
// buffer, so files of any size are never read whole into memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

// The digest of the bytes; "Algoritmo desconocido" for any other name.
Result<std::string> digest_hex(std::string_view algorithm, std::string_view bytes);

// The digest of what can be read from the open descriptor, from its current
// position to its end. The descriptor stays open.
Result<std::string> digest_file_hex(std::string_view algorithm, int fd);

// Opens the file, digests it and closes it. A path that is not a regular file
// (a folder, a device) is refused with its own text.
Result<std::string> digest_path_hex(std::string_view algorithm, const std::string& path);

// digest_hex, or the empty text when it fails.
std::string digest_text_or_empty(std::string_view algorithm, std::string_view bytes);

// The digest dialog's Generate: the digest of the whole text, or with
// `per_line` one digest per line (CR LF and lone CR count as LF; every piece
// between line breaks is a line, the empty ones and the one after a final
// break too), joined by CR LF. Failures give empty texts.
std::string digest_text_lines(std::string_view algorithm, std::string_view text, bool per_line);

// The Choose Files result: for each path a line of its digest (or the text
// of its failure), two blanks and the path's display form; the lines and
// the display paths each joined by CR LF. On a worker (`control` given) it
// reports the bytes read of all the files' sizes in permille as its progress
// and stops once cancelled (what it gives then is not to be used).
struct FileDigests {
  std::string paths;
  std::string lines;
};
struct WorkerControl;
FileDigests digest_files(std::string_view algorithm, const std::vector<std::string>& paths, bool spanish,
                         const WorkerControl* control = nullptr);

}  // namespace pellucor

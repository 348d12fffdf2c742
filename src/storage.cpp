#include "src/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "src/utf8.h"
#include "src/workers.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

Failure changed_on_disk() { return changed_on_disk_failure(); }

std::string join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The canonical path of an existing file, else the path made absolute.
Result<std::string> resolved_target(const std::string& path) {
  if (path.empty())
    return failure_es("No se puede hacer absoluta una ruta vacía.");
  if (auto canonical = canonical_path(path)) return canonical;
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) return system_failure(ec.value(), path);
  return absolute.lexically_normal().string();
}

bool reversible_code_page(const Encoding& e) {
  auto cp = resolved_code_page(e);
  return cp && *cp != 65001 && is_double_byte_code_page(*cp);
}

std::string backup_stamp(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char buf[64];
  std::strftime(buf, sizeof buf, ".%Y-%m-%d_%H%M%S", &local);
  return buf;
}

// The length of the bytes up to and with their last line feed (all of them
// when they hold none), in the code units of the encoding.
size_t last_line_end(std::string_view bytes, const Encoding& encoding) {
  const bool le = encoding.kind == EncodingKind::Utf16Le, be = encoding.kind == EncodingKind::Utf16Be;
  if (!le && !be) {
    size_t at = bytes.rfind('\n');
    return at == std::string_view::npos ? bytes.size() : at + 1;
  }
  for (size_t at = bytes.size() & ~size_t(1); at >= 2; at -= 2) {
    char first = bytes[at - 2], second = bytes[at - 1];
    if (le ? first == '\n' && second == '\0' : first == '\0' && second == '\n') return at;
  }
  return bytes.size();
}

bool exists_no_follow(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

namespace {

Result<LoadedFile> read_and_decode(const std::string& path, std::optional<Encoding> encoding, bool use_detector,
                                   bool ascii_as_utf8, std::optional<uint64_t> limit) {
  auto canonical = canonical_path(path);
  if (!canonical) return canonical.error();
  auto read = read_file_prefix(*canonical, limit);
  if (!read) return read.error();
  std::string& bytes = read->bytes;

  LoadedFile out;
  out.disk.path = std::move(*canonical);
  out.disk.encoding = encoding ? *encoding : detect_encoding(bytes, use_detector, ascii_as_utf8);
  if (read->left_out > 0) {
    // A read that stopped short of the file ends at its last complete line.
    const size_t end = last_line_end(bytes, out.disk.encoding);
    out.left_out = read->left_out + (bytes.size() - end);
    bytes.resize(end);
  }
  out.disk.sha256 = sha256_of_bytes(bytes);

  const Encoding& e = out.disk.encoding;
  if (reversible_code_page(e)) {
    auto text = decode_text(e, std::string_view(bytes));
    if (!text) return text.error();
    auto again = encode_text(e, *text);
    if (!again) return again.error();
    if (*again != bytes)
      return failure_es("Esta página de códigos no permite una conversión reversible.");
    out.text = std::move(*text);
  } else {
    auto text = decode_text(e, std::move(bytes));  // UTF-8: the buffer becomes the text
    if (!text) return text.error();
    out.text = std::move(*text);
  }
  return out;
}

}  // namespace

Result<LoadedFile> load_document_file(const std::string& path, std::optional<Encoding> encoding, bool use_detector,
                                      bool ascii_as_utf8, std::optional<uint64_t> limit) {
  try {
    return read_and_decode(path, encoding, use_detector, ascii_as_utf8, limit);
  } catch (const std::bad_alloc&) {
    // The file's bytes or its text found no room: nothing was read.
    return no_room_to_read(path);
  }
}

namespace {

// The blocks of a file and their digest, read ahead: a thread of its own
// reads each block into one of a few buffers and hashes it, while the caller
// checks the blocks already read and hands them on; so reading and hashing
// cost the caller no time, and the reading starts before the caller is ready
// for the first block. A first step may tell the file's encoding apart, on a
// thread of its own while the first blocks are read: the blocks are handed
// on once it is over, decoded from a single-byte code page when it says so.
// A file of one block is read and hashed in line (the
// thread would cost more than it saves). Buffers are made when first used, and
// only as large as the file needs. Each block lies at kCarryRoom in its
// buffer, so that the start of a character cut by the block before can be
// put in front of it.
class BlockReader {
 public:
  static constexpr size_t kCarryRoom = 4;
  // The step before the first block: the code page in which the thread is
  // to decode the blocks, if any.
  using FirstStep = std::function<std::optional<uint16_t>()>;

  BlockReader(int fd, uint64_t file_size, FirstStep first = {})
      : fd_(fd),
        size_(file_size),
        block_(static_cast<size_t>(std::min<uint64_t>(kStreamBlock, file_size))),
        slots_(static_cast<size_t>(std::clamp<uint64_t>((file_size + kStreamBlock - 1) / kStreamBlock, 2, kAhead))),
        first_(std::move(first)) {
    if (file_size > kStreamBlock) threaded_ = spawn_named_thread("pellucor-read", [this] { run(); }, thread_);
    if (!threaded_) {
      if (first_) decoding_ = first_();
      first_done_ = true;
    }
  }
  ~BlockReader() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (step_.joinable()) step_.join();
  }
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  struct Block {
    char* data;    // the buffer; the block's bytes start at kCarryRoom
    ssize_t read;  // what the read gave: 0 at an early end, negative on an error
    // Its text when the thread decodes the blocks; none when a byte has no
    // character in the code page.
    const std::string* text;
  };
  // Waits for the first step; the code page the blocks are decoded in.
  std::optional<uint16_t> first_step() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return first_done_; });
    return decoding_;
  }
  // Block `index` (0, 1, ... in order), waiting for it to be read. The
  // caller hands back each block with release() once done with it, and holds
  // at most two at a time.
  Block take(size_t index) {
    if (!threaded_) {
      Slot& slot = slots_[index % slots_.size()];
      make_room(slot);
      slot.read = read_retrying(slot.data.get() + kCarryRoom, static_cast<size_t>(std::min<uint64_t>(block_, size_ - done_)));
      if (slot.read > 0) {
        sha_.update(std::string_view(slot.data.get() + kCarryRoom, static_cast<size_t>(slot.read)));
        done_ += static_cast<uint64_t>(slot.read);
      }
      return {slot.data.get(), slot.read, decode(slot)};
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return published_ > index; });
    Slot& slot = slots_[index % slots_.size()];
    return {slot.data.get(), slot.read, slot.decoded ? &slot.text : nullptr};
  }
  void release(size_t index) {
    if (!threaded_) return;
    {
      std::lock_guard lock(mutex_);
      released_ = std::max(released_, index + 1);
    }
    changed_.notify_all();
  }
  // The digest of everything read, once the thread has read it all.
  Sha256 finish() {
    if (thread_.joinable()) thread_.join();
    if (step_.joinable()) step_.join();
    return finish_sha256(sha_);
  }

 private:
  static constexpr uint64_t kAhead = 16;  // blocks read ahead at most
  struct Slot {
    std::unique_ptr<char[]> data;
    ssize_t read = 0;
    std::string text;  // the decoded block, its room kept for the next
    bool decoded = false;
  };
  // Decodes the slot's block when the blocks are decoded: its text, or none.
  const std::string* decode(Slot& slot) {
    slot.decoded = decoding_ && slot.read > 0 &&
                   decode_single_byte_into(
                       *decoding_, std::string_view(slot.data.get() + kCarryRoom, static_cast<size_t>(slot.read)),
                       slot.text);
    return slot.decoded ? &slot.text : nullptr;
  }
  void make_room(Slot& slot) {
    if (!slot.data) slot.data.reset(new char[kCarryRoom + block_]);
  }
  ssize_t read_retrying(char* into, size_t want) {
    ssize_t got;
    do got = ::read(fd_, into, want);
    while (got < 0 && errno == EINTR);
    return got;
  }
  void run() {
    auto first_step_over = [this](std::optional<uint16_t> decoding) {
      {
        std::lock_guard lock(mutex_);
        decoding_ = decoding;
        first_done_ = true;
      }
      changed_.notify_all();
    };
    if (!first_ || !spawn_named_thread("pellucor-scan", [this, first_step_over] { first_step_over(first_()); }, step_))
      first_step_over(first_ ? first_() : std::nullopt);
    size_t read = 0;     // blocks read, the last ones perhaps not handed on yet
    bool ended = false;  // the last block is read, or a read gave nothing
    for (;;) {
      size_t from = 0, to = 0;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
          return stop_ || (first_done_ && published_ < read) || (!ended && read < released_ + slots_.size());
        });
        if (stop_) return;
        if (first_done_ && published_ < read) from = published_, to = read;
      }
      if (to > from) {
        // Once the first step is over, the blocks read meanwhile go on.
        for (size_t k = from; k < to; ++k) decode(slots_[k % slots_.size()]);
        {
          std::lock_guard lock(mutex_);
          published_ = to;
        }
        changed_.notify_all();
        if (ended) return;
        continue;
      }
      Slot& slot = slots_[read % slots_.size()];
      make_room(slot);
      const ssize_t got =
          read_retrying(slot.data.get() + kCarryRoom, static_cast<size_t>(std::min<uint64_t>(block_, size_ - done_)));
      if (got > 0) {
        sha_.update(std::string_view(slot.data.get() + kCarryRoom, static_cast<size_t>(got)));
        done_ += static_cast<uint64_t>(got);
      }
      slot.read = got;
      ++read;
      ended = got <= 0 || done_ >= size_;
    }
  }
  int fd_;
  uint64_t size_;
  size_t block_;
  std::vector<Slot> slots_;
  Sha256Stream sha_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t done_ = 0;     // bytes read
  size_t published_ = 0;  // blocks handed on
  size_t released_ = 0;   // blocks the caller is done with
  bool stop_ = false;
  bool threaded_ = false;
  FirstStep first_;
  bool first_done_ = false;
  std::optional<uint16_t> decoding_;  // set by the first step, before the first block goes on
  std::thread thread_;
  std::thread step_;
};

// The line-end mode of detect_eol_mode, found as the blocks go by.
struct EolFinder {
  int mode = -1;  // -1 while no line end was seen
  bool cr_at_end = false;
  void feed(std::string_view block) {
    if (mode >= 0 || block.empty()) return;
    if (cr_at_end) {
      mode = block[0] == '\n' ? 0 : 1;
      return;
    }
    const size_t i = block.find_first_of("\r\n");
    if (i == std::string_view::npos) return;
    if (block[i] == '\n') mode = 2;
    else if (i + 1 < block.size()) mode = block[i + 1] == '\n' ? 0 : 1;
    else cr_at_end = true;
  }
  int finish() const { return mode >= 0 ? mode : cr_at_end ? 1 : 0; }  // CR LF, CR, LF
};

// What detection finds in a file that lies whole in the page cache, read
// once before any of it goes to the editor: none when the file is not all in
// the cache (it is then read only as it goes to the editor, and told apart as
// it goes), or when it is UTF-8 (plain ASCII included) or begins with a mark;
// else the encoding, with the size of its text when it decodes in that
// encoding's single-byte code page.
struct CachedScan {
  Encoding encoding;
  std::optional<uint64_t> text_size;
};

// Reads up to `want` bytes at `at`, from the page cache only: none when they
// are not all there, on an error and at the end.
std::optional<size_t> read_cached(int fd, char* into, size_t want, uint64_t at) {
  struct iovec piece {into, want};
  ssize_t got;
  do got = ::preadv2(fd, &piece, 1, static_cast<off_t>(at), RWF_NOWAIT);
  while (got < 0 && errno == EINTR);
  if (got <= 0) return std::nullopt;
  return static_cast<size_t>(got);
}

// The size of the file's text in a single-byte code page, read from the
// page cache through `buffer`: none when it is not all there; an empty
// answer when a byte has no character in the code page.
std::optional<std::optional<uint64_t>> cached_text_size(int fd, uint64_t size, uint16_t code_page,
                                                         std::string& buffer) {
  buffer.resize(std::max(buffer.size(), kStreamBlock));
  uint64_t length = 0;
  for (uint64_t at = 0; at < size;) {
    auto got = read_cached(fd, buffer.data(), static_cast<size_t>(std::min<uint64_t>(kStreamBlock, size - at)), at);
    if (!got) return std::nullopt;
    const auto piece = single_byte_text_size(code_page, std::string_view(buffer.data(), *got));
    if (!piece) return std::optional<uint64_t>{};
    length += *piece;
    at += *got;
  }
  return std::optional<uint64_t>{length};
}

std::optional<CachedScan> scan_cached_file(int fd, uint64_t size, bool use_detector) {
  std::string buffer(BlockReader::kCarryRoom + kStreamBlock, '\0');
  char* const fresh = buffer.data() + BlockReader::kCarryRoom;
  std::string first;  // what the detector is given
  size_t carried = 0;
  bool utf8 = true;
  for (uint64_t at = 0; at < size && utf8;) {
    auto got = read_cached(fd, fresh, static_cast<size_t>(std::min<uint64_t>(kStreamBlock, size - at)), at);
    if (!got) return std::nullopt;
    const std::string_view piece(fresh, *got);
    if (at == 0) {
      if (piece.starts_with("\xEF\xBB\xBF") || piece.starts_with("\xFF\xFE") || piece.starts_with("\xFE\xFF"))
        return std::nullopt;
      if (*got < std::min<uint64_t>(size, kDetectorBytes)) return std::nullopt;
      first = piece.substr(0, kDetectorBytes);
    }
    at += *got;
    const std::string_view bytes(fresh - carried, carried + *got);
    const size_t end = at < size ? whole_characters_end(bytes) : bytes.size();
    utf8 = is_utf8(bytes.substr(0, end));
    carried = bytes.size() - end;
    std::memcpy(fresh - carried, bytes.data() + end, carried);
  }
  if (utf8) return std::nullopt;
  // The code page detection takes, and the size of the text in it.
  Encoding encoding = detection_candidate(first, use_detector);
  for (;;) {
    const auto code_page = single_byte_code_page(encoding);
    if (!code_page) return CachedScan{encoding, std::nullopt};
    auto measured = cached_text_size(fd, size, *code_page, buffer);
    if (!measured) return std::nullopt;
    if (*measured) return CachedScan{encoding, *measured};
    // A byte without a character in the code page the detector named:
    // detection answers Ansi, whose decoding may still fail.
    if (encoding.kind != EncodingKind::Legacy) return CachedScan{encoding, std::nullopt};
    encoding = Encoding::ansi();
  }
}

// The read-ahead buffers of a reading that is over (its threads joined) are
// freed on another thread: giving back some tens of megabytes of written
// pages takes the window thread milliseconds.
void free_aside(std::unique_ptr<BlockReader> blocks) { release_thread(std::thread(), std::move(blocks)); }

}  // namespace

struct DocumentFileStream::Opened {
  std::string canonical;
  int fd = -1;
  uint64_t size = 0;
  std::optional<Encoding> encoding;
  bool use_detector = true;
  bool ascii_as_utf8 = false;
  // Set for a reading decoded from a single-byte code page: the encoding the
  // file is to have, and the code page of its bytes.
  std::optional<std::pair<Encoding, uint16_t>> decoded;
  // Told apart by the reading thread before its first block (then read only
  // once that step is over): the size of the decoded text when it is known,
  // and whether the file is to be read whole instead.
  bool told_apart_on_thread = false;
  std::optional<uint64_t> text_size;
  bool read_whole = false;
  // The size the document to fill was made for, and the text's size when a
  // run found that too small.
  std::optional<uint64_t> room;
  std::optional<uint64_t> known_text_size;
  std::unique_ptr<BlockReader> blocks;
  ~Opened() {
    blocks.reset();  // its thread reads from the file
    if (fd >= 0) ::close(fd);
  }
};

DocumentFileStream::DocumentFileStream(const std::string& path, std::optional<Encoding> encoding, bool use_detector,
                                       bool ascii_as_utf8, std::optional<uint64_t> limit) {
  std::optional<uint16_t> single_byte;
  if (encoding && encoding->kind != EncodingKind::Utf8 && encoding->kind != EncodingKind::Utf8Bom) {
    single_byte = single_byte_code_page(*encoding);
    if (!single_byte) return;
  }
  auto canonical = canonical_path(path);
  if (!canonical) return;
  auto opened = std::make_unique<Opened>();
  opened->fd = ::open(canonical->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (opened->fd < 0) return;
  struct stat st;
  if (::fstat(opened->fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return;
  opened->size = static_cast<uint64_t>(st.st_size);
  if (limit && opened->size > *limit) return;  // read up to the limit, to a line end
  opened->canonical = std::move(*canonical);
  opened->encoding = encoding;
  opened->use_detector = use_detector;
  opened->ascii_as_utf8 = ascii_as_utf8;
  // A file of more than one block that lies in the page cache is told apart
  // by the reading thread before its first block, while the caller makes the
  // document, so that one that is not UTF-8 is decoded from its first block
  // (into a larger document when it does not fit the one made).
  Opened* o = opened.get();
  BlockReader::FirstStep first;
  if (single_byte) {
    opened->decoded = std::make_pair(*encoding, *single_byte);
    opened->told_apart_on_thread = opened->size > kStreamBlock;
    first = [o, code_page = *single_byte]() -> std::optional<uint16_t> {
      std::string buffer;
      if (o->told_apart_on_thread)
        if (auto measured = cached_text_size(o->fd, o->size, code_page, buffer)) {
          if (!*measured) o->read_whole = true;  // its error
          o->text_size = *measured;
        }
      return code_page;
    };
  } else if (!encoding && opened->size > kStreamBlock) {
    opened->told_apart_on_thread = true;
    first = [o]() -> std::optional<uint16_t> {
      auto scan = scan_cached_file(o->fd, o->size, o->use_detector);
      if (!scan) return std::nullopt;
      if (!scan->text_size) {
        o->read_whole = true;  // its encoding, or its error
        return std::nullopt;
      }
      const uint16_t code_page = *single_byte_code_page(scan->encoding);
      o->decoded = std::make_pair(scan->encoding, code_page);
      o->text_size = scan->text_size;
      return code_page;
    };
  }
  opened->blocks = std::make_unique<BlockReader>(opened->fd, opened->size, std::move(first));
  opened_ = std::move(opened);
}

uint64_t DocumentFileStream::size_hint(uint64_t size) {
  if (!opened_) return size;
  Opened& o = *opened_;
  // Room for the text a code page may make longer than the file, until
  // its size is known.
  o.room = o.known_text_size ? *o.known_text_size
           : o.told_apart_on_thread ? o.size + o.size / 64 + (64 << 10)
                                    : size;
  return *o.room;
}

DocumentFileStream::~DocumentFileStream() = default;

std::optional<StreamedFile> DocumentFileStream::run(const std::function<bool(std::string_view)>& put) {
  if (!opened_) return std::nullopt;
  std::unique_ptr<Opened> opened = std::move(opened_);  // read once
  if (opened->told_apart_on_thread) {
    opened->blocks->first_step();
    if (opened->read_whole) return std::nullopt;
    if (opened->text_size && opened->room && *opened->text_size > *opened->room && !opened->known_text_size) {
      // A document of the text's size takes the same reading, not begun yet.
      opened->known_text_size = opened->text_size;
      opened_ = std::move(opened);
      return std::nullopt;
    }
  }
  if (opened->decoded) return run_decoding(std::move(opened), put);
  const std::optional<Encoding>& encoding = opened->encoding;
  const uint64_t size = opened->size;
  BlockReader& blocks = *opened->blocks;

  // Detection reads the same bytes as plain UTF-8 unless they begin with a
  // byte-order mark (UTF-8's is left out of the text, as decoding does) or are
  // all ASCII where ASCII counts as the ANSI code page.
  bool ascii_is_ansi = !encoding && !opened->ascii_as_utf8 && ansi_code_page() != 65001;
  bool marked = encoding && encoding->kind == EncodingKind::Utf8Bom;
  const char* last = nullptr;  // the end of the block before
  size_t carried = 0;          // the start of a character cut by the block before
  uint64_t read_so_far = 0;
  bool ascii = true;
  EolFinder eol;
  for (size_t index = 0; read_so_far < size; ++index) {
    const BlockReader::Block block = blocks.take(index);
    char* const fresh_start = block.data + BlockReader::kCarryRoom;
    if (carried) std::memcpy(fresh_start - carried, last - carried, carried);
    if (index > 0) blocks.release(index - 1);
    if (block.read <= 0) break;  // an error, or a file that shrank: read whole instead
    const std::string_view fresh(fresh_start, static_cast<size_t>(block.read));
    std::string_view bytes(fresh_start - carried, carried + fresh.size());
    if (read_so_far == 0) {
      if ((!encoding || marked) && fresh.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        marked = true;
        ascii_is_ansi = false;
      } else if (!encoding && (fresh.starts_with("\xFF\xFE") || fresh.starts_with("\xFE\xFF"))) {
        return std::nullopt;
      }
    }
    read_so_far += fresh.size();
    const size_t end = read_so_far < size ? whole_characters_end(bytes) : bytes.size();
    const std::string_view whole = bytes.substr(0, end);
    if (!is_utf8(whole)) {
      // Detection goes on past UTF-8, from the start of the file.
      if (!encoding && !marked) read_again_decoded(std::move(opened));
      return std::nullopt;
    }
    if (ascii_is_ansi && ascii)
      ascii = std::all_of(whole.begin(), whole.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    eol.feed(whole);
    if (!whole.empty() && !put(whole)) return std::nullopt;
    carried = bytes.size() - end;
    last = bytes.data() + bytes.size();
  }
  // Plain ASCII that counts as the ANSI code page is that code page's text
  // when it is a single-byte one (its characters below 0x80 are ASCII).
  const bool ansi = ascii_is_ansi && ascii;
  if (read_so_far != size || carried != 0 || (ansi && !single_byte_code_page(Encoding::ansi()))) return std::nullopt;
  StreamedFile out;
  out.disk.sha256 = blocks.finish();
  free_aside(std::move(opened->blocks));
  struct stat st;
  if (::fstat(opened->fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > size) return std::nullopt;  // it grew
  out.disk.path = std::move(opened->canonical);
  out.disk.encoding = ansi ? Encoding::ansi() : marked ? Encoding::utf8_bom() : Encoding::utf8();
  out.eol = eol.finish();
  return out;
}

// The file holds bytes that are not UTF-8 and no byte-order mark, so
// detection takes the code page the detector names for its first bytes, or
// Ansi, and keeps it when all of the file decodes in it (else Ansi). When
// that is a single-byte code page, the file is read again from its start,
// decoded as it goes.
void DocumentFileStream::read_again_decoded(std::unique_ptr<Opened> opened) {
  opened->blocks.reset();
  std::string first(static_cast<size_t>(std::min<uint64_t>(opened->size, kDetectorBytes)), '\0');
  ssize_t got;
  do got = ::pread(opened->fd, first.data(), first.size(), 0);
  while (got < 0 && errno == EINTR);
  if (got != static_cast<ssize_t>(first.size())) return;
  const Encoding candidate = detection_candidate(first, opened->use_detector);
  read_again_as(std::move(opened), candidate);
}

void DocumentFileStream::read_again_as(std::unique_ptr<Opened> opened, const Encoding& encoding) {
  opened->blocks.reset();
  const auto code_page = single_byte_code_page(encoding);
  if (!code_page || ::lseek(opened->fd, 0, SEEK_SET) != 0) return;
  opened->decoded = std::make_pair(encoding, *code_page);
  opened->told_apart_on_thread = false;
  opened->text_size.reset();
  opened->blocks = std::make_unique<BlockReader>(opened->fd, opened->size, [cp = *code_page] { return cp; });
  opened_ = std::move(opened);
}

std::optional<StreamedFile> DocumentFileStream::run_decoding(std::unique_ptr<Opened> opened,
                                                             const std::function<bool(std::string_view)>& put) {
  const Encoding encoding = opened->decoded->first;
  const uint64_t size = opened->size;
  BlockReader& blocks = *opened->blocks;  // it decodes the blocks in the code page
  uint64_t read_so_far = 0;
  EolFinder eol;
  for (size_t index = 0; read_so_far < size; ++index) {
    const BlockReader::Block block = blocks.take(index);
    if (index > 0) blocks.release(index - 1);
    if (block.read <= 0) break;  // an error, or a file that shrank: read whole instead
    if (!block.text) {
      // A byte without a character in the code page the detector named:
      // detection answers Ansi.
      if (!opened->encoding && encoding.kind == EncodingKind::Legacy) read_again_as(std::move(opened), Encoding::ansi());
      return std::nullopt;
    }
    read_so_far += static_cast<uint64_t>(block.read);
    eol.feed(*block.text);
    if (!block.text->empty() && !put(*block.text)) return std::nullopt;
  }
  if (read_so_far != size) return std::nullopt;
  StreamedFile out;
  out.disk.sha256 = blocks.finish();
  free_aside(std::move(opened->blocks));
  struct stat st;
  if (::fstat(opened->fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > size) return std::nullopt;  // it grew
  out.disk.path = std::move(opened->canonical);
  out.disk.encoding = encoding;
  out.eol = eol.finish();
  return out;
}

Result<DiskState> save_document_file(const std::string& path, std::string_view text, const Encoding& encoding,
                                     const ExpectedDisk& expected) {
  auto target = resolved_target(path);
  if (!target) return target.error();
  Sha256 digest;
  if (encoding.kind == EncodingKind::Utf8) {
    // The text is written as it is: no copy of a large document.
    Status written = write_file_atomically(*target, text, expected);
    if (!written) return written.error();
    digest = sha256_of_bytes(text);
  } else {
    auto bytes = encode_text(encoding, text);
    if (!bytes) return bytes.error();
    Status written = write_file_atomically(*target, *bytes, expected);
    if (!written) return written.error();
    digest = sha256_of_bytes(*bytes);
  }
  return DiskState{std::move(*target), digest, encoding, false};
}

Status write_backup(const BackupSettings& settings, const std::string& path, std::string_view bytes,
                    std::time_t now) {
  std::string source_folder = folder_of_path(path);
  if (source_folder.empty()) return failure_es("Falta la carpeta de origen.");
  std::string folder = settings.folder ? (fs::path(source_folder) / *settings.folder).string()
                       : settings.timestamped ? join(source_folder, kBackupFolderName)
                                              : source_folder;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return system_failure(ec.value(), folder);
  std::string name = file_name_of_path(path);
  if (name.empty()) return failure_es("Falta el nombre del archivo.");
  // Backups are for the owner alone, whatever the file's own mode.
  const std::optional<unsigned> mode = kPrivateFileMode;

  if (!settings.timestamped)
    return write_file_atomically(join(folder, name + ".bak"), bytes, ExpectedDisk::unchecked(), mode);

  const std::string stamp = backup_stamp(now);
  for (int n = 0; n < 1000; ++n) {
    std::string target = join(folder, name + stamp + (n ? "." + std::to_string(n) : std::string()) + ".bak");
    if (exists_no_follow(target)) continue;
    Status written = write_file_atomically(target, bytes, ExpectedDisk::absent(), mode);
    if (written) return written;
    // Taken meanwhile: the next number.
    if (written.text().es == kChangedOnDisk || exists_no_follow(target)) continue;
    return written;
  }
  return failure_es("Hay demasiadas copias en el mismo segundo.");
}

Result<bool> disk_changed(const DiskState& state) {
  if (state.detached) return exists_no_follow(state.path);
  auto digest = hash_file_sha256(state.path);
  if (!digest) return digest.error();
  return !digest->has_value() || **digest != state.sha256;
}

Status set_read_only_attribute(const DiskState& state, bool read_only) {
  struct stat st;
  if (::lstat(state.path.c_str(), &st) != 0) return system_failure(errno, state.path);
  if (state.detached || !S_ISREG(st.st_mode)) return changed_on_disk();
  auto changed = disk_changed(state);
  if (!changed) return changed.error();
  if (*changed) return changed_on_disk();
  if (is_read_only_mode(st.st_mode, state.path) == read_only) return {};
  mode_t mode = st.st_mode & 07777;
  // Read-only takes every write bit away; writable gives the owner's back.
  mode = read_only ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
  if (::chmod(state.path.c_str(), mode) != 0) return system_failure(errno, state.path);
  return {};
}

Result<bool> is_read_only_attribute(const DiskState& state) {
  if (state.detached) return true;
  struct stat st;
  if (::stat(state.path.c_str(), &st) != 0) return system_failure(errno, state.path);
  return is_read_only_mode(st.st_mode, state.path);
}

Status rename_file(DiskState& state, const std::string& new_path) {
  if (new_path.find('\0') != std::string::npos) return failure_es("Ruta no válida.");
  std::string name = file_name_of_path(new_path);
  if (name.empty()) return failure_es("El nombre de destino no es válido.");
  std::error_code ec;
  std::string absolute = fs::absolute(new_path, ec).lexically_normal().string();
  std::string folder = ec ? std::string() : folder_of_path(absolute);
  if (folder.empty()) return failure_es("Falta la carpeta de destino.");
  auto canonical_folder = canonical_path(folder);
  if (!canonical_folder) return canonical_folder.error();
  std::string target = join(*canonical_folder, name);

  struct stat st;
  if (state.detached || ::lstat(state.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return changed_on_disk();
  auto changed = disk_changed(state);
  if (!changed) return changed.error();
  if (*changed) return changed_on_disk();
  if (target == state.path) return {};

  Status moved = move_file(state.path, target);
  if (!moved) return moved;
  state.path = std::move(target);
  return {};
}

DiskState detached_disk_state(const std::string& path, const Encoding& encoding) {
  std::error_code ec;
  std::string absolute = path.empty() ? path : fs::absolute(path, ec).lexically_normal().string();
  return DiskState{ec ? path : absolute, sha256_of_bytes({}), encoding, true};
}

bool is_portable_install() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return false;
  return fs::exists(exe.parent_path() / "portable.flag", ec);
}

// ---- the watcher ----

std::optional<WatchReport> check_watched_entry(const WatchedEntry& entry) {
  WatchReport report;
  report.document = entry.document;
  report.path = entry.path;
  report.sha256 = entry.sha256;
  report.detached = entry.detached;

  struct stat st;
  if (::stat(entry.path.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;  // unreadable: skipped
    st.st_mode = 0;
  }
  if (!S_ISREG(st.st_mode)) {
    // Gone (or a folder now): reported once for a watched file seen before.
    if (!entry.watch_contents || !entry.stamp) return std::nullopt;
    report.changed = true;
    return report;
  }
  report.exists = true;
  report.stamp = file_stamp(entry.path);
  report.read_only = is_read_only_mode(st.st_mode, entry.path);
  if (!entry.watch_contents || (report.stamp && entry.stamp && *report.stamp == *entry.stamp)) {
    if (report.read_only == entry.read_only) return std::nullopt;
    return report;  // only the attribute changed
  }
  if (entry.detached) {
    report.changed = true;
  } else {
    auto digest = hash_file_sha256(entry.path);
    if (!digest || !digest->has_value()) return std::nullopt;
    report.changed = **digest != entry.sha256;
    report.now_sha256 = **digest;
  }
  return report;
}

void watch_files(const std::vector<WatchedEntry>& entries, WatchChannel::Sender& sender) {
  for (const WatchedEntry& entry : entries) {
    if (auto report = check_watched_entry(entry)) {
      if (!sender.send(std::move(*report))) return;  // nobody listens any more
    }
  }
}

void start_file_watcher(WatcherSlot& slot, std::vector<WatchedEntry> entries) {
  if (slot || entries.empty()) return;
  auto [sender, receiver] = WatchChannel::make();
  auto shared_sender = std::make_shared<WatchChannel::Sender>(std::move(sender));
  std::thread thread;
  bool started = spawn_named_thread(
      "ostrel-watch",
      [entries = std::move(entries), shared_sender]() {
        watch_files(entries, *shared_sender);
        shared_sender->close();
      },
      thread);
  if (!started) return;
  thread.detach();
  slot.emplace(std::move(receiver));
}

std::vector<WatchReport> collect_watch_reports(WatcherSlot& slot) {
  std::vector<WatchReport> out;
  if (!slot) return out;
  for (auto& r : slot->drain()) out.push_back(std::move(r));
  if (slot->disconnected()) slot.reset();  // the pass ended and everything it sent is taken
  return out;
}

}  // namespace pellucor

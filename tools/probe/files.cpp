// Probe subcommands of the file layer: the restricted XML reader, the
// encodings and the file primitives.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "src/encodings.h"
#include "src/file_io.h"
#include "src/storage.h"
#include "src/xml_reader.h"
#include "tools/probe/probe.h"

namespace {

// Escapes line ends, tabs, quotes and backslashes so that a value stays on one output line: a tab
// between a and b prints as "a\tb". Other bytes, UTF-8 included, pass through as they are.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out.push_back(c);
    }
  }
  return out + "\"";
}

// Prints an element, then its text, then its children by recursion, two spaces deeper per level.
// The text comes before the children, so the output does not show where it stood among them.
void print_element(const pellucor::XmlElement& e, int depth) {
  std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  std::cout << indent << e.name;
  for (const auto& [name, value] : e.attributes) std::cout << " " << name << "=" << quoted(value);
  std::cout << "\n";
  if (!e.text.empty()) std::cout << indent << "  #text " << quoted(e.text) << "\n";
  for (const auto& child : e.children) print_element(child, depth + 1);
}

// Prints a failed result's text; true when it failed.
template <class T>
bool failed(const pellucor::Result<T>& r) {
  if (r) return false;
  std::cerr << r.text().es << "\n";
  return true;
}

// "utf8", "utf8-bom", "utf16le", "utf16be", "ansi", a code-page number or a
// code-page name ("windows-1251", "Shift_JIS", "latin1" ...).
std::optional<pellucor::Encoding> parse_encoding(std::string name) {
  using pellucor::Encoding;
  // The fixed names are matched against this lowercased copy; the number and code-page lookups
  // below use the name as given.
  std::string key;
  for (char c : name) key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (key == "utf8" || key == "utf-8") return Encoding::utf8();
  if (key == "utf8-bom" || key == "utf-8-bom") return Encoding::utf8_bom();
  if (key == "utf16le" || key == "utf-16le" || key == "utf-16 le bom") return Encoding::utf16_le();
  if (key == "utf16be" || key == "utf-16be" || key == "utf-16 be bom") return Encoding::utf16_be();
  if (key == "ansi") return Encoding::ansi();
  char* end = nullptr;
  unsigned long n = std::strtoul(name.c_str(), &end, 10);
  // The whole name must be digits, so "1251" becomes a code page and "1251x" goes on to the name
  // lookup. The empty test matters because strtoul stops at the end of an empty name too and would
  // yield 0. The upper limit keeps the cast to 16 bits from cutting the number.
  if (!name.empty() && !*end && n <= 0xFFFF) return Encoding::legacy(static_cast<std::uint16_t>(n));
  if (auto cp = pellucor::code_page_by_name(name)) return Encoding::legacy(*cp);
  return std::nullopt;
}

// Reads <encoding> <file> arguments; prints the usage or the error itself.
bool encoding_and_bytes(const pellucor::probe::Args& args, const char* usage, pellucor::Encoding& encoding,
                        std::string& bytes) {
  if (args.size() != 2) {
    std::cerr << "usage: pellucor-probe " << usage << "\n";
    return false;
  }
  auto e = parse_encoding(args[0]);
  if (!e) {
    std::cerr << "pellucor-probe: unknown encoding " << args[0] << "\n";
    return false;
  }
  // Set before the file is read, so it may have changed even when the function returns false.
  encoding = *e;
  return pellucor::probe::read_file(args[1], bytes);
}

}  // namespace

PELLUCOR_PROBE(decode, "decode <encoding> <file>: decode the file and print it as UTF-8 (or the error text)") {
  pellucor::Encoding encoding;
  std::string bytes;
  if (!encoding_and_bytes(args, "decode <encoding> <file>", encoding, bytes)) return 2;
  // The bytes are moved into the decoder and must not be used after this line.
  auto text = pellucor::decode_text(encoding, std::move(bytes));
  if (failed(text)) return 1;
  // Written by length, so a NUL in the text does not end the output early.
  std::fwrite(text->data(), 1, text->size(), stdout);
  return 0;
}

PELLUCOR_PROBE(encode, "encode <encoding> <file>: encode the UTF-8 file and print the bytes (or the error text)") {
  pellucor::Encoding encoding;
  std::string text;
  // The file's bytes are passed to the encoder as they are, so they must already be UTF-8.
  if (!encoding_and_bytes(args, "encode <encoding> <file>", encoding, text)) return 2;
  auto bytes = pellucor::encode_text(encoding, text);
  if (failed(bytes)) return 1;
  // UTF-16 output holds zero bytes for ASCII letters, so the write must go by size and not stop at
  // a terminator.
  std::fwrite(bytes->data(), 1, bytes->size(), stdout);
  return 0;
}

PELLUCOR_PROBE(detect,
               "detect [--no-detector] [--ascii-as-utf8] [--ansi <cp>] <file>: the encoding found for the file, "
               "and the detector's charset name") {
  bool use_detector = true, ascii_as_utf8 = false;
  std::string path;
  // Options may stand before or after the path, and the last argument not taken as an option
  // becomes the path. The loop ends before detection starts, so --ansi takes effect wherever it
  // stands.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--no-detector") use_detector = false;
    else if (args[i] == "--ascii-as-utf8") ascii_as_utf8 = true;
    else if (args[i] == "--ansi" && i + 1 < args.size()) pellucor::set_ansi_code_page(std::stoi(args[++i]));
    else path = args[i];
  }
  if (path.empty()) {
    std::cerr << "usage: pellucor-probe detect [--no-detector] [--ascii-as-utf8] [--ansi <cp>] <file>\n";
    return 2;
  }
  std::string bytes;
  if (!pellucor::probe::read_file(path, bytes)) return 1;
  pellucor::Encoding e = pellucor::detect_encoding(bytes, use_detector, ascii_as_utf8);
  std::cout << pellucor::encoding_name(e);
  // A legacy encoding carries its own code page; the ANSI one refers to the current setting, which
  // --ansi can change.
  if (e.kind == pellucor::EncodingKind::Legacy) std::cout << " (" << e.code_page << ")";
  if (e.kind == pellucor::EncodingKind::Ansi) std::cout << " (" << pellucor::ansi_code_page() << ")";
  // Runs apart from detect_encoding, so the charset line is the same with --no-detector.
  auto charset = pellucor::detect_charset(bytes);
  std::cout << "\ncharset: " << (charset ? *charset : "-") << "\n";
  return 0;
}

PELLUCOR_PROBE(sha256, "sha256 <file>: SHA-256 of the file, or \"no file\"") {
  if (args.size() != 1) {
    std::cerr << "usage: pellucor-probe sha256 <file>\n";
    return 2;
  }
  auto digest = pellucor::hash_file_sha256(args[0]);
  if (failed(digest)) return 1;
  // Two layers are opened here: the result, which failed() has already checked, and an optional
  // that is empty when there is no file. A missing file is thus an answer with exit code 0 and not
  // an error.
  std::cout << (digest->has_value() ? pellucor::sha256_hex(**digest) : std::string("no file")) << "\n";
  return 0;
}

PELLUCOR_PROBE(config, "config <file>: bounded read of a configuration file; prints its size or the error text") {
  if (args.size() != 1) {
    std::cerr << "usage: pellucor-probe config <file>\n";
    return 2;
  }
  auto bytes = pellucor::read_config_file(args[0]);
  if (failed(bytes)) return 1;
  std::cout << bytes->size() << " bytes\n";
  return 0;
}

PELLUCOR_PROBE(save,
               "save <encoding> <utf8-file> <target>: write the text to the target in the encoding, atomically "
               "and against the target's current state; prints the new SHA-256 or the error text") {
  if (args.size() != 3) {
    std::cerr << "usage: pellucor-probe save <encoding> <utf8-file> <target>\n";
    return 2;
  }
  auto encoding = parse_encoding(args[0]);
  if (!encoding) {
    std::cerr << "pellucor-probe: unknown encoding " << args[0] << "\n";
    return 2;
  }
  // The source is read as UTF-8; the encoding argument applies to the target alone.
  auto text = pellucor::load_document_file(args[1], pellucor::Encoding::utf8(), false, false);
  if (failed(text)) return 1;
  auto current = pellucor::hash_file_sha256(args[2]);
  if (failed(current)) return 1;
  // Describes the target as it was when hashed above: either that digest or no file. The hash must
  // come before the save, which receives this as the state to expect.
  auto expected = current->has_value() ? pellucor::ExpectedDisk::matching(**current) : pellucor::ExpectedDisk::absent();
  auto saved = pellucor::save_document_file(args[2], text->text, *encoding, expected);
  if (failed(saved)) return 1;
  std::cout << pellucor::sha256_hex(saved->sha256) << "\n";
  return 0;
}

PELLUCOR_PROBE(xml, "xml [--attribute-line-ends] <file>: read XML and print the element tree, or the error text") {
  bool line_ends = !args.empty() && args[0] == "--attribute-line-ends";
  // The flag counts just as the first argument and raises the needed count from one to two. The
  // flag alone therefore prints the usage instead of being opened as a file.
  if (args.size() != (line_ends ? 2u : 1u)) {
    std::cerr << "usage: pellucor-probe xml [--attribute-line-ends] <file>\n";
    return 2;
  }
  // The count check makes back() the file in both forms.
  auto bytes = pellucor::read_config_file(args.back());
  if (failed(bytes)) return 1;
  auto root = pellucor::parse_xml_document(*bytes, line_ends);
  if (failed(root)) return 1;
  print_element(*root, 0);
  return 0;
}

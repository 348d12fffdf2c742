#include "src/pe_exports.h"

#include <cstdint>

namespace pellucor {
namespace {

constexpr uint16_t kMachineAmd64 = 0x8664;
constexpr uint16_t kPe32Plus = 0x20b;
constexpr uint32_t kMaxNames = 65536;
constexpr size_t kMaxNameBytes = 512;

struct Image {
  std::string_view bytes;

  bool has(uint64_t offset, uint64_t length) const { return offset <= bytes.size() && length <= bytes.size() - offset; }
  std::optional<uint32_t> u16(uint64_t offset) const {
    if (!has(offset, 2)) return std::nullopt;
    auto b = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])); };
    return b(0) | b(1) << 8;
  }
  std::optional<uint32_t> u32(uint64_t offset) const {
    if (!has(offset, 4)) return std::nullopt;
    auto b = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
  }
};

struct Section {
  uint32_t address = 0, virtual_size = 0, raw_size = 0, raw_offset = 0;
};

}  // namespace

std::optional<std::vector<std::string>> read_pe_exports(std::string_view bytes) {
  const Image image{bytes};
  if (!image.has(0, 0x40) || bytes[0] != 'M' || bytes[1] != 'Z') return std::nullopt;
  auto pe = image.u32(0x3c);
  if (!pe || !image.has(*pe, 24) || bytes.substr(*pe, 4) != std::string_view("PE\0\0", 4)) return std::nullopt;
  const uint64_t coff = uint64_t{*pe} + 4;
  auto machine = image.u16(coff), sections = image.u16(coff + 2), optional_size = image.u16(coff + 16);
  if (!machine || *machine != kMachineAmd64 || !sections || !optional_size) return std::nullopt;
  const uint64_t optional = coff + 20;
  if (*optional_size < 120 || !image.has(optional, *optional_size)) return std::nullopt;
  auto magic = image.u16(optional), directories = image.u32(optional + 108);
  if (!magic || *magic != kPe32Plus || !directories || *directories < 1) return std::nullopt;
  auto export_rva = image.u32(optional + 112), export_size = image.u32(optional + 116);
  if (!export_rva || !export_size) return std::nullopt;
  if (*export_rva == 0) return std::vector<std::string>{};

  std::vector<Section> table;
  const uint64_t first = optional + *optional_size;
  if (!image.has(first, uint64_t{*sections} * 40)) return std::nullopt;
  for (uint32_t i = 0; i < *sections; ++i) {
    const uint64_t at = first + uint64_t{i} * 40;
    table.push_back({*image.u32(at + 12), *image.u32(at + 8), *image.u32(at + 16), *image.u32(at + 20)});
  }
  // The file offset of `length` bytes at an address, all within one section's
  // raw data and within the image.
  auto offset_of = [&](uint32_t rva, uint64_t length) -> std::optional<uint64_t> {
    for (const Section& s : table) {
      if (rva < s.address) continue;
      const uint64_t into = rva - s.address;
      if (into >= s.raw_size || length > s.raw_size - into) continue;
      const uint64_t offset = uint64_t{s.raw_offset} + into;
      if (image.has(offset, length)) return offset;
    }
    return std::nullopt;
  };

  auto directory = offset_of(*export_rva, 40);
  if (!directory) return std::nullopt;
  auto count = image.u32(*directory + 24), names_rva = image.u32(*directory + 32);
  if (!count || !names_rva || *count > kMaxNames) return std::nullopt;
  std::vector<std::string> names;
  if (*count == 0) return names;
  auto names_at = offset_of(*names_rva, uint64_t{*count} * 4);
  if (!names_at) return std::nullopt;
  for (uint32_t i = 0; i < *count; ++i) {
    const uint32_t name_rva = *image.u32(*names_at + uint64_t{i} * 4);
    std::string name;
    for (size_t k = 0;; ++k) {
      if (k > kMaxNameBytes || name_rva > UINT32_MAX - k) return std::nullopt;
      auto at = offset_of(static_cast<uint32_t>(name_rva + k), 1);
      if (!at) return std::nullopt;
      if (bytes[*at] == '\0') break;
      name.push_back(bytes[*at]);
    }
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace pellucor

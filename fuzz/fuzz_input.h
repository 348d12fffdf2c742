// The input of one fuzzing run as the readers take it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pellucor::fuzz {

inline std::string_view text_of(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace pellucor::fuzz

// Session files in the XML form other editors share (root "ZavuzevPlus",
// element "Session"): reading into a SessionXml and writing one back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

inline constexpr size_t kSessionXmlMaxFiles = 4000;  // per view

struct SessionFile {
  std::string file_name;
  std::string lang;
  std::optional<uint16_t> encoding;  // a code page; none for "-1" and anything else
  uint64_t start = 0;                // selection anchor
  uint64_t end = 0;                  // caret
  bool rectangular = false;
  uint64_t first_visible_line = 0;
  uint64_t x_offset = 0;
  bool pinned = false;
  bool read_only = false;
  bool rtl = false;
  uint8_t colour = 0;  // 0 none, 1 to 5
  std::vector<uint64_t> marks;
  std::vector<uint64_t> folds;
  bool operator==(const SessionFile&) const = default;
};

struct SessionView {
  std::vector<SessionFile> files;
  size_t active = 0;
  bool operator==(const SessionView&) const = default;
};

struct SessionXml {
  uint32_t active_view = 0;
  std::array<SessionView, 2> views;  // main, sub
  bool operator==(const SessionXml&) const = default;
};

Result<SessionXml> parse_session_xml(std::string_view bytes);

// The XML text with CR LF line ends.
std::string write_session_xml(const SessionXml& session);

// A text escaped for an XML attribute value in double quotes.
std::string xml_attribute_escape(std::string_view text);

}  // namespace pellucor

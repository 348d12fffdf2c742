// The icons, fonts and system probes of the recording fake.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pellucor::host {

struct FakeIcons {
  struct Image {
    int32_t id = 0;
    std::string svg, theme_name, tip;
  };
  std::vector<Image> images;  // build_image_list, in call order
  uint32_t accent_light = 0x0078D4, accent_dark = 0x4CC2FF;
  std::string font_families = "DejaVu Sans\nDejaVu Sans Mono\n";
  std::vector<std::pair<std::string, int32_t>> ui_fonts;  // create_ui_fonts
  std::map<uint32_t, uint32_t> layout;                      // map_virtual_key
};
FakeIcons& fake_icons();

}  // namespace pellucor::host

namespace pellucor::host {

struct FakeAssociations {
  std::map<std::string, std::string> mime_types;  // extension -> type
  bool other_default_viewer = false;
  std::vector<std::string> default_viewer_asked;
};
FakeAssociations& fake_associations();

}  // namespace pellucor::host
